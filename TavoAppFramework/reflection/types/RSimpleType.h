#pragma once

// Built-in scalar types, told apart by a code and a size.

#include "TavoAppFramework/reflection/types/RType.h"

namespace Reflection {

class RSimpleType : public RType {
public:
    enum Code : uint32_t {
        kVarArgs = 1,   // "..."
        kVoid = 2,
        kBool = 3,
        kChar = 4,
        kWChar = 5,
        kSignedInt = 6,
        kUnsignedInt = 7,
        kFloat = 8,     // size 4 float, 8 double
        kHResult = 9,
    };

    RSimpleType() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kSimple; }
    bool IsSameType(const RType* other, bool compareConst, bool strict) const override;
    std::string GetTypeName(bool withConst) const override;
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    bool ResolvePath(void*& instance, std::string& path, RType*& type) const override;

    uint32_t mCode = 0;
};

}  // namespace Reflection
