#pragma once

// Comparison operators of the live-operations targeting conditions. The
// targeting system (not in this library) owns the registry of operators and
// the value types; what the operators need of it is declared here as the
// interfaces it implements: data values, value types and the value-type
// factory that a condition element's "key" selects.

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

// One value of a targeted quantity (a number, a text or a truth value).
class IDataType {
public:
    virtual ~IDataType() = default;
    virtual bool Equals(const IDataType& other) const = 0;
    // This value is greater / smaller than the other.
    virtual bool GreaterThan(const IDataType& other) const = 0;
    virtual bool LessThan(const IDataType& other) const = 0;
};

// A game quantity that conditions compare: it reads its current value and
// parses constants of its own type from a condition element.
class IValueType {
public:
    virtual ~IValueType() = default;
    // A new value owned by the caller.
    virtual std::unique_ptr<IDataType> GetCurrentValue() const = 0;
    // The constant of the element ("value"); null when it has none of this type.
    virtual std::unique_ptr<IDataType> ParseValue(const StructuredData::Node* element) const = 0;
};

// Creates the value type registered under a key name; null for unknown keys.
using ValueTypeFactory = std::function<std::unique_ptr<IValueType>(const std::string& key)>;
void SetConditionValueTypeFactory(ValueTypeFactory factory);

// Base of the comparison operators: a value type and the constant it parsed.
class RelationalOperator {
public:
    virtual ~RelationalOperator() = default;
    // Reads "key" and "value" of the element; false when either is missing
    // or unknown (the operator then evaluates to false).
    virtual bool Parse(const StructuredData::Node* element);
    virtual bool Evaluate() const = 0;

    // For targeting code that builds operators itself.
    void SetOperands(std::unique_ptr<IValueType> valueType, std::unique_ptr<IDataType> constant);

protected:
    bool HasOperands() const { return mValueType != nullptr && mConstant != nullptr; }
    std::unique_ptr<IValueType> mValueType;
    std::unique_ptr<IDataType> mConstant;
};

class EqualTo : public RelationalOperator {
public:
    bool Evaluate() const override;
    static const char* GetName() { return "=="; }
};

// True exactly when the current value differs from the constant.
class NotEqualTo : public EqualTo {
public:
    bool Evaluate() const override;
    static const char* GetName() { return "!="; }
};

class GreaterThan : public RelationalOperator {
public:
    bool Evaluate() const override;
    static const char* GetName() { return ">"; }
};

class LessThan : public RelationalOperator {
public:
    bool Evaluate() const override;
    static const char* GetName() { return "<"; }
};

// Greater than, or else (with a second reading of the value) equal to the constant.
class GreaterThanOrEqual : public RelationalOperator {
public:
    bool Evaluate() const override;
    static const char* GetName() { return ">="; }
};

// Less than, or else (with a second reading of the value) equal to the constant.
class LessThanOrEqual : public RelationalOperator {
public:
    bool Evaluate() const override;
    static const char* GetName() { return "<="; }
};

}  // namespace Tavo
