#include "game/features/liveops/targeting/DecisionManager.h"

#include <string>

#include "TavoAppFramework/core/FormatString.h"
#include "game/features/liveops/targeting/TargetingValues.h"

namespace Tavo {

namespace {
template <typename Comparison>
void RegisterComparison()
{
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
    SetConditionValueTypeFactory([](const std::string& key) { return CreateValueTypeByName(key); });
}

bool DecisionManager::Parse(const StructuredData::Node& node)
{
    return mTree.Parse(node, [](const std::string& key) { return CreateValueTypeByName(key); });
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
