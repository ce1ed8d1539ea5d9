#pragma once

// Root of the run-time object system. Every run-time class has one class
// object (an RtClass) that names it, knows its super class and a factory, and
// can be found by name; an object answers its class object and whether it is
// of a given class.
//
// A class follows this pattern:
//
//   class Widget : public RtObject {
//   public:
//       static RtClass* StaticRtClass();     // creates the class object on first use
//       RtClass* GetRtClass() const override { return StaticRtClass(); }
//   };
//   RtClass* Widget::StaticRtClass()
//   {
//       static RtClass* cls = nullptr;
//       return RtClass::GetOrCreate(cls, "Widget", &RtObject::StaticRtClass, &CreateWidget);
//   }

#include <string>

namespace Reflection {
class RClass;
}

namespace Tavo {

class RtClass;
struct RtonSerializer;
struct RtSerializeContext;

class RtObject {
public:
    // Reads or writes the reflected members of an object, given the
    // reflection type found on its class chain. Installed by the reflection
    // layer; while none is installed objects cannot be serialized.
    using ReflectionSerializer = bool (*)(Reflection::RClass* type, RtObject* object, RtonSerializer& serializer,
                                          const std::string& memberName, const void* passThrough);

    virtual ~RtObject() = default;

    // Class object "RtObject", created on first use.
    static RtClass* StaticRtClass();

    // The class object of the object's dynamic type.
    virtual RtClass* GetRtClass() const;
    // True for abstract bases whose factories create nothing.
    virtual bool IsAbstract() const { return false; }
    // Reads or writes the object through the first class object on its class
    // chain that has a reflection type; false (nothing read or written) when
    // there is none, or no reflection layer is installed.
    virtual bool SerializeRton(RtSerializeContext& context);

    // Whether the object's class object is, or derives from, `cls` (false for null).
    bool IsA(const RtClass* cls) const;

    // Deletes an object; nothing for null.
    static void Destroy(RtObject* object) { delete object; }

    static void SetReflectionSerializer(ReflectionSerializer serializer);
    static ReflectionSerializer GetReflectionSerializer();

protected:
    RtObject() = default;
    RtObject(const RtObject&) = default;
    RtObject& operator=(const RtObject&) = default;
};

}  // namespace Tavo
