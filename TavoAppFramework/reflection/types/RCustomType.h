#pragma once

// Framework containers and handles: narrow and wide strings, vectors and ids.

#include "TavoAppFramework/reflection/types/RType.h"

namespace Reflection {

class RVectorAccessor;

class RCustomType : public RType {
public:
    enum CustomKind : uint32_t {
        kString = 0,     // std::string (inner: char)
        kWString = 1,    // std::wstring
        kVector = 2,     // std::vector of the inner type, through the element accessor
        kWeakPtr = 3,    // Tavo::RtId; with an inner class a typed weak handle
        kStrongPtr = 4,  // Tavo::RtStrongPtr to the inner class
    };

    RCustomType() = default;
    ~RCustomType() override;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    // Size of a value of a custom kind on this platform; 0 for unknown kinds.
    static uint32_t SizeOfKind(uint32_t customKind);

    uint32_t GetKind() const override { return kCustom; }
    bool IsSameType(const RType* other, bool compareConst, bool strict) const override;
    std::string GetTypeName(bool withConst) const override;
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    bool ResolvePath(void*& instance, std::string& path, RType*& type) const override;

    uint32_t mCustomKind = 0;
    RType* mInner = nullptr;
    RVectorAccessor* mAccessor = nullptr;
    int32_t mOwnsAccessor = 0;   // set: the accessor is deleted with the type
};

}  // namespace Reflection
