#pragma once

#include <string>

#include "game/core/actions/ActionNode.h"

namespace KruspCore {

// Compares "val1" with "val2", runs the "true" or the "false" branch (when present) and yields a
// new boolean. Missing operands, or a first operand without a value, yield false and run no branch.
class ComparisonActionNode : public ActionNode {
public:
    ProcessableNode* Execute() override;

protected:
    // The test on the first operand a (never null) and the second b (possibly null).
    virtual bool Test(ParameterNode* a, ParameterNode* b) = 0;
};

class ActionEqualToNode : public ComparisonActionNode {
public:
    explicit ActionEqualToNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionEqualTo"; }

protected:
    bool Test(ParameterNode* a, ParameterNode* b) override { return a->EqualTo(b); }
};

// "true" runs when the values differ.
class ActionNotEqualToNode : public ComparisonActionNode {
public:
    explicit ActionNotEqualToNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionNotEqualTo"; }

protected:
    bool Test(ParameterNode* a, ParameterNode* b) override { return !a->EqualTo(b); }
};

class ActionGreaterThanNode : public ComparisonActionNode {
public:
    explicit ActionGreaterThanNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionGreaterThan"; }

protected:
    bool Test(ParameterNode* a, ParameterNode* b) override { return a->GreaterThan(b); }
};

class ActionLessThanNode : public ComparisonActionNode {
public:
    explicit ActionLessThanNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionLessThan"; }

protected:
    bool Test(ParameterNode* a, ParameterNode* b) override { return a->LessThan(b); }
};

class ActionGreaterEqualToNode : public ComparisonActionNode {
public:
    explicit ActionGreaterEqualToNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionGreaterEqualTo"; }

protected:
    bool Test(ParameterNode* a, ParameterNode* b) override { return a->GreaterThan(b) || a->EqualTo(b); }
};

class ActionLessEqualToNode : public ComparisonActionNode {
public:
    explicit ActionLessEqualToNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionLessEqualTo"; }

protected:
    bool Test(ParameterNode* a, ParameterNode* b) override { return a->LessThan(b) || a->EqualTo(b); }
};

// Boolean "val1" and / or "val2"; anything but two booleans gives false. A JSON boolean in a
// script is a number, so only comparisons and other logic nodes feed these.
class ActionAndNode : public ActionNode {
public:
    explicit ActionAndNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionAnd"; }
    ProcessableNode* Execute() override;
};

class ActionOrNode : public ActionNode {
public:
    explicit ActionOrNode(KruspLogic* logic) { Init(GetActionName(), logic); }
    static std::string GetActionName() { return "ActionOr"; }
    ProcessableNode* Execute() override;
};

} // namespace KruspCore
