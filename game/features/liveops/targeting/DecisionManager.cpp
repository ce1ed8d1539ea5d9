/*
 * Parses and evaluates targeting conditions. RegisterTargetingConditions fills the registries of
 * operators and value names that parsing looks up, so it has to run before the first Parse. Parse
 * builds the tree and Evaluate walks it; EvaluateText does both for a condition kept as text.
 */
#include "game/features/liveops/targeting/DecisionManager.h"

#include <string>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/targeting/TargetingValues.h"

namespace Tavo {

namespace {
template <typename Comparison>
void RegisterComparison()
{
    // Keyed by the comparison's own name. The creator makes a new node per call, since a node
    // holds its own parsed comparison.
    IOperator::Register(Comparison::GetName(), [] { return std::make_unique<RelationalOperation<Comparison>>(); });
}
}  // namespace

bool OrOperation::Evaluate()
{
    for (auto& operand : m_operands)
        if (operand->Evaluate())
            return true;
    return false;
}

void RegisterTargetingConditions()
{
    RegisterComparison<EqualTo>();
    RegisterComparison<NotEqualTo>();
    RegisterComparison<GreaterThan>();
    RegisterComparison<GreaterThanOrEqual>();
    RegisterComparison<LessThan>();
    RegisterComparison<LessThanOrEqual>();
    IOperator::Register(AndOperation::GetOperatorName(), [] { return std::make_unique<AndOperation>(); });
    IOperator::Register(OrOperation::GetOperatorName(), [] { return std::make_unique<OrOperation>(); });
    RegisterTargetingValueTypes();
    // Uses the same lookup as DecisionManager::Parse, so the aliases work on both paths.
    SetConditionValueTypeFactory([](const std::string& key) { return CreateValueTypeByName(key); });
}

bool DecisionManager::Parse(const StructuredData::Node& node)
{
    return mTree.Parse(node, [](const std::string& key) { return CreateValueTypeByName(key); });
}

bool DecisionManager::EvaluateText(const std::string& conditionJson)
{
    StructuredData document;
    std::string text = conditionJson;
    DecisionManager condition;
    const StructuredData::Node* root = nullptr;
    if (JsonReader().Parse(text.data(), text.data() + text.size(), document, nullptr))
        root = document.GetRoot();
    // A failed read leaves the tree unparsed and a refused condition leaves it without a root.
    // Evaluate answers false for both, so Parse's result is not needed here.
    if (root != nullptr)
        condition.Parse(*root);
    return condition.Evaluate();
}

bool DecisionManager::Evaluate()
{
    if (!mTree.HasRoot()) {
        DebugTrace("Finisher:: Decision manager decided not to show finisher now");
        return false;
    }
    return mTree.Evaluate();
}

}  // namespace Tavo
