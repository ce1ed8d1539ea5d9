/*
 * Supplies the class objects for the manifest entry base and for the class type that describes
 * entry types, each reached through a function-local pointer handed to GetOrCreate.
 */
#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"

namespace Tavo {

RtClass* ResourceInfoClass::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return RtClass::GetOrCreate(cls, "ResourceInfoClass", &RtClass::StaticRtClass, &ResourceInfoClass::Create);
}

RtClass* ResourceInfoClass::GetRtClass() const
{
    return StaticRtClass();
}

ResourceInfoClass::~ResourceInfoClass()
{
    // The map holds plain pointers, so this drops the references without deleting an entry.
    mEntries.clear();
}

RtObject* ResourceInfoClass::Create()
{
    return new ResourceInfoClass();
}

RtClass* ResourceInfo::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return RtClass::GetOrCreate<ResourceInfoClass>(cls, "ResourceInfo", &RtObject::StaticRtClass,
                                                   &ResourceInfo::CreateInstance);
}

RtClass* ResourceInfo::GetRtClass() const
{
    return StaticRtClass();
}

}  // namespace Tavo
