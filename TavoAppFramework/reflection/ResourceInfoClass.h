#pragma once

// Class objects of manifest entry types, and the abstract entry base.
//
// Every manifest entry type has a class object of type ResourceInfoClass;
// the resource manager finds the entry types by walking the class registry
// for such class objects. The entry types themselves, and what their class
// objects add, belong to the resource code.

#include "TavoAppFramework/reflection/RtClass.h"
#include "TavoAppFramework/reflection/RtObject.h"

namespace Tavo {

class ResourceInfoClass : public RtClass {
public:
    ResourceInfoClass() = default;

    // Class object "ResourceInfoClass" (super "RtClass").
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    // Factory of "ResourceInfoClass".
    static RtObject* Create();
};

// Abstract base of manifest entries.
class ResourceInfo : public RtObject {
public:
    // Class object "ResourceInfo" (a ResourceInfoClass, super "RtObject");
    // its factory makes nothing.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return true; }
    static RtObject* CreateInstance() { return nullptr; }

protected:
    ResourceInfo() = default;
};

}  // namespace Tavo
