#pragma once

// Signatures of functions, methods and delegates.

#include "TavoAppFramework/reflection/types/RType.h"

#include <vector>

namespace Reflection {

class RFunctionType : public RType {
public:
    enum CallKind : uint32_t {
        kThisCall = 1,
        kCdecl = 2,
        kStdCall = 3,
        kFastCall = 4,
        kSysCall = 5,
        kDelegate = 6,
    };

    RFunctionType() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kFunction; }
    bool IsSameType(const RType* other, bool compareConst, bool strict) const override;
    std::string GetTypeName(bool withConst) const override;
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    bool ResolvePath(void*& instance, std::string& path, RType*& type) const override;

    uint32_t mCallKind = 0;
    RType* mThisType = nullptr;     // class of the implicit object; null for free functions
    RType* mReturnType = nullptr;
    std::vector<RType*> mArgTypes;
};

}  // namespace Reflection
