#pragma once

// A condition tree of the targeting language, as the server writes it: logical nodes ("AND",
// "OR") over the operand objects of their ".value" array, and comparison nodes ("==", "!=", ">",
// ">=", "<", "<=") that compare the value a ".key" names with the constant ".value". Both the
// live-ops targeting and the finisher decisions evaluate their conditions with it; each names
// its own values through the factory it parses with.
//
// A node's ".operation" is a string, or an integer read as its decimal text; the root without one
// is an "OR". Conditions come from the server: an unknown operation or value, a constant of
// another kind, an operand that is not an object or a tree deeper than kMaxDepth refuses the whole
// condition, which then evaluates false.

#include <memory>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/widgets/ConditionOperators.h"

namespace Tavo {

class ConditionTree {
public:
    static constexpr int kMaxDepth = 32;

    ConditionTree();
    ~ConditionTree();
    ConditionTree(ConditionTree&&) noexcept;
    ConditionTree& operator=(ConditionTree&&) noexcept;

    // Reads the tree, replacing any earlier one; false (and no tree) when it is refused.
    bool Parse(const StructuredData::Node& root, const ValueTypeFactory& factory);
    // Reads the values afresh; a logical node stops at its first deciding operand (AND of none
    // holds, OR of none does not). False without a tree.
    bool Evaluate() const;
    bool HasRoot() const { return mRoot != nullptr; }

    struct Node;

private:
    std::unique_ptr<Node> mRoot;
};

}  // namespace Tavo
