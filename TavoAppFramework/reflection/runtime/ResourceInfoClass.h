#pragma once

// Class objects of manifest entry types, and the abstract entry base.
//
// Every manifest entry type has a class object of type ResourceInfoClass;
// the resource manager finds the entry types by walking the class registry
// for such class objects. The entry types themselves, their loading and the
// manager live with the resource code; this layer only holds what the class
// objects and entries carry, so that both can be found by class.

#include <cstdint>
#include <map>
#include <string>

#include "TavoAppFramework/reflection/runtime/RtClass.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"
#include "TavoAppFramework/reflection/runtime/RtObject.h"

namespace Tavo {

class ResourceInfo;
class ResourceGroup;
class ResourceManager;

class ResourceInfoClass : public RtClass {
public:
    // Decides, while the manifest element is being read, whether it becomes
    // an entry at all; false skips the element silently.
    using EntryFilter = bool (*)(ResourceManager& manager);

    ResourceInfoClass() = default;
    ~ResourceInfoClass() override;

    // Class object "ResourceInfoClass" (super "RtClass").
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    // Factory of "ResourceInfoClass".
    static RtObject* Create();

    // The resource class whose objects entries of this type load; null until linked.
    RtClass* mResourceClass = nullptr;
    EntryFilter mEntryFilter = nullptr;
    // The manifest type name ("Image", "Sound", ...); empty for the abstract base.
    std::string mTypeName;
    // Entries of this type by entry key (id with resolution and locale
    // suffixes). Not owned: the resource manager's tables own the entries.
    std::map<std::string, ResourceInfo*> mEntries;
};

// Abstract base of manifest entries. The fields are filled by the resource
// manager while it reads the manifest.
class ResourceInfo : public RtObject {
public:
    ~ResourceInfo() override = default;

    // Class object "ResourceInfo" (a ResourceInfoClass, super "RtObject");
    // its factory makes nothing.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return true; }
    static RtObject* CreateInstance() { return nullptr; }

    // Applies the entry's settings to its loaded resource.
    virtual void Apply() {}
    // Whether the entry's resource is loaded.
    virtual bool IsLoaded() const { return !mResourceId.IsNull(); }
    // Creates, registers and remembers the resource; false after recording
    // an error with the manager.
    virtual bool Load() = 0;
    // Reads the type's own keys from the manifest element being read.
    virtual bool Parse() = 0;

    ResourceManager* mManager = nullptr;
    // The entry's own id: slot s of the entry table for slotted entries,
    // else an id of the hidden entry table.
    RtId mInfoId;
    // The loaded resource; null while not loaded.
    RtId mResourceId;
    // The entry whose resource this one shares or refers to; null when the
    // entry owns its resource.
    RtId mLink;
    ResourceGroup* mGroup = nullptr;
    std::string mPath;
    std::string mKey;
    int32_t mResolution = 0;
    uint32_t mLocale = 0;
    bool mProgramMade = false;

protected:
    ResourceInfo() = default;
};

}  // namespace Tavo
