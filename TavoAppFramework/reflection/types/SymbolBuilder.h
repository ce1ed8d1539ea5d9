#pragma once

// Builders of reflection symbols. There is no generated type information:
// every type and member is made by hand through the manual builder, which
// caches types so that equal types are one object, registers classes and
// enumerations in its symbol database, and completes a class on first use
// (runs its member callback and flattens the members of its base chain).
//
// Main thread only.

#include "TavoAppFramework/reflection/types/RAttribute.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tavo {
class DelegateBase;
}

namespace Reflection {

class IRefManualSymbolBuilder;
class RAncestor;
class RClass;
class RClassRef;
class RCustomType;
class REnum;
class REnumRef;
class REvent;
class RField;
class RFunctionType;
class RMethod;
class RNamedType;
class RProperty;
class RReferenceType;
class RSimpleType;
class RSymbolDatabase;
class RType;
class RVectorAccessor;

// Adds the own members of a class; run once, when the class is completed.
using RMemberCallback = void (*)(IRefManualSymbolBuilder* builder, RClass* cls);

// One member of an enumeration being registered.
struct REnumMemberDesc {
    const char* mName;
    int32_t mValue;
};

class IRefSymbolBuilder {
public:
    virtual ~IRefSymbolBuilder() = default;
    // Deletes the builder.
    virtual void Release() { delete this; }
    // Completes a class once: members, ancestors, flattened lists.
    virtual void CompleteClass(RClass* cls) = 0;
    // Enumerations are complete when registered: nothing to do.
    virtual void CompleteEnum(REnum* enumeration) = 0;
};

class IRefManualSymbolBuilder : public IRefSymbolBuilder {
public:
    virtual RClass* RegisterClass(const std::string& name, RMemberCallback callback, uint32_t instanceSize,
                                  int32_t slotCount) = 0;
    virtual REnum* RegisterEnum(const std::string& name, const std::vector<REnumMemberDesc>& members,
                                bool flagsMode) = 0;
    virtual RSimpleType* GetSimpleType(uint32_t code, uint32_t size) = 0;
    // kind 0 reference (new each time), 1 pointer (cached), 2 fixed array of
    // `count` elements (new each time).
    virtual RReferenceType* GetReferenceType(uint32_t kind, RType* inner, uint32_t count) = 0;
    virtual RFunctionType* GetFunctionType(uint32_t callKind, RType* thisType, RType* returnType,
                                           const std::vector<RType*>& argumentTypes) = 0;
    virtual RCustomType* GetCustomType(uint32_t customKind, RType* elementType, RVectorAccessor* accessor,
                                       bool ownsAccessor) = 0;
    // A reference to the registered class or enumeration of that name, or a
    // new unknown named type.
    virtual RNamedType* GetNamedType(const std::string& name) = 0;

    // Member additions. A member whose non-empty name is already used in the
    // class's list of that kind is not listed (it is still returned).
    virtual RAncestor* AddAncestor(RClass* cls, RClass* base, int32_t offset) = 0;
    virtual RField* AddField(RClass* cls, const std::string& name, int32_t offset, RType* type) = 0;
    virtual RProperty* AddProperty(RClass* cls, const std::string& name, RType* type, RMethod* getter,
                                   RMethod* setter) = 0;
    virtual RMethod* AddMethod(RClass* cls, const std::string& name, Tavo::DelegateBase* invoker,
                               RFunctionType* functionType, bool command) = 0;
    virtual REvent* AddEvent(RClass* cls, const std::string& name, int32_t offset, RType* type, bool flag) = 0;
    // A new attribute, not attached to anything: the caller attaches it
    // (RSymbol::AttachAttribute) or deletes it.
    virtual RAttribute* AddAttribute(const std::string& name, const RAttributeValue& value) = 0;
};

class CRefManualSymbolBuilder : public IRefManualSymbolBuilder {
public:
    explicit CRefManualSymbolBuilder(RSymbolDatabase* database) : mDatabase(database) {}

    void CompleteClass(RClass* cls) override;
    void CompleteEnum(REnum* enumeration) override;

    RClass* RegisterClass(const std::string& name, RMemberCallback callback, uint32_t instanceSize,
                          int32_t slotCount) override;
    REnum* RegisterEnum(const std::string& name, const std::vector<REnumMemberDesc>& members,
                        bool flagsMode) override;
    RSimpleType* GetSimpleType(uint32_t code, uint32_t size) override;
    RReferenceType* GetReferenceType(uint32_t kind, RType* inner, uint32_t count) override;
    RFunctionType* GetFunctionType(uint32_t callKind, RType* thisType, RType* returnType,
                                   const std::vector<RType*>& argumentTypes) override;
    RCustomType* GetCustomType(uint32_t customKind, RType* elementType, RVectorAccessor* accessor,
                               bool ownsAccessor) override;
    RNamedType* GetNamedType(const std::string& name) override;

    RAncestor* AddAncestor(RClass* cls, RClass* base, int32_t offset) override;
    RField* AddField(RClass* cls, const std::string& name, int32_t offset, RType* type) override;
    RProperty* AddProperty(RClass* cls, const std::string& name, RType* type, RMethod* getter,
                           RMethod* setter) override;
    RMethod* AddMethod(RClass* cls, const std::string& name, Tavo::DelegateBase* invoker,
                       RFunctionType* functionType, bool command) override;
    REvent* AddEvent(RClass* cls, const std::string& name, int32_t offset, RType* type, bool flag) override;
    RAttribute* AddAttribute(const std::string& name, const RAttributeValue& value) override;

    RSymbolDatabase* GetDatabase() const { return mDatabase; }

private:
    // Gives a new type its index and appends it to the database's type list
    // (under its name for classes and enumerations, unmapped otherwise).
    void AppendType(RType* type, const std::string& name);
    void LinkAncestors(RClass* cls);
    RMethod* FindOverridden(RClass* cls, const RMethod* method, int depth);

    RSymbolDatabase* mDatabase;
    std::map<RClass*, RMemberCallback> mCallbacks;
    std::map<uint32_t, RSimpleType*> mSimpleTypes;
    std::map<RType*, RReferenceType*> mPointerTypes;
    std::map<uint64_t, RFunctionType*> mFunctionTypes;
    std::map<uint64_t, RCustomType*> mCustomTypes;
    std::map<RClass*, RClassRef*> mClassRefs;
    std::map<REnum*, REnumRef*> mEnumRefs;
};

}  // namespace Reflection
