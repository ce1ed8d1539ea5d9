// Member paths: "name", "name.inner", "name[3].inner" ... walked from a value
// to a nested member, giving its address and type.

#include "TavoAppFramework/reflection/types/LeadingNumber.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/RCustomType.h"
#include "TavoAppFramework/reflection/types/RFunctionType.h"
#include "TavoAppFramework/reflection/types/RReferenceType.h"
#include "TavoAppFramework/reflection/types/RSimpleType.h"
#include "TavoAppFramework/reflection/types/RVectorAccessor.h"

#include <string>

namespace Reflection {

namespace {

// Reads a leading "[index]" step. On success gives the index and the rest of
// the path after "]" (a following "." dropped).
bool TakeIndexStep(const std::string& path, int32_t& index, std::string& rest)
{
    // Leaves both outputs untouched on failure. For "[3].inner" the index is 3 and the rest
    // "inner"; for "[3][1]" the rest is "[1]", which keeps its bracket for the next step.
    if (path.empty() || path[0] != '[')
        return false;
    const std::size_t close = path.find(']');
    if (close == std::string::npos)
        return false;
    // The length close - 1 leaves out both brackets. A negative number comes through as it is, so
    // callers must check the range.
    index = LeadingDecimal(std::string_view(path).substr(1, close - 1));
    rest = path.substr(close + 1);
    if (!rest.empty() && rest[0] == '.')
        rest.erase(0, 1);
    return true;
}

// Sets the type before looking at the path, so a path that ends here yields the element's own
// type. Otherwise the element type takes the next step. A failure further down leaves the instance
// and path already advanced, so callers may use them only after true.
bool ContinueWith(RType* elementType, void*& instance, std::string& path, RType*& type)
{
    type = elementType;
    if (path.empty())
        return true;
    return elementType != nullptr && elementType->ResolvePath(instance, path, type);
}

}  // namespace

// Plain values have nothing inside them, and ContinueWith only gets here with path text left over,
// so any further step fails.
bool RSimpleType::ResolvePath(void*&, std::string&, RType*&) const
{
    return false;
}

bool RFunctionType::ResolvePath(void*&, std::string&, RType*&) const
{
    return false;
}

bool RNamedType::ResolvePath(void*&, std::string&, RType*&) const
{
    return false;
}

bool RReferenceType::ResolvePath(void*& instance, std::string& path, RType*& type) const
{
    // Only arrays can be stepped into; the other reference kinds are not followed.
    if (mRefKind != kArray || mInner == nullptr)
        return false;
    int32_t index = 0;
    std::string rest;
    if (!TakeIndexStep(path, index, rest) || index < 0 || static_cast<uint32_t>(index) >= mCount)
        return false;
    // Elements lie back to back: index 3 with an element size of 4 moves the address by 12 bytes.
    instance = static_cast<unsigned char*>(instance) + static_cast<std::size_t>(index) * mInner->mSize;
    path = rest;
    return ContinueWith(mInner, instance, path, type);
}

bool RCustomType::ResolvePath(void*& instance, std::string& path, RType*& type) const
{
    if (mCustomKind != kVector || mAccessor == nullptr || mInner == nullptr)
        return false;
    int32_t index = 0;
    std::string rest;
    // The bound is the vector's present element count, so the instance must point at a live
    // vector, and the address found is good only while its elements stay in place.
    if (!TakeIndexStep(path, index, rest) || index < 0 || index >= mAccessor->Count(instance))
        return false;
    void* element = mAccessor->Element(instance, index);
    if (element == nullptr)
        return false;
    instance = element;
    path = rest;
    return ContinueWith(mInner, instance, path, type);
}

bool RClassRef::ResolvePath(void*& instance, std::string& path, RType*& type) const
{
    RType* target = GetResolvedType();
    return target != nullptr && target->ResolvePath(instance, path, type);
}

bool RClass::ResolvePath(void*& instance, std::string& path, RType*& type) const
{
    // "items[3].x" splits into "items" and "[3].x", while "pos.x" gives "pos" and "x". The dot is
    // dropped but the bracket stays, because the array and vector steps expect to see it.
    const std::size_t split = path.find_first_of(".[");
    const std::string head = path.substr(0, split);
    std::string rest;
    if (split != std::string::npos)
        rest = path[split] == '.' ? path.substr(split + 1) : path.substr(split);

    // This list covers the whole base chain but is filled only at completion, so a class that was
    // never completed resolves no names.
    const RField* field = mAllFields.Find(head);
    if (field == nullptr) {
        // A property cannot be addressed, but its name is kept for the caller.
        if (mAllProperties.Find(head) == nullptr)
            path.clear();
        return false;
    }
    instance = static_cast<unsigned char*>(instance) + field->mOffset;
    path = rest;
    return ContinueWith(field->mType, instance, path, type);
}

}  // namespace Reflection
