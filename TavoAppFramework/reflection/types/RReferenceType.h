#pragma once

// References, pointers and fixed arrays of an inner type.

#include "TavoAppFramework/reflection/types/RType.h"

namespace Reflection {

class RReferenceType : public RType {
public:
    enum RefKind : uint32_t { kRef = 0, kPointer = 1, kArray = 2 };

    RReferenceType() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kReference; }
    bool IsSameType(const RType* other, bool compareConst, bool strict) const override;
    std::string GetTypeName(bool withConst) const override;
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    bool ResolvePath(void*& instance, std::string& path, RType*& type) const override;

    // Prints up to `maximum` elements of an array from `start` on (a
    // reference or pointer prints its one target).
    std::string ElementsToString(const void* instance, uint32_t start, uint32_t maximum) const;

    uint32_t mRefKind = kRef;
    RType* mInner = nullptr;
    uint32_t mCount = 1;   // elements of an array; 1 for references and pointers
};

}  // namespace Reflection
