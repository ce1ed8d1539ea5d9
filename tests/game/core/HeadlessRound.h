#pragma once

// Helpers for whole rounds played without a screen: a fresh engine for a round of a set length,
// the loop that plays a round to its end, the end state its replay must reach again, and loading
// a saved log into an engine.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/api/KruspLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/HeadlessPlayer.h"

namespace KruspTest {

// An engine with the host's deletion helper whose rounds last roundTicks.
inline std::unique_ptr<KruspCore::KruspLogic> MakeRoundEngine(int roundTicks) {
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspCore::KruspLogic>(nullptr);
    engine->GetDefaultConfig()->gameDuration = roundTicks;
    return engine;
}

// Reads a saved log and loads it into the engine for a replayed round.
inline void LoadReplay(KruspCore::KruspLogic& engine, const std::string& text) {
    KruspCore::ReplayDocument document;
    std::string error;
    EXPECT_TRUE(KruspCore::ReplayDocument::Parse(text, document, error)) << error;
    EXPECT_TRUE(document.LoadInto(engine, error)) << error;
}

// Starts the round that NewGame set up and plays it until it is over or tickLimit ticks have
// passed; in a live round the move-finder player swaps whenever the board is at rest. afterTick
// runs after every update. Returns the number of swaps the player asked for.
template <typename AfterTick>
int RunHeadlessRound(KruspCore::KruspLogic& engine, bool live, int tickLimit, AfterTick&& afterTick) {
    engine.Resume();
    engine.StartGame();
    int swaps = 0;
    for (int tick = 0; tick < tickLimit && !engine.IsGameOver(); ++tick) {
        if (live && KruspCore::TryHeadlessMove(engine, swaps)) ++swaps;
        engine.Update();
        afterTick();
    }
    return swaps;
}

inline int RunHeadlessRound(KruspCore::KruspLogic& engine, bool live, int tickLimit) {
    return RunHeadlessRound(engine, live, tickLimit, [] {});
}

// What a round ends with; a replay of the round must reach it again.
struct RoundEnd {
    int64_t score = 0;
    int ticks = 0;
    int matches = 0;
    bool over = false;
    // The board cell by cell, row 0 first (-1 for an empty cell).
    std::vector<int> colors;
    std::vector<int> kinds;
    std::vector<int> ids;
    std::string replay;
};

inline void RecordRoundEnd(KruspCore::KruspLogic& engine, RoundEnd& end) {
    end.score = engine.GetScoreKeeper()->GetTotal();
    end.ticks = engine.GetTickCount();
    end.matches = engine.GetMatchCount();
    end.over = engine.IsGameOver();
    for (int i = 0; i < 64; ++i) {
        const KruspCore::Gem* gem = engine.GetGemAtIndex(i);
        end.colors.push_back(gem != nullptr ? gem->GetColor() : -1);
        end.kinds.push_back(gem != nullptr ? gem->GetKind() : -1);
        end.ids.push_back(gem != nullptr ? gem->GetId() : -1);
    }
}

}  // namespace KruspTest
