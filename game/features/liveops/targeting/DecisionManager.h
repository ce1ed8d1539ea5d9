#pragma once

// The targeting-condition language: a tree of logical nodes ("AND", "OR") over relational nodes
// ("==", "!=", ">", ">=", "<", "<=") that compare a live value named by "key" with a constant.
// Conditions come from the server: a node that names an unknown operator or value, or a tree
// nested too deep, refuses the whole condition, which then evaluates false.

#include <memory>
#include <string>

#include "TavoAppFramework/widgets/ConditionOperators.h"
#include "TavoAppFramework/widgets/ConditionTree.h"
#include "game/features/tournaments/TourConditions.h"

namespace Tavo {

// True when any operand is; stops at the first true one. No operands: false.
class OrOperation : public LogicalOperation {
public:
    bool Evaluate() override;
    static const char* GetOperatorName() { return "OR"; }
};

// A comparison operator of the widgets library as a node of the tree.
template <typename Comparison>
class RelationalOperation : public IOperator {
public:
    bool Evaluate() override { return mComparison.Evaluate(); }
    bool Parse(const Node& node, int) override { return mComparison.Parse(&node); }
    static const char* GetOperatorName() { return Comparison::GetName(); }

private:
    Comparison mComparison;
};

// Registers the eight operators, then the value names, and routes the comparisons' "key" to the
// value registry. Runs once at start-up, before any configuration is read; repeat calls are
// harmless.
void RegisterTargetingConditions();

// A targeting condition over the live values: the framework's condition tree, its values made by
// the registered value types. The finisher decisions evaluate with the same tree.
class DecisionManager {
public:
    virtual ~DecisionManager() = default;
    // A condition kept as JSON text (a finisher descriptor keeps its ".decision" so), read and
    // evaluated now: text that is not JSON, or a condition refused, decides false.
    static bool EvaluateText(const std::string& conditionJson);
    // The root's "operation": a string, an integer as its decimal text, otherwise "OR".
    // False when the condition was refused.
    bool Parse(const StructuredData::Node& node);
    // Without a root (never parsed, or refused), false.
    bool Evaluate();
    bool HasRoot() const { return mTree.HasRoot(); }

private:
    ConditionTree mTree;
};

}  // namespace Tavo
