#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/actions/ProcessableNode.h"

namespace KruspCore {

class KruspLogic;

// Comparison of two script values.
class IDataTypeNode {
public:
    virtual ~IDataTypeNode() = default;
    virtual bool EqualTo(IDataTypeNode* other) = 0;
    virtual bool GreaterThan(IDataTypeNode* other) = 0;
    virtual bool LessThan(IDataTypeNode* other) = 0;
};

// A typed script value, or a holder standing for one. Parameters take no inputs.
//
// The value classes compare and combine only with a value of their own class: with any other class
// (or null) a comparison is false, an in-place change does nothing and arithmetic gives null.
class ParameterNode : public ProcessableNode, public IDataTypeNode {
public:
    std::string GetTypeName() const override { return "parameter"; }
    void AddInputs(const std::vector<ProcessableNode*>& inputs) override { (void)inputs; }

    // Stores the name; parameters do not act on the engine.
    virtual void Init(const std::string& name, KruspLogic* logic);
    virtual ProcessableNode* Execute() { return nullptr; }
    bool EqualTo(IDataTypeNode* other) override;
    bool GreaterThan(IDataTypeNode* other) override;
    bool LessThan(IDataTypeNode* other) override;
    // Change this node's own value (so every reader of a shared parameter sees the change).
    virtual void IncrementBy(ParameterNode* other);
    virtual void DecrementBy(ParameterNode* other);
    // A new value node; null unless both values are numbers.
    virtual std::unique_ptr<ParameterNode> Add(ParameterNode* other);
    virtual std::unique_ptr<ParameterNode> Subtract(ParameterNode* other);
    virtual std::unique_ptr<ParameterNode> Multiply(ParameterNode* other);
    virtual std::unique_ptr<ParameterNode> Divide(ParameterNode* other);
    // The float remainder with the sign of this value (a remainder by 0 is NaN).
    virtual std::unique_ptr<ParameterNode> Modulus(ParameterNode* other);
};

// A single-precision number. Script numbers and JSON booleans (1 and 0) become these.
class NumberDataTypeNode : public ParameterNode {
public:
    explicit NumberDataTypeNode(float value = 0.0f) : m_value(value) {}

    virtual bool IsSameType(const IDataTypeNode* other) const;
    bool EqualTo(IDataTypeNode* other) override;
    bool GreaterThan(IDataTypeNode* other) override;
    bool LessThan(IDataTypeNode* other) override;
    void IncrementBy(ParameterNode* other) override;
    void DecrementBy(ParameterNode* other) override;
    std::unique_ptr<ParameterNode> Add(ParameterNode* other) override;
    std::unique_ptr<ParameterNode> Subtract(ParameterNode* other) override;
    std::unique_ptr<ParameterNode> Multiply(ParameterNode* other) override;
    std::unique_ptr<ParameterNode> Divide(ParameterNode* other) override;
    std::unique_ptr<ParameterNode> Modulus(ParameterNode* other) override;

    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }

private:
    const NumberDataTypeNode* Same(const IDataTypeNode* other) const;

    float m_value;
};

// A truth value; only comparisons and logic actions make these (never a script literal).
class BooleanDataTypeNode : public ParameterNode {
public:
    explicit BooleanDataTypeNode(bool value = false) : m_value(value) {}

    virtual bool IsSameType(const IDataTypeNode* other) const;
    bool EqualTo(IDataTypeNode* other) override;

    bool GetValue() const { return m_value; }
    void SetValue(bool value) { m_value = value; }

private:
    bool m_value;
};

// A text value.
class StringDataTypeNode : public ParameterNode {
public:
    explicit StringDataTypeNode(std::string value = std::string()) : m_value(std::move(value)) {}

    virtual bool IsSameType(const IDataTypeNode* other) const;
    // Byte-wise equality.
    bool EqualTo(IDataTypeNode* other) override;
    // Appends the other text.
    void IncrementBy(ParameterNode* other) override;

    const std::string& GetValue() const { return m_value; }
    void SetValue(const std::string& value) { m_value = value; }

private:
    std::string m_value;
};

// Stands for another parameter node: a literal input of an action, a reference to a boost
// parameter, or a boost parameter itself. Processing it yields the held value node itself (not a
// copy), following a chain of holders to its end, so an action that changes what it reads through
// a holder changes the boost parameter for every later reader.
class ParameterHolderNode : public ParameterNode {
public:
    ParameterHolderNode(const std::string& name, ParameterNode* held);

    ProcessableNode* Process() override { return Execute(); }
    // Takes the first parameter node of the list as the held node.
    void AddInputs(const std::vector<ProcessableNode*>& inputs) override;
    // The held node becomes the input when it is a parameter node, else nothing is held.
    void AddInput(ProcessableNode* input) override;
    // Null when nothing is held; the held node's own Execute when that gives a value, otherwise
    // the held node itself.
    ProcessableNode* Execute() override;

    ParameterNode* GetHeld() const { return m_held; }

private:
    ParameterNode* m_held;
};

} // namespace KruspCore
