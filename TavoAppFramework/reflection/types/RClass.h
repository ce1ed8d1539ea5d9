#pragma once

// A registered class and its members.
//
// A class is registered with a member callback; its own members appear when
// the builder completes it, and completion also fills the flattened lists
// (fields, methods, properties and attributes of the whole base chain).
// A class that was never completed has empty lists.

#include "TavoAppFramework/reflection/types/RClassMembers.h"
#include "TavoAppFramework/reflection/types/RNamedType.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {
class RtClass;
}

namespace Reflection {

class RSymbolDatabase;

class RClass : public RNamedType {
public:
    static constexpr uint32_t kCompleted = 0x80000000u;
    static constexpr uint32_t kAncestorsLinked = 0x01000000u;

    RClass() = default;
    ~RClass() override;

    static Tavo::RtClass* StaticRtClass();
    Tavo::RtClass* GetRtClass() const override;
    static Tavo::RtObject* Create();
    bool IsAbstract() const override { return false; }

    uint32_t GetKind() const override { return kClass; }
    // Text from the method named by the "ToStringMethod" attribute.
    std::string InstanceToString(const void* instance) const override;
    bool InstanceRtonSync(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName) const override;
    bool ResolvePath(void*& instance, std::string& path, RType*& type) const override;

    // Reads or writes the members of an instance as an object under
    // `memberName`. When writing, a non-empty filter of wildcard patterns
    // limits the fields (names matched as they are) and the properties
    // (names matched in lower case) that are written; reading takes every
    // member the object holds. Without an instance only commands callable
    // without an object run.
    bool SyncMembers(void* instance, Tavo::RtonSyncContext* context, const std::string& memberName,
                     const std::vector<std::string>& filter) const;

    bool IsCompleted() const { return (mClassFlags & kCompleted) != 0; }
    // Keeps a member the builder could not list (its name was taken), so
    // that it still has an owner.
    void KeepRejected(RSymbol* member) { mRejected.AddUnmapped(member); }

    RSymbolDatabase* mDatabase = nullptr;
    int32_t mClassIndex = 0;
    uint32_t mClassFlags = 0;
    int32_t mSlotCount = 0;
    Tavo::RtClass* mRtClass = nullptr;   // class object whose instances this describes

    RSymbolListOf<RField> mFields{false};
    RSymbolListOf<RProperty> mProperties{false};
    RSymbolListOf<RMethod> mMethods{false};
    RSymbolListOf<REvent> mEvents{false};
    RSymbolListOf<RAncestor> mAncestors{false};

    RSymbolListOf<RField> mAllFields{true};
    RSymbolListOf<RProperty> mAllProperties{true};
    RSymbolListOf<RMethod> mAllMethods{true};
    RSymbolListOf<RAttribute> mAllAttributes{true};

private:
    RSymbolList mRejected{false};
};

// Lets Tavo::RtObject::SerializeRton reach the reflection layer (done when a
// symbol database is made; an installed serializer is kept).
void InstallObjectSerializer();

}  // namespace Reflection
