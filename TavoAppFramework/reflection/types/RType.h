#pragma once

// Abstract base of reflection types.
//
// Every type can name itself, print a value of its type, read or write such a
// value as RTON and walk a member path from a value. Values are given by
// address; the type decides how the bytes there are read.

#include "TavoAppFramework/reflection/rton/RtonSyncContext.h"
#include "TavoAppFramework/reflection/types/RSymbol.h"

#include <cstdint>
#include <string>

namespace Reflection {

class RType : public RSymbol {
public:
    // Kind codes answered by GetKind.
    enum Kind : uint32_t {
        kSimple = 1,
        kReference = 2,
        kFunction = 3,
        kCustom = 4,
        kUnknownNamed = 16,
        kClass = 32,
        kClassRef = 64,
        kEnum = 128,
        kEnumRef = 256,
    };
    // A type is named exactly when its kind has one of these bits.
    static constexpr uint32_t kNamedKindMask = 0x1F0;
    static constexpr uint8_t kConstFlag = 0x01;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return true; }

    virtual uint32_t GetKind() const = 0;
    // Structural identity; see the per-kind rules in RTypeIdentity.cpp.
    virtual bool IsSameType(const RType* other, bool compareConst, bool strict) const = 0;
    // The type's name; withConst adds the const marker when the type is const.
    virtual std::string GetTypeName(bool withConst) const = 0;
    // Display text of the value at `instance`.
    virtual std::string InstanceToString(const void* instance) const = 0;
    // Writes the value under `memberName` (empty for array elements), or
    // reads it back, as the context says.
    virtual bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context,
                                  const std::string& memberName) const = 0;
    // Walks `path` (".name" and "[index]" steps) from the value at
    // `instance`: moves the address, consumes the path and reports the type
    // reached.
    virtual bool ResolvePath(void*& instance, std::string& path, RType*& type) const = 0;

    bool IsNamedKind() const { return (GetKind() & kNamedKindMask) != 0; }
    bool IsConst() const { return (mFlags & kConstFlag) != 0; }

    int32_t mTypeIndex = 0;        // position in the database's list of all types
    uint8_t mFlags = 0;            // kConstFlag
    uint32_t mSize = 0;            // bytes of a value of the type
    int32_t mThisAdjustment = 0;   // function types only

protected:
    RType() = default;
};

}  // namespace Reflection
