// Completion of registered classes: own members from the member callback,
// ancestors and overridden methods, and the flattened member lists of the
// base chain.

#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/REnum.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

#include <algorithm>
#include <deque>

namespace Reflection {

namespace {

void CompleteThroughOwnBuilder(RClass* cls, IRefSymbolBuilder* fallback)
{
    if (cls == nullptr)
        return;
    IRefSymbolBuilder* builder = cls->mDatabase != nullptr ? cls->mDatabase->GetCompletionBuilder() : nullptr;
    (builder != nullptr ? builder : fallback)->CompleteClass(cls);
}

// The ancestor entry that leads to the primary base: the first with offset 0,
// else the first one.
RAncestor* PrimaryAncestor(const RClass* cls)
{
    for (RAncestor* ancestor : cls->mAncestors) {
        if (ancestor->mOffset == 0)
            return ancestor;
    }
    return cls->mAncestors.At(0);
}

// Override searches follow ancestors recursively; registered hierarchies are
// shallow, and this bound keeps a mistaken cycle from recursing forever.
constexpr int kMaxAncestorDepth = 64;

}  // namespace

void CRefManualSymbolBuilder::CompleteEnum(REnum*)
{
    // Enumerations are complete from registration on.
}

void CRefManualSymbolBuilder::CompleteClass(RClass* cls)
{
    if (cls == nullptr || cls->IsCompleted())
        return;
    // Set first, so that recursion through bases and repeated calls stop here.
    cls->mClassFlags = RClass::kCompleted;

    auto callback = mCallbacks.find(cls);
    if (callback == mCallbacks.end())
        callback = mCallbacks.emplace(cls, nullptr).first;
    if (callback->second != nullptr)
        callback->second(this, cls);

    LinkAncestors(cls);

    for (RMethod* method : cls->mMethods) {
        if (method->mInvoker == nullptr)
            continue;
        const bool onObject = method->mFunctionType != nullptr && method->mFunctionType->mThisType != nullptr;
        method->mFlags |= onObject ? RMethod::kObjectCallable : RMethod::kStaticCallable;
    }

    // Base chain, from the most remote base to the class itself.
    std::deque<RClass*> chain;
    for (RClass* current = cls; current != nullptr;) {
        if (std::find(chain.begin(), chain.end(), current) != chain.end())
            break;   // a class cannot be its own base
        chain.push_front(current);
        RAncestor* ancestor = PrimaryAncestor(current);
        if (ancestor == nullptr || ancestor->mBase == nullptr)
            break;
        CompleteThroughOwnBuilder(ancestor->mBase, this);
        current = ancestor->mBase;
    }

    // Fields: the base's field wins over a later one of the same name.
    for (RClass* link : chain) {
        for (RField* field : link->mFields) {
            if (field->mName.empty())
                cls->mAllFields.AddUnmapped(field);
            else if (!cls->mAllFields.IsMapped(field->mName))
                cls->mAllFields.Add(field->mName, field);
        }
    }

    // Methods, properties and attributes: the most derived of a name wins;
    // hidden methods and properties stay listed, flagged.
    for (auto link = chain.rbegin(); link != chain.rend(); ++link) {
        for (RMethod* method : (*link)->mMethods) {
            if (cls->mAllMethods.IsMapped(method->mName)) {
                method->mFlags |= RMethod::kHidden;
                cls->mAllMethods.AddUnmapped(method);
            } else {
                cls->mAllMethods.Add(method->mName, method);
            }
        }
        for (RProperty* property : (*link)->mProperties) {
            if (cls->mAllProperties.IsMapped(property->mName)) {
                property->mFlags |= RProperty::kHidden;
                cls->mAllProperties.AddUnmapped(property);
            } else {
                cls->mAllProperties.Add(property->mName, property);
            }
        }
        for (RAttribute* attribute : (*link)->GetAttributes()) {
            if (!cls->mAllAttributes.IsMapped(attribute->mName))
                cls->mAllAttributes.Add(attribute->mName, attribute);
        }
    }
}

void CRefManualSymbolBuilder::LinkAncestors(RClass* cls)
{
    if ((cls->mClassFlags & RClass::kAncestorsLinked) != 0)
        return;
    cls->mClassFlags |= RClass::kAncestorsLinked;

    for (RAncestor* ancestor : cls->mAncestors) {
        if (ancestor->mBase == nullptr)
            continue;
        CompleteThroughOwnBuilder(ancestor->mBase, this);
        LinkAncestors(ancestor->mBase);
    }

    for (RMethod* method : cls->mMethods) {
        if ((method->mFlags & RMethod::kVirtual) == 0 || method->mOverridden != nullptr)
            continue;
        for (RAncestor* ancestor : cls->mAncestors) {
            if (RMethod* found = FindOverridden(ancestor->mBase, method, 0)) {
                method->mOverridden = found;
                break;
            }
        }
    }

    for (RMethod* method : cls->mMethods) {
        if ((method->mFlags & RMethod::kVirtual) == 0 || method->mSlotIndex != -1)
            continue;
        int depth = 0;
        for (RMethod* base = method->mOverridden; base != nullptr && depth < kMaxAncestorDepth;
             base = base->mOverridden, ++depth) {
            if (base->mSlotIndex != -1) {
                method->mSlotIndex = base->mSlotIndex;
                break;
            }
        }
    }

    for (RAncestor* ancestor : cls->mAncestors) {
        if (ancestor->mBase != nullptr && ancestor->mBase->mSlotCount > cls->mSlotCount)
            cls->mSlotCount = ancestor->mBase->mSlotCount;
    }
}

RMethod* CRefManualSymbolBuilder::FindOverridden(RClass* cls, const RMethod* method, int depth)
{
    if (cls == nullptr || depth > kMaxAncestorDepth)
        return nullptr;
    CompleteThroughOwnBuilder(cls, this);
    for (RMethod* candidate : cls->mMethods) {
        if (candidate != method && candidate->mName == method->mName && candidate->mFunctionType != nullptr &&
            candidate->mFunctionType->IsSameType(method->mFunctionType, true, false))
            return candidate;
    }
    for (RAncestor* ancestor : cls->mAncestors) {
        if (RMethod* found = FindOverridden(ancestor->mBase, method, depth + 1))
            return found;
    }
    return nullptr;
}

}  // namespace Reflection
