#pragma once

// Boosts assembled from a boost configuration element the way the in-round assembly does it,
// without a test framework: shared by the boost tests and the round soak program.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"

namespace KruspTest {

using KruspCore::ActionGraphBuilder;
using KruspCore::ActionNode;
using KruspCore::KruspLogic;
using KruspCore::ParameterHolderNode;
using KruspCore::ProcessableNode;
using Node = Tavo::StructuredData::Node;

// The document of a JSON text; null when it does not parse.
inline std::unique_ptr<Tavo::StructuredData> ParseJsonText(const std::string& text) {
    auto data = std::make_unique<Tavo::StructuredData>();
    std::string buffer = text;
    Tavo::JsonReader reader;
    if (!reader.Parse(buffer.data(), buffer.data() + buffer.size(), *data, nullptr)) return nullptr;
    return data;
}

// Whatever an anonymous wrapper holds: its first member.
inline const Node* Unwrap(const Node* wrapper) {
    return wrapper != nullptr && wrapper->GetChildCount() > 0 ? wrapper->ChildrenBegin() : nullptr;
}

// The script items of a level's "value": each element of its array, or the node itself.
inline std::vector<const Node*> ScriptItems(const Node* value) {
    std::vector<const Node*> items;
    if (value == nullptr) return items;
    if (const Node* array = value->FindPath(".Array.value")) {
        for (const Node* item = array->ChildrenBegin(); item != array->ChildrenEnd(); item = item->Next()) {
            items.push_back(item);
        }
    } else {
        items.push_back(value);
    }
    return items;
}

// A boost assembled from a configuration element's "Root": parameters as holders (kind 2), upgrade
// levels (stream 2), compute entries (stream 4), activation entries (stream 2) and actions
// (stream 4). Owns every node it built.
class TestBoost {
public:
    TestBoost(const Node* root, KruspLogic* logic, const Tavo::boostV2::ParticleFeedback* feedback = nullptr)
        : boost(logic) {
        const char* id = root->GetString(".Id.String.value", "");
        boost.SetId(id);
        boost.SetParticleFeedback(feedback);
        if (const Node* parameters = root->FindPath(".Parameters.Array.value")) {
            for (const Node* p = parameters->ChildrenBegin(); p != parameters->ChildrenEnd(); p = p->Next()) {
                const Node* fields = Unwrap(p);
                if (fields == nullptr) continue;
                auto holder = ActionGraphBuilder::MakeParameterHolder(fields->GetMemberString("name", ""),
                                                                      fields->FindMember("value"), 2);
                parameterNodes.push_back(holder.get());
                ownedParameters.push_back(std::move(holder));
            }
        }
        boost.SetParameterNodes(parameterNodes);

        KruspCore::BoostV2::LevelTable levels;
        if (const Node* upgrade = root->FindPath(".Upgrade.Array.value")) {
            for (const Node* l = upgrade->ChildrenBegin(); l != upgrade->ChildrenEnd(); l = l->Next()) {
                const Node* fields = Unwrap(l);
                std::vector<KruspCore::BoostV2::NodeList> entry;
                if (fields != nullptr && fields->FindMember("value") != nullptr) {
                    entry.push_back(Build(ScriptItems(fields->FindMember("value")), 2));
                }
                levels.push_back(entry);
            }
        }
        boost.SetLevelTable(levels);
        boost.SetComputeNodes(Events(root->FindPath(".Compute.Array.value"), 4));
        boost.SetActivationNodes(Events(root->FindPath(".Activation.Array.value"), 2));
        KruspCore::BoostV2::NodeList actions;
        if (const Node* list = root->FindPath(".Actions.Array.value")) {
            for (const Node* a = list->ChildrenBegin(); a != list->ChildrenEnd(); a = a->Next()) {
                for (ActionNode* node : Build({a}, 4)) actions.push_back(node);
            }
        }
        boost.SetActions(actions);
    }

    ParameterHolderNode* Parameter(const std::string& name) const {
        for (ParameterHolderNode* node : parameterNodes) {
            if (node->GetName() == name) return node;
        }
        return nullptr;
    }
    float Number(const std::string& name) const {
        auto* holder = Parameter(name);
        auto* value = holder != nullptr ? dynamic_cast<KruspCore::NumberDataTypeNode*>(holder->Execute()) : nullptr;
        return value != nullptr ? value->GetValue() : -99999.0f;
    }

    Tavo::BoostV2InGame boost;
    std::vector<ParameterHolderNode*> parameterNodes;

private:
    KruspCore::BoostV2::NodeList Build(const std::vector<const Node*>& items, int kind) {
        KruspCore::BoostV2::NodeList list;
        for (const Node* item : items) {
            for (auto& node : ActionGraphBuilder::BuildNodes(item, parameterNodes, "", boost.GetName(), kind)) {
                if (auto* action = dynamic_cast<ActionNode*>(node.get())) list.push_back(action);
                owned.push_back(std::move(node));
            }
        }
        return list;
    }
    KruspCore::BoostV2::NodeMap Events(const Node* levels, int kind) {
        KruspCore::BoostV2::NodeMap map;
        if (levels == nullptr) return map;
        for (const Node* l = levels->ChildrenBegin(); l != levels->ChildrenEnd(); l = l->Next()) {
            const Node* fields = Unwrap(l);
            if (fields == nullptr) continue;
            const Node* event = Unwrap(fields->FindMember("event"));
            const std::string name = event != nullptr ? event->GetMemberString("value", "NoEvent") : "";
            if (name.empty() || fields->FindMember("value") == nullptr || map.count(name) != 0) continue;
            map[name] = Build(ScriptItems(fields->FindMember("value")), kind);
        }
        return map;
    }

    std::vector<std::unique_ptr<ParameterHolderNode>> ownedParameters;
    ActionGraphBuilder::NodeList owned;
};

}  // namespace KruspTest
