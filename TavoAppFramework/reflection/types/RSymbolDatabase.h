#pragma once

// The process-wide store of reflection types, classes and enumerations.
//
// The database is made on first use (GetInstance) together with its manual
// builder, and registers the framework's value types at once. It keeps every
// type for the life of the process. Separate databases may be made for tools
// and tests; those delete their types when destroyed.
//
// Main thread only.

#include "TavoAppFramework/reflection/types/RSymbolList.h"

#include <string>

namespace Reflection {

class CRefManualSymbolBuilder;
class IRefSymbolBuilder;
class RClass;
class REnum;
class RType;

class RSymbolDatabase {
public:
    // An empty database with its own builder (no framework types).
    RSymbolDatabase();
    ~RSymbolDatabase();
    RSymbolDatabase(const RSymbolDatabase&) = delete;
    RSymbolDatabase& operator=(const RSymbolDatabase&) = delete;

    // The process-wide database; created on first call with the framework
    // types registered.
    static RSymbolDatabase* GetInstance();

    // The builder that fills this database (made when missing).
    CRefManualSymbolBuilder* GetManualBuilder();
    IRefSymbolBuilder* GetCompletionBuilder() const { return mCompletionBuilder; }

    // Exact, case-sensitive lookups; an empty name finds nothing. The class
    // is not completed.
    RClass* FindClass(const std::string& name) const;
    REnum* FindEnum(const std::string& name) const;

    // Every type in creation order; owns them.
    RSymbolListOf<RType>& GetTypes() { return mTypes; }
    RSymbolListOf<RClass>& GetClasses() { return mClasses; }
    RSymbolListOf<REnum>& GetEnums() { return mEnums; }

private:
    RSymbolListOf<RType> mTypes{false};
    RSymbolListOf<RClass> mClasses{true};
    RSymbolListOf<REnum> mEnums{true};
    IRefSymbolBuilder* mCompletionBuilder = nullptr;
    CRefManualSymbolBuilder* mManualBuilder = nullptr;
};

}  // namespace Reflection
