/*
 * Provides the default handling of input lists and the ownership of adopted nodes, which are
 * destroyed with their owner.
 */
#include "game/core/actions/ProcessableNode.h"

namespace KruspCore {

ProcessableNode::~ProcessableNode() = default;

void ProcessableNode::AddInputs(const std::vector<ProcessableNode*>& inputs) {
    for (ProcessableNode* input : inputs) AddInput(input);
}

ProcessableNode* ProcessableNode::Adopt(std::unique_ptr<ProcessableNode> node) {
    // Read before the move empties the pointer; null is returned without being stored.
    ProcessableNode* raw = node.get();
    if (raw != nullptr) m_owned.push_back(std::move(node));
    return raw;
}

} // namespace KruspCore
