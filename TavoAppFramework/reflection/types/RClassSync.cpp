// Reading and writing the members of reflected class instances.

#include "TavoAppFramework/core/storage/RtonStream.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/rton/RtonDocument.h"
#include "TavoAppFramework/reflection/rton/RtonWriter.h"
#include "TavoAppFramework/reflection/runtime/RtSerialCommand.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

namespace Reflection {

namespace {

// An empty list matches nothing here, although an empty filter means "write everything"; callers
// therefore test for an empty filter first.
bool MatchesAny(const std::vector<std::string>& patterns, const std::string& name)
{
    for (const std::string& pattern : patterns) {
        if (Tavo::WildcardMatch(pattern, name, false))
            return true;
    }
    return false;
}

// The record carries only the address, so the object pointed to must outlive the call it is passed
// to.
RArg PointerArg(const void* address)
{
    RArg arg;
    arg.kind = RArg::kPointer;
    arg.payload = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
    return arg;
}

// The method must take a command and also have at least one of the calling modes in the mask. A
// null method, as for a property without a setter, is simply not callable.
bool CommandCallable(const RMethod* method, uint32_t commandMask)
{
    return method != nullptr && (method->mFlags & RMethod::kCommand) != 0 && (method->mFlags & commandMask) != 0;
}

}  // namespace

RClass::~RClass() = default;

// Fields are synced through this call, which takes no filter, so a filter given for an outer
// object does not limit the members of objects nested in it.
bool RClass::InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const
{
    return SyncMembers(instance, context, memberName, {});
}

// One pass serves both directions, fields first and then properties. All the failure returns come
// before an object is open, so the enter or begin step is always paired with its leave or end
// step.
bool RClass::SyncMembers(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName,
                         const std::vector<std::string>& filter) const
{
    if (context == nullptr)
        return false;
    const bool reading = context->mReading;
    Tavo::RtonDocument* reader = context->mReader;
    Tavo::RtonWriter* writer = context->mWriter;
    // Only the side for the current direction is required; the other pointer may be null.
    if (reading ? reader == nullptr : writer == nullptr)
        return false;

    if (reading) {
        if (!reader->EnterObject(memberName))
            return false;
    } else {
        writer->BeginObject(memberName);
    }

    // Without an instance there are no fields to reach.
    if (instance != nullptr) {
        for (const RField* field : mAllFields) {
            if (field->mType == nullptr)
                continue;
            if (reading) {
                // A field the data does not mention keeps the value it has in the instance. The
                // lookup uses the innermost cursor, which EnterObject has placed on this object.
                if (reader->FindMember(reader->GetCursors().back().container, field->mName) == 0)
                    continue;
            } else if (!filter.empty() && !MatchesAny(filter, field->mName)) {
                continue;
            }
            // The result is not checked, so one field that fails does not stop the ones after it.
            field->mType->InstanceRtonSync(static_cast<unsigned char*>(instance) + field->mOffset, context,
                                           field->mName);
        }
    }

    if (!mAllProperties.Empty()) {
        // Without an instance, methods that are called on an object are masked out, leaving only
        // the static ones.
        const uint32_t commandMask = instance != nullptr ? (RMethod::kStaticCallable | RMethod::kObjectCallable)
                                                         : RMethod::kStaticCallable;
        for (const RProperty* property : mAllProperties) {
            if ((property->mFlags & RProperty::kHidden) != 0)
                continue;
            if (!reading && !filter.empty() && !MatchesAny(filter, Tavo::LowercaseStringInPlace(property->mName)))
                continue;
            if (!reading) {
                if (!CommandCallable(property->mGetter, commandMask))
                    continue;
                // The getter writes its value itself, through the writer and under the key in the
                // command, so the result record is not looked at.
                Tavo::RtSerialCommand command(Tavo::RtSerialCommand::kGet, nullptr, writer, std::string(),
                                              property->mName);
                RArg result;
                property->mGetter->Invoke(&result, instance, {PointerArg(&command)});
                continue;
            }
            if (reader->FindMember(reader->GetCursors().back().container, property->mName) == 0 ||
                !CommandCallable(property->mSetter, commandMask))
                continue;
            // Setters may write a reply; it goes to a scratch document that is
            // dropped afterwards.
            Tavo::RtonStream scratchStream;
            // Declared after its stream, so it is destroyed first and never outlives what it
            // writes to. Each property gets a fresh pair.
            Tavo::RtonWriter scratch(&scratchStream);
            scratch.BeginDocument();
            scratch.BeginObject("returns");
            Tavo::RtSerialCommand command(Tavo::RtSerialCommand::kSet, reader, &scratch, property->mName, "*");
            // Whatever the setter does with the cursor, the members after it
            // are read from this object.
            const std::vector<Tavo::RtonDocument::Cursor> cursors = reader->GetCursors();
            RArg result;
            property->mSetter->Invoke(&result, instance, {PointerArg(&command)});
            // The final Leave relies on this too: it must close this object, not one the setter
            // entered and left open.
            reader->GetCursors() = cursors;
            scratch.EndObject();
            scratch.Finish();
        }
    }

    if (reading)
        reader->Leave();
    else
        writer->EndObject();
    // True means the object was opened and closed; it does not say that every member was synced.
    return true;
}

namespace {

// Serialises run-time objects whose class (or a super class) is linked to a
// reflection class.
bool SerializeReflectedObject(RClass* type, Tavo::RtObject* object, Tavo::RtonSerializer& serializer,
                              const std::string& memberName, const void* passThrough)
{
    if (type == nullptr || object == nullptr)
        return false;
    // A class reached only through its class object may not have been
    // completed yet; its member lists would be empty.
    if (!type->IsCompleted() && type->mDatabase != nullptr) {
        // If no builder is available the class stays incomplete, and the object is synced with
        // empty member lists.
        if (IRefSymbolBuilder* builder = type->mDatabase->GetCompletionBuilder())
            builder->CompleteClass(type);
    }
    static const std::vector<std::string> kNoFilter;
    // The untyped pointer must be null or point to a vector of strings, as nothing here can check
    // it.
    const auto* filter = static_cast<const std::vector<std::string>*>(passThrough);
    // Field offsets count from the start of the whole object.
    void* instance = dynamic_cast<void*>(object);
    // The object pointer may refer to a base part inside a larger object; the cast to void* has
    // moved it to the start of the most derived one.
    return type->SyncMembers(instance, &serializer, memberName, filter != nullptr ? *filter : kNoFilter);
}

}  // namespace

// The first serializer installed wins, so making another database changes nothing.
void InstallObjectSerializer()
{
    if (Tavo::RtObject::GetReflectionSerializer() == nullptr)
        Tavo::RtObject::SetReflectionSerializer(&SerializeReflectedObject);
}

}  // namespace Reflection
