// Structural type identity and the resolution of named types.

#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/REnum.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

namespace Reflection {

namespace {

// Decides when two types count as the same and turns class and enum references into the types they
// stand for. The comparisons recurse through inner types by way of SameInner and end at simple or
// named types. Named types compare by name and size instead of by content. GetResolvedType hands
// the target to its database's completion builder before returning it.
bool ConstMatches(const RType& a, const RType& b, bool compareConst)
{
    return !compareConst || a.IsConst() == b.IsConst();
}

// Two optional inner types: both absent, or both present and the same.
bool SameInner(const RType* a, const RType* b, bool compareConst, bool strict)
{
    // With at least one side null, pointer equality is true just when both are.
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->IsSameType(b, compareConst, strict);
}

}  // namespace

bool RSimpleType::IsSameType(const RType* other, bool compareConst, bool) const
{
    if (other == nullptr || other->GetKind() != GetKind())
        return false;
    // The kind test above is what makes this downcast valid.
    const auto* o = static_cast<const RSimpleType*>(other);
    return mSize == o->mSize && mCode == o->mCode && ConstMatches(*this, *o, compareConst);
}

bool RReferenceType::IsSameType(const RType* other, bool compareConst, bool strict) const
{
    if (other == nullptr || other->GetKind() != GetKind())
        return false;
    const auto* o = static_cast<const RReferenceType*>(other);
    if (mSize != o->mSize || !ConstMatches(*this, *o, compareConst) || mRefKind != o->mRefKind)
        return false;
    if (!SameInner(mInner, o->mInner, compareConst, strict))
        return false;
    // The count matters for arrays alone: arrays of 4 and 5 longs differ, while two pointers
    // ignore mCount.
    return mRefKind != kArray || mCount == o->mCount;
}

bool RFunctionType::IsSameType(const RType* other, bool compareConst, bool strict) const
{
    if (other == nullptr || other->GetKind() != GetKind())
        return false;
    const auto* o = static_cast<const RFunctionType*>(other);
    if (!ConstMatches(*this, *o, compareConst) || mCallKind != o->mCallKind)
        return false;
    if (!SameInner(mReturnType, o->mReturnType, compareConst, strict))
        return false;
    if (mArgTypes.size() != o->mArgTypes.size())
        return false;
    for (std::size_t i = 0; i < mArgTypes.size(); ++i) {
        // Arguments are compared with const and without strictness, whatever the caller asked for,
        // so f(const T) and f(T) differ even when compareConst is false.
        if (!SameInner(mArgTypes[i], o->mArgTypes[i], true, false))
            return false;
    }
    // Without strict, methods of different classes match if call kind, return type and arguments
    // agree.
    if (strict) {
        if (mThisAdjustment != o->mThisAdjustment)
            return false;
        if (!SameInner(mThisType, o->mThisType, compareConst, true))
            return false;
    }
    return true;
}

bool RCustomType::IsSameType(const RType* other, bool compareConst, bool strict) const
{
    if (other == nullptr || other->GetKind() != GetKind())
        return false;
    const auto* o = static_cast<const RCustomType*>(other);
    return mSize == o->mSize && ConstMatches(*this, *o, compareConst) && mCustomKind == o->mCustomKind &&
           SameInner(mInner, o->mInner, compareConst, strict);
}

bool RNamedType::IsSameType(const RType* other, bool compareConst, bool) const
{
    // The two kinds may differ, so a class reference can equal the class it names. The cast below
    // relies on every kind in kNamedKindMask being an RNamedType.
    if (other == nullptr || !other->IsNamedKind())
        return false;
    const auto* o = static_cast<const RNamedType*>(other);
    return mSize == o->mSize && ConstMatches(*this, *o, compareConst) && mName == o->mName;
}

namespace {

void CompleteTarget(RClass* target)
{
    if (target == nullptr || target->mDatabase == nullptr)
        return;
    if (IRefSymbolBuilder* builder = target->mDatabase->GetCompletionBuilder())
        builder->CompleteClass(target);
}

void CompleteTarget(REnum* target)
{
    if (target == nullptr || target->mDatabase == nullptr)
        return;
    if (IRefSymbolBuilder* builder = target->mDatabase->GetCompletionBuilder())
        builder->CompleteEnum(target);
}

}  // namespace

RType* RClassRef::GetResolvedType() const
{
    // Completion is requested on every call, and the result may still be null, so callers must
    // check it.
    CompleteTarget(mTarget);
    return mTarget;
}

RType* REnumRef::GetResolvedType() const
{
    CompleteTarget(mTarget);
    return mTarget;
}

}  // namespace Reflection
