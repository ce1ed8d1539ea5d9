#pragma once

// Types known by name: the shared base, names that matched nothing, and the
// by-name uses of registered classes and enumerations.

#include "TavoAppFramework/reflection/types/RType.h"

#include <string>

namespace Reflection {

class RClass;
class REnum;

class RNamedType : public RType {
public:
    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return true; }

    // Named types compare by name (and size, and const when asked): a class
    // and a reference to it are the same type.
    bool IsSameType(const RType* other, bool compareConst, bool strict) const override;
    std::string GetTypeName(bool withConst) const override;
    // "(name)".
    std::string InstanceToString(const void* instance) const override;
    // Writes "(name)"; cannot read.
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    bool ResolvePath(void*& instance, std::string& path, RType*& type) const override;

    // The type that values of this type really have: itself, or the target
    // of a reference (completed first; null without a target).
    virtual RType* GetResolvedType() const { return const_cast<RNamedType*>(this); }

    std::string mName;

protected:
    RNamedType() = default;
};

class RUnknownNamedType : public RNamedType {
public:
    RUnknownNamedType() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kUnknownNamed; }
};

class RClassRef : public RNamedType {
public:
    RClassRef() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kClassRef; }
    // These complete the target class first, then forward to it.
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    bool ResolvePath(void*& instance, std::string& path, RType*& type) const override;
    RType* GetResolvedType() const override;

    RClass* mTarget = nullptr;
};

class REnumRef : public RNamedType {
public:
    REnumRef() = default;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kEnumRef; }
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    RType* GetResolvedType() const override;

    REnum* mTarget = nullptr;
};

}  // namespace Reflection
