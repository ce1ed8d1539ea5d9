// The daily-challenge page on the generated ".dailyChallenge" scene: what it shows on a first
// visit and after a round, its buttons reaching the controller, the result interstitial, and the
// page drawn under headless EGL and read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIData.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "game/features/dailychallenge/screens/DailyChallengeScreen.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"
#include "tests/game/features/dailychallenge/DailyChallengeTestSupport.h"
#include "tools/assets/scenes/DailyChallengeScene.h"

namespace dc_screen_test {

using Colours = Tavo::DefaultAssets::DailyChallengeSceneColours;

constexpr const char* kChallenge =
    R"("challengeTitle":"FIVE COLOURS","challengeBody":"Only five colours fall today.","retryCost":750,)"
    R"("starCatGoals":[20000,60000,120000],"starCatRewards":[{"type":"coins","value":500},)"
    R"({"type":"rareGemGrant","value":"moon"},{"type":"coins","value":2500}])";

class DailyChallengeScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        int w = 0, h = 0;
        Tavo::GetDesignResolution(640, 960, w, h);
        Tavo::LoadUIDataText(R"({"res_640_960": {"dailyChallenge": )" + Tavo::DefaultAssets::MakeDailyChallengeScene() + "}}",
                             w, h);
        DcTest::Load(game.challenge, DcTest::Reply({DcTest::Entry("c", 0, 5000, kChallenge)}));
        screenHost.showPopup = [this](const Tavo::DailyChallengePopup& popup) { popups.push_back(popup); };
        screenHost.startMenuMusic = [this] { ++menuMusicStarts; };
        screenHost.rareGemDisplayName = [](const std::string& id) { return "Moon Gem " + id; };
        game.coins = 1000;
    }
    void TearDown() override
    {
        screen.reset();
        host.engine->SelectConfig(0);
        Tavo::UnloadUIData();
    }
    Tavo::DailyChallengeScreen& Open()
    {
        game.state = 13;
        screen = std::make_unique<Tavo::DailyChallengeScreen>(screenHost, game, Tavo::MakeSceneBuilderHolder(&builder));
        screen->Open();
        return *screen;
    }
    std::string TextAt(const std::string& path) const
    {
        const Tavo::UIText* text = builder.GetText(path, screen.get());
        if (text->IsNullObject())
            return "<missing>";
        return text->mVisible ? text->label.text : "<hidden>";
    }
    bool Visible(const std::string& path) const { return builder.GetObject(path, screen.get())->mVisible; }
    void PlayRound(int64_t score)
    {
        ASSERT_EQ(game.state, 8);
        screen.reset();
        game.challenge.RecordAttempt();
        game.challenge.RecordScore(score);
        game.SetGameState(13);
    }

    DcTest::FakeHost host;
    DcTest::FakeControllerHost game{host};
    mutable Tavo::UILibSceneBuilder builder{2};
    Tavo::DailyChallengeScreenHost screenHost;
    std::unique_ptr<Tavo::DailyChallengeScreen> screen;
    std::vector<Tavo::DailyChallengePopup> popups;
    int menuMusicStarts = 0;
};

TEST_F(DailyChallengeScreenTest, FirstVisitShowsTheChallengeAndItsFreePlay)
{
    Open();
    EXPECT_EQ(TextAt(".DC_Body.Clever_Title"), "FIVE COLOURS");
    EXPECT_EQ(TextAt(".DC_Body.Description.Description_Text"), "Only five colours fall today.");
    EXPECT_EQ(TextAt(".DC_Prizes.your_score.no_score"), "NO SCORE YET");
    EXPECT_EQ(TextAt(".DC_Prizes.your_score.go_score"), "<hidden>");
    EXPECT_EQ(TextAt(".DC_Prizes.SC_Banner_Silver.threshold_2"), "60,000");
    EXPECT_EQ(TextAt(".DC_Prizes.SC_Banner_Bronze.Reward.Text_Coin"), "500");
    EXPECT_EQ(TextAt(".DC_Prizes.SC_Banner_Silver.Reward.Text_RG"), "Moon Gem moon");
    EXPECT_EQ(TextAt(".DC_Header.timer.nextin_time"), "00:58");  // hours and minutes left
    EXPECT_EQ(TextAt(".DC_Header.playercoins.coins"), "1,000");
    EXPECT_TRUE(Visible(".DC_Footer.DC_Play_BTN"));
    EXPECT_FALSE(Visible(".DC_Footer.DC_Retry_BTN"));
    EXPECT_FALSE(Visible(".DC_Interstitial"));
    EXPECT_TRUE(builder.GetObject(".DC_Body.Equipment.boosts_rg", screen.get())->IsNullObject());
    EXPECT_FALSE(Visible(".DC_Prizes.Bronze.Bronze_Active"));

    // The scene's play button's message reaches the controller.
    const Tavo::UIButton* play = builder.GetButton(".DC_Footer.DC_Play_BTN", screen.get());
    ASSERT_FALSE(play->IsNullObject());
    EXPECT_TRUE(screen->OnMessage(play->message));
    EXPECT_EQ(game.state, 8);
    EXPECT_TRUE(screen->IsStartingRound());
    EXPECT_TRUE(game.challenge.IsActive());
}

TEST_F(DailyChallengeScreenTest, AfterARoundTheRevealLightsTheNewTiersAndTheRetryIsPriced)
{
    std::vector<bool> holds;
    screenHost.holdToasters = [&holds](bool hold) { holds.push_back(hold); };
    Open().OnMessage("Play_Daily_Challenge");
    PlayRound(70000);
    Open();
    EXPECT_TRUE(Visible(".DC_Interstitial"));
    EXPECT_FALSE(Visible(".DC_Prizes.Silver.Silver_Active"));  // waits for the reveal
    // An ad can pay for the retry: its button is the one shown, with the retry's price.
    EXPECT_EQ(TextAt(".DC_Footer.DC_WatchAD.DC_Retry_BTN.COIN_Text"), "750");
    EXPECT_TRUE(Visible(".DC_Footer.DC_WatchAD"));
    EXPECT_FALSE(Visible(".DC_Footer.DC_Retry_BTN"));
    EXPECT_FALSE(Visible(".DC_Footer.DC_Play_BTN"));
    // Bronze's coins, won in this round, burst while the reveal plays, and gold's, not reached,
    // under its unlit face; silver's gem has none. The toasters are held back for the reveal's
    // time and let go at its end.
    size_t bursts = 0;
    // Bronze's coins fly one after another from its prize to the coin counter; the reveal ends
    // once they have landed.
    size_t inFlight = 0;
    for (int i = 0; i < 1000 && screen->GetController().IsResultSequenceRunning(); ++i) {
        screen->Update();
        bursts = std::max(bursts, screen->GetCoinBurstCount());
        inFlight = std::max(inFlight, screen->GetCoinsInFlight());
    }
    EXPECT_EQ(inFlight, 4u);
    EXPECT_EQ(screen->GetCoinsInFlight(), 0u);
    EXPECT_EQ(bursts, 2u);
    EXPECT_EQ(holds, (std::vector<bool>{true, false}));
    EXPECT_EQ(screen->GetCoinBurstCount(), 0u);
    EXPECT_FALSE(Visible(".DC_Interstitial"));
    // The prizes paid out are dimmed: bronze's coins and text; gold's, not reached, are not.
    const auto alpha = [this](const std::string& path) {
        if (const auto* text = dynamic_cast<const Tavo::UIText*>(builder.GetObject(path, screen.get())))
            return text->label.tint.mAlpha;
        const auto* image = dynamic_cast<const Tavo::UIImage*>(builder.GetObject(path, screen.get()));
        return image ? image->mStroke.mColor.mAlpha : -1;
    };
    EXPECT_EQ(alpha(".DC_Prizes.SC_Banner_Bronze.Reward.Text_Coin"), 64);
    EXPECT_EQ(alpha(".DC_Prizes.SC_Banner_Bronze.Reward.Prizes.Coins"), 128);
    EXPECT_EQ(alpha(".DC_Prizes.SC_Banner_Gold.Reward.Text_Coin"), 255);
    EXPECT_EQ(alpha(".DC_Prizes.SC_Banner_Gold.Reward.Prizes.Coins"), 255);
    EXPECT_TRUE(Visible(".DC_Prizes.Bronze.Bronze_Active"));
    EXPECT_TRUE(Visible(".DC_Prizes.Silver.Silver_Active"));
    EXPECT_FALSE(Visible(".DC_Prizes.Gold.Gold_Active"));
    EXPECT_EQ(screen->GetFlights(), 4);  // bronze's coins; silver's gem is offered
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "PLAY RARE GEM?");
    EXPECT_EQ(popups[0].message, "You earned a MOON GEM MOON! Leave Daily Challenge mode and play it now?");
    screen->OnPopupButton("BANK_RG");
    EXPECT_EQ(game.reports, (std::vector<std::string>{"1 true"}));
    EXPECT_EQ(TextAt(".DC_Prizes.your_score.go_score"), "70,000");
    // The ad retry is offered instead of the coin retry only while an ad can be shown.
    EXPECT_TRUE(Visible(".DC_Footer.DC_WatchAD"));
    EXPECT_FALSE(Visible(".DC_Footer.DC_Retry_BTN"));
    game.adReady = false;
    screen->GetController().RefreshScreen();
    EXPECT_FALSE(Visible(".DC_Footer.DC_WatchAD"));
    EXPECT_TRUE(Visible(".DC_Footer.DC_Retry_BTN"));
    EXPECT_EQ(TextAt(".DC_Footer.DC_Retry_BTN.COIN_Text"), "750");

    // A retry with the coins for it.
    EXPECT_TRUE(screen->OnMessage("Retry_Daily_Challenge"));
    EXPECT_EQ(game.coins, 250);
    EXPECT_EQ(game.state, 8);
}

// The page opens to the menus' music and its own sound each time, from the menus as after a round.
TEST_F(DailyChallengeScreenTest, EveryOpeningPlaysThePagesSoundAndTheMenuMusic)
{
    const auto plays = [this] { return std::count(game.sounds.begin(), game.sounds.end(), "Play_DC_PlayButton"); };
    Open();
    EXPECT_EQ(plays(), 1);
    EXPECT_EQ(menuMusicStarts, 1);
    screen->OnMessage("Play_Daily_Challenge");
    PlayRound(70000);
    Open();
    ASSERT_TRUE(Visible(".DC_Interstitial")) << "back from the round";
    EXPECT_EQ(plays(), 2);
    EXPECT_EQ(menuMusicStarts, 2);
}

// The open page holds the application's modal scrim once, however often it is filled again, and
// names itself in the crash report; its end lets the scrim go and clears the name.
TEST_F(DailyChallengeScreenTest, TheOpenPageHoldsTheScrimOnceAndNamesItselfForACrash)
{
    int held = 0;
    std::vector<std::string> names;
    screenHost.pushModalScrim = [&held] { ++held; };
    screenHost.popModalScrim = [&held] { --held; };
    screenHost.setCrashValue = [&names](const std::string& key, const std::string& value) {
        names.push_back(key + "=" + value);
    };
    Open();
    screen->Open();
    EXPECT_EQ(held, 1);
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "DoveravoziSceneName=DailyChallenge");
    screen.reset();
    EXPECT_EQ(held, 0);
    EXPECT_EQ(names.back(), "DoveravoziSceneName=");
}

// The page's in-house ad waits while the result reveal plays, while a tutorial runs, until the
// page has stayed in front and until an earlier screen's cycle lets the page name its placement;
// then it goes through one cycle: loaded once, shown, done, and not loaded again.
TEST_F(DailyChallengeScreenTest, TheInHouseAdWaitsForTheRevealAndATutorialThenRunsOnce)
{
    int32_t state = 0;  // idle
    int loads = 0, placed = 0;
    bool tutorial = true, inFront = false, earlierCycleBusy = true;
    screenHost.pageInFront = [&inFront] { return inFront; };
    screenHost.placeInHouseAd = [&earlierCycleBusy, &placed] {
        placed += earlierCycleBusy ? 0 : 1;
        return !earlierCycleBusy;
    };
    screenHost.inHouseAdState = [&state] { return state; };
    screenHost.updateInHouseAd = [&state, &loads] {
        if (state == 0)
            ++loads;
        state = state == 0 ? 1 : state == 1 ? 3 : 5;  // loading, showing, done
        return state != 5;
    };
    screenHost.tutorialRunning = [&tutorial] { return tutorial; };
    Open().OnMessage("Play_Daily_Challenge");
    PlayRound(70000);
    Open();
    while (true) {
        screen->Update();
        if (!screen->GetController().IsResultSequenceRunning())
            break;
        ASSERT_EQ(loads, 0) << "the ad started during the reveal";
    }
    for (int i = 0; i < 5; ++i)
        screen->Update();
    EXPECT_EQ(loads, 0);
    tutorial = false;
    for (int i = 0; i < 5; ++i)
        screen->Update();
    EXPECT_EQ(loads, 0) << "the page is not in front";
    // In front for one update, then covered again: the count starts over.
    inFront = true;
    screen->Update();
    inFront = false;
    screen->Update();
    inFront = true;
    screen->Update();
    screen->Update();
    EXPECT_EQ(loads, 0) << "the page has not stayed in front";
    for (int i = 0; i < 5; ++i)
        screen->Update();
    EXPECT_EQ(loads, 0) << "an earlier cycle is busy";
    earlierCycleBusy = false;
    for (int i = 0; i < 10; ++i)
        screen->Update();
    EXPECT_EQ(placed, 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(state, 5);
}

// The watch tracker hears whether the ad retry is offered each time the footer is priced, and
// every rewarded ad's result that reaches the page while it is open.
TEST_F(DailyChallengeScreenTest, TheAdRetrysOfferAndEveryAdResultReachTheWatchTracker)
{
    QZ::Messaging::CreateDispatcher();
    std::vector<bool> pending;
    std::vector<void*> watched;
    screenHost.setAdOfferPending = [&pending](bool offered) { pending.push_back(offered); };
    screenHost.adWatched = [&watched](void* result) { watched.push_back(result); };
    Open();
    ASSERT_FALSE(pending.empty());
    EXPECT_FALSE(pending.back()) << "the first attempt is free: no ad retry";
    screen->OnMessage("Play_Daily_Challenge");
    PlayRound(70000);
    Open();
    EXPECT_TRUE(pending.back());
    game.adReady = false;
    screen->GetController().RefreshScreen();
    EXPECT_FALSE(pending.back());
    int result = 0;
    QZ::Messaging::GetDispatcher()->Send(Tavo::DailyChallengeScreen::kMsgAdEvent, &result);
    EXPECT_EQ(watched, (std::vector<void*>{&result}));
    screen.reset();
    QZ::Messaging::GetDispatcher()->Send(Tavo::DailyChallengeScreen::kMsgAdEvent, &result);
    EXPECT_EQ(watched.size(), 1u);
}

// The time left as hours (past a day too) and minutes, "NOW" outside the challenge's window,
// the expiry warning for its last five minutes.
TEST_F(DailyChallengeScreenTest, TheTimerShowsHoursAndMinutesLeftAndWarnsInTheLastFiveMinutes)
{
    Open();
    const struct {
        int64_t start, end, now;
        const char* text;
        bool expiresSoon;
    } cases[] = {{0, 5000, 1500, "00:58", false},  {0, 100000, 10000, "25:00", false},
                 {0, 5000, 4700, "00:05", true},   {0, 5000, 4699, "00:05", false},
                 {0, 5000, 5000, "00:00", true},   {2000, 5000, 1500, "NOW", false},
                 {0, 5000, 5001, "NOW", false}};
    for (const auto& c : cases) {
        screen->SetTimer(c.start, c.end, c.now);
        EXPECT_EQ(TextAt(".DC_Header.timer.nextin_time"), c.text) << c.now;
        EXPECT_EQ(Visible(".DC_Header.timer.expires_soon"), c.expiresSoon) << c.now;
    }
}

// "NO SCORE YET" only while neither a last nor a best score exists.
TEST_F(DailyChallengeScreenTest, NoScoreOnlyWithoutALastAndABestScore)
{
    Open();
    const struct {
        const char* last;
        const char* best;
        const char* shownLast;
        const char* shownBest;
        const char* noScore;
    } cases[] = {{"0", "0", "<hidden>", "<hidden>", "NO SCORE YET"},
                 {"0", "70,000", "0", "70,000", "<hidden>"},
                 {"5,000", "70,000", "5,000", "70,000", "<hidden>"}};
    for (const auto& c : cases) {
        screen->SetScores(c.last, c.best, "");
        EXPECT_EQ(TextAt(".DC_Prizes.your_score.go_score"), c.shownLast) << c.last << " " << c.best;
        EXPECT_EQ(TextAt(".DC_Prizes.your_score.high_score"), c.shownBest) << c.last << " " << c.best;
        EXPECT_EQ(TextAt(".DC_Prizes.your_score.no_score"), c.noScore) << c.last << " " << c.best;
        EXPECT_EQ(Visible(".DC_Prizes.your_score.scoreshadow"), std::string(c.noScore) == "<hidden>");
    }
}

// The reveal ends by fading its dark backdrop out (it stays in place): black, its alpha falling
// from 200 towards 0 over the fade, the headline hidden, and then the interstitial closes.
TEST_F(DailyChallengeScreenTest, TheRevealsBackdropFadesOutInPlaceBeforeTheInterstitialCloses)
{
    Open().OnMessage("Play_Daily_Challenge");
    PlayRound(70000);
    Open();
    auto* knock = dynamic_cast<Tavo::UIImage*>(screen->GetLayout().Element(".DC_Interstitial.knock"));
    ASSERT_NE(knock, nullptr);
    const int x = knock->mX, y = knock->mY;
    EXPECT_EQ(knock->mStroke.mColor.mAlpha, 255) << "opaque while the tiers are revealed";
    std::vector<int> alphas;
    for (int i = 0; i < 700 && Visible(".DC_Interstitial"); ++i) {
        screen->Update();
        if (Visible(".DC_Interstitial") && knock->mStroke.mColor.mAlpha < 255) {
            alphas.push_back(knock->mStroke.mColor.mAlpha);
            EXPECT_EQ(knock->mStroke.mColor.mRed + knock->mStroke.mColor.mGreen + knock->mStroke.mColor.mBlue, 0);
            EXPECT_FALSE(Visible(".DC_Interstitial.rank_headline"));
            EXPECT_EQ(knock->mX, x);
            EXPECT_EQ(knock->mY, y);
        }
    }
    EXPECT_FALSE(Visible(".DC_Interstitial"));
    ASSERT_GE(alphas.size(), 40u);
    EXPECT_LE(alphas.front(), 200);
    EXPECT_GE(alphas.front(), 190);
    EXPECT_LE(alphas.back(), 10);
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << "the alpha only falls";
}

TEST_F(DailyChallengeScreenTest, ATapSkipsTheRevealAndNoChallengeLeadsBack)
{
    Open().OnMessage("Play_Daily_Challenge");
    PlayRound(130000);
    Open();
    for (int i = 0; i < 60; ++i)
        screen->Update();
    screen->MouseDown(10, 10, 1);
    screen->Update();
    EXPECT_FALSE(screen->GetController().IsResultSequenceRunning());
    EXPECT_TRUE(Visible(".DC_Prizes.Gold.Gold_Active"));

    host.now = 6000;  // the challenge is over
    EXPECT_TRUE(screen->OnMessage("Retry_Daily_Challenge"));
    ASSERT_FALSE(popups.empty());
    EXPECT_EQ(popups.back().positiveId, "NO_CURRENT_DC");
    screen->OnPopupButton("NO_CURRENT_DC");
    EXPECT_EQ(game.state, 6);
}

TEST_F(DailyChallengeScreenTest, NewChallengeButtonEntersTheWaitingChallengeOnANewPage)
{
    DcTest::Load(game.challenge, DcTest::Reply({DcTest::Entry("c", 0, 5000, kChallenge), DcTest::Entry("d", 0, 5000)}));
    game.previousState = 8;  // back from a round: the waiting challenge is only announced
    Open();
    ASSERT_EQ(game.challenge.GetCurrentId(), "c");
    EXPECT_TRUE(screen->OnMessage("Play_Daily_Challenge"));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "NEW CHALLENGE!");
    EXPECT_EQ(popups[0].positiveId, "NEW_DC");
    screen->OnPopupButton("NEW_DC");
    EXPECT_EQ(game.newChallengeEntries, 1);
    EXPECT_EQ(game.challenge.GetCurrentId(), "d");
    EXPECT_TRUE(game.challenge.IsActive());
    EXPECT_EQ(game.state, 13);
    EXPECT_EQ(game.previousState, 13);
}

// ---- drawn under headless EGL ----

class DailyChallengeScreenGLTest : public DailyChallengeScreenTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 960;

    static void SetUpTestSuite()
    {
        std::string error;
        sContext = Tavo::EglContext::CreateHeadless(kWidth, kHeight, &error).release();
        ASSERT_NE(sContext, nullptr) << error;
    }
    static void TearDownTestSuite()
    {
        delete sContext;
        sContext = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(sContext, nullptr);
        DailyChallengeScreenTest::SetUp();
        sContext->MakeCurrent();
        viewHost = std::make_unique<Tavo::EglViewHost>(sContext);
        driver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(viewHost.get());
        Tavo::ImageHost::SetInstance(driver.get());
        Tavo::DeviceImageDriver::SetInstance(driver.get());
        ASSERT_TRUE(driver->Init()) << driver->GetInitError();
    }
    void TearDown() override
    {
        if (screen)
            widgets.RemoveWidget(screen.get());
        DailyChallengeScreenTest::TearDown();
        medalPictures.clear();
        driver.reset();
        viewHost.reset();
        Tavo::ImageHost::SetInstance(nullptr);
        Tavo::DeviceImageDriver::SetInstance(nullptr);
    }
    void Draw()
    {
        driver->BeginFrame();
        Tavo::Graphics g(driver->GetScreenImage());
        g.SetColor(Tavo::Color(Colours::kBackground[0], Colours::kBackground[1], Colours::kBackground[2]));
        g.FillRect(0, 0, kWidth, kHeight);
        widgets.DrawScreen(&g);
        driver->GetRenderDevice3DES()->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    }
    static ::testing::AssertionResult ColourAt(int x, int y, const int (&c)[3])
    {
        // The framework's screen image keeps the page's rows top down.
        const auto rgba = sContext->ReadPixelsRGBA(x, y, 1, 1);
        if (rgba.size() == 4 && std::abs(rgba[0] - c[0]) <= 3 && std::abs(rgba[1] - c[1]) <= 3 &&
            std::abs(rgba[2] - c[2]) <= 3)
            return ::testing::AssertionSuccess();
        if (rgba.size() != 4)
            return ::testing::AssertionFailure() << "no pixel read";
        return ::testing::AssertionFailure() << "at (" << x << ", " << y << ") got (" << int(rgba[0]) << ", "
                                             << int(rgba[1]) << ", " << int(rgba[2]) << ") expected (" << c[0]
                                             << ", " << c[1] << ", " << c[2] << ")";
    }
    // The medals are pictures of the challenge's group, which the page's scene names and this test
    // does not load: each medal is given a plain picture of its face's colour instead, so a tier
    // shows lit or unlit by the medal the page shows.
    void Show()
    {
        Open();
        widgets.AddWidget(screen.get());
        const char* const tiers[3] = {"Bronze", "Silver", "Gold"};
        const char* const lower[3] = {"bronze", "silver", "gold"};
        const auto paint = [this](const std::string& path, const int (&c)[3]) {
            auto* medal = dynamic_cast<Tavo::UIImage*>(builder.GetObject(path, screen.get()));
            ASSERT_NE(medal, nullptr) << path;
            auto picture = std::make_unique<Tavo::DeviceImage>();
            const std::vector<std::uint32_t> texels(8 * 8, 0xFF000000u | c[0] << 16 | c[1] << 8 | c[2]);
            ASSERT_TRUE(picture->SetPixels(texels.data(), 8, 8, true));
            medal->mImageComponent.SwitchImage(picture.get());
            medalPictures.push_back(std::move(picture));
        };
        for (int i = 0; i < 3; ++i) {
            const std::string tier = tiers[i];
            for (const std::string& under : {".DC_Prizes." + tier + ".", ".DC_Interstitial." + std::string(lower[i]) + "."}) {
                paint(under + tier + "_Active", Colours::kTierOn[i]);
                paint(under + tier + "_Inactive", Colours::kTierOff);
            }
            paint(".DC_Prizes.your_score.high_score." + tier + "_Active", Colours::kTierOn[i]);
        }
    }
    std::vector<std::unique_ptr<Tavo::DeviceImage>> medalPictures;

    static Tavo::EglContext* sContext;
    std::unique_ptr<Tavo::EglViewHost> viewHost;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> driver;
    Tavo::WidgetManager widgets;
};

Tavo::EglContext* DailyChallengeScreenGLTest::sContext = nullptr;

// The tier rows are at x 20..140, y 460, 560 and 660 (80 high); the footer's Play and Retry at
// x 170..470, y 800..900; the interstitial's tier rows at x 220..420, y 400, 500 and 600.
TEST_F(DailyChallengeScreenGLTest, ThePageShowsPlayThenTheRevealThenTheTiersWon)
{
    Show();
    Draw();
    EXPECT_TRUE(ColourAt(80, 500, Colours::kTierOff)) << "bronze unlit";
    EXPECT_TRUE(ColourAt(320, 880, Colours::kPlay)) << "play";
    screen->OnMessage("Play_Daily_Challenge");
    widgets.RemoveWidget(screen.get());
    PlayRound(70000);

    Show();
    for (int i = 0; i < 160; ++i)
        screen->Update();
    Draw();
    EXPECT_TRUE(ColourAt(320, 440, Colours::kTierOn[0])) << "interstitial bronze lit";
    EXPECT_TRUE(ColourAt(320, 540, Colours::kTierOn[1])) << "interstitial silver lit";
    EXPECT_TRUE(ColourAt(320, 640, Colours::kTierOff)) << "interstitial gold unlit";
    EXPECT_TRUE(ColourAt(10, 950, Colours::kInterstitial)) << "over the page";

    for (int i = 0; i < 700 && screen->GetController().IsResultSequenceRunning(); ++i)
        screen->Update();
    Draw();
    EXPECT_TRUE(ColourAt(80, 500, Colours::kTierOn[0])) << "bronze won";
    EXPECT_TRUE(ColourAt(80, 600, Colours::kTierOn[1])) << "silver won";
    EXPECT_TRUE(ColourAt(80, 700, Colours::kTierOff)) << "gold not yet";
    // An ad can pay for the retry: only its button shows; without one, the coins' retry.
    const int adFace[3] = {150, 80, 190};
    EXPECT_TRUE(ColourAt(555, 880, adFace)) << "watch an ad";
    EXPECT_TRUE(ColourAt(320, 880, Colours::kBackground)) << "no coin retry beside it";
    game.adReady = false;
    screen->GetController().RefreshScreen();
    Draw();
    EXPECT_TRUE(ColourAt(320, 880, Colours::kRetry)) << "retry";
    EXPECT_TRUE(ColourAt(555, 880, Colours::kBackground)) << "no ad";
}

// A category's coin burst starts a quarter of the lit medal's width in and an eighth of its height
// down from the medal's corner (the interstitial's bronze at 220, 400, 200 x 80): its coins, 0.8
// of a cel of the golden shower's 320 x 40 strip of eight, are drawn there before they move.
TEST_F(DailyChallengeScreenGLTest, TheCoinBurstStartsAtItsPlaceOverTheLitMedal)
{
    Show();
    screen->OnMessage("Play_Daily_Challenge");
    widgets.RemoveWidget(screen.get());
    PlayRound(70000);
    Show();
    auto* shower = dynamic_cast<Tavo::UIImage*>(builder.GetObject(".DC_Interstitial.golden_shower", screen.get()));
    ASSERT_NE(shower, nullptr);
    const int coin[3] = {30, 220, 230};
    const std::vector<std::uint32_t> texels(8 * 8 * 2, 0xFF000000u | coin[0] << 16 | coin[1] << 8 | coin[2]);
    Tavo::DeviceImage strip;
    ASSERT_TRUE(strip.SetPixels(texels.data(), 8 * 8, 2, true));
    strip.mNumCols = 8;
    shower->mImageComponent.SwitchImage(&strip);
    // The page's own update leaves the tree's updates (the coins' steps) to the widget manager.
    for (int i = 0; i < 200 && screen->GetCoinBurstCount() == 0; ++i)
        screen->Update();
    ASSERT_EQ(screen->GetCoinBurstCount(), 1u);
    Draw();
    const int left = 220 + 200 / 4, top = 400 + 80 / 8, size = 32;
    struct Point {
        int x, y;
        bool coin;
    };
    for (const Point& p : {Point{left + 1, top + 1, true}, Point{left + size - 2, top + size - 2, true},
                           Point{left + size / 2, top + size / 2, true}, Point{left - 3, top + size / 2, false},
                           Point{left + size / 2, top - 3, false}, Point{left + size + 2, top + size / 2, false},
                           Point{left + size / 2, top + size + 2, false}}) {
        if (p.coin)
            EXPECT_TRUE(ColourAt(p.x, p.y, coin)) << "coin";
        else
            EXPECT_FALSE(ColourAt(p.x, p.y, coin)) << "no coin beside the burst's start";
    }
}

} // namespace dc_screen_test
