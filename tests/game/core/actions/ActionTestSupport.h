#pragma once

// Helpers for the boost-script tests: JSON parsing, boosts assembled from a boost configuration
// element the way the in-round assembly does it, listeners that record what they are told, and a
// fixture running rounds on the process-wide engine (the one factory-made nodes act on).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/reflection/JsonReader.h"
#include "TavoAppFramework/reflection/StructuredData.h"
#include "game/core/ActionQueue.h"
#include "game/core/Board.h"
#include "game/core/Config.h"
#include "game/core/DeletionHelperManager.h"
#include "game/core/Gem.h"
#include "game/core/GemColors.h"
#include "game/core/KruspLogic.h"
#include "game/core/LogicDeletionHelper.h"
#include "game/core/TimerLogic.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/actions/ParameterNodes.h"
#include "tests/game/core/LetterBoards.h"

namespace KruspTest {

using KruspCore::ActionGraphBuilder;
using KruspCore::ActionNode;
using KruspCore::KruspLogic;
using KruspCore::ParameterHolderNode;
using KruspCore::ProcessableNode;
using Node = Tavo::StructuredData::Node;

inline std::unique_ptr<Tavo::StructuredData> ParseJson(const std::string& text) {
    auto data = std::make_unique<Tavo::StructuredData>();
    std::string buffer = text;
    Tavo::JsonReader reader;
    EXPECT_TRUE(reader.Parse(buffer.data(), buffer.data() + buffer.size(), *data, nullptr)) << text;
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

// Literal inputs for the nodes under test, owned for the length of a test.
class LiteralInputs {
public:
    ParameterHolderNode* Number(const std::string& name, float value) {
        return Keep(name, std::make_unique<KruspCore::NumberDataTypeNode>(value));
    }
    ParameterHolderNode* Text(const std::string& name, const std::string& value) {
        return Keep(name, std::make_unique<KruspCore::StringDataTypeNode>(value));
    }
    // A holder with no value behind it.
    ParameterHolderNode* Empty(const std::string& name) { return Keep(name, nullptr); }

private:
    ParameterHolderNode* Keep(const std::string& name, std::unique_ptr<KruspCore::ParameterNode> value) {
        auto holder = std::make_unique<ParameterHolderNode>(name, value.get());
        if (value) holder->Adopt(std::move(value));
        m_holders.push_back(std::move(holder));
        return m_holders.back().get();
    }
    std::vector<std::unique_ptr<ParameterHolderNode>> m_holders;
};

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

// Writes down what a boost or the boost logic tells it; optionally reports every conversion record
// back as shown, as the boost view does.
class RecordingBoostListener : public KruspCore::IBoostV2Handler {
public:
    void OnBoostDuduAffected(const std::string& id, const std::vector<KruspCore::Gem*>& dudu) override {
        calls.push_back("dudu:" + id + ":" + std::to_string(dudu.size()));
        lastDudu = dudu;
    }
    void HandleBoostFeedbackQueue(const KruspCore::BoostFeedbackQueue& queue) override {
        for (const auto& record : queue) {
            records.push_back(record);
            calls.push_back("feedback:" + std::to_string(record->kind) + ":" + std::to_string(record->firstValue) +
                            ":" + std::to_string(record->secondValue));
        }
        if (answerVisuals && boost != nullptr) {
            for (const auto& record : queue) boost->NotifyVisualArrived(record.get());
        }
    }
    void OnBoostActivated(const std::string& id) override { calls.push_back("activated:" + id); }
    void OnBoostActivationRefused(const std::string& id) override { calls.push_back("refused:" + id); }
    void OnBoostMatch(const std::string& id, KruspCore::SwapData*) override { calls.push_back("match:" + id); }
    void OnBoostSpecialGemBlast(const std::string& id) override { calls.push_back("blast:" + id); }
    void OnMultiplierChanged(int multiplier) override { calls.push_back("multiplier:" + std::to_string(multiplier)); }
    void OnBoostStateChanged() override { calls.push_back("state"); }
    void OnBoostCellFeedback(const std::string& id, int a, int b, int c, int d, int e) override {
        calls.push_back("cell:" + id + ":" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) +
                        "," + std::to_string(d) + "," + std::to_string(e));
    }
    void OnBoostMatchFeedback(const std::string& id, int value) override {
        calls.push_back("cellend:" + id + ":" + std::to_string(value));
    }
    void OnBoostForceUIState(const std::string& id, bool overrideState, const std::string& state,
                             const std::string& infoType, const std::string& progressType, int, float) override {
        calls.push_back("ui:" + id + ":" + (overrideState ? "1" : "0") + ":" + state + ":" + infoType + ":" +
                        progressType);
    }

    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    KruspCore::BoostFeedbackQueue records;
    std::vector<KruspCore::Gem*> lastDudu;
    bool answerVisuals = false;
    KruspCore::BoostV2* boost = nullptr;
};

// Rounds on the process-wide engine. Every test starts from the default rule set and leaves no
// boost registered.
class ProcessEngineTest : public ::testing::Test {
protected:
    ProcessEngineTest() : engine(&KruspLogic::GetInstance()) {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        *engine->GetDefaultConfig() = KruspCore::Config();
        engine->SelectConfig(0);
    }
    ~ProcessEngineTest() override {
        engine->GetBoostLogic()->ClearBoosts();
        *engine->GetDefaultConfig() = KruspCore::Config();
    }

    // A new live round whose first dudu have landed.
    void StartRound(int seed = 1234) {
        engine->NewGame(seed, false, false, 0);
        engine->Resume();
        for (int i = 0; i < 400 && !engine->IsBoardReady(); ++i) engine->Update();
        ASSERT_TRUE(engine->IsBoardReady());
    }
    // Recolours the board from a 64-letter pattern and sets every gem at rest in its cell.
    void Lay(const std::string& pattern) {
        ASSERT_EQ(pattern.size(), 64u);
        for (int i = 0; i < 64; ++i) {
            KruspCore::Gem* gem = engine->GetGemAtIndex(i);
            ASSERT_NE(gem, nullptr);
            gem->SetColor(ColorOfLetter(pattern[static_cast<size_t>(i)]));
            gem->SetY(static_cast<float>(gem->GetRow()));
            gem->SetX(static_cast<float>(gem->GetColumn()));
            gem->SetFallSpeed(0.0f);
            gem->SetFalling(false);
        }
    }
    KruspCore::Gem* At(int row, int column) { return engine->GetBoard()->GetGem(row, column); }
    void Tick(int n = 1) {
        for (int i = 0; i < n; ++i) engine->Update();
    }

    KruspLogic* engine;
};

} // namespace KruspTest
