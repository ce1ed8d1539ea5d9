#pragma once

// The base of every loaded resource (image, font, sound, sound bank,
// animation, particle effect, render-effect definition, generic file) and the
// class objects of resource types.
//
// A resource is a run-time object kept in one of the resource manager's
// tables. It records its own id there and the id of the manifest entry that
// made it; other objects refer to it by id and keep it alive through
// RtStrongPtr. A resource type's class object is a ResourceClass, which knows
// the manifest entry class that describes the type, so the manager can go from
// an entry to the resource it makes and back.
//
// These classes sit below the drawing code (images derive from BaseResource),
// which is why they live with the file layer rather than the resource manager.

#include <cstdint>
#include <string>

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"

namespace Tavo {

class ResourceInfoClass;

// Class objects of resource types.
class ResourceClass : public RtClass {
public:
    ResourceClass() = default;

    // Class object "ResourceClass" (super "RtClass"), whose factory makes an
    // unlinked resource class object.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    static RtObject* Create();

    // The manifest entry class describing this resource type; null until linked.
    ResourceInfoClass* GetResourceInfoClass() const { return mResourceInfoClass; }
    // Links both ways: this class object to the entry class and the entry
    // class back to this one, and gives the entry class its manifest type name.
    void LinkResourceInfoClass(ResourceInfoClass* entryClass, const char* manifestTypeName);

    // Helper for StaticRtClass accessors of resource types (see RtClass::GetOrCreate).
    static RtClass* GetOrCreateResourceClass(RtClass*& cache, const char* name, RtClass* (*superClass)(),
                                             RtFactory factory)
    {
        return RtClass::GetOrCreate<ResourceClass>(cache, name, superClass, factory);
    }

private:
    ResourceInfoClass* mResourceInfoClass = nullptr;
};

class BaseResource : public RtObject {
public:
    ~BaseResource() override;

    // Class object "BaseResource" (super "RtObject", no factory); creating it
    // attaches an id protocol answering GetRtIdOf.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return true; }

    // The object when it is a resource, else null.
    static BaseResource* FromObject(RtObject* object);
    // A copy of the resource's own id; the null id for anything else.
    static RtId GetRtIdOf(RtObject* object);

    // The object's own id in the object database; set on registration.
    RtId mRtId;
    // The id of the manifest entry that made it; null for resources
    // registered outside any entry.
    RtId mResourceId;

protected:
    BaseResource() = default;
};

// A plain file named by the manifest: the resource is its path; the file is
// not read.
class GenericResFile : public BaseResource {
public:
    GenericResFile() = default;
    explicit GenericResFile(std::string path) : mPath(std::move(path)) {}

    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* Create();

    std::string mPath;
};

class SoundResource : public BaseResource {
public:
    SoundResource() = default;

    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* Create();

    // The sound driver's id for the sound; -1 until whatever fills sound
    // resources sets it.
    int32_t mSoundId = -1;
};

// Sound banks of the sound driver. The driver's bank class derives from this
// one and registers itself under the class name "WwiseSoundBank"; the
// manifest's sound-bank entries create banks by that name.
class SoundBank : public BaseResource {
public:
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;

    // Loads the bank from its file (or resident bundle memory); true on success.
    virtual bool LoadFromFile(const std::string& bankFileName) = 0;
    // Prepares the bank by name without loading its media; true on success.
    virtual bool Prepare(const std::string& bankName) = 0;

protected:
    SoundBank() = default;
};

}  // namespace Tavo
