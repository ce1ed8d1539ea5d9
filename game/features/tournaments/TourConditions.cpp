/*
 * Builds condition trees from structured data and evaluates them. CreateFromNode makes an operator
 * by name and lets it parse itself; a logical node's Parse calls CreateFromNode again for its
 * operands, one level deeper. An operator must be registered before a tree naming it is read.
 */
#include "game/features/tournaments/TourConditions.h"

#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

namespace {
std::map<std::string, IOperator::Factory>& Registry()
{
    // Built on first use, so a Register call made during static initialisation still finds a
    // constructed map.
    static std::map<std::string, IOperator::Factory> registry;
    return registry;
}
}  // namespace

void IOperator::Register(const std::string& name, Factory factory) { Registry()[name] = std::move(factory); }

std::unique_ptr<IOperator> IOperator::CreateByName(const std::string& name)
{
    auto found = Registry().find(name);
    if (found == Registry().end() || !found->second) {
        DebugTrace("Error: The operator %s was not found!", name.c_str());
        return nullptr;
    }
    return found->second();
}

std::unique_ptr<IOperator> IOperator::CreateFromNode(const Node& node, int depth)
{
    // The root has depth 0, so depth 31 is the last level accepted.
    if (!node.IsObject() || depth >= kMaxDepth) return nullptr;
    auto op = CreateByName(node.GetMemberString("operation", ""));
    if (!op || !op->Parse(node, depth)) return nullptr;
    return op;
}

bool LogicalOperation::Parse(const Node& node, int depth)
{
    m_operands.clear();
    const Node* values = node.GetMemberArray("value");
    if (values == nullptr) return true;
    for (const Node* element = values->ChildrenBegin(); element != values->ChildrenEnd(); element = element->Next()) {
        auto operand = CreateFromNode(*element, depth + 1);
        // One refused operand refuses the whole node, since an AND without it would be easier to
        // satisfy.
        if (!operand) {
            m_operands.clear();
            return false;
        }
        m_operands.push_back(std::move(operand));
    }
    return true;
}

bool AndOperation::Evaluate()
{
    for (auto& operand : m_operands)
        if (!operand->Evaluate()) return false;
    return true;
}

void RegisterTourConditionOperators()
{
    IOperator::Register(AndOperation::GetOperatorName(), [] { return std::make_unique<AndOperation>(); });
}

}  // namespace Tavo
