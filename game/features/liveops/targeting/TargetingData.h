#pragma once

// The three data types that targeting conditions compare: a number (a 32-bit float), a text and
// a truth value. A comparison with a value of another type is false.

#include <string>

#include "TavoAppFramework/widgets/ConditionOperators.h"

namespace Tavo {

class TargetingDataType : public IDataType {
public:
    enum Type { kNumber = 0, kString = 1, kBoolean = 2 };
    virtual void Add(const IDataType& other) = 0;
    virtual void Assign(const IDataType& other) = 0;
    virtual int GetType() const = 0;
};

class NumberDataType : public TargetingDataType {
public:
    explicit NumberDataType(float value = 0.0f) : mValue(value) {}
    // Equality truncates both sides toward zero to whole numbers; the order compares the floats.
    bool Equals(const IDataType& other) const override;
    bool GreaterThan(const IDataType& other) const override;
    bool LessThan(const IDataType& other) const override;
    void Add(const IDataType& other) override;
    void Assign(const IDataType& other) override;
    int GetType() const override { return kNumber; }
    bool LessOrEqual(const NumberDataType& other) const { return mValue <= other.mValue; }
    float GetValue() const { return mValue; }

private:
    float mValue;
};

class StringDataType : public TargetingDataType {
public:
    explicit StringDataType(std::string value = std::string()) : mValue(std::move(value)) {}
    // Byte-wise and case-sensitive; a proper prefix sorts before the longer text.
    bool Equals(const IDataType& other) const override;
    bool GreaterThan(const IDataType& other) const override;
    bool LessThan(const IDataType& other) const override;
    void Add(const IDataType& other) override;
    void Assign(const IDataType&) override {}
    int GetType() const override { return kString; }
    const std::string& GetValue() const { return mValue; }

private:
    std::string mValue;
};

// Truth values have no order: greater and less are always false.
class BooleanDataType : public TargetingDataType {
public:
    explicit BooleanDataType(bool value = false) : mValue(value) {}
    bool Equals(const IDataType& other) const override;
    bool GreaterThan(const IDataType&) const override { return false; }
    bool LessThan(const IDataType&) const override { return false; }
    void Add(const IDataType&) override {}
    void Assign(const IDataType& other) override;
    int GetType() const override { return kBoolean; }
    bool GetValue() const { return mValue; }

private:
    bool mValue;
};

}  // namespace Tavo
