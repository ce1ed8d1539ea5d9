#include "TavoAppFramework/widgets/ConditionOperators.h"

#include <utility>

namespace Tavo {

namespace {
ValueTypeFactory& ConditionValueTypeFactorySlot() {
    static ValueTypeFactory factory;
    return factory;
}
}  // namespace

void SetConditionValueTypeFactory(ValueTypeFactory factory) { ConditionValueTypeFactorySlot() = std::move(factory); }

bool RelationalOperator::Parse(const StructuredData::Node* element) {
    mValueType.reset();
    mConstant.reset();
    if (element == nullptr || !ConditionValueTypeFactorySlot())
        return false;
    const char* key = element->GetString(".key");
    if (key == nullptr)
        return false;
    mValueType = ConditionValueTypeFactorySlot()(key);
    if (mValueType == nullptr)
        return false;
    mConstant = mValueType->ParseValue(element);
    return mConstant != nullptr;
}

void RelationalOperator::SetOperands(std::unique_ptr<IValueType> valueType, std::unique_ptr<IDataType> constant) {
    mValueType = std::move(valueType);
    mConstant = std::move(constant);
}

bool EqualTo::Evaluate() const {
    if (!HasOperands())
        return false;
    std::unique_ptr<IDataType> current = mValueType->GetCurrentValue();
    return current != nullptr && current->Equals(*mConstant);
}

bool NotEqualTo::Evaluate() const {
    // An operator that never parsed compares nothing: it is false either way.
    if (!HasOperands())
        return false;
    return !EqualTo::Evaluate();
}

bool LessThanOrEqual::Evaluate() const {
    if (!HasOperands())
        return false;
    {
        std::unique_ptr<IDataType> current = mValueType->GetCurrentValue();
        if (current != nullptr && current->LessThan(*mConstant))
            return true;
    }
    // The quantity is read a second time for the equality test.
    std::unique_ptr<IDataType> again = mValueType->GetCurrentValue();
    return again != nullptr && again->Equals(*mConstant);
}

}  // namespace Tavo
