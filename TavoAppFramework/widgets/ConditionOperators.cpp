/*
 * Compares the current value of a game quantity with a constant parsed earlier. Parse asks the
 * process-wide factory for a value type and lets that type read the constant; each Evaluate then
 * takes a fresh reading and puts it on the left of the comparison. Missing operands make each
 * operator false.
 */
#include "TavoAppFramework/widgets/ConditionOperators.h"

#include <utility>

namespace Tavo {

namespace {
// A function-local static is built on first use, so code running during static initialisation can
// already set the factory.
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
    // If this gives null, mValueType stays set, yet HasOperands reports false because it asks for
    // both.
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
    // The qualified name bypasses virtual dispatch; a plain Evaluate() would call this method
    // again without end.
    return !EqualTo::Evaluate();
}

namespace {
// The current value is always the left operand; each reading is a new value released after use.
template <typename Test>
bool CompareCurrent(const IValueType& valueType, const IDataType& constant, Test test)
{
    std::unique_ptr<IDataType> current = valueType.GetCurrentValue();
    return current != nullptr && test(*current, constant);
}

bool IsGreater(const IDataType& a, const IDataType& b) { return a.GreaterThan(b); }
bool IsLess(const IDataType& a, const IDataType& b) { return a.LessThan(b); }
bool IsEqual(const IDataType& a, const IDataType& b) { return a.Equals(b); }
}  // namespace

bool GreaterThan::Evaluate() const { return HasOperands() && CompareCurrent(*mValueType, *mConstant, IsGreater); }

bool LessThan::Evaluate() const { return HasOperands() && CompareCurrent(*mValueType, *mConstant, IsLess); }

// The quantity is read a second time for the equality test.
bool GreaterThanOrEqual::Evaluate() const
{
    // HasOperands comes first because the operands are dereferenced after it; the second reading
    // is skipped when the first test holds.
    return HasOperands() && (CompareCurrent(*mValueType, *mConstant, IsGreater) ||
                             CompareCurrent(*mValueType, *mConstant, IsEqual));
}

bool LessThanOrEqual::Evaluate() const
{
    return HasOperands() &&
           (CompareCurrent(*mValueType, *mConstant, IsLess) || CompareCurrent(*mValueType, *mConstant, IsEqual));
}

}  // namespace Tavo
