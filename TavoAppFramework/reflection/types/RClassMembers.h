#pragma once

// Members of reflected classes: fields, properties, methods, events and base
// class entries.

#include "TavoAppFramework/core/RArg.h"
#include "TavoAppFramework/reflection/types/RSymbol.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {
class DelegateBase;
}

namespace Reflection {

class RClass;
class RFunctionType;
class RType;

class RClassMember : public RSymbol {
public:
    RClassMember() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    std::string mName;
    RClass* mOwner = nullptr;
};

class RField : public RClassMember {
public:
    RField() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    uint32_t mFlags = 0;
    int32_t mOffset = 0;      // of the field in the instance
    RType* mType = nullptr;
};

class RMethod : public RClassMember {
public:
    enum Flags : uint32_t {
        kVirtual = 0x01,         // completion links it to the base method it overrides
        kStaticCallable = 0x10,  // invoker present, no implicit object
        kObjectCallable = 0x20,  // invoker present, called on an object
        kCommand = 0x40,         // takes one Tavo::RtSerialCommand pointer
        kHidden = 0x80,          // a derived class has a method of the same name
    };

    RMethod() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    // Calls the method with the argument records; the instance is the object
    // it is called on (or the first argument of a free function that stands
    // for a method). False, with nothing called, when the method has no
    // invoker.
    bool Invoke(RArg* result, void* instance, const std::vector<RArg>& arguments) const;

    uint32_t mFlags = 0;
    int32_t mSlotIndex = -1;               // -1 = none
    RMethod* mOverridden = nullptr;        // base-class method this one overrides
    RFunctionType* mFunctionType = nullptr;
    Tavo::DelegateBase* mInvoker = nullptr;  // not owned; null = not callable
};

class RProperty : public RClassMember {
public:
    static constexpr uint32_t kHidden = 0x80;

    RProperty() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    uint32_t mFlags = 0;
    RMethod* mGetter = nullptr;
    RMethod* mSetter = nullptr;
    RType* mType = nullptr;
};

class REvent : public RClassMember {
public:
    REvent() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    uint32_t mFlags = 0;
    int32_t mOffset = 0;
    RType* mType = nullptr;
};

class RAncestor : public RClassMember {
public:
    RAncestor() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    uint32_t mFlags = 0;
    int32_t mOffset = 0;       // of the base part in the instance; 0 = primary base
    RClass* mBase = nullptr;
};

}  // namespace Reflection
