// The spin-board popup under headless EGL on a 25-cell board: the tiles draw, the cursor steps
// every tileHighlightMSec and locks on the tile the claim button stops it on, the reward popup
// claims that tile (140 -> 141 -> 142) and shows the server's reward, the claimed tile is drawn
// claimed once the popup closes, and a second claim of the same spin is refused. Beside it, the
// texts and loader states of the popup and the small rules of the reward and buy widgets.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"
#include "game/features/spinboard/screens/CSSpinBoardPopup.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/spinboard/screens/SpinBoardRewardPopup.h"
#include "game/features/spinboard/screens/SpinBoardTiles.h"
#include "game/features/store/ProductInfo.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "tests/game/features/spinboard/SpinBoardTestJson.h"
#include "tests/game/features/spinboard/screens/SpinBoardScreensFixture.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace spin_board_screens_gl_test {

TEST_F(SpinBoardScreensGLTest, TheCursorStepsLocksOnThePickedTileAndTheRewardPopupClaimsIt)
{
    LoadBoard(300, 3, 0);
    CocosSceneManager* manager = Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return popup->GetTileStates().size() == 25u; }));

    // 25 tiles, each drawn with its record once the board has come in: the tile face, the
    // amount of its first reward.
    ASSERT_EQ(popup->GetTiles().size(), 25u);
    ASSERT_TRUE(FramesUntil([&] { return !BoardTimeline(popup)->isPlaying(); }));
    DrawFrame();
    for (size_t i = 0; i < 25; ++i) {
        const Tavo::CLBoardTile* tile = popup->GetTiles()[i];
        ASSERT_NE(tile, nullptr) << i;
        ASSERT_EQ(tile->GetTileState(), &popup->GetTileStates()[i]);
        const cocos2d::Vec2 face = FacePoint(tile);
        EXPECT_TRUE(ColourAt(face.x, face.y, 70, 120, 200)) << "tile " << i;
    }
    EXPECT_EQ(Tavo::CLBoardTile::RewardOf(popup->GetTiles()[7])->GetAmountText(false), "107");
    EXPECT_EQ(Tavo::CLBoardTile::RewardOf(popup->GetTiles()[7])->GetAmountText(true), "1.5K");
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kPopup, "Text_SpinsLeftMessage")->getString(),
              "YOU HAVE 3 SPINS LEFT");

    // The cursor moves to another tile every 300 ms (9 frames of 1/30 s), ticking at each.
    const auto heard = [this](const char* name) { return std::count(sounds.begin(), sounds.end(), name); };
    sounds.clear();
    std::vector<int> stepFrames;
    int last = popup->GetCursorTile();
    for (int frame = 0; frame < 60 && stepFrames.size() < 5; ++frame) {
        Frame(kFrame);
        if (popup->GetCursorTile() != last) {
            stepFrames.push_back(frame);
            last = popup->GetCursorTile();
        }
    }
    ASSERT_EQ(stepFrames.size(), 5u);
    EXPECT_GE(heard("SpinBoard_Currsor_Movement"), 5);
    for (size_t i = 1; i < stepFrames.size(); ++i) {
        EXPECT_GE(stepFrames[i] - stepFrames[i - 1], 8);
        EXPECT_LE(stepFrames[i] - stepFrames[i - 1], 10);
    }
    EXPECT_TRUE(popup->GetHighlighter()->isVisible());
    EXPECT_EQ(popup->GetHighlighter()->getPosition(),
              cocos2d::Vec2(popup->GetTiles()[static_cast<size_t>(last)]->getPositionX(), 100.0f * static_cast<float>(4 - last / 5)));

    // The claim button stops the cursor: 140 once (the release is refused), then the lock
    // animation, 144 and the reward popup, which claims (141) the tile the cursor stood on.
    ScreenMessageLog log({Msg::kCellPicked, Msg::kClaimCell, Msg::kClaimStateChanged, 144});
    const int picked = controller->GetHighlightController().GetCurrentCell();
    TapCentre(Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPopup, "btn_Claim"));
    EXPECT_EQ(controller->GetPageState().GetPage(), 4);
    ExpectTimelineRuns(popup->GetHighlighter(), "animation_Highlighter_Lock");
    ASSERT_TRUE(FramesUntil([&] { return manager->IsViewVisible(Tavo::SpinBoardViews::kReward); }));
    EXPECT_EQ(popup->GetCursorTile(), picked);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].cellIndex, picked);
    EXPECT_EQ(sent[0].boardId, "b1");
    EXPECT_EQ(sent[0].claimType, Tavo::SpinBoardClaimInfo::kPaid);
    EXPECT_EQ(Ids(log), (std::vector<int>{Msg::kCellPicked, 144, Msg::kClaimCell, Msg::kClaimStateChanged}));
    // The stop is heard, then the reward popup's coming.
    EXPECT_EQ(heard("SpinBoard_Board_Tap_Claim"), 1);
    EXPECT_EQ(heard("SpinBoard_Reward_Popup"), 1);
    EXPECT_EQ(heard("SpinBoard_Reward_Tap_Claim"), 0);

    // Nothing is shown as won before the server's reply.
    auto* reward = Root<Tavo::CSSpinBoardRewardPopup>(Tavo::SpinBoardViews::kReward);
    ASSERT_NE(reward, nullptr);
    auto* claimButton = Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kReward, "Button_Claim");
    EXPECT_FALSE(claimButton->isVisible());
    EXPECT_EQ(reward->GetClaim().state, Tavo::kClaimRunning);
    // The claim started while the popup loaded, before its loader's own members: the loader
    // covers the wait all the same, its text the wait's and its loading loop turning.
    auto* loader = Find<Tavo::CLSpinBoardNetworkLoader>(Tavo::SpinBoardViews::kReward, "Layer_NetworkLoader");
    ASSERT_NE(loader, nullptr);
    EXPECT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->GetErrorText(), Tavo::CSSpinBoardRewardPopup::kWaitText);
    cocostudio::timeline::ActionTimeline* loading = RunningTimelineOn(loader);
    ASSERT_NE(loading, nullptr) << "no timeline runs on the loader";
    EXPECT_EQ(loading->getPlayingName(), "animation_Loading");
    const int loadingFrame = loading->getCurrentFrame();
    Frames(3, kFrame);
    EXPECT_NE(loading->getCurrentFrame(), loadingFrame) << "the loader's loop stands still";

    const std::string paysSpins = picked == 3 ? "2" : std::to_string(100 + picked);
    const Tavo::StructuredData reply = SpinJson(R"({"status":"CLAIMED_SUCCESSFULLY","dailySpin":)" +
                                                DailySpin(2, 1LL << picked) + R"(,"wallet":{"coins":5000,"spins":2}})");
    controller->GetRewardClaimHandler().OnClaimReply(&reply, true);
    EXPECT_EQ(reward->GetClaim().state, Tavo::kClaimClaimed);
    EXPECT_TRUE(claimButton->isVisible());
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kReward, "Text_RewardAmount")->getString(), paysSpins);
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kReward, "Text_YouWon")->getString(), "YOU'VE WON!");
    EXPECT_EQ(coins, 5000);
    EXPECT_EQ(controller->GetSpinBalance().Get().GetPaidBalance(), 2);

    // Collecting closes the popup; the board plays the claim and comes back to the regular page.
    TapCentre(claimButton);
    EXPECT_EQ(heard("SpinBoard_Reward_Tap_Claim"), 1);
    ASSERT_TRUE(FramesUntil([&] { return !manager->IsViewVisible(Tavo::SpinBoardViews::kReward); }, 900));
    ASSERT_TRUE(FramesUntil([&] { return controller->GetPageState().GetPage() == 1; }));
    EXPECT_TRUE(popup->GetTileStates()[static_cast<size_t>(picked)].claimed);
    EXPECT_FALSE(Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kPopup, "Panel_DisableTouch")->isVisible());
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kPopup, "Text_SpinsLeftMessage")->getString(),
              "YOU HAVE 2 SPINS LEFT");
    Frames(20, kFrame);
    popup->GetHighlighter()->setVisible(false);
    DrawFrame();
    const cocos2d::Vec2 claimedFace = FacePoint(popup->GetTiles()[static_cast<size_t>(picked)]);
    EXPECT_TRUE(ColourAt(claimedFace.x, claimedFace.y, 60, 170, 90));

    // The same spin is never claimed twice.
    const size_t before = log.entries.size();
    Msg::Send(Msg::kClaimCell);
    EXPECT_EQ(sent.size(), 1u);
    EXPECT_EQ(log.entries.size(), before + 1);  // only the 141 itself
    EXPECT_EQ(controller->GetRewardClaimHandler().GetClaim().state, Tavo::kClaimClaimed);
}

TEST_F(SpinBoardScreensGLTest, ARefusedClaimRestoresTheBoardAndTheLoaderCoversAMissingBoard)
{
    // No spin left: the spin packs slide in with the store's two packs.
    std::vector<std::unique_ptr<Tavo::ProductInfo>> packs;
    for (const char* amount : {"5", "12"}) {
        packs.push_back(std::make_unique<Tavo::ProductInfo>());
        const Tavo::StructuredData record = SpinJson(std::string(R"({"sku":"spins)") + amount +
                                                     R"(","type":"spins","amount":)" + amount +
                                                     R"(,"cost":[{"currencyType":"currency1","price":"50"}]})");
        ASSERT_TRUE(packs.back()->Deserialize(record.GetRoot()));
    }
    Tavo::GetSpinPackServices().spinPackProducts = [&] {
        return std::vector<Tavo::ProductInfo*>{packs[0].get(), packs[1].get()};
    };
    LoadBoard(300, 0, 0);
    CocosSceneManager* manager = Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return popup->GetCursorTile() >= 0; }));
    EXPECT_TRUE(Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kPopup, "Panel_SpinPacks")->isVisible());
    const auto& shown = Find<Tavo::CLSpinPacksPanel>(Tavo::SpinBoardViews::kPopup, "Layer_SpinsPacks")->GetPacks();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->GetAmountText(), "5 SPINS");
    EXPECT_EQ(shown[1]->GetAmountText(), "12 SPINS");
    // Two packs of width 180 with a gap of 20: at 100 and 300; the third stays hidden.
    EXPECT_FLOAT_EQ(shown[0]->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(shown[1]->getPositionX(), 300.0f);
    EXPECT_FALSE(shown[2]->isVisible());
    Tavo::GetSpinPackServices() = Tavo::SpinPackServices();
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kPopup, "Text_SpinsLeftMessage")->getString(),
              "YOU HAVE 0 SPINS LEFT");
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kPopup, "Text_BoardResetMessage")->getString(), "BOARD RESETS IN ");
    EXPECT_EQ(Find<cocos2d::ui::Text>(Tavo::SpinBoardViews::kPopup, "Text_BoardResetTimer")->getString(), "2h");

    TapCentre(Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPopup, "btn_Claim"));
    ASSERT_TRUE(FramesUntil([&] { return manager->IsViewVisible(Tavo::SpinBoardViews::kReward); }));
    const Tavo::StructuredData reply = SpinJson(R"({"status":"PAID_SPIN_INSUFFICIENT_BALANCE"})");
    controller->GetRewardClaimHandler().OnClaimReply(&reply, true);
    EXPECT_FALSE(Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kReward, "Panel_RewardPopup")->isVisible());
    manager->ClosePopup(Tavo::SpinBoardViews::kReward);
    ASSERT_TRUE(FramesUntil([&] { return controller->GetPageState().GetPage() == 1; }));
    for (const Tavo::SpinBoardTileState& tile : popup->GetTileStates()) EXPECT_FALSE(tile.claimed);

    // Without a board the popup says so over a hidden board.
    Msg::Send(Msg::kActiveBoardChanged, nullptr);
    EXPECT_EQ(controller->GetPageState().GetPage(), 5);
    EXPECT_FALSE(Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kPopup, "Panel_SpinBoard")->isVisible());
    EXPECT_TRUE(popup->GetNetworkLoader()->isVisible());
    EXPECT_EQ(popup->GetNetworkLoader()->GetErrorText(), Tavo::CSSpinBoardPopup::kUnavailableText);
    reachable = false;
    int32_t failed = Tavo::SpinBoardCatalogue::kFailed;
    Msg::Send(Msg::kCatalogueStateChanged, &failed);
    EXPECT_EQ(popup->GetNetworkLoader()->GetErrorText(), "Please connect to the internet to access Duzav Uduz.");
    ExpectTimelineRuns(popup->GetNetworkLoader(), "animation_Info");
    manager->CloseAllPopups();
    Frames(30, kFrame);
    EXPECT_EQ(controller->GetPageState().GetPage(), 0);
}

// With no spin left and an ad loaded, the packs panel offers a rewarded ad for a spin: the
// offer counts one display a visit and follows the tracker's pending flag, the pending reward is
// kept while the ad plays and dropped when it ends, and only a watched ad is reported.
TEST_F(SpinBoardScreensGLTest, TheSpinPacksOfferARewardedAdForASpinAndReportIt)
{
    Tavo::SpinBoardServices services;
    services.balance.clock = [] { return kNow; };
    services.balance.dailySpinAdLimit = [](bool) { return 2; };
    services.isNetworkReachable = [] { return true; };
    controller.reset();
    controller = std::make_unique<Tavo::SpinBoardController>(std::move(services));
    int displayed = 0, reported = 0, pendingSet = 0, dropped = 0;
    std::vector<bool> offered;
    std::vector<void*> watched;
    std::function<void(bool, int32_t)> finish;
    Tavo::SpinPackServices& packs = Tavo::GetSpinPackServices();
    packs.rewardedAdAvailable = [] { return true; };
    packs.showRewardedAd = [&](std::function<void(bool, int32_t)> done) { finish = std::move(done); };
    packs.reportAdReward = [&] { ++reported; };
    packs.adOfferDisplayed = [&] { ++displayed; };
    packs.setAdOfferPending = [&](bool on) { offered.push_back(on); };
    packs.adWatched = [&](void* record) { watched.push_back(record); };
    packs.setPendingAdReward = [&] { ++pendingSet; };
    packs.dropPendingAdReward = [&] { ++dropped; };
    LoadBoard(300, 0, 0);
    Start();
    auto* button = Find<cocos2d::ui::Button>(Tavo::SpinBoardViews::kPopup, "Button_WatchAD");
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return button->isVisible(); }, 90));  // the first one-second tick
    EXPECT_EQ(displayed, 1);
    EXPECT_TRUE(Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kPopup, "Panel_SpinPack_WatchAdd")->isVisible());
    EXPECT_FALSE(Find<cocos2d::ui::Layout>(Tavo::SpinBoardViews::kPopup, "Panel_SpinPack_NoAdd")->isVisible());
    ASSERT_FALSE(offered.empty());
    EXPECT_TRUE(offered.back());

    Frames(20, kFrame);  // the intro has settled
    TapCentre(button);
    ASSERT_TRUE(FramesUntil([&] { return static_cast<bool>(finish); }, 10));
    EXPECT_EQ(pendingSet, 1);
    int32_t adEvent = 7;
    Msg::Send(15, &adEvent);
    EXPECT_EQ(watched, std::vector<void*>{&adEvent});
    EXPECT_EQ(reported, 0);

    finish(true, 1);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(controller->GetSpinBalance().Get().GetFreeAdSpins(), 1);
    // The ad spin is a spin: the next tick withdraws the offer and the panel slides out.
    ASSERT_TRUE(FramesUntil([&] { return !offered.back(); }, 45));
    EXPECT_FALSE(button->isVisible());

    // An ad that ends unwatched reports nothing; the pending reward goes all the same.
    finish(false, 0);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(dropped, 2);
}

// A gem reward's tile shows the picture of the gem its claim grants: for a gem the game ships no
// picture of, the rare gems' picture group's entry (the server serves a gem it defines there);
// for a name that is a web address, the web image cache's picture for it. The pictures leave the
// cache with the popup.
struct GemTileCase {
    const char* name;
    int group;
};
class SpinBoardGemTileGLTest : public SpinBoardScreensGLTest, public ::testing::WithParamInterface<GemTileCase> {};

TEST_P(SpinBoardGemTileGLTest, AGemTileShowsTheGemsPicture)
{
    std::string text = Catalogue(300);
    const std::string spins = R"({"type":"spins","value":2})";
    text.replace(text.find(spins), spins.size(),
                 std::string(R"({"type":"gem","name":")") + GetParam().name + R"(","value":1})");
    const Tavo::StructuredData catalogue = SpinJson(text);
    ASSERT_TRUE(controller->GetCatalogue().Parse(&catalogue));
    const Tavo::StructuredData balance = SpinJson(DailySpin(3, 0));
    controller->GetSpinBalance().LoadBalance(balance.GetRoot());
    ASSERT_TRUE(controller->SelectActiveBoard());
    CocosSceneManager* manager = Start();
    auto* popup = Root<Tavo::CSSpinBoardPopup>(Tavo::SpinBoardViews::kPopup);
    ASSERT_TRUE(FramesUntil([&] { return popup->GetCursorTile() >= 0; }));
    ASSERT_GT(popup->GetTiles().size(), 3u);
    const Tavo::CLTileReward* reward = Tavo::CLBoardTile::RewardOf(popup->GetTiles()[3]);
    ASSERT_NE(reward, nullptr);
    ASSERT_NE(reward->GetRewardPicture(false), nullptr);
    EXPECT_EQ(reward->GetRewardPicture(false)->GetBoundImage(),
              Tavo::KruspImageCache::GetImageEntry(GetParam().group, GetParam().name, false, true));
    EXPECT_EQ(Tavo::CLBoardTile::RewardOf(popup->GetTiles()[4])->GetRewardPicture(false), nullptr);  // coins
    manager->CloseAllPopups();
    Tavo::KruspImageCache::Clear();
}

INSTANTIATE_TEST_SUITE_P(Gems, SpinBoardGemTileGLTest,
                         ::testing::Values(GemTileCase{"duzoria", Tavo::kGemPictureGroup},
                                           GemTileCase{"https://pictures.invalid/gems/phoenix.png",
                                                       Tavo::kSpinBoardImageGroup}));

TEST(SpinBoardRewardTextTest, NamesAndPricesOfTheRewardAndBuyWidgets)
{
    Tavo::SpinBoardRewardInfo spins;
    spins.kind = Tavo::SpinBoardRewardInfo::kSpins;
    spins.value = 1;
    EXPECT_EQ(Tavo::CSSpinBoardRewardPopup::RewardName(spins), "SPIN");
    spins.value = 2;
    EXPECT_EQ(Tavo::CSSpinBoardRewardPopup::RewardName(spins), "SPINS");
    EXPECT_DOUBLE_EQ(Tavo::PremiumBoardBuyButton::UndiscountedPrice(1500, 25), 2000);
    EXPECT_DOUBLE_EQ(Tavo::PremiumBoardBuyButton::UndiscountedPrice(4.99, 0), 4.99);
    EXPECT_DOUBLE_EQ(Tavo::PremiumBoardBuyButton::UndiscountedPrice(5, 100), 10);
}

}  // namespace spin_board_screens_gl_test
