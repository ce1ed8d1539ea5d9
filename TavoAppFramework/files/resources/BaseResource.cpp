/*
 * Registers the resource types with the runtime class system and ties resource classes to their
 * manifest entry classes. Each type has a function-local static slot that is handed to a
 * get-or-create call together with its name, its parent's accessor and, where there is one, a
 * factory. The virtual GetRtClass leads from an object back to the same class. BaseResource also
 * adds a protocol through which an id can be asked of a plain RtObject.
 */
#include "TavoAppFramework/files/resources/BaseResource.h"

#include "TavoAppFramework/reflection/runtime/ResourceInfoClass.h"
#include "TavoAppFramework/reflection/runtime/RtProtocol.h"

namespace Tavo {

// ---- ResourceClass ----

RtClass* ResourceClass::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return RtClass::GetOrCreate(cls, "ResourceClass", &RtClass::StaticRtClass, &ResourceClass::Create);
}

RtClass* ResourceClass::GetRtClass() const
{
    return StaticRtClass();
}

RtObject* ResourceClass::Create()
{
    return new ResourceClass();
}

void ResourceClass::LinkResourceInfoClass(ResourceInfoClass* entryClass, const char* manifestTypeName)
{
    // A null entry class just clears the link on this side. Otherwise both sides point at each
    // other, and a null type name leaves the entry's present name alone.
    mResourceInfoClass = entryClass;
    if (entryClass == nullptr)
        return;
    entryClass->mResourceClass = this;
    if (manifestTypeName != nullptr)
        entryClass->mTypeName = manifestTypeName;
}

// ---- BaseResource ----

BaseResource::~BaseResource()
{
    mResourceId.Clear();
    mRtId.Clear();
}

RtClass* BaseResource::StaticRtClass()
{
    static RtClass* cls = nullptr;
    // Without this early return, every call would add another id protocol to the class.
    if (cls != nullptr)
        return cls;
    RtClass* created = ResourceClass::GetOrCreateResourceClass(cls, "BaseResource", &RtObject::StaticRtClass, nullptr);
    created->AddProtocol(new RtIdProtocol(RtIdProtocol::GetRtIdDelegate(&BaseResource::GetRtIdOf)));
    return created;
}

RtClass* BaseResource::GetRtClass() const
{
    return StaticRtClass();
}

BaseResource* BaseResource::FromObject(RtObject* object)
{
    // The type test has to precede the cast, because static_cast checks nothing at run time.
    if (object == nullptr || !object->IsA(StaticRtClass()))
        return nullptr;
    return static_cast<BaseResource*>(object);
}

RtId BaseResource::GetRtIdOf(RtObject* object)
{
    BaseResource* resource = FromObject(object);
    // Null and objects of other types give a default RtId, so the delegate needs no type check by
    // its caller.
    return resource != nullptr ? resource->mRtId : RtId();
}

// ---- GenericResFile ----

RtClass* GenericResFile::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return ResourceClass::GetOrCreateResourceClass(cls, "GenericResFile", &BaseResource::StaticRtClass,
                                                   &GenericResFile::Create);
}

RtClass* GenericResFile::GetRtClass() const
{
    return StaticRtClass();
}

RtObject* GenericResFile::Create()
{
    return new GenericResFile();
}

// ---- SoundResource ----

RtClass* SoundResource::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return ResourceClass::GetOrCreateResourceClass(cls, "SoundResource", &BaseResource::StaticRtClass,
                                                   &SoundResource::Create);
}

RtClass* SoundResource::GetRtClass() const
{
    return StaticRtClass();
}

RtObject* SoundResource::Create()
{
    return new SoundResource();
}

// ---- SoundBank ----

RtClass* SoundBank::StaticRtClass()
{
    static RtClass* cls = nullptr;
    // No factory is passed, unlike for GenericResFile and SoundResource.
    return ResourceClass::GetOrCreateResourceClass(cls, "SoundBank", &BaseResource::StaticRtClass, nullptr);
}

RtClass* SoundBank::GetRtClass() const
{
    return StaticRtClass();
}

}  // namespace Tavo
