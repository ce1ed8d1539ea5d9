/*
 * Feeds a real controller with JSON built here and replaces its surroundings with recorders:
 * claims land in a list, wallet coins in a number, and time stands still. A test first calls
 * LoadBoard, which fills the catalogue and the spin balance and selects the board, then Start,
 * which registers the views and opens the popup. From there it advances frames itself, usually
 * through FramesUntil, until the state it needs is reached. The screens find the controller
 * through a global getter, which has to be withdrawn again after each test.
 */
#pragma once

// The spin-board screens under headless EGL: a controller on a 25-cell board read from a
// catalogue text, the popup views of the generated layouts, and frames of 1/30 s.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/cocostudio/ActionTimeline.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/spinboard/screens/CSSpinBoardPopup.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/spinboard/screens/SpinBoardScreenSupport.h"
#include "game/features/spinboard/screens/SpinBoardTiles.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "tests/game/features/spinboard/SpinBoardTestJson.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace spin_board_screens_gl_test {

namespace Msg = Tavo::SpinBoardMessages;

// Both the screens' clock and the controller's return this value, so the remaining times are
// exact: a board ending at kNow + 7200 shows "2h".
inline constexpr double kNow = 1'800'000'000;

// A regular board "b1" of 25 cells paying 100 + cell coins (cell 3 pays spins), with frenzy
// levels at 3 and 6 claims.
inline std::string Catalogue(int highlightMSec, const std::string& extraBoards = std::string())
{
    // Cell 7 pays 107 coins, cell 3 pays 2 spins, and every upgraded cell pays 1500 coins, so a
    // shown amount tells which cell it came from.
    std::string cells;
    for (int i = 0; i < 25; ++i) {
        const std::string reward = i == 3 ? R"({"type":"spins","value":2})"
                                          : R"({"type":"coins","value":)" + std::to_string(100 + i) + "}";
        cells += (i ? "," : "") + std::string(R"({"default":{"weight":10,"rewards":[)") + reward +
                 R"(]},"upgraded":{"weight":10,"rewards":[{"type":"coins","value":1500}]}})";
    }
    // The end time is cast because to_string on a double would write decimals. extraBoards is
    // pasted right after the closing brace of "b1", so a text that isn't empty must begin with a
    // comma.
    return R"({"tileHighlightMSec":)" + std::to_string(highlightMSec) +
           R"(,"boards":[{"type":"regular","spinBoardId":"b1","priority":1,"startTime":1,"endTime":)" +
           std::to_string(static_cast<long long>(kNow) + 7200) +
           R"(,"frenzyUpgrades":[{"nextUpgradeSpinThreshold":3},{"nextUpgradeSpinThreshold":6}],"boardEntries":[)" + cells +
           "]}" + extraBoards + "]}";
}

// claimBits holds one bit per cell: claiming cell 7 is 1LL << 7 = 128. The board id has to stay
// the catalogue's "b1". The text also serves as the "dailySpin" member of a claim reply.
inline std::string DailySpin(int paid, long long claimBits, long long upgradeBits = 0)
{
    return R"({"paidBalance":)" + std::to_string(paid) + R"(,"freeBalance":0,"nextFree":)" +
           std::to_string(static_cast<long long>(kNow) + 3600) +
           R"(,"progress":{"regular":{"boardId":"b1","boardResetTime":)" + std::to_string(static_cast<long long>(kNow) + 7200) +
           R"(,"claimBits":)" + std::to_string(claimBits) + R"(,"upgradeBits":)" + std::to_string(upgradeBits) + R"(,"boardIteration":1}}})";
}

// The ids of the messages a log saw, in order.
inline std::vector<int> Ids(const ScreenMessageLog& log)
{
    std::vector<int> ids;
    for (const auto& entry : log.entries) ids.push_back(entry.first);
    return ids;
}

class SpinBoardScreensGLTest : public ScreenGLTest {
protected:
    void SetUp() override
    {
        ScreenGLTest::SetUp();
        Tavo::UIFormat::SetClock([] { return kNow; });
        Tavo::RegisterSpinBoardScreenReaders();
        Tavo::SpinBoardServices services;
        services.balance.clock = [] { return kNow; };
        // Read at each call, so a test can cut the network midway by setting the member.
        services.isNetworkReachable = [this] { return reachable; };
        // The claim is only recorded and stays running until the test passes a reply to
        // OnClaimReply.
        services.sendClaim = [this](const Tavo::SpinBoardClaimInfo& claim) { sent.push_back(claim); };
        services.applyWallet = [this](const Tavo::StructuredData::Node& wallet) { coins = wallet.GetMemberInt64("coins", coins); };
        controller = std::make_unique<Tavo::SpinBoardController>(std::move(services));
        // The getter returns whatever the member holds when called, so a test may replace the
        // controller after SetUp.
        Tavo::SetSpinBoardScreensController([this] { return controller.get(); });
    }
    void TearDown() override
    {
        // The base goes first, while the controller, its getter and the clock are still there for
        // anything it calls. The getter is withdrawn before the controller is destroyed.
        ScreenGLTest::TearDown();
        Tavo::SetSpinBoardScreensController(nullptr);
        // The services are global and tests fill them with lambdas that capture their locals by
        // reference; left in place, they would dangle in the next test.
        Tavo::GetSpinPackServices() = Tavo::SpinPackServices();
        controller.reset();
        Tavo::UIFormat::SetClock(nullptr);
    }
    // A failed ASSERT here leaves only this function; the calling test carries on.
    void LoadBoard(int highlightMSec, int paid, long long claimBits)
    {
        const Tavo::StructuredData catalogue = SpinJson(Catalogue(highlightMSec));
        ASSERT_TRUE(controller->GetCatalogue().Parse(&catalogue));
        const Tavo::StructuredData balance = SpinJson(DailySpin(paid, claimBits));
        controller->GetSpinBalance().LoadBalance(balance.GetRoot());
        ASSERT_TRUE(controller->SelectActiveBoard());
    }
    // The spin board's views; the board popup shown unless `showBoard` is false.
    CocosSceneManager* Start(bool showBoard = true)
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
            ViewJson(Tavo::SpinBoardViews::kPopup, "Scene_SpinBoard/Scene_SpinBoard.csb", "SplashState", R"("isPopup":true)"),
            ViewJson(Tavo::SpinBoardViews::kReward, "Scene_SpinBoard/Scene_SpinBoardReward.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true)"),
            ViewJson(Tavo::SpinBoardViews::kPremiumPurchase, "Scene_SpinBoard/Scene_PremiumBoardPurchase.csb",
                     "SplashState", R"("isPopup":true)"),
            ViewJson(Tavo::SpinBoardViews::kWhatsNew, "Scene_SpinBoard/Scene_SpinBoardWhatsNew.csb", "SplashState",
                     R"("isPopup":true)"),
            ViewJson(Tavo::SpinBoardViews::kFtueReward, "Scene_SpinBoard/Scene_SpinBoardFTUEReward.csb", "SplashState",
                     R"("isPopup":true,"isPriorityPopup":true)"),
        }));
        // On return the popup has had just two frames; its tiles and intro need not be ready, so
        // tests wait for them.
        manager->GoToScene("Home", false);
        if (showBoard) manager->ShowPopup(Tavo::SpinBoardViews::kPopup);
        Frames(2, kFrame);
        return manager;
    }
    // Tests the condition before each frame, so one that already holds costs no time. The default
    // limit of 600 frames is 20 s of game time; running out returns false, which the caller must
    // assert.
    template <class Condition>
    bool FramesUntil(Condition condition, int limit = 600)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition()) return true;
            Frame(kFrame);
        }
        return condition();
    }
    // The timeline the popup's view built from its layout (the board's animations).
    static cocostudio::timeline::ActionTimeline* BoardTimeline(const Tavo::CSSpinBoardPopup* popup)
    {
        // Gives null for a null popup or one without a view yet.
        CocosView* view = popup ? popup->GetOwnerView() : nullptr;
        return view ? view->timeline : nullptr;
    }
    // A point of the tile's face that neither its texts nor the cursor cover.
    static cocos2d::Vec2 FacePoint(const Tavo::CLBoardTile* tile) { return tile->convertToWorldSpace(cocos2d::Vec2(12, 50)); }

    // A 300 ms cursor step takes 9 of these frames.
    static constexpr float kFrame = 1.0f / 30.0f;
    bool reachable = true;
    int64_t coins = 0;
    std::vector<Tavo::SpinBoardClaimInfo> sent;
    std::unique_ptr<Tavo::SpinBoardController> controller;
};

}  // namespace spin_board_screens_gl_test
