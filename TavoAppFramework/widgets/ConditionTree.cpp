/*
 * Turns a structured condition into a tree of owned nodes and evaluates it on demand. Parse walks
 * the elements recursively and builds the comparisons with the factory it is given, not the shared
 * one in ConditionOperators; a null from any level travels up and leaves no root. Evaluate
 * recurses over the finished tree and leaves its structure unchanged.
 */
#include "TavoAppFramework/widgets/ConditionTree.h"

#include <string>

#include "TavoAppFramework/core/FormatString.h"

namespace Tavo {

// Logical kinds use operands and leave comparison null; kComparison does the reverse.
struct ConditionTree::Node {
    enum Kind { kAnd, kOr, kComparison };
    Kind kind = kOr;
    std::vector<std::unique_ptr<Node>> operands;
    std::unique_ptr<RelationalOperator> comparison;
};

namespace {

using TreeNode = ConditionTree::Node;

// A missing operation, or one that is neither string nor integer, yields the fallback. The integer
// 5 becomes "5", which MakeComparison does not know, so that element is refused.
std::string OperationName(const StructuredData::Node& node, const char* fallback)
{
    const StructuredData::Node* operation = node.FindMember("operation");
    if (operation == nullptr) return fallback;
    if (operation->IsString()) return operation->GetStringValue();
    if (operation->IsInt64()) return std::to_string(operation->GetInt64Value());
    return fallback;
}

std::unique_ptr<RelationalOperator> MakeComparison(const std::string& name)
{
    if (name == EqualTo::GetName()) return std::make_unique<EqualTo>();
    if (name == NotEqualTo::GetName()) return std::make_unique<NotEqualTo>();
    if (name == GreaterThan::GetName()) return std::make_unique<GreaterThan>();
    if (name == GreaterThanOrEqual::GetName()) return std::make_unique<GreaterThanOrEqual>();
    if (name == LessThan::GetName()) return std::make_unique<LessThan>();
    if (name == LessThanOrEqual::GetName()) return std::make_unique<LessThanOrEqual>();
    return nullptr;
}

std::unique_ptr<TreeNode> ParseNode(const StructuredData::Node& element, const ValueTypeFactory& factory, int depth,
                                    const char* fallbackOperation)
{
    // The root stands at depth 0: kMaxDepth levels in all, the next one refused.
    if (!element.IsObject() || depth >= ConditionTree::kMaxDepth) return nullptr;
    const std::string name = OperationName(element, fallbackOperation);
    auto node = std::make_unique<TreeNode>();
    if (name == "AND" || name == "OR") {
        node->kind = name == "AND" ? TreeNode::kAnd : TreeNode::kOr;
        const StructuredData::Node* values = element.GetMemberArray("value");
        // Without a value array the node has no operands: an AND then evaluates true and an OR
        // false.
        if (values == nullptr) return node;
        for (const StructuredData::Node* child = values->ChildrenBegin(); child != values->ChildrenEnd();
             child = child->Next()) {
            std::unique_ptr<TreeNode> operand = ParseNode(*child, factory, depth + 1, "");
            // One refused operand refuses its parent too, and so the whole tree, rather than being
            // left out of the test.
            if (!operand) return nullptr;
            node->operands.push_back(std::move(operand));
        }
        return node;
    }
    std::unique_ptr<RelationalOperator> comparison = MakeComparison(name);
    const char* key = element.GetMemberString("key");
    if (!comparison) {
        DebugTrace("Error: The operator %s was not found!", name.c_str());
        return nullptr;
    }
    if (key == nullptr || !factory) return nullptr;
    std::unique_ptr<IValueType> type = factory(key);
    if (!type) return nullptr;
    std::unique_ptr<IDataType> constant = type->ParseValue(&element);
    if (!constant) return nullptr;
    // Type and constant are both non-null by now, so HasOperands holds for each comparison that
    // enters a tree.
    comparison->SetOperands(std::move(type), std::move(constant));
    node->kind = TreeNode::kComparison;
    node->comparison = std::move(comparison);
    return node;
}

bool EvaluateNode(const TreeNode& node)
{
    if (node.kind == TreeNode::kComparison) return node.comparison->Evaluate();
    // This is the answer when no operand decides. For an AND it is true, so operands true, false,
    // true return false at the second one.
    const bool all = node.kind == TreeNode::kAnd;
    for (const auto& operand : node.operands)
        if (EvaluateNode(*operand) != all) return !all;
    return all;
}

}  // namespace

// Defaulted here, where Node is complete, because destroying the unique_ptr to Node needs the full
// type.
ConditionTree::ConditionTree() = default;
ConditionTree::~ConditionTree() = default;
ConditionTree::ConditionTree(ConditionTree&&) noexcept = default;
ConditionTree& ConditionTree::operator=(ConditionTree&&) noexcept = default;

bool ConditionTree::Parse(const StructuredData::Node& root, const ValueTypeFactory& factory)
{
    // A null result also drops the earlier tree, so a refused condition cannot go on evaluating
    // the old one.
    mRoot = ParseNode(root, factory, 0, "OR");
    return mRoot != nullptr;
}

bool ConditionTree::Evaluate() const { return mRoot != nullptr && EvaluateNode(*mRoot); }

}  // namespace Tavo
