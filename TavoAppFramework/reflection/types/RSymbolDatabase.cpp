#include "TavoAppFramework/reflection/types/RSymbolDatabase.h"

#include "TavoAppFramework/reflection/types/FrameworkTypes.h"
#include "TavoAppFramework/reflection/types/RClass.h"
#include "TavoAppFramework/reflection/types/REnum.h"
#include "TavoAppFramework/reflection/types/SymbolBuilder.h"

namespace Reflection {

namespace {

RSymbolDatabase* gInstance = nullptr;

}  // namespace

RSymbolDatabase::RSymbolDatabase()
{
    CreateSymbolClassObjects();
    InstallObjectSerializer();
    mManualBuilder = new CRefManualSymbolBuilder(this);
    mCompletionBuilder = mManualBuilder;
}

RSymbolDatabase::~RSymbolDatabase()
{
    if (mManualBuilder != nullptr)
        mManualBuilder->Release();
    mManualBuilder = nullptr;
    mCompletionBuilder = nullptr;
    if (gInstance == this)
        gInstance = nullptr;
}

RSymbolDatabase* RSymbolDatabase::GetInstance()
{
    if (gInstance == nullptr) {
        // Stored before the framework types are registered: registration
        // asks for the database again and must get this one.
        gInstance = new RSymbolDatabase();
        RegisterFrameworkTypes();
    }
    return gInstance->mCompletionBuilder != nullptr ? gInstance : nullptr;
}

CRefManualSymbolBuilder* RSymbolDatabase::GetManualBuilder()
{
    if (mManualBuilder == nullptr) {
        mManualBuilder = new CRefManualSymbolBuilder(this);
        mCompletionBuilder = mManualBuilder;
        if (this == gInstance)
            RegisterFrameworkTypes();
    }
    return mManualBuilder;
}

RClass* RSymbolDatabase::FindClass(const std::string& name) const
{
    return mClasses.Find(name);
}

REnum* RSymbolDatabase::FindEnum(const std::string& name) const
{
    return mEnums.Find(name);
}

}  // namespace Reflection
