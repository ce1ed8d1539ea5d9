/*
 * Turns boost scripts into node trees and keeps the table of creators that action names are looked
 * up in. Public table operations first make sure the built-in kinds are present. BuildNodes calls
 * itself for each input of an action, passing the input's name down, and hands the resulting nodes
 * to the action that uses them.
 */
#include "game/core/actions/ActionGraphBuilder.h"

#include <map>

#include "TavoAppFramework/core/FormatString.h"

namespace KruspCore {

namespace {

using Creator = ActionGraphBuilder::Creator;

// A static inside the function is built on first call, so registration also works while other
// files' static objects are still being set up.
std::map<std::string, Creator>& Table() {
    static std::map<std::string, Creator> table;
    return table;
}

// The built-in kinds go in before the table is first read or written, so that they keep their
// names whatever registers next.
void EnsureBuiltIns() {
    static bool filled = false;
    static bool filling = false;
    // Registering a built-in through RegisterAction comes back here; the filling flag makes that
    // nested call return instead of recursing.
    if (filled || filling) return;
    filling = true;
    RegisterActionNodeFactories();
    filling = false;
    filled = true;
}

ActionGraphBuilder::UnknownActionReporter& Reporter() {
    static ActionGraphBuilder::UnknownActionReporter reporter;
    return reporter;
}

// A missing name and an empty one are treated alike, so callers only test for null.
const char* NameOf(const Tavo::StructuredData::Node* node) {
    const char* name = node->GetName();
    return name != nullptr && name[0] != '\0' ? name : nullptr;
}

} // namespace

void ActionGraphBuilder::RegisterAction(const std::string& name, Creator creator) {
    EnsureBuiltIns();
    // An empty creator is dropped here, since calling it in CreateActionNode would throw.
    if (!creator) return;
    Table().emplace(name, std::move(creator));
}

std::unique_ptr<ActionNode> ActionGraphBuilder::CreateActionNode(const std::string& name) {
    EnsureBuiltIns();
    auto it = Table().find(name);
    if (it == Table().end()) {
        Tavo::DebugTrace("Error: The action %s was not found!", name.c_str());
        if (Reporter()) Reporter()(name);
        return nullptr;
    }
    return it->second();
}

bool ActionGraphBuilder::IsRegistered(const std::string& name) {
    EnsureBuiltIns();
    return Table().count(name) != 0;
}

std::vector<std::string> ActionGraphBuilder::GetRegisteredNames() {
    EnsureBuiltIns();
    std::vector<std::string> names;
    for (const auto& entry : Table()) names.push_back(entry.first);
    return names;
}

void ActionGraphBuilder::SetUnknownActionReporter(UnknownActionReporter reporter) {
    Reporter() = std::move(reporter);
}

std::unique_ptr<ParameterNode> ActionGraphBuilder::MakeValueNode(const Node* node, int kind) {
    if (node == nullptr) return nullptr;
    std::unique_ptr<ParameterNode> value;
    switch (node->GetType()) {
    case Tavo::StructuredData::NodeType::String:
        value = std::make_unique<StringDataTypeNode>(node->GetStringValue());
        break;
    case Tavo::StructuredData::NodeType::Double:
        value = std::make_unique<NumberDataTypeNode>(static_cast<float>(node->GetDoubleValue()));
        break;
    case Tavo::StructuredData::NodeType::Int64:
        // A float holds whole numbers exactly only up to 16777216; 16777217 becomes 16777216.
        value = std::make_unique<NumberDataTypeNode>(static_cast<float>(node->GetInt64Value()));
        break;
    case Tavo::StructuredData::NodeType::Bool:
        value = std::make_unique<NumberDataTypeNode>(node->GetBoolValue() ? 1.0f : 0.0f);
        break;
    default:
        return nullptr;
    }
    value->SetKind(kind);
    return value;
}

std::unique_ptr<ParameterHolderNode> ActionGraphBuilder::MakeParameterHolder(const std::string& name,
                                                                             const Node* node, int kind) {
    std::unique_ptr<ParameterNode> value = MakeValueNode(node, kind);
    // The holder takes the raw pointer before ownership moves; after the move value.get() would be
    // null.
    auto holder = std::make_unique<ParameterHolderNode>(name, value.get());
    holder->Adopt(std::move(value));
    return holder;
}

// An empty inputName marks the top level and decides how plain members are read. For an action
// with the input "count": {"Number": {"value": 3}}, the nested call gets "count" as inputName,
// finds the wrapper "Number" and returns a holder named "count" with the value 3. A bare "count":
// 3 is no container, so it yields no input.
ActionGraphBuilder::NodeList ActionGraphBuilder::BuildNodes(const Node* script,
                                                            const std::vector<ParameterHolderNode*>& localProperties,
                                                            const std::string& inputName,
                                                            const std::string& ownerName, int kind) {
    NodeList built;
    if (script == nullptr || !script->IsContainer()) return built;
    for (const Node* member = script->ChildrenBegin(); member != script->ChildrenEnd(); member = member->Next()) {
        const char* rawName = NameOf(member);
        if (rawName == nullptr) continue;
        const std::string name = rawName;
        Tavo::DebugTrace("\n***** %s *****", rawName);

        // This test comes first and matches anywhere in the name, so a name containing both
        // "Action" and "LocalProperties" is built as an action.
        if (name.find("Action") != std::string::npos) {
            std::unique_ptr<ActionNode> action = CreateActionNode(name);
            // Skipping here leaves out the inputs too, as they are only built once their action
            // exists.
            if (action == nullptr) continue;
            if (!inputName.empty()) action->SetId(inputName);
            action->SetOwnerName(ownerName);
            action->SetKind(kind);
            if (member->IsObject()) {
                for (const Node* child = member->ChildrenBegin(); child != member->ChildrenEnd();
                     child = child->Next()) {
                    const char* childName = NameOf(child);
                    NodeList inputs = BuildNodes(child, localProperties, childName != nullptr ? childName : "",
                                                 ownerName, kind);
                    std::vector<ProcessableNode*> raw;
                    for (const auto& input : inputs) raw.push_back(input.get());
                    // Inputs are connected by raw pointer while the list still owns them; Adopt
                    // then moves each into the action, which leaves the list's entries null.
                    action->AddInputs(raw);
                    for (auto& input : inputs) action->Adopt(std::move(input));
                }
            }
            built.push_back(std::move(action));
        } else if (name == "LocalProperties") {
            const char* parameter = member->GetMemberString("value");
            Tavo::DebugTrace("\nCreating localprop %s as %s", rawName, inputName.c_str());
            if (parameter == nullptr) continue;
            // The loop does not stop at the first hit, so two properties with the same name give
            // two holders. An unknown name gives none.
            for (ParameterHolderNode* property : localProperties) {
                if (property == nullptr || property->GetName() != parameter) continue;
                // The property is not adopted: the holder only refers to it, so ownership stays
                // where localProperties got it.
                auto holder = std::make_unique<ParameterHolderNode>(inputName, property);
                holder->SetKind(kind);
                built.push_back(std::move(holder));
            }
        } else if (!inputName.empty()) {
            // A wrapper around a literal: its first child is the value.
            if (member->GetChildCount() == 0) continue;
            // The literal gets the default kind, not the script's kind. If its type is unsupported
            // the value is null, yet the holder is still built.
            std::unique_ptr<ParameterNode> value = MakeValueNode(member->ChildrenBegin(), ProcessableNode::kDefaultKind);
            auto holder = std::make_unique<ParameterHolderNode>(inputName, value.get());
            holder->Adopt(std::move(value));
            built.push_back(std::move(holder));
        } else {
            std::unique_ptr<ParameterNode> value = MakeValueNode(member, kind);
            // Here an unsupported literal is left out altogether, so the returned list holds no
            // null nodes.
            if (value != nullptr) built.push_back(std::move(value));
        }
    }
    return built;
}

} // namespace KruspCore
