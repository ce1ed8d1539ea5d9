#pragma once

// The logical nodes of the server's targeting conditions: trees of operator objects
// ({"operation": name, "value": ...}) made by name through a registry. The full condition
// language (its value types and comparisons) belongs to the live-ops targeting; the tournament
// feature registers the "AND" node it relies on, and every node is made through this registry.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class IOperator {
public:
    using Node = StructuredData::Node;
    using Factory = std::function<std::unique_ptr<IOperator>()>;
    // A tree of more levels than this (the root's among them) is refused: conditions come from
    // the server.
    static constexpr int kMaxDepth = 32;

    virtual ~IOperator() = default;
    virtual bool Evaluate() = 0;
    // depth is the node's nesting level; false refuses the node.
    virtual bool Parse(const Node& node, int depth) = 0;

    static void Register(const std::string& name, Factory factory);
    // Null for a name that is not registered.
    static std::unique_ptr<IOperator> CreateByName(const std::string& name);
    // Makes and parses the node of ".operation"; null when unknown or refused.
    static std::unique_ptr<IOperator> CreateFromNode(const Node& node, int depth = 0);
};

// A node over the operator objects of its ".value" array, in array order.
class LogicalOperation : public IOperator {
public:
    bool Parse(const Node& node, int depth) override;
    size_t GetOperandCount() const { return m_operands.size(); }

protected:
    std::vector<std::unique_ptr<IOperator>> m_operands;
};

// True when every operand is; stops at the first false one. No operands: true.
class AndOperation : public LogicalOperation {
public:
    bool Evaluate() override;
    static const char* GetOperatorName() { return "AND"; }
};

// Registers the logical nodes of this feature ("AND"); called once at start-up.
void RegisterTourConditionOperators();

}  // namespace Tavo
