#pragma once

#include <memory>
#include <string>

#include "game/core/actions/ActionNode.h"

namespace KruspCore {

// A new value from "val1" and "val2"; null when an operand is missing or empty, or when the values
// are not two numbers.
class ArithmeticActionNode : public ActionNode {
public:
    ProcessableNode* Execute() override;

protected:
    virtual std::unique_ptr<ParameterNode> Combine(ParameterNode& a, ParameterNode* b) = 0;
};

class ActionAddNode : public ArithmeticActionNode {
public:
    explicit ActionAddNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionAdd"; }

protected:
    std::unique_ptr<ParameterNode> Combine(ParameterNode& a, ParameterNode* b) override { return a.Add(b); }
};

class ActionSubtractNode : public ArithmeticActionNode {
public:
    explicit ActionSubtractNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionSubtract"; }

protected:
    std::unique_ptr<ParameterNode> Combine(ParameterNode& a, ParameterNode* b) override { return a.Subtract(b); }
};

class ActionMultiplyNode : public ArithmeticActionNode {
public:
    explicit ActionMultiplyNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionMultiply"; }

protected:
    std::unique_ptr<ParameterNode> Combine(ParameterNode& a, ParameterNode* b) override { return a.Multiply(b); }
};

class ActionDivideNode : public ArithmeticActionNode {
public:
    explicit ActionDivideNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionDivide"; }

protected:
    std::unique_ptr<ParameterNode> Combine(ParameterNode& a, ParameterNode* b) override { return a.Divide(b); }
};

class ActionModulusNode : public ArithmeticActionNode {
public:
    explicit ActionModulusNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionModulus"; }

protected:
    std::unique_ptr<ParameterNode> Combine(ParameterNode& a, ParameterNode* b) override { return a.Modulus(b); }
};

// Changes the number "val1" in place by the number "val2" (a boost parameter read through a holder
// keeps the change for every later run). Yields nothing.
class ActionIncrementByNode : public ActionNode {
public:
    explicit ActionIncrementByNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionIncrementBy"; }
    ProcessableNode* Execute() override;
};

class ActionDecrementByNode : public ActionNode {
public:
    explicit ActionDecrementByNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionDecrementBy"; }
    ProcessableNode* Execute() override;
};

// Runs "operation" (when present), then copies the value of "val2" into "val1" when both are of
// the same class. Yields nothing.
class ActionSetValueNode : public ActionNode {
public:
    explicit ActionSetValueNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionSetValue"; }
    ProcessableNode* Execute() override;
};

// A new number drawn from the script's random stream (the node's kind): in ["val1", "val2") when
// both are numbers, else in [0, 1). Every run draws exactly once, after the operands were
// processed.
class ActionRandomIntNode : public ActionNode {
public:
    explicit ActionRandomIntNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionRandomInt"; }
    ProcessableNode* Execute() override;
};

class ActionRandomFloatNode : public ActionNode {
public:
    explicit ActionRandomFloatNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionRandomFloat"; }
    ProcessableNode* Execute() override;
};

} // namespace KruspCore
