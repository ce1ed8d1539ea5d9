#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonSchemaValidator.h"

#include <utility>

// The structured-data tree's validation entry point. It lives beside the
// JSON-schema validator, which serves as the default hook, so that the tree
// itself knows nothing of JSON.

namespace Tavo {

namespace {

StructuredData::ValidatorHook& ValidatorHookSlot()
{
    // The JSON-schema validator serves unless another one is registered.
    static StructuredData::ValidatorHook hook = &JsonSchemaValidator::ValidateTree;
    return hook;
}

}  // namespace

// ---------------------------------------------------------------------------
// Validator hook

StructuredData::ValidatorHook StructuredData::SetValidatorHook(ValidatorHook hook)
{
    ValidatorHook previous = std::move(ValidatorHookSlot());
    ValidatorHookSlot() = std::move(hook);
    return previous;
}

bool StructuredData::HasValidatorHook()
{
    return static_cast<bool>(ValidatorHookSlot());
}

// ---------------------------------------------------------------------------
// Validation

bool StructuredData::Validate(const StructuredData* schema, StructuredData* errors)
{
    const ValidatorHook& hook = ValidatorHookSlot();
    if (!hook) {
        // Without a validator nothing was checked: report it rather than pass.
        if (errors != nullptr) {
            errors->BeginArray("validationErrors");
            errors->BeginObject(nullptr);
            errors->AddString("property", "$");
            errors->AddString("schema", "$");
            errors->AddString("message", "no schema validator is available");
            errors->EndObject();
            errors->EndArray();
        }
        return false;
    }
    const StructuredData& schemaTree = schema != nullptr ? *schema : *this;
    if (!hook(*this, schemaTree, errors))
        return false;
    m_schema = schema;
    return true;
}

}  // namespace Tavo
