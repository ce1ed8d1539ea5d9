/*
 * Answers class questions through the virtual GetRtClass and passes serialization to one function
 * pointer shared by the whole program. SerializeRton needs that pointer set beforehand through
 * SetReflectionSerializer.
 */
#include "TavoAppFramework/reflection/runtime/RtObject.h"

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtSerializeContext.h"

namespace Tavo {

namespace {

// Returned by reference so that the setter can write it; as a function-local static it is ready
// even for calls made during static initialization.
RtObject::ReflectionSerializer& InstalledSerializer()
{
    static RtObject::ReflectionSerializer serializer = nullptr;
    return serializer;
}

}  // namespace

RtClass* RtObject::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return RtClass::GetOrCreate(cls, "RtObject", nullptr, nullptr);
}

RtClass* RtObject::GetRtClass() const
{
    return StaticRtClass();
}

bool RtObject::IsA(const RtClass* cls) const
{
    const RtClass* own = GetRtClass();
    return own != nullptr && own->IsDerivedFrom(cls);
}

bool RtObject::SerializeRton(RtSerializeContext& context)
{
    // The walk starts at the object's own class, so the most derived class with a reflection type
    // wins.
    const RtClass* cls = GetRtClass();
    while (cls != nullptr && cls->mReflectionType == nullptr)
        cls = cls->GetSuperClass();
    if (cls == nullptr)
        return false;
    ReflectionSerializer serializer = InstalledSerializer();
    if (serializer == nullptr || context.mSerializer == nullptr)
        return false;
    return serializer(cls->mReflectionType, this, *context.mSerializer, context.mMemberName, context.mPassThrough);
}

void RtObject::SetReflectionSerializer(ReflectionSerializer serializer)
{
    InstalledSerializer() = serializer;
}

RtObject::ReflectionSerializer RtObject::GetReflectionSerializer()
{
    return InstalledSerializer();
}

}  // namespace Tavo
