#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/actions/ActionNode.h"
#include "game/core/actions/ParameterNodes.h"

namespace KruspCore {

// Builds boost scripts: the process-wide factory that makes an action node from its registered
// name (exactly, case-sensitively), and the builder that turns one script object of a boost
// configuration into a tree of nodes.
//
// Script form. A script is an object whose members are read in document order (members without a
// name are skipped):
//   - a member whose name contains "Action" is an action, made by that exact name; its object's
//     members are its inputs, each built the same way under the member's name;
//   - a "LocalProperties" member refers to the boost parameter named by its member "value";
//   - any other member inside an action's input is a wrapper whose first child is the literal;
//   - at the top level, any other member is itself the literal.
// An action name that is not registered is reported (trace line and the unknown-action reporter);
// that member and its whole subtree are left out and the rest of the script still builds.
class ActionGraphBuilder {
public:
    using Creator = std::function<std::unique_ptr<ActionNode>()>;
    using Node = Tavo::StructuredData::Node;
    using NodeList = std::vector<std::unique_ptr<ProcessableNode>>;
    using UnknownActionReporter = std::function<void(const std::string& name)>;

    // Adds a creator under the name; a name already present keeps its first creator.
    static void RegisterAction(const std::string& name, Creator creator);
    // A new node of the exactly matching registered name, or null (reported) when there is none.
    static std::unique_ptr<ActionNode> CreateActionNode(const std::string& name);
    static bool IsRegistered(const std::string& name);
    // Every registered name, in byte-wise order.
    static std::vector<std::string> GetRegisteredNames();

    // A value node for a literal: a text gives a text node, a number a number (as a float), a
    // boolean the number 1 or 0; anything else (or no node) gives null. The node takes the kind.
    static std::unique_ptr<ParameterNode> MakeValueNode(const Node* node, int kind);
    // A holder named name that owns and holds MakeValueNode(node, kind): one boost parameter.
    static std::unique_ptr<ParameterHolderNode> MakeParameterHolder(const std::string& name, const Node* node,
                                                                    int kind);
    // Builds the members of one script object. localProperties: the boost's parameters; inputName:
    // empty at a script's top level; ownerName: the boost's name; kind: the random stream of the
    // script's actions. The caller owns the returned nodes; every node below them is owned by its
    // parent.
    static NodeList BuildNodes(const Node* script, const std::vector<ParameterHolderNode*>& localProperties,
                               const std::string& inputName, const std::string& ownerName, int kind);

    // Told of every action name that could not be made (besides the trace line); null removes it.
    static void SetUnknownActionReporter(UnknownActionReporter reporter);
};

// Registers every built-in action kind; the factory runs it before its first use.
void RegisterActionNodeFactories();

} // namespace KruspCore
