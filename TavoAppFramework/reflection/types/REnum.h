#pragma once

// Registered enumerations and their members. An enumeration is complete as
// soon as it is registered.

#include "TavoAppFramework/reflection/types/RNamedType.h"

#include <cstdint>
#include <map>
#include <string>

namespace Reflection {

class REnum;
class RSymbolDatabase;

class REnumMember : public RSymbol {
public:
    REnumMember() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();

    std::string mName;
    int32_t mValue = 0;
    REnum* mOwner = nullptr;
};

class REnum : public RNamedType {
public:
    static constexpr uint32_t kRegistered = 0x80000000u;
    static constexpr uint32_t kFlagsEnum = 0x00000001u;   // members are single bits

    REnum() = default;
    ~REnum() override;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kEnum; }
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;

    bool IsFlags() const { return (mEnumFlags & kFlagsEnum) != 0; }
    // Text of a value: for a flags enumeration the single-bit members it
    // holds joined with "|" ("0" when none); otherwise the first member with
    // exactly that value, or the value in decimal.
    std::string ValueToText(int32_t value) const;
    // Value of a text as written by ValueToText: member names (each piece of
    // a flags text between "|"), else a leading decimal number, else 0.
    int32_t TextToValue(const std::string& text) const;
    // The member registered first with the value, or null.
    REnumMember* FindByValue(int32_t value) const;

    // Adds a member unless its name is taken (then it is deleted and false
    // answered); the first member of a value stays the one found by value.
    bool AddMember(REnumMember* member);

    RSymbolDatabase* mDatabase = nullptr;
    int32_t mEnumIndex = 0;
    uint32_t mEnumFlags = kRegistered;
    RSymbolListOf<REnumMember> mMembers{false};
    std::map<int32_t, REnumMember*> mByValue;
};

}  // namespace Reflection
