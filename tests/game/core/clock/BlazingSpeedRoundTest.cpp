// Blazing speed inside a live round: the dudu of each swap that lands in a
// match are set off while it runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "game/core/api/KruspLogic.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/config/Config.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "tests/game/core/HeadlessPlayer.h"

namespace KruspCore {
namespace {

int BurnedInRound(bool eternal) {
    DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspLogic>(nullptr);
    engine->GetDefaultConfig()->gameDuration = 1500;
    engine->GetDefaultConfig()->eternalBlazingSpeed = eternal;
    engine->NewGame(5489, false, false, 0);
    engine->Resume();
    engine->StartGame();
    int swaps = 0;
    int burned = 0;  // the last hurrah resets the count, so keep the highest seen
    for (int tick = 0; tick < 20000 && !engine->IsGameOver(); ++tick) {
        if (TryHeadlessMove(*engine, swaps)) ++swaps;
        engine->Update();
        burned = std::max(burned, engine->GetBlazingSpeedLogic()->GetBurnedCount());
    }
    EXPECT_TRUE(engine->IsGameOver());
    EXPECT_GT(swaps, 3);
    return burned;
}

TEST(BlazingSpeedRoundTest, SwappedDuduInAMatchBurnWhileBlazingSpeedRuns) {
    EXPECT_GT(BurnedInRound(true), 0);
}

TEST(BlazingSpeedRoundTest, NothingBurnsWithoutBlazingSpeed) {
    EXPECT_EQ(BurnedInRound(false), 0);
}

}  // namespace
}  // namespace KruspCore
