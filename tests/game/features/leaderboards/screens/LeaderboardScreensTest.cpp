// The leaderboard screens under the headless engine: the tournament leaderboard panel over a
// leaderboard served by the test game server (loading, failure without and with network, the
// rows, the scroll to the player, the tie-breaker popup once), the tie-breaker popup and tool
// tip, the nickname popup's checks and server answers, the rival popups, the weekly panel with
// its placeholder, reset counter and info element, the post-round swap's steps and the rank
// progress layer.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/core/api/KruspLogic.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/RivalController.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/features/tournaments/screens/TourCostWidgets.h"
#include "game/features/leaderboards/screens/LeaderboardSwap.h"
#include "game/features/leaderboards/screens/NameEntryPopup.h"
#include "game/features/leaderboards/screens/TieBreaker.h"
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"
#include "game/features/leaderboards/screens/TourNetworkLoader.h"
#include "game/features/leaderboards/screens/UserRank.h"
#include "game/features/leaderboards/screens/WeeklyLeaderboard.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/gameend/CSGameEnd.h"
#include "game/screens/gameend/GameEndServices.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/common/UIFormat.h"
#include "gameserver/RoutesTournamentPlay.h"
#include "tests/game/core/HeadlessRound.h"
#include "tests/TavoAppFramework/widgets/HeldPictureFetches.h"
#include "tests/game/features/leaderboards/screens/LeaderboardScreensFixture.h"

namespace leaderboard_screens_test {

using LeaderboardTest::LeaderboardScreensTest;

// A press on the rival popup's button: the controller hears it and the popup closes.
void Answer(RivalController& rivals, const std::string& button)
{
    rivals.OnPopupButton(button);
    CocosSceneManager::GetInstance()->ClosePopup("GenericPopup");
    for (int i = 0; i < 30; ++i) {
        cocos2d::Director::getInstance()->tick(1.0f / 60.0f);
        QZ::Messaging::GetDispatcher()->DispatchPending();
    }
}

TEST_F(LeaderboardScreensTest, TourPanelShowsLoadingThenTheRowsAroundThePlayer)
{
    ShowTourPanel();
    Tavo::CLTourLeaderboard* panel = TourPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsInitialised());
    ExpectTimelineRuns(panel, "animation_Idle");
    EXPECT_EQ(panel->GetErrorLayer()->GetMode(), Tavo::kTourLoaderLoading);
    EXPECT_FALSE(panel->GetList()->isVisible());

    RunTasks();
    Frames(2);
    EXPECT_EQ(panel->GetErrorLayer()->GetMode(), Tavo::kTourLoaderOff);
    EXPECT_TRUE(panel->GetList()->isVisible());
    ASSERT_EQ(panel->GetRows().size(), 21u);
    EXPECT_EQ(panel->GetRows()[0].rank, 1);
    EXPECT_EQ(panel->GetRows()[0].player->mId, "p1");
    EXPECT_NE(panel->GetRows()[0].rewardTier, nullptr);
    EXPECT_EQ(panel->GetRows()[20].player->mId, "u1");
    EXPECT_EQ(panel->GetRows()[20].rewardTier, nullptr);
    // The recycled row nodes show the top of the list bound to rows, the player's row last.
    const auto& cells = panel->GetList()->getItems();
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(Tavo::TourLeaderboardScrollPercent(21, 21, static_cast<int>(cells.size())),
              panel->GetLastScrollPercent());
    EXPECT_FLOAT_EQ(panel->GetLastScrollPercent(), 100.0f);
    // A running tournament's leaderboard refreshes itself while the panel is up.
    EXPECT_TRUE(feature->GetLeaderboards().GetCurrentTourLeaderboard()->IsAutoUpdate());
    manager->ClosePopup("TourLB");
    Frames(30);
    EXPECT_FALSE(feature->GetLeaderboards().GetCurrentTourLeaderboard()->IsAutoUpdate());
}

TEST(TourLeaderboardScroll, PercentPutsThePlayerInTheMiddle)
{
    EXPECT_NEAR(Tavo::TourLeaderboardScrollPercent(20, 50, 10), 1600.0f / 42.0f, 1e-4);
    EXPECT_FLOAT_EQ(Tavo::TourLeaderboardScrollPercent(3, 50, 10), 0.0f);
    EXPECT_FLOAT_EQ(Tavo::TourLeaderboardScrollPercent(50, 50, 10), 100.0f);
    EXPECT_FLOAT_EQ(Tavo::TourLeaderboardScrollPercent(8, 8, 10), 0.0f);
    EXPECT_LT(Tavo::TourLeaderboardScrollPercent(-1, 50, 10), 0.0f);
    EXPECT_LT(Tavo::TourLeaderboardScrollPercent(51, 50, 10), 0.0f);
    EXPECT_LT(Tavo::TourLeaderboardScrollPercent(1, 0, 10), 0.0f);
    EXPECT_FLOAT_EQ(Tavo::TourLeaderboardScrollPercent(2, 5, 1), 50.0f);
}

TEST_F(LeaderboardScreensTest, TourPanelFailureTellsNetworkFromServerAndRefreshes)
{
    leaderboardFails = true;
    ShowTourPanel();
    RunTasks();
    Frames(2);
    Tavo::CLTourLeaderboard* panel = TourPanel();
    Tavo::CLTourNetworkLoader* layer = panel->GetErrorLayer();
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderError);
    EXPECT_EQ(layer->GetGenericErrorText()->getString(), "An error occurred while loading the Leaderboard");
    EXPECT_TRUE(layer->HasRefreshAction());
    EXPECT_FALSE(panel->GetList()->isVisible());

    online = false;
    panel->OnLBDataUpdated();
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderNoWifi);
    EXPECT_EQ(layer->GetErrorText()->getString(), "Check your device settings and then REFRESH");

    // Refresh fetches again; this time the server answers.
    online = true;
    leaderboardFails = false;
    layer->PressRefresh();
    RunTasks();
    Frames(2);
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderOff);
    EXPECT_EQ(panel->GetRows().size(), 21u);
}

TEST_F(LeaderboardScreensTest, LoaderModesPlayTheirAnimationAndWriteTheirLabel)
{
    ShowTourPanel();
    Tavo::CLTourNetworkLoader* layer = TourPanel()->GetErrorLayer();
    int refreshes = 0;
    layer->SetState(Tavo::kTourLoaderInfo, "info text", [&](cocos2d::Ref*) { ++refreshes; });
    EXPECT_EQ(layer->GetGenericErrorText()->getString(), "info text");
    layer->PressRefresh();
    EXPECT_EQ(refreshes, 1);
    // Modes 0 and 5 leave every label as it was; an empty action leaves the button without one.
    layer->SetState(Tavo::kTourLoaderHackerBan, "ignored", nullptr);
    layer->SetState(Tavo::kTourLoaderOff, "ignored", nullptr);
    EXPECT_EQ(layer->GetGenericErrorText()->getString(), "info text");
    EXPECT_FALSE(layer->HasRefreshAction());
    layer->PressRefresh();
    EXPECT_EQ(refreshes, 1);
    layer->SetState(Tavo::kTourLoaderLoading, "wait", nullptr);
    EXPECT_EQ(layer->GetLoadingText()->getString(), "wait");
    EXPECT_EQ(Tavo::CLTourNetworkLoader::AnimationOf(1), std::string("animation_Loading"));
    EXPECT_EQ(Tavo::CLTourNetworkLoader::AnimationOf(9), nullptr);
    // Labels wrap inside 85 percent of the 540-wide layer.
    EXPECT_FLOAT_EQ(layer->GetLoadingText()->getTextAreaSize().width, 459.0f);
    // A holder may set the mode before the layer's members are loaded: once they are, the mode's
    // loop runs on the layer and its label holds the text.
    layer->LoadMembers();
    cocostudio::timeline::ActionTimeline* timeline = RunningTimelineOn(layer);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getPlayingName(), "animation_Loading");
    const int frame = timeline->getCurrentFrame();
    Frames(3);
    EXPECT_TRUE(timeline->isPlaying());
    EXPECT_NE(timeline->getCurrentFrame(), frame);
    EXPECT_EQ(layer->GetLoadingText()->getString(), "wait");
}

TEST_F(LeaderboardScreensTest, ATiedPlayerSeesTheTieBreakerOnceAndItsDismissNamesTheOpponent)
{
    TavoWidgetsTest::HeldPictureFetches fetches;
    tiedBoard = true;
    ScreenMessageLog messages({Tavo::LeaderboardMessages::kTieBreakerDismissed});
    ShowTourPanel();
    RunTasks();
    // The opponent's reply entry names a picture; the player's names none.
    const std::string picture = "https://pictures.example/p3.png";
    ASSERT_NE(feature->GetLeaderboards().GetCurrentTourLeaderboard()->FindEntry("p3"), nullptr);
    EXPECT_EQ(feature->GetLeaderboards().GetCurrentTourLeaderboard()->FindEntry("p3")->mProfilePicPath, picture);
    EXPECT_EQ(feature->GetLeaderboards().GetCurrentTourLeaderboard()->FindEntry("u1")->mProfilePicPath, "");
    Frames(30);
    ASSERT_TRUE(manager->IsPopupQueued("TieBreaker"));
    EXPECT_FALSE(feature->GetLeaderboards().GetCurrentTourLeaderboard()->IsAutoUpdate());
    auto* popup = Root<Tavo::CSTieBreaker>("TieBreaker");
    ASSERT_NE(popup, nullptr);
    // The player (rank 4) lost the tie to rank 3: the opponent is on the left.
    EXPECT_EQ(Text("TieBreaker", "Text_Header"), "UH OH!");
    EXPECT_EQ(Text("TieBreaker", "Text_Description"), "Your Opponent won the tie!");
    auto* left = Find<cocos2d::ui::Layout>("TieBreaker", "Panel_PlayerProfile_Left");
    auto* right = Find<cocos2d::ui::Layout>("TieBreaker", "Panel_PlayerProfile_Right");
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(left->getChildByName("Text_Player"))->getString(), "Player 3");
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(left->getChildByName("Text_Score"))->getString(), "77");
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(right->getChildByName("Text_Player"))->getString(), "YOU");
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(right->getChildByName("Text_Score"))->getString(), "55");
    // Each profile's picture view is bound; the opponent's picture is asked for by its address
    // in the players' picture group.
    ASSERT_EQ(popup->GetImageViews().size(), 2u);
    EXPECT_EQ(static_cast<cocos2d::Node*>(popup->GetImageViews()[0]->GetImageView()), left->getChildByName("Image_ProfilePicture"));
    auto web = Tavo::KruspImageCache::GetImage(Tavo::CSTieBreaker::kPictureGroup, picture);
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->GetPendingUrl(), picture);
    ASSERT_FALSE(fetches.requests.empty());
    EXPECT_EQ(fetches.requests.back().url, picture);
    Tavo::KruspImageCache::RemoveGroup(Tavo::CSTieBreaker::kPictureGroup);

    const Tavo::PlayerRecord* opponent = popup->GetOpponent();
    popup->OnDismissClicked();
    Frames(30);
    ASSERT_EQ(messages.Count(Tavo::LeaderboardMessages::kTieBreakerDismissed), 1);
    EXPECT_EQ(messages.entries[0].first, Tavo::LeaderboardMessages::kTieBreakerDismissed);
    EXPECT_EQ(lastDismissPayload, opponent);

    // The tutorial's end of the popup flow marks it seen; the next redraw does not open it again.
    const char* flow = "TieBreaker";
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTutorialEnded, const_cast<char*>(flow));
    EXPECT_TRUE(flags["TieBreakerPopupSeen"]);
    EXPECT_TRUE(feature->GetLeaderboards().GetCurrentTourLeaderboard()->IsAutoUpdate());
    TourPanel()->OnLBDataUpdated();
    Frames(30);
    EXPECT_FALSE(manager->IsPopupQueued("TieBreaker"));
}

TEST_F(LeaderboardScreensTest, AScoreTournamentNeverOpensTheTieBreaker)
{
    tiedBoard = true;
    scoreObjective = true;
    MakeFeature();
    LoadTournaments();
    ShowTourPanel();
    RunTasks();
    Frames(30);
    EXPECT_FALSE(manager->IsPopupQueued("TieBreaker"));
    EXPECT_TRUE(TourPanel()->GetRows()[3].isTied);
}

TEST_F(LeaderboardScreensTest, TheToolTipFollowsMessages121And122)
{
    manager->ShowPopup("TieTip");
    Frames(30);
    auto* tip = Root<Tavo::CLTieBreakerToolTip>("TieTip");
    ASSERT_NE(tip, nullptr);
    tip->setVisible(false);
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTieBreakerOpen, nullptr);
    EXPECT_TRUE(tip->isVisible());
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTieBreakerOpen, nullptr);
    EXPECT_EQ(tip->GetIntroCount(), 2);
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTieBreakerClose, nullptr);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(tip->GetIntroCount(), 2);
}

TEST_F(LeaderboardScreensTest, NicknamePopupChecksLengthAndShowsTheServersAnswer)
{
    ageRestricted = false;
    FillWeeklyPlayers(3, 2, "u1");
    manager->ShowPopup("NameEntry");
    Frames(30);
    auto* popup = Root<Tavo::CSNameEntryPopup>("NameEntry");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetBlock()->getName(), "BlockWithFB");
    ASSERT_NE(popup->GetNameField(), nullptr);
    EXPECT_FALSE(popup->GetConfirmButton()->isEnabled());
    popup->GetNameField()->setString("x");
    Frames(40);
    EXPECT_TRUE(popup->GetConfirmButton()->isEnabled());

    struct Case {
        const char* typed;
        const char* message;
    };
    const Case local[] = {{"  ab  ", "Please enter a nickname with 4-15 characters"},
                          {"   ", "Please enter a nickname with 4-15 characters"}};
    for (const Case& c : local) {
        popup->GetNameField()->setString(c.typed);
        popup->OnConfirmClicked();
        EXPECT_EQ(popup->GetErrorText()->getString(), c.message) << c.typed;
    }
    EXPECT_TRUE(sentNames.empty());

    // Sent as typed, spaces included; the server's codes come back as message 135.
    popup->GetNameField()->setString(" abcd ");
    popup->OnConfirmClicked();
    ASSERT_EQ(sentNames.size(), 1u);
    EXPECT_EQ(sentNames[0], " abcd ");
    EXPECT_FALSE(popup->GetConfirmButton()->isEnabled());
    const std::map<intptr_t, std::string> server = {
        {2, "Nickname must begin with a letter"},
        {3, "This nickname is already taken. Try another one!"},
        {5, "Please enter a nickname with alphabets and numbers only"},
        {11, "Please check internet connection and try again"}};
    for (const auto& [code, message] : server) {
        QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kNameResult, reinterpret_cast<void*>(code));
        EXPECT_EQ(popup->GetErrorText()->getString(), message) << code;
        EXPECT_TRUE(popup->GetConfirmButton()->isEnabled());
    }
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kNameResult, reinterpret_cast<void*>(intptr_t{7}));
    EXPECT_EQ(popup->GetErrorText()->getString(), server.at(11));

    popup->GetNameField()->setString("Gemma");
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kNameResult, nullptr);
    Frames(30);
    EXPECT_EQ(players.FindCurrent()->mName, "Gemma");
    EXPECT_FALSE(manager->IsPopupQueued("NameEntry"));
}

TEST_F(LeaderboardScreensTest, AnAgeRestrictedPlayerGetsNoSocialLogin)
{
    ageRestricted = true;
    manager->ShowPopup("NameEntry");
    Frames(30);
    auto* popup = Root<Tavo::CSNameEntryPopup>("NameEntry");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetBlock()->getName(), "BlockWithoutFB");
    EXPECT_FALSE(Find<cocos2d::Node>("NameEntry", "BlockWithFB")->isVisible());
}

// The social login's entry shows only where the application can start one (none on a desktop).
TEST_F(LeaderboardScreensTest, TheNicknamePopupOffersTheSocialLoginOnlyWhereOneCanStart)
{
    ageRestricted = false;
    for (const bool canStart : {false, true}) {
        int started = 0;
        Tavo::GetLeaderboardServices().startSocialLogin = nullptr;
        if (canStart) Tavo::GetLeaderboardServices().startSocialLogin = [&started] { ++started; };
        manager->ShowPopup("NameEntry");
        Frames(30);
        auto* login = Find<cocos2d::ui::Button>("NameEntry", "Btn_FBLogin");
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->isVisible(), canStart) << canStart;
        if (canStart) {
            Root<Tavo::CSNameEntryPopup>("NameEntry")->OnSocialLoginClicked();
            EXPECT_EQ(started, 1);
        }
        manager->ClosePopup("NameEntry");
        Frames(30);
    }
}

// A player without a record yet gets one with the name the server accepted, kept in the player data.
TEST_F(LeaderboardScreensTest, AnAcceptedNicknameGivesAPlayerWithoutARecordOne)
{
    players.cache.mRecords.clear();
    manager->ShowPopup("NameEntry");
    Frames(30);
    auto* popup = Root<Tavo::CSNameEntryPopup>("NameEntry");
    ASSERT_NE(popup, nullptr);
    popup->GetNameField()->setString("Gemma");
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kNameResult, nullptr);
    ASSERT_NE(players.FindCurrent(), nullptr);
    EXPECT_EQ(players.FindCurrent()->mName, "Gemma");
}

TEST_F(LeaderboardScreensTest, RivalChangesAskFirstRespectTheLimitAndCoverTheRequest)
{
    RivalController rivals;
    Tavo::PlayerRecord target("p9");
    target.mName = "Zed<b>";
    rivals.RequestRivalChange(&target, false, 2, true);
    Frames(30);
    EXPECT_EQ(LastPopupMessage(), "Do you want Zed?b? to be flagged as your rival?");
    // A second press while waiting does nothing; "NO" sends nothing.
    rivals.RequestRivalChange(&target, false, 2, true);
    Answer(rivals, "CANCEL");
    EXPECT_EQ(rivalRequests, 0);
    EXPECT_EQ(rivals.GetCurrentPlayer(), nullptr);

    rivals.RequestRivalChange(&target, true, 3, true);
    Frames(30);
    EXPECT_EQ(LastPopupMessage(),
              "You can only flag 3 players as your rivals. Please unflag an existing rival to flag a new one.");
    Answer(rivals, "OKAY");
    rivals.RequestRivalChange(&target, true, 1, true);
    Frames(30);
    EXPECT_EQ(LastPopupMessage(),
              "You can only flag one person as your rival. Please unflag your current rival to flag a new one.");
    Answer(rivals, "OKAY");
    // Unflagging is never limited.
    target.mRival = true;
    rivals.RequestRivalChange(&target, true, 5, false);
    Frames(30);
    EXPECT_EQ(LastPopupMessage(), "Do you want to unflag Zed?b? as your rival?");
    Answer(rivals, "UNCONFIRM");
    EXPECT_EQ(rivalRequests, 1);
    EXPECT_FALSE(lastRivalFlag);
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kRivalSent, nullptr);
    EXPECT_EQ(FullScreenNetworkLoader::GetInstance()->GetShowCount(), 1);
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kRivalAccepted, nullptr);
    EXPECT_EQ(FullScreenNetworkLoader::GetInstance()->GetShowCount(), 0);
    EXPECT_EQ(rivals.GetCurrentPlayer(), nullptr);

    // Without network nothing is sent and the no-network popup tells why.
    online = false;
    rivals.RequestRivalChange(&target, false, 0, true);
    Frames(30);
    EXPECT_EQ(LastPopupMessage(), "Please connect to a network in order to use this feature!");
    EXPECT_EQ(rivals.GetCurrentPlayer(), nullptr);
    EXPECT_EQ(rivalRequests, 1);
}

TEST_F(LeaderboardScreensTest, WeeklyPanelRanksThePlayersWithThePlaceholderAndTheResetCounter)
{
    FillWeeklyPlayers(20, 3, Tavo::WeeklyRows::kDefaultUserId);
    weeklyNow = Tavo::TourEpoch::kDefaultEpoch + 604800 + 3600;
    manager->GoToScene("Weekly", false);
    Frames(30);
    auto* panel = Root<Tavo::CLSinglePlayerLeaderboard>("Weekly");
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->GetRows().size(), 21u);
    EXPECT_EQ(panel->GetRows()[14].id, "FBLOGIN");
    auto* first = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 0);
    auto* third = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(first->GetRankText(), "1");
    EXPECT_EQ(first->GetNameText(), "Player 1");
    EXPECT_EQ(first->GetScoreText(), "20,000");
    EXPECT_EQ(third->GetNameText(), "YOU");
    EXPECT_EQ(panel->GetResetText(), "Leaderboard resets in 6d 23h");

    // The arrow of a row opens the info element with the player's boosts (Detonate at its highest).
    first->OpenInfo();
    Frames(2);
    Tavo::CLLeaderboardSlider* info = panel->GetInfo();
    EXPECT_TRUE(info->isVisible());
    EXPECT_TRUE(panel->GetDismissLayer()->isTouchEnabled());
    EXPECT_EQ(info->GetLevelText(0), "LVL 3");
    EXPECT_EQ(info->GetLevelText(1), "Max");
    EXPECT_EQ(info->GetLevelText(2), "");
    Frames(60);
    // The friends' details: rival button bright below the limit, visible while not flagged.
    EXPECT_TRUE(info->GetButton("Btn_Rival")->isVisible());
    EXPECT_FALSE(info->GetButton("Btn_RivalActive")->isVisible());
    info->PressStats();
    EXPECT_EQ(Tavo::GetStatsTargetUserId(), "p1");
    EXPECT_EQ(gameStates, (std::vector<int32_t>{11}));
    Frames(2);
    EXPECT_FALSE(info->isVisible());
    EXPECT_FALSE(panel->GetDismissLayer()->isTouchEnabled());

    // During the first period the counter has nothing to count.
    weeklyNow = Tavo::TourEpoch::kDefaultEpoch + 10;
    panel->UpdateResetTimer();
    EXPECT_EQ(panel->GetResetText(), "--d --h --m");
    // The request emptying the list while it loads, and its answer rebuilding it.
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kWeeklySent, nullptr);
    EXPECT_EQ(panel->GetList()->getItemCount(), 0);
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kWeeklyDone, nullptr);
    EXPECT_EQ(panel->GetList()->getItemCount(), 21);
}

namespace weekly_row_looks {

struct RowCase {
    const char* id;
    bool withPlayer;
    bool local;
    int64_t score;
    int32_t index;
    const char* animation;
    cocos2d::Color3B plate;
    const char* rank;
};

// Every kind of weekly row plays its own animation on the element, looping: the row's plate takes
// the kind's colour and brightens and dims round after round (the other kinds' frames never show
// through); the rank-tier plate takes the place's colour.
TEST_F(LeaderboardScreensTest, EachKindOfWeeklyRowLoopsItsAnimationOnTheRowsPlate)
{
    FillWeeklyPlayers(20, 3, Tavo::WeeklyRows::kDefaultUserId);
    manager->GoToScene("Weekly", false);
    Frames(30);
    auto* panel = Root<Tavo::CLSinglePlayerLeaderboard>("Weekly");
    ASSERT_NE(panel, nullptr);
    auto* cell = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 0);
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->GetRowTimeline(), nullptr);
    auto* plate = dynamic_cast<cocos2d::ui::Layout*>(cell->getChildByName("Panel_RowPlate"));
    auto* tierPlate = cell->getChildByName("Panel_RankTier");
    ASSERT_NE(plate, nullptr);
    ASSERT_NE(tierPlate, nullptr);
    const RowCase cases[] = {
        {"FBLOGIN", false, false, 0, 14, "animation_LBFB", {40, 90, 200}, ""},
        {"FU_FRIENDS", false, false, 0, 3, "animation_LBPC", {95, 95, 115}, ""},
        {"_DEFAULTUSER_", false, false, 0, 0, "animation_LBPlayerNoScore", {40, 115, 75}, "1"},
        {"u1", true, true, 0, 5, "animation_LBPlayerNoScore", {40, 115, 75}, "6"},
        {"u1", true, true, 4500, 5, "animation_LBPlayer", {50, 150, 90}, "6"},
        {"p2", true, false, 4500, 1, "animation_LBTop3", {230, 185, 60}, "2"},
        {"p8", true, false, 4500, 7, "animation_LBNormal", {48, 64, 118}, "8"},
        {"p9", true, false, 0, 8, "animation_LBNoScore", {70, 72, 90}, "9"},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.animation);
        Tavo::PlayerRecord player(c.id);
        player.mName = "Rowan";
        player.mHighScore = c.score;
        Tavo::WeeklyLeaderboardRow row;
        row.id = c.id;
        row.player = c.withPlayer ? &player : nullptr;
        row.isLocal = c.local;
        row.index = c.index;
        cell->SetData(&row);
        EXPECT_EQ(cell->GetRowTimeline()->getPlayingName(), c.animation);
        EXPECT_EQ(cell->GetRankText(), c.rank);
        // Between the kind's colour at rest and 60 brighter in every channel, frame after frame.
        bool rested = false;
        int brightest = 0;
        for (int i = 0; i < 70; ++i) {
            Frames(1);
            const cocos2d::Color3B colour = plate->getColor();
            const int lift[3] = {colour.r - c.plate.r, colour.g - c.plate.g, colour.b - c.plate.b};
            for (int channel : lift)
                ASSERT_TRUE(channel >= 0 && channel <= 60)
                    << "frame " << i << ": " << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
            rested = rested || (lift[0] + lift[1] + lift[2] < 15);
            brightest = std::max(brightest, lift[0] + lift[1] + lift[2]);
        }
        EXPECT_TRUE(rested);
        EXPECT_GT(brightest, 120) << "the plate brightens while the animation runs";
        EXPECT_TRUE(cell->GetRowTimeline()->isPlaying()) << "three rounds on, it still plays: it loops";
        EXPECT_EQ(cell->GetRowTimeline()->getPlayingName(), c.animation);
    }
    // The placeholder invites the login in place of a name.
    Tavo::WeeklyLeaderboardRow prompt;
    prompt.id = Tavo::WeeklyRows::kPlaceholderId;
    cell->SetData(&prompt);
    EXPECT_EQ(cell->GetNameText(), "Log in to play with friends!");

    // The rank tier: gold for the first place, the plain plate far down; the swap's new rank
    // replays it.
    Tavo::PlayerRecord player("p1");
    player.mHighScore = 9000;
    Tavo::WeeklyLeaderboardRow row;
    row.id = "p1";
    row.player = &player;
    row.index = 0;
    cell->SetData(&row);
    Frames(20);
    ExpectTimelineRuns(cell->getChildByName("Layer_RankTierBG"), "animation_RankTierGold");
    EXPECT_TRUE(tierPlate->getColor() == cocos2d::Color3B(240, 192, 64));
    cell->SetRank(8);
    EXPECT_EQ(row.index, 7);
    EXPECT_EQ(cell->GetRankText(), "8");
    Frames(20);
    ExpectTimelineRuns(cell->getChildByName("Layer_RankTierBG"), "animation_RankTierNormal");
    EXPECT_TRUE(tierPlate->getColor() == cocos2d::Color3B(90, 90, 110));
}

// A guest's rows: only the own row opens the slider, the others show no arrow; no boost panel
// without a social login; a rival's row shows its tab.
TEST_F(LeaderboardScreensTest, AGuestsWeeklyRowsOpenTheSliderOnlyFromTheOwnRow)
{
    FillWeeklyPlayers(20, 3, Tavo::WeeklyRows::kDefaultUserId);
    Tavo::UserTracker(players.cache).GetUserList()[0].mRival = true;
    manager->GoToScene("Weekly", false);
    Frames(30);
    auto* panel = Root<Tavo::CLSinglePlayerLeaderboard>("Weekly");
    ASSERT_NE(panel, nullptr);
    auto* first = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 0);
    auto* own = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(own, nullptr);
    EXPECT_FALSE(first->getChildByName("Btn_LeaderBoardSlider")->isVisible());
    EXPECT_TRUE(own->getChildByName("Btn_LeaderBoardSlider")->isVisible());
    EXPECT_TRUE(first->getChildByName("Image_RivalTab")->isVisible());
    EXPECT_FALSE(own->getChildByName("Image_RivalTab")->isVisible());
    EXPECT_FALSE(first->getChildByName("Panel_LBElement_RG")->isVisible());
    ASSERT_NE(own->GetProfilePicture(), nullptr);
}

}  // namespace weekly_row_looks

namespace weekly_replay_button {

// A leaderboard row's replay tree, as its entry brings it.
Tavo::StructuredData ReplayTree(const std::string& text)
{
    Tavo::StructuredData doc;
    std::string buffer = text;  // the reader works in place
    EXPECT_TRUE(Tavo::JsonReader().Parse(buffer.data(), buffer.data() + buffer.size(), doc, nullptr)) << text;
    return doc;
}

// WATCH plays a row's replay at once only when its moves are there; a row with the header alone
// fetches the replay, which plays when it came, and a fetch that failed says so.
TEST_F(LeaderboardScreensTest, WatchFetchesAReplayWhoseRowHoldsOnlyItsHeader)
{
    struct Case {
        std::string tree;
        bool fetchOk;
        std::vector<std::string> fetches;
        int plays;
        bool apology;
    };
    const std::string header = R"("replay_asset_dependency":{"logic_version":12,"score":5})";
    const std::vector<Case> cases = {
        {"{" + header + R"(,"replay_moves":[["-1","17","0"]]})", false, {}, 1, false},
        {"{" + header + "}", true, {"FetchReplay p1"}, 1, false},
        {"{" + header + "}", false, {"FetchReplay p1"}, 0, true},
    };
    FillWeeklyPlayers(3, 3, "u1");
    const Case* current = nullptr;
    std::vector<std::string> fetches;
    int plays = 0;
    Tavo::LeaderboardServices& services = Tavo::GetLeaderboardServices();
    services.fetch = [&](const std::string& task, const std::string& id, std::function<void(bool)> done) {
        fetches.push_back(task + " " + id);
        done(current->fetchOk);
    };
    services.playReplay = [&plays](Tavo::PlayerRecord& player) {
        plays += player.mId == "p1";
        return true;
    };
    manager->GoToScene("Weekly", false);
    Frames(30);
    auto* panel = Root<Tavo::CLSinglePlayerLeaderboard>("Weekly");
    ASSERT_NE(panel, nullptr);
    auto* first = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 0);
    ASSERT_NE(first, nullptr);
    for (const Case& c : cases) {
        current = &c;
        fetches.clear();
        plays = 0;
        const Tavo::StructuredData tree = ReplayTree(c.tree);
        Tavo::UserTracker(players.cache).FindUser("p1")->SetReplayData(tree.GetRoot());
        first->OpenInfo();
        Frames(60);
        panel->GetInfo()->PressReplay();
        Frames(30);
        EXPECT_EQ(fetches, c.fetches) << c.tree;
        EXPECT_EQ(plays, c.plays) << c.tree;
        EXPECT_EQ(LastPopupMessage() == "Cannot get replay now. Please try again later.", c.apology) << c.tree;
    }
}

}  // namespace weekly_replay_button

// The info element's button use goes out as event 4110: the action and category, the local rank,
// the shown row's rank, the shown player's loadout, the device, the player and the session.
TEST_F(LeaderboardScreensTest, TheInfoElementsButtonsAreTrackedWithTheShownPlayersLoadout)
{
    FillWeeklyPlayers(20, 3, Tavo::WeeklyRows::kDefaultUserId);
    std::vector<std::pair<int32_t, std::vector<std::pair<int, std::string>>>> events;
    Tavo::LeaderboardServices& services = Tavo::GetLeaderboardServices();
    services.trackEvent = [&events](int32_t type, const std::vector<std::pair<int, std::string>>& slots) {
        events.emplace_back(type, slots);
    };
    services.deviceId = [] { return std::string("device-7"); };
    services.sessionId = [] { return std::string("session-3"); };
    manager->GoToScene("Weekly", false);
    Frames(30);
    auto* panel = Root<Tavo::CLSinglePlayerLeaderboard>("Weekly");
    ASSERT_NE(panel, nullptr);
    auto* first = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 0);
    ASSERT_NE(first, nullptr);
    first->OpenInfo();
    Frames(60);
    panel->GetInfo()->PressPoke();
    ASSERT_EQ(events.size(), 2u);
    const std::vector<std::pair<int, std::string>> arrow = {
        {15, "LBArrow"}, {15, "Weekly LB"}, {15, ""}, {0, ""}, {15, "3"}, {15, "1"},
        {15, "|Scramble-3|Detonate-5"}, {15, "device-7"}, {15, Tavo::WeeklyRows::kDefaultUserId}, {15, "session-3"}};
    EXPECT_EQ(events[0].first, 4110);
    EXPECT_EQ(events[0].second, arrow);
    EXPECT_EQ(events[1].second[0].second, "Poke");
    // The player's own row: its rank is the local rank and the shown rank stays empty.
    auto* own = CellForRow<Tavo::CLLeaderboardElement>(panel->GetList(), 2);
    ASSERT_NE(own, nullptr);
    own->OpenInfo();
    Frames(2);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].second[4].second, "3");
    EXPECT_EQ(events[2].second[5].second, "");
    EXPECT_EQ(events[2].second[6].second, "");
    // Without the metrics' event sink nothing is tracked.
    services.trackEvent = nullptr;
    panel->GetInfo()->PressStats();
    EXPECT_EQ(events.size(), 3u);
}

// The invite button: nothing without a social login, the explaining popup in limited-login mode,
// otherwise the invite and its event 3734 (no target: its keys 5, 6 and 10 go unsent).
TEST_F(LeaderboardScreensTest, TheInviteIsSentOnlyWithAFullSocialLoginAndIsTracked)
{
    FillWeeklyPlayers(20, 3, Tavo::WeeklyRows::kDefaultUserId);
    std::vector<std::pair<int32_t, std::vector<std::pair<int, std::string>>>> events;
    int invites = 0, consents = 0;
    bool logged = false, limited = true;
    Tavo::LeaderboardServices& services = Tavo::GetLeaderboardServices();
    services.trackEvent = [&events](int32_t type, const std::vector<std::pair<int, std::string>>& slots) {
        events.emplace_back(type, slots);
    };
    services.socialLoggedIn = [&logged] { return logged; };
    services.limitedSocialLogin = [&limited] { return limited; };
    services.inviteFriends = [&invites] { ++invites; };
    services.showAdConsent = [&consents] { ++consents; };
    services.unreadMessages = [] { return 4; };
    services.deviceId = [] { return std::string("device-7"); };
    manager->GoToScene("Weekly", false);
    Frames(30);
    auto* panel = Root<Tavo::CLSinglePlayerLeaderboard>("Weekly");
    ASSERT_NE(panel, nullptr);
    panel->PressInvite();
    EXPECT_EQ(invites, 0);
    logged = true;
    panel->PressInvite();
    Frames(2);
    CocosView* popup = manager->GetView("GenericPopup");
    ASSERT_NE(popup, nullptr);
    const auto* info = CocosViewDataAs<CocosGenericPopUpInfo>(popup->userData);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title, "Invite Friends Disabled!");
    info->clickCallback("NOT_NOW");
    EXPECT_EQ(consents, 0);
    info->clickCallback("IOS_SETTINGS");
    EXPECT_EQ(consents, 1);
    EXPECT_EQ(invites, 0);
    EXPECT_TRUE(events.empty());
    limited = false;
    panel->PressInvite();
    EXPECT_EQ(invites, 1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 3734);
    const std::vector<std::pair<int, std::string>> expected = {
        {15, "Invite Friends"}, {15, "Button Clicked"}, {15, "4"}, {0, ""}, {0, ""}, {0, ""}, {15, "3"},
        {15, "device-7"}, {15, Tavo::WeeklyRows::kDefaultUserId}, {0, ""}};
    EXPECT_EQ(events[0].second, expected);
    EXPECT_EQ(panel->FindRowIndex("nobody"), panel->GetRows().size());
}

TEST_F(LeaderboardScreensTest, PostRoundSwapRunsItsDelayThenSlidesThePlayerUp)
{
    // The player was eighth (index 7) and the round's score puts them sixth (index 5).
    FillWeeklyPlayers(10, 8, "u1");
    manager->GoToScene("Swap", false);
    Frames(1);
    auto* swap = Root<Tavo::CSLeaderboardSwap>("Swap");
    ASSERT_NE(swap, nullptr);
    players.FindCurrent()->mHighScore = 5500;
    swap->Setup(false);
    ASSERT_TRUE(swap->IsRisePending());
    ASSERT_EQ(swap->GetRows().size(), 3u);
    EXPECT_EQ(swap->GetRows()[0].player->mId, "p6");
    EXPECT_EQ(swap->GetRows()[1].player->mId, "p7");
    EXPECT_EQ(swap->GetRows()[2].player->mId, "u1");
    EXPECT_EQ(swap->GetRows()[2].index, 7);
    ASSERT_EQ(swap->GetRoot()->GetChildren().size(), 2u);
    const auto& slots = swap->GetSlots();
    const cocos2d::Vec2 top = slots[0].home, middle = slots[1].home, bottom = slots[2].home;
    EXPECT_EQ(RowRank(swap, 0), "6");
    EXPECT_EQ(RowRank(swap, 2), "8");

    // Nothing moves before the game-end screen has expanded its panel (ready) and shows the
    // rows' page (running), then one second of delay.
    Frames(30);
    EXPECT_EQ(slots[2].element->getPosition(), bottom);
    swap->SetRunning(true);
    Frames(70);
    EXPECT_EQ(slots[2].element->getPosition(), bottom) << "on its page before the expand ended";
    swap->SetReady(true);
    Frames(55);
    EXPECT_EQ(slots[2].element->getPosition(), bottom);
    EXPECT_TRUE(sounds.empty() || sounds.back() != "Play_SFX_New_Postgame_PositionRise");
    Frames(40);
    EXPECT_EQ(sounds.back(), "Play_SFX_New_Postgame_PositionRise");
    EXPECT_EQ(slots[2].element->getPosition(), top);
    EXPECT_EQ(slots[0].element->getPosition(), middle);
    EXPECT_EQ(slots[1].element->getPosition(), bottom);
    EXPECT_FALSE(swap->IsRunning());
    // Final ranks: the player's row 6, the overtaken rows 7 and 8.
    EXPECT_EQ(RowRank(swap, 2), "6");
    EXPECT_EQ(RowRank(swap, 0), "7");
    EXPECT_EQ(RowRank(swap, 1), "8");
}

TEST_F(LeaderboardScreensTest, PostRoundSwapSkipAndTheStillRows)
{
    FillWeeklyPlayers(10, 2, "u1");
    manager->GoToScene("Swap", false);
    Frames(1);
    auto* swap = Root<Tavo::CSLeaderboardSwap>("Swap");
    players.FindCurrent()->mHighScore = 10500;
    swap->Setup(false);
    ASSERT_TRUE(swap->IsRisePending());
    EXPECT_EQ(swap->GetRows()[0].player->mId, "p1");
    EXPECT_EQ(swap->GetRows()[1].player->mId, "u1");
    EXPECT_EQ(RowRank(swap, 1), "2");
    // Skipped during the delay: nothing has a target yet, the ranks change to the final ones.
    swap->SetReady(true);
    swap->SetRunning(true);
    Frames(10);
    const cocos2d::Vec2 before = swap->GetSlots()[1].element->getPosition();
    swap->SkipToEnd();
    EXPECT_EQ(swap->GetSlots()[1].element->getPosition(), before);
    EXPECT_EQ(RowRank(swap, 1), "1");
    EXPECT_EQ(RowRank(swap, 0), "2");
    EXPECT_TRUE(swap->GetRoot()->GetChildren().empty());

    // Messages 42 and 44 rebuild without animation: the rows around the player's place.
    QZ::Messaging::GetDispatcher()->Send(Tavo::LeaderboardMessages::kTasksCancelled, nullptr);
    EXPECT_FALSE(swap->IsRisePending());
    EXPECT_EQ(swap->GetRows()[0].player->mId, "u1");
    EXPECT_TRUE(swap->GetRoot()->GetChildren().empty());
}

// The results screen holds both layers on its statistics pages: the rank panel fills once its
// page (the second) is seen, the rows swap once theirs (the third) is, and the screen's skip puts
// the rows at their final places.
TEST_F(LeaderboardScreensTest, TheResultsScreenStartsTheRankPanelAndTheSwapOnTheirPages)
{
    FillWeeklyPlayers(10, 8, "u1");
    Tavo::PlayerRecord* me = players.FindCurrent();
    me->mXP = 300000;
    me->SetLastScore(25000, nullptr, false);
    me->mHighScore = 5500;  // the round lifted the player from eighth to sixth
    manager->GoToScene("GameEnd", false);
    Frames(1);
    auto* screen = Root<CSGameEnd>("GameEnd");
    ASSERT_NE(screen, nullptr);
    auto* swap = dynamic_cast<Tavo::CSLeaderboardSwap*>(cocos2d::ui::Helper::seekWidgetByName(screen, "FileNode_LB"));
    auto* rank = dynamic_cast<Tavo::CSUserRank*>(cocos2d::ui::Helper::seekWidgetByName(screen, "FileNode_Rank"));
    ASSERT_NE(swap, nullptr);
    ASSERT_NE(rank, nullptr);
    // A weekly round leaves the tournament messages alone and the error layer off.
    for (int id : {CSGameEnd::kMsgTourStateChanged, CSGameEnd::kMsgUserReportState, CSGameEnd::kMsgTourLeaderboardChanged})
        EXPECT_FALSE(QZ::Messaging::GetDispatcher()->IsSubscribed(screen, id)) << id;
    EXPECT_EQ(Find<Tavo::CLTourNetworkLoader>("GameEnd", "Layer_TournamentError")->GetMode(), Tavo::kTourLoaderOff);
    EXPECT_EQ(Text("GameEnd", "Text_LBHeader"), "WEEKLY LEADERBOARD");
    // The rows are built when the page is attached, the swap waiting for its page; the rank
    // panel waits for its own.
    ASSERT_TRUE(swap->IsRisePending());
    EXPECT_EQ(swap->GetRows()[2].player->mId, "u1");
    EXPECT_FALSE(swap->IsRunning());
    const float bar = rank->GetBarPercent();
    Frames(3);
    EXPECT_FLOAT_EQ(rank->GetBarPercent(), bar);

    screen->OnStatsPageChanged(2);
    EXPECT_TRUE(swap->IsRunning());
    EXPECT_EQ(sounds.back(), "Play_tabs_switch");
    // The screen's skip puts the rows at their final ranks at once.
    ASSERT_TRUE(screen->IsSkipAllowed());
    screen->Skip();
    EXPECT_TRUE(swap->GetRoot()->GetChildren().empty());
    EXPECT_EQ(RowRank(swap, 2), "6");

    screen->OnStatsPageChanged(1);
    Frames(70);
    EXPECT_FLOAT_EQ(rank->GetBarPercent(), 10.0f);
}

// After a tournament round the results screen waits for the user report and the list: loading,
// the error and information states with their texts, REFRESH, and the rows once the score was
// taken.
TEST_F(LeaderboardScreensTest, TheResultsScreenShowsTheTournamentPanelsStatesAndThenTheRows)
{
    bool reportPending = true;
    bool unsentData = true;
    int postState = Tavo::TourLeaderboard::kNoPostPending;
    std::vector<std::string> calls;
    GetFeatureServices().isInTournamentMode = [this] { return feature->GetController().IsInTournamentMode(); };
    GetFeatureServices().isNetworkReachable = [this] { return online; };
    GameEndServices& hooks = GetGameEndServices();
    auto board = [this] { return feature->GetLeaderboards().GetCurrentTourLeaderboard(); };
    hooks.tourId = [this] { return feature->GetController().GetCurrentTourId(); };
    int tourState = 1;
    hooks.tourState = [&tourState] { return tourState; };
    hooks.tourTimeLeft = [] { return std::string("5d 23h"); };
    hooks.canPlayCurrentTour = [] { return true; };
    hooks.tourLeaderboardFetchState = [board] { return board()->GetLoadState(); };
    hooks.tourScorePostState = [&postState] { return postState; };
    hooks.refreshTourLeaderboard = [this, board, &calls] {
        calls.push_back("refresh");
        feature->GetLeaderboards().Refresh(*board());
    };
    hooks.isUserReportPending = [&reportPending] { return reportPending; };
    hooks.hasPendingUserData = [&unsentData] { return unsentData; };
    hooks.flushPendingUserReports = [&calls] { calls.push_back("flush"); };
    hooks.trackTourError = [&calls](int error) { calls.push_back("error " + std::to_string(error)); };
    struct Reset {
        ~Reset() { GetGameEndServices() = GameEndServices(); GetFeatureServices() = FeatureServices(); }
    } reset;

    manager->GoToScene("GameEnd", false);
    Frames(1);
    auto* screen = Root<CSGameEnd>("GameEnd");
    ASSERT_NE(screen, nullptr);
    auto* layer = Find<Tavo::CLTourNetworkLoader>("GameEnd", "Layer_TournamentError");
    auto* swap = Find<Tavo::CSLeaderboardSwap>("GameEnd", "FileNode_LB");
    ASSERT_NE(layer, nullptr);
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(Text("GameEnd", "Text_LBHeader"), "LEADERBOARD");
    EXPECT_EQ(Text("GameEnd", "Text_Timer"), "5d 23h");
    EXPECT_FALSE(Find<cocos2d::ui::Button>("GameEnd", "Btn_PlayAgain")->isVisible());
    EXPECT_TRUE(Find<cocos2d::ui::Button>("GameEnd", "Btn_TournamentLB")->isVisible());
    // The report still goes out: loading, the rows hidden and not built.
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderLoading);
    EXPECT_EQ(layer->GetLoadingText()->getString(), "Checking your connection...");
    EXPECT_FALSE(swap->isVisible());
    EXPECT_TRUE(swap->GetRows().empty());

    // The report failed with its round data unsent: an error with REFRESH, which sends it again.
    reportPending = false;
    int failed = CSGameEnd::kUserReportFailed, sent = 1;
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgUserReportState, &sent);
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderLoading) << "only a failure counts";
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgUserReportState, &failed);
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderError);
    EXPECT_EQ(layer->GetGenericErrorText()->getString(),
              "Your score was not considered due to error establishing connection with the server");
    EXPECT_EQ(calls, std::vector<std::string>{"error 7"});
    layer->PressRefresh();
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderLoading);
    EXPECT_EQ(calls.back(), "flush");

    // Sent now, but the list cannot be fetched: online an error, offline "no network"; each
    // REFRESH fetches again.
    unsentData = false;
    leaderboardFails = true;
    feature->GetLeaderboards().Refresh(*board());
    RunTasks();
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderError);
    EXPECT_EQ(layer->GetGenericErrorText()->getString(), "There was an error fetching the leaderboard. Please REFRESH");
    EXPECT_EQ(calls.back(), "error 6");
    online = false;
    layer->PressRefresh();
    RunTasks();
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderNoWifi);
    EXPECT_EQ(layer->GetErrorText()->getString(), "Check your device settings and then REFRESH");
    EXPECT_EQ(calls.back(), "error 3");

    // The list arrives and the score was rejected: information, no REFRESH.
    online = true;
    leaderboardFails = false;
    postState = Tavo::TourLeaderboard::kRejected;
    layer->PressRefresh();
    RunTasks();
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderInfo);
    EXPECT_FALSE(layer->HasRefreshAction());
    EXPECT_EQ(layer->GetGenericErrorText()->getString(), CSGameEnd::kScoreRejectedText);
    EXPECT_EQ(calls.back(), "error 1");

    // A list of another tournament changes nothing; the current one with the score taken shows
    // the rows around the player's place (21st, as before the round: no swap).
    postState = Tavo::TourLeaderboard::kNoPostPending;
    std::string other = "tour-2";
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTourLeaderboardChanged, other.data());
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderInfo);
    std::string current = "tour-1";
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTourLeaderboardChanged, current.data());
    EXPECT_EQ(layer->GetMode(), Tavo::kTourLoaderOff);
    EXPECT_TRUE(swap->isVisible());
    ASSERT_EQ(swap->GetRows().size(), 3u);
    EXPECT_EQ(swap->GetRows()[2].player->mId, "u1");
    EXPECT_TRUE(swap->GetRows()[2].tournament);
    EXPECT_EQ(RowRank(swap, 2), "21");
    EXPECT_FALSE(swap->IsRisePending());

    // The entry-cost layer, on its results-screen panel: while the tournament runs, shown but not
    // offered as long as the score waits for the server, offered once it was answered; "computing"
    // while the results are computed; hidden once the tournament has ended.
    auto* cost = Find<Tavo::CLTourEntryCost>("GameEnd", "Layer_TournamentCost");
    ASSERT_NE(cost, nullptr);
    struct Case {
        int tour, post;
        bool shown;
        int state;
    };
    using Cost = Tavo::CLTourEntryCost;
    for (const Case& c : {Case{1, Tavo::TourLeaderboard::kPostRequested, true, Cost::kShownOnly},
                          Case{1, Tavo::TourLeaderboard::kNoPostPending, true, Cost::kOffered},
                          Case{2, Tavo::TourLeaderboard::kNoPostPending, true, Cost::kComputing},
                          Case{3, Tavo::TourLeaderboard::kNoPostPending, false, Cost::kComputing}}) {
        tourState = c.tour;
        postState = c.post;
        QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTourStateChanged, current.data());
        EXPECT_EQ(cost->isVisible(), c.shown) << "tournament state " << c.tour;
        EXPECT_EQ(cost->GetState(), c.state) << "tournament state " << c.tour << ", post " << c.post;
    }
    // Only a change of the current tournament moves the layer: another's, or one naming none,
    // leaves it hidden and computing.
    tourState = 1;
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTourStateChanged, other.data());
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTourStateChanged, nullptr);
    EXPECT_FALSE(cost->isVisible());
    EXPECT_EQ(cost->GetState(), Cost::kComputing);
    QZ::Messaging::GetDispatcher()->Send(CSGameEnd::kMsgTourStateChanged, current.data());
    EXPECT_TRUE(cost->isVisible());
    EXPECT_EQ(cost->GetState(), Cost::kOffered);
    EXPECT_TRUE(Find<cocos2d::ui::Layout>("GameEnd", "Panel_Cost_Type_2")->isVisible());
    EXPECT_FALSE(Find<cocos2d::ui::Layout>("GameEnd", "Panel_Cost_Type_1")->isVisible());
}

TEST_F(LeaderboardScreensTest, RankLayerFillsTheBarAndCelebratesARankUp)
{
    FillWeeklyPlayers(3, 1, "u1");
    Tavo::PlayerRecord* me = players.FindCurrent();
    me->mXP = 800000;          // rank index 2 ("Trainee"), shown as 3
    me->SetLastScore(100000, nullptr, false);  // began the round at 700000: rank index 1
    manager->GoToScene("Rank", false);
    Frames(1);
    auto* rank = Root<Tavo::CSUserRank>("Rank");
    ASSERT_NE(rank, nullptr);
    ASSERT_TRUE(rank->IsRankedUp());
    ASSERT_EQ(rank->GetEntries().size(), 2u);
    EXPECT_EQ(rank->GetText("Txt_Desc"), "RANK 2");
    EXPECT_EQ(rank->GetText("Txt_Name"), "Apprentice");
    EXPECT_EQ(rank->GetText("Text_MoreFree"), "450K / 500K");
    EXPECT_FLOAT_EQ(rank->GetBarPercent(), 90.0f);
    ASSERT_EQ(rank->GetRoot()->GetChildren().size(), 5u);

    rank->SetStarted(true);
    Frames(70);  // the first bar fills to the end
    EXPECT_FLOAT_EQ(rank->GetBarPercent(), 100.0f);
    EXPECT_EQ(sounds.front(), "Play_SFX_New_Postgame_BarRiser");
    // The rank-up animation runs on the layer and swells the old badge.
    Frames(6);
    cocostudio::timeline::ActionTimeline* timeline = RunningTimelineOn(rank);
    ASSERT_NE(timeline, nullptr);
    EXPECT_EQ(timeline->getPlayingName(), "animation_RankUp");
    const int frame = timeline->getCurrentFrame();
    Frames(2);
    EXPECT_NE(timeline->getCurrentFrame(), frame);
    EXPECT_GT(Find<cocos2d::Node>("Rank", "Image_Item")->getScaleX(), 1.05f);
    Frames(192);  // the rest of the rank-up animations, the pause and the new bar
    EXPECT_EQ(rank->GetText("Txt_Desc"), "RANK 3");
    EXPECT_EQ(rank->GetText("Txt_Name"), "Trainee");
    EXPECT_EQ(rank->GetText("Text_MoreFree"), "50,000/750K");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "Play_SFX_New_PostGame_CelebratoryRankUp"), sounds.end());
    EXPECT_NEAR(rank->GetBarPercent(), 50000.0f / 750000.0f * 100.0f, 1e-3);
    EXPECT_NE(Find<Tavo::CLRankUpParticle>("Rank", "RankUpParticle"), nullptr);
    EXPECT_EQ(rank->GetRoot()->GetChildren().back()->GetPhase(), 4);
}

TEST_F(LeaderboardScreensTest, RankLayerWithoutARankUpRunsOneFill)
{
    FillWeeklyPlayers(3, 1, "u1");
    Tavo::PlayerRecord* me = players.FindCurrent();
    me->mXP = 300000;
    me->SetLastScore(25000, nullptr, false);
    manager->GoToScene("Rank", false);
    Frames(1);
    auto* rank = Root<Tavo::CSUserRank>("Rank");
    ASSERT_FALSE(rank->IsRankedUp());
    ASSERT_EQ(rank->GetRoot()->GetChildren().size(), 1u);
    EXPECT_FLOAT_EQ(rank->GetBarPercent(), 5.0f);
    rank->SetStarted(true);
    Frames(70);
    EXPECT_FLOAT_EQ(rank->GetBarPercent(), 10.0f);
    EXPECT_TRUE(sounds.empty());
}

}  // namespace leaderboard_screens_test
