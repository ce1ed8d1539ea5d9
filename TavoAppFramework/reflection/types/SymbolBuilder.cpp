// Registration and type creation of the manual symbol builder.

#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/REnum.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"

namespace Reflection {

namespace {

// Stands for a null entry in a function type key. GetFunctionType refuses to key indices above
// 0xFFFE, so no real type index can be mistaken for it.
constexpr uint64_t kNoTypeKey = 0xFFFF;

// Lists a new member unless its name is taken; a member that cannot be
// listed is kept by the class so that something still owns it.
template <class T>
T* ListMember(RClass* cls, RSymbolListOf<T>& list, T* member)
{
    if (list.IsMapped(member->mName))
        cls->KeepRejected(member);
    else
        list.Add(member->mName, member);
    // The member comes back whether it was listed or kept aside, and either way the class has it,
    // so the caller can go on filling it in but must not delete it.
    return member;
}

}  // namespace

void CRefManualSymbolBuilder::AppendType(RType* type, const std::string& name)
{
    RSymbolListOf<RType>& types = mDatabase->GetTypes();
    // Taken before the append, so it is the count of types that came earlier: the first type gets
    // 0, the sixth gets 5. Function and custom type keys are built from this index, so a type has
    // to pass through here before it is used inside another type.
    type->mTypeIndex = static_cast<int32_t>(types.Size());
    // The type list owns every type; a name already taken there is not
    // entered again, but the type is still kept.
    if (!name.empty() && !types.IsMapped(name))
        types.Add(name, type);
    else
        types.AddUnmapped(type);
}

// Sets up an empty class and only stores the callback; nothing is added to the class's member
// lists here. A second registration under a used name still makes a new object with its own type
// entry and callback, but lookups by name do not lead to it.
RClass* CRefManualSymbolBuilder::RegisterClass(const std::string& name, RMemberCallback callback,
                                               uint32_t instanceSize, int32_t slotCount)
{
    RSymbolListOf<RClass>& classes = mDatabase->GetClasses();
    auto* cls = new RClass();
    if (name.empty() || !classes.IsMapped(name))
        classes.Add(name, cls);
    cls->mSize = instanceSize;
    cls->mName = name;
    cls->mDatabase = mDatabase;
    cls->mClassIndex = static_cast<int32_t>(classes.Size()) - 1;
    cls->mClassFlags = 0;
    cls->mSlotCount = slotCount;
    AppendType(cls, name);
    // Keyed by the object and not by its name, so two classes registered under one name keep
    // separate callbacks.
    mCallbacks[cls] = callback;
    return cls;
}

// Unlike a class, an enumeration gets its members right here from the descriptors, in their given
// order, and has no callback to wait for.
REnum* CRefManualSymbolBuilder::RegisterEnum(const std::string& name, const std::vector<REnumMemberDesc>& members,
                                             bool flagsMode)
{
    RSymbolListOf<REnum>& enums = mDatabase->GetEnums();
    auto* enumeration = new REnum();
    if (name.empty() || !enums.IsMapped(name))
        enums.Add(name, enumeration);
    enumeration->mSize = 4;
    enumeration->mName = name;
    enumeration->mDatabase = mDatabase;
    enumeration->mEnumIndex = static_cast<int32_t>(enums.Size()) - 1;
    enumeration->mEnumFlags = REnum::kRegistered | (flagsMode ? REnum::kFlagsEnum : 0u);
    for (const REnumMemberDesc& desc : members) {
        auto* member = new REnumMember();
        // Building a std::string from a null pointer is undefined, so a descriptor without a name
        // becomes a member with an empty one.
        member->mName = desc.mName != nullptr ? desc.mName : "";
        member->mValue = desc.mValue;
        enumeration->AddMember(member);
    }
    AppendType(enumeration, name);
    return enumeration;
}

RSimpleType* CRefManualSymbolBuilder::GetSimpleType(uint32_t code, uint32_t size)
{
    // The size sits in the upper half and the code in the lower: code 3 with size 4 gives
    // 0x00040003. The same code with another size is therefore another type. Pairs stay distinct
    // as long as both values fit in 16 bits.
    const uint32_t key = (size << 16) | code;
    auto found = mSimpleTypes.find(key);
    if (found != mSimpleTypes.end())
        return found->second;
    auto* type = new RSimpleType();
    type->mCode = code;
    type->mSize = size;
    mSimpleTypes[key] = type;
    // An empty name sends the type down the unmapped path of AppendType: it gets an index and an
    // owner, but cannot be found by name. The other unnamed types below are entered the same way.
    AppendType(type, std::string());
    return type;
}

RReferenceType* CRefManualSymbolBuilder::GetReferenceType(uint32_t kind, RType* inner, uint32_t count)
{
    // Pointer types are shared per inner type object, so two requests for a pointer to one type
    // return the same address. A null inner type is a valid key and has one shared pointer type as
    // well.
    if (kind == RReferenceType::kPointer) {
        auto found = mPointerTypes.find(inner);
        if (found != mPointerTypes.end())
            return found->second;
    }
    auto* type = new RReferenceType();
    type->mRefKind = kind;
    type->mInner = inner;
    if (kind == RReferenceType::kArray) {
        type->mCount = count;
        // Multiplied in 64 bits so that a large array cannot wrap to a small size: 70000 elements
        // of 70000 bytes make 4900000000, which is then capped at 0xFFFFFFFF. An array with no
        // inner type has size 0. The element size is read now, so a later change to it does not
        // reach this array.
        const uint64_t size = uint64_t{count} * (inner != nullptr ? inner->mSize : 0u);
        type->mSize = size > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(size);
    } else {
        // The count argument matters for arrays only; references and pointers hold one address,
        // whatever the inner type's size.
        type->mCount = 1;
        type->mSize = sizeof(void*);
    }
    if (kind == RReferenceType::kPointer)
        mPointerTypes[inner] = type;
    AppendType(type, std::string());
    return type;
}

RFunctionType* CRefManualSymbolBuilder::GetFunctionType(uint32_t callKind, RType* thisType, RType* returnType,
                                                       const std::vector<RType*>& argumentTypes)
{
    // Signatures of at most two arguments are shared under a key built from
    // the type indices (the call kind is not part of it).
    auto indexOf = [](const RType* type) -> uint64_t {
        // The step through uint32_t keeps a negative index from being sign-extended over the whole
        // 64-bit value.
        return type != nullptr ? static_cast<uint64_t>(static_cast<uint32_t>(type->mTypeIndex)) : kNoTypeKey;
    };
    bool keyed = argumentTypes.size() <= 2;
    const RType* involved[] = {thisType, returnType, argumentTypes.size() > 0 ? argumentTypes[0] : nullptr,
                               argumentTypes.size() > 1 ? argumentTypes[1] : nullptr};
    for (const RType* type : involved) {
        // Each index gets 16 bits of the key. A larger one would spill into its neighbour and
        // 0xFFFF is taken by the null mark, so such a signature is left out of the cache.
        if (type != nullptr && (type->mTypeIndex < 0 || type->mTypeIndex > 0xFFFE))
            keyed = false;
    }
    uint64_t key = 0;
    if (keyed) {
        // From the top: this type, return type, first and second argument. With indices 5, 2 and 7
        // and no second argument the key is 0x000500020007FFFF.
        key = (indexOf(involved[0]) << 48) | (indexOf(involved[1]) << 32) | (indexOf(involved[2]) << 16) |
              indexOf(involved[3]);
        auto found = mFunctionTypes.find(key);
        if (found != mFunctionTypes.end())
            return found->second;
    }
    auto* type = new RFunctionType();
    type->mSize = 8;
    type->mCallKind = callKind;
    type->mThisType = thisType;
    type->mReturnType = returnType;
    type->mArgTypes = argumentTypes;
    // A signature that could not be keyed is made anew on each call, so two equal ones with three
    // arguments are different objects. Code that compares function types by address must allow for
    // that.
    if (keyed)
        mFunctionTypes[key] = type;
    AppendType(type, std::string());
    return type;
}

// With ownsAccessor set, the accessor is handed over by this call and may be deleted before it
// returns, when an equal type exists already. Callers should go on with the accessor of the
// returned type, not with the pointer they passed.
RCustomType* CRefManualSymbolBuilder::GetCustomType(uint32_t customKind, RType* elementType,
                                                   RVectorAccessor* accessor, bool ownsAccessor)
{
    const uint64_t elementKey =
        elementType != nullptr ? static_cast<uint64_t>(static_cast<uint32_t>(elementType->mTypeIndex)) : 0xFFFFFFFFu;
    // The kind fills the upper 32 bits and the element's type index the lower: kind 2 over type
    // index 9 gives 0x0000000200000009. A null element type uses 0xFFFFFFFF as its index.
    const uint64_t key = (uint64_t{customKind} << 32) | elementKey;
    auto found = mCustomTypes.find(key);
    if (found != mCustomTypes.end()) {
        // The cached type keeps the accessor it was made with.
        if (ownsAccessor && accessor != found->second->mAccessor)
            delete accessor;
        return found->second;
    }
    auto* type = new RCustomType();
    type->mSize = RCustomType::SizeOfKind(customKind);
    type->mCustomKind = customKind;
    type->mInner = elementType;
    type->mAccessor = accessor;
    type->mOwnsAccessor = ownsAccessor ? 1 : 0;
    mCustomTypes[key] = type;
    AppendType(type, std::string());
    return type;
}

RNamedType* CRefManualSymbolBuilder::GetNamedType(const std::string& name)
{
    // Classes are searched before enumerations, so a name used by both resolves to the class.
    if (RClass* cls = mDatabase->FindClass(name)) {
        auto found = mClassRefs.find(cls);
        if (found != mClassRefs.end())
            return found->second;
        auto* ref = new RClassRef();
        ref->mName = name;
        ref->mTarget = cls;
        // A copy of the class's size at the time of the first reference; the cached reference does
        // not follow later changes.
        ref->mSize = cls->mSize;
        mClassRefs[cls] = ref;
        AppendType(ref, std::string());
        return ref;
    }
    if (REnum* enumeration = mDatabase->FindEnum(name)) {
        auto found = mEnumRefs.find(enumeration);
        if (found != mEnumRefs.end())
            return found->second;
        auto* ref = new REnumRef();
        ref->mName = name;
        ref->mTarget = enumeration;
        ref->mSize = enumeration->mSize;
        mEnumRefs[enumeration] = ref;
        AppendType(ref, std::string());
        return ref;
    }
    // Unknown names are not cached: each request makes another object, and one made before the
    // name was registered stays unknown afterwards. Register a class or enumeration before asking
    // for its name.
    auto* unknown = new RUnknownNamedType();
    unknown->mName = name;
    unknown->mSize = 0;
    AppendType(unknown, std::string());
    return unknown;
}

RAncestor* CRefManualSymbolBuilder::AddAncestor(RClass* cls, RClass* base, int32_t offset)
{
    auto* ancestor = new RAncestor();
    // The entry is listed under the base's own name, so adding the same named base twice lists it
    // once. The name is copied here, so the base must already have it.
    ancestor->mName = base != nullptr ? base->mName : std::string();
    ancestor->mOwner = cls;
    ancestor->mOffset = offset;
    ancestor->mBase = base;
    return ListMember(cls, cls->mAncestors, ancestor);
}

RField* CRefManualSymbolBuilder::AddField(RClass* cls, const std::string& name, int32_t offset, RType* type)
{
    auto* field = new RField();
    field->mName = name;
    field->mOwner = cls;
    field->mOffset = offset;
    field->mType = type;
    return ListMember(cls, cls->mFields, field);
}

RProperty* CRefManualSymbolBuilder::AddProperty(RClass* cls, const std::string& name, RType* type, RMethod* getter,
                                               RMethod* setter)
{
    auto* property = new RProperty();
    property->mName = name;
    property->mOwner = cls;
    property->mType = type;
    // Either accessor method is stored as given and is not added to the class's method list from
    // here; that takes a separate AddMethod call.
    property->mGetter = getter;
    property->mSetter = setter;
    return ListMember(cls, cls->mProperties, property);
}

RMethod* CRefManualSymbolBuilder::AddMethod(RClass* cls, const std::string& name, Tavo::DelegateBase* invoker,
                                           RFunctionType* functionType, bool command)
{
    auto* method = new RMethod();
    method->mName = name;
    method->mOwner = cls;
    method->mFlags = command ? RMethod::kCommand : 0u;
    method->mFunctionType = functionType;
    method->mInvoker = invoker;
    return ListMember(cls, cls->mMethods, method);
}

REvent* CRefManualSymbolBuilder::AddEvent(RClass* cls, const std::string& name, int32_t offset, RType* type,
                                         bool flag)
{
    auto* event = new REvent();
    event->mName = name;
    event->mOwner = cls;
    event->mFlags = flag ? 2u : 0u;
    event->mOffset = offset;
    event->mType = type;
    return ListMember(cls, cls->mEvents, event);
}

RAttribute* CRefManualSymbolBuilder::AddAttribute(const std::string& name, const RAttributeValue& value)
{
    return new RAttribute(name, value);
}

}  // namespace Reflection
