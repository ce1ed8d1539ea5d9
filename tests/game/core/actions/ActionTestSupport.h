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

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/gems/Gem.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/gems/Gem.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/GemColors.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/LetterBoards.h"
#include "tests/game/core/actions/BoostAssembly.h"

namespace KruspTest {

inline std::unique_ptr<Tavo::StructuredData> ParseJson(const std::string& text) {
    auto data = ParseJsonText(text);
    EXPECT_NE(data, nullptr) << text;
    return data != nullptr ? std::move(data) : std::make_unique<Tavo::StructuredData>();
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
    void OnBoostMultiplierAwarded(const std::string& id, int value, int raise) override
    {
        calls.push_back("award:" + id + ":" + std::to_string(value) + ":" + std::to_string(raise));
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
