#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/UIDialog.h"
#include "TavoAppFramework/widgets/WidgetManager.h"
#include "engine/base/ObjectFactory.h"
#include "app/application/parts/AppleSignIn.h"
#include "app/application/parts/EventsWebView.h"
#include "services/linux/AppleSignIn.h"
#include "tests/app/application/AppGameFakes.h"

namespace {

using AppTest::AppRig;
using AppTest::JournalHas;
using AppTest::JournalIndex;

class WinJXAppFlowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = std::filesystem::temp_directory_path() / ("winjxapp_flow_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    std::unique_ptr<AppRig> Start()
    {
        auto rig = std::make_unique<AppRig>(mRoot.string());
        EXPECT_TRUE(rig->app->Run());
        rig->app->Init();
        rig->app->OnLaunchFinished();
        return rig;
    }

    std::filesystem::path mRoot;
};

TEST_F(WinJXAppFlowTest, StartUpRegistersTheNetworkLoaderScreenClass)
{
    cocos2d::ObjectFactory::getInstance()->unregisterType("NetworkLoaderReader");
    auto rig = Start();
    EXPECT_TRUE(cocos2d::ObjectFactory::getInstance()->isRegistered("NetworkLoaderReader"));
    // Registered before the first scene is read.
    EXPECT_GT(JournalIndex(rig->journal, "screens.InitAndRunFirstScene"), JournalIndex(rig->journal, "step Engine"));
}

TEST_F(WinJXAppFlowTest, PreGameOffersTheRareGemByMode)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool proceed;          // ProceedToPreGame instead of ShowPreGameForMode
        const char* gem;       // the tracker's gem to offer
        bool unlocked;         // both offer unlock flags and the gem available
        bool controllerShows;  // the offer controller's answer
        const char* offer;     // expected controller call, empty for none
        int32_t state;
    };
    const Case cases[] = {
        {"mode 1 asks with the flag cleared", 1, false, "Rivere", true, true, "offer Rivere 1 48 0",
         Tavo::kStateRareGemOffer},
        {"mode 2", 2, false, "Rivere", true, true, "offer Rivere 2 96 1", Tavo::kStateRareGemOffer},
        {"mode 3", 3, false, "Rivere", true, true, "offer Rivere 3 0 1", Tavo::kStateRareGemOffer},
        {"other modes offer nothing", 7, false, "Rivere", true, true, "offer Rivere 0 -1 1",
         Tavo::kStateRareGemOffer},
        {"a refused offer goes on to the boosts", 1, false, "Rivere", true, false, "offer Rivere 1 48 0",
         Tavo::kStateBoosts},
        {"no gem to offer", 1, false, "", true, true, "", Tavo::kStateBoosts},
        {"offers locked", 2, false, "Rivere", false, true, "", Tavo::kStateBoosts},
        {"proceed hands the mode and the default record", 2, true, "Rivere", true, true, "offer Rivere 0 -1 2",
         Tavo::kStateRareGemOffer},
    };
    for (const Case& c : cases) {
        auto rig = Start();
        rig->rareGems.toOffer = c.gem;
        if (c.unlocked) {
            rig->data.unlocked = {"RareGemOfferA", "RareGemOfferB"};
            rig->availableGems.insert(c.gem);
        }
        rig->factory.offerShown = c.controllerShows;
        rig->app->ShowBoostLoadout("Hint");
        rig->app->SetGameState(Tavo::kStateMainMenu);
        Tavo::IRareGemOffers* offers = rig->app->GetRareGemOffers();
        ASSERT_NE(offers, nullptr);
        if (c.proceed)
            offers->ProceedToPreGame(c.mode);
        else
            offers->ShowPreGameForMode(c.mode);
        EXPECT_EQ(rig->app->GetGameState(), c.state) << c.name;
        const auto offer = std::find_if(rig->journal.begin(), rig->journal.end(),
                                        [](const std::string& e) { return e.rfind("offer ", 0) == 0; });
        EXPECT_EQ(offer == rig->journal.end() ? std::string() : *offer, c.offer) << c.name;
        if (c.state == Tavo::kStateBoosts)
            EXPECT_EQ(rig->app->GetPendingBoostName(), "") << c.name;
        else
            EXPECT_EQ(rig->app->GetPendingBoostName(), "Hint") << c.name;
    }

    // A pending user report puts the loader first (once, however often the loadout is asked
    // for); the boosts come when it is done. A report's end hides no loader it did not have.
    auto rig = Start();
    rig->app->EndUserReportLoader();
    EXPECT_FALSE(JournalHas(rig->journal, "screens.HideLoader"));
    rig->data.pendingUserReport = true;
    Tavo::IRareGemOffers* offers = rig->app->GetRareGemOffers();
    ASSERT_NE(offers, nullptr);
    offers->ShowPreGameForMode(1);
    offers->ShowPreGameForMode(1);
    EXPECT_EQ(std::count(rig->journal.begin(), rig->journal.end(), "screens.ShowLoader"), 1);
    EXPECT_TRUE(rig->app->IsTouchLocked());
    EXPECT_NE(rig->app->GetGameState(), Tavo::kStateBoosts);
    EXPECT_EQ(rig->screens.loadersShown, 1);
    rig->app->EndUserReportLoader();
    EXPECT_TRUE(JournalHas(rig->journal, "screens.HideLoader"));
    EXPECT_EQ(rig->app->GetGameState(), Tavo::kStateBoosts);
    EXPECT_FALSE(rig->app->IsTouchLocked()) << "the loader's end releases its touch lock";
    // A report that ends while the loadout is up hides a loader already gone: nothing is locked.
    rig->app->HideFullScreenLoader();
    EXPECT_FALSE(rig->app->IsTouchLocked());

    // OfferRareGem asks only when the gem may be offered.
    Tavo::RareGemOfferRecord record{"Vozevor", 2, 96};
    EXPECT_FALSE(offers->OfferRareGem("Vozevor", record, 4));
    EXPECT_FALSE(JournalHas(rig->journal, "offer Vozevor 2 96 4"));
    rig->data.unlocked = {"RareGemOfferA", "RareGemOfferB"};
    rig->availableGems.insert("Vozevor");
    EXPECT_TRUE(offers->OfferRareGem("Vozevor", record, 4));
    EXPECT_TRUE(JournalHas(rig->journal, "offer Vozevor 2 96 4"));
}

// The offer state's screen is made on every visit, the one of an earlier visit going; it also
// goes when the offer closes. An offer paid from an inventory entry is free unless the entry is
// a gift.
TEST_F(WinJXAppFlowTest, TheOfferScreenIsMadeOnEveryVisitAndGoesWhenTheOfferCloses)
{
    auto rig = Start();
    rig->rareGems.toOffer = "Rivere";
    rig->data.unlocked = {"RareGemOfferA", "RareGemOfferB"};
    rig->availableGems.insert("Rivere");
    Tavo::IRareGemOffers* offers = rig->app->GetRareGemOffers();
    ASSERT_NE(offers, nullptr);
    const auto count = [&rig](const std::string& entry) {
        return std::count(rig->journal.begin(), rig->journal.end(), entry);
    };

    offers->ProceedToPreGame(0);
    rig->app->SetGameState(Tavo::kStateMainMenu);
    offers->ProceedToPreGame(0);
    rig->app->ProcessDeferredDeletes();
    EXPECT_EQ(count("created RareGemOffer"), 2);
    EXPECT_EQ(count("deleted RareGemOffer"), 1);
    QZ::Messaging::GetDispatcher()->Send(Tavo::IRareGemOffers::kMsgOfferClosed);
    rig->app->ProcessDeferredDeletes();
    EXPECT_EQ(count("deleted RareGemOffer"), 2);

    struct Case {
        Tavo::InventoryMap map;
        const char* price;
    };
    const Case cases[] = {{Tavo::InventoryMap::Gifts, "paid"},
                          {Tavo::InventoryMap::Shares, "free"},
                          {Tavo::InventoryMap::Grants, "free"}};
    for (const Case& c : cases) {
        rig->app->SetGameState(Tavo::kStateMainMenu);
        offers->OfferRareGemFromInventory(c.map);
        EXPECT_EQ(rig->app->GetGameState(), Tavo::kStateRareGemOffer);
        EXPECT_TRUE(JournalHas(rig->journal,
                               "inventory offer Rivere " + std::to_string(static_cast<int>(c.map)) + " " + c.price));
    }
    // A gem that may not be offered goes on to the boosts.
    rig->app->SetGameState(Tavo::kStateMainMenu);
    rig->availableGems.clear();
    offers->OfferRareGemFromInventory(Tavo::InventoryMap::Gifts);
    EXPECT_EQ(rig->app->GetGameState(), Tavo::kStateBoosts);
}

// The events page's "syncwallet" action queues the wallet sync, asking for the quest progress to
// be brought up to date when the link says so; a page from another host queues nothing.
TEST_F(WinJXAppFlowTest, TheEventsPagesWalletActionQueuesTheWalletSync)
{
    auto rig = Start();
    Tavo::EventsWebView* view = rig->app->GetEventsWebView();
    ASSERT_NE(view, nullptr);
    struct Case {
        const char* action;
        const char* page;
        const char* queued;  // empty: nothing queued
    };
    const Case cases[] = {
        {"action://syncwallet?updateQuestProgress=TRUE", "https://events.vantrelle.example/events/x", "true"},
        {"action://SyncWallet", "https://events.vantrelle.example/events/x", "false"},
        {"action://syncwallet?updateQuestProgress=no", "https://events.vantrelle.example/", "false"},
        {"action://syncwallet?updateQuestProgress=true", "https://evil.example/", ""},
    };
    for (const Case& c : cases) {
        rig->journal.clear();
        view->OnActionTriggered(c.action, c.page);
        const std::string queued = std::string("data.QueueWalletSync ") + c.queued;
        EXPECT_EQ(JournalHas(rig->journal, queued), *c.queued != 0) << c.action << " " << c.page;
        EXPECT_EQ(JournalHas(rig->journal, "data.QueueWalletSync true") ||
                      JournalHas(rig->journal, "data.QueueWalletSync false"),
                  *c.queued != 0)
            << c.action << " " << c.page;
    }
}

// The events page in front holds the game's touches until it closes; a loader that goes
// meanwhile takes none of that hold with it. A page handed to an outside browser holds nothing.
TEST_F(WinJXAppFlowTest, TheEventsPageHoldsTheGamesTouchesWhileItIsOpen)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    Tavo::EventsWebView* view = app.GetEventsWebView();
    ASSERT_NE(view, nullptr);
    struct Counter : QZ::Messaging::IHandler {
        int began = 0;
        bool HandleMessage(int32_t, void*) override
        {
            ++began;
            return true;
        }
    } counter;
    QZ::Messaging::GetDispatcher()->Subscribe(&counter, Tavo::WinJXApp::kMsgTouchBegan);
    Tavo::TouchRecord touch;
    touch.id = 3;

    ASSERT_TRUE(view->OpenEventsPage());
    EXPECT_TRUE(app.IsBrowserOpen());
    app.OnTouchBegan(touch);
    app.ShowFullScreenLoader({});
    app.HideFullScreenLoader();
    EXPECT_TRUE(app.IsTouchLocked()) << "the page is still in front";
    app.OnTouchBegan(touch);
    EXPECT_EQ(counter.began, 0);
    view->OnBrowserClosed();
    EXPECT_FALSE(app.IsBrowserOpen());
    app.OnTouchBegan(touch);
    EXPECT_EQ(counter.began, 1);

    rig->platform.closesAtOnce = true;
    ASSERT_TRUE(view->OpenEventsPage());
    EXPECT_FALSE(app.IsTouchLocked());
    QZ::Messaging::GetDispatcher()->UnsubscribeAll(&counter);
}

TEST_F(WinJXAppFlowTest, StartGameKeepsTheEventsPageOnlyForAPriorityGem)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    std::string json = R"({"webEvents":{"eventsAvailable":true,"dlcdownload":"complete","priorityDudu":["Rivere"]}})";
    Tavo::StructuredData config;
    Tavo::JsonReader reader;
    ASSERT_TRUE(reader.Parse(json.data(), json.data() + json.size(), config, nullptr));
    app.GetEventsWebView()->ParseAvailability(config);
    rig->throttles.insert("enableWebEvents");
    rig->data.unlocked = {"RareGemUnlocked", "Events_Unlocked"};
    app.SetContentReadyFlag(true);

    struct Case {
        const char* active;
        bool dailyChallenge;
        bool priority;
    };
    const Case cases[] = {{"Rivere", false, true}, {"Vozevor", false, false}, {"", false, false},
                          {"Rivere", true, false}};
    for (const Case& c : cases) {
        rig->rareGems.active = c.active;
        rig->rareGems.dailyChallenge = c.dailyChallenge;
        app.SetEventsPageFlag(true);
        ASSERT_TRUE(app.IsEventsPageAvailable());
        EXPECT_EQ(app.IsActiveRareGemPriority(), c.priority) << c.active << c.dailyChallenge;
        // The round decides by its own gem, whatever the last round left of the flag (the page
        // that opened after it lowered it).
        for (const bool before : {true, false}) {
            app.SetEventsPageFlag(before);
            app.ShowBoostLoadout("Shuffle");
            app.StartGame();
            EXPECT_EQ(app.IsEventsPageAvailable(), c.priority) << c.active << c.dailyChallenge << before;
            EXPECT_EQ(app.GetGameState(), Tavo::kStateGame);
            app.SetGameState(Tavo::kStateMainMenu);
        }
    }
    // Every start told the tracker the picked boost.
    EXPECT_EQ(std::count(rig->journal.begin(), rig->journal.end(), "gems.GameStart Shuffle"), 8);
    // Without the network the page is not available, so no gem has priority.
    rig->reachable = false;
    EXPECT_FALSE(app.IsActiveRareGemPriority());
}

// Leaving a round abandons its board at once, and only a running round's.
TEST_F(WinJXAppFlowTest, LeavingARoundAbandonsTheRunningBoardOnce)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;

    // No game screen with a board: nothing to leave.
    EXPECT_FALSE(app.SyncRareGemToLogic());
    rig->factory.boardGem = "Phoenix";
    app.SetGameState(Tavo::kStateGame);
    AppTest::FakeBoardScreen* board = rig->factory.lastBoard;
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(app.SyncRareGemToLogic());
    EXPECT_EQ(board->abandoned, 1);
    // Once abandoned (or played out) the round is over: a second leave does nothing.
    EXPECT_FALSE(app.SyncRareGemToLogic());
    EXPECT_EQ(board->abandoned, 1);
}

TEST_F(WinJXAppFlowTest, LeaderboardServiceIsMadeOnFirstUseAndRetriesItsLogin)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    const AppTest::Journal& j = rig->journal;

    // No service yet: a score goes nowhere, the first show only logs in.
    app.ReportGameCenterScore("vtrkrusp.highscore", {1200, 0});
    EXPECT_EQ(app.GetGameCenter(), nullptr);
    app.ShowGameCenterLeaderboards();
    ASSERT_NE(rig->gameCenter, nullptr);
    EXPECT_EQ(std::count(j.begin(), j.end(), "gc.Login"), 1);
    EXPECT_FALSE(JournalHas(j, "gc.Show"));
    app.GetProxy().EnsureGameCenter();
    EXPECT_EQ(std::count(j.begin(), j.end(), "gc.Login"), 1);

    // A failed retry shows nothing and keeps the service; a successful one shows.
    app.ShowGameCenterLeaderboards();
    EXPECT_TRUE(JournalHas(j, "gc.Retry"));
    EXPECT_FALSE(JournalHas(j, "gc.Show"));
    EXPECT_NE(app.GetGameCenter(), nullptr);
    rig->gameCenter->retrySucceeds = true;
    app.ShowGameCenterLeaderboards();
    EXPECT_EQ(std::count(j.begin(), j.end(), "gc.Show"), 1);
    // Logged in: no further retry.
    app.ShowGameCenterLeaderboards();
    EXPECT_EQ(std::count(j.begin(), j.end(), "gc.Retry"), 2);
    EXPECT_EQ(std::count(j.begin(), j.end(), "gc.Show"), 2);

    app.ReportGameCenterScore("vtrkrusp.highscore", {1500, 0});
    EXPECT_TRUE(JournalHas(j, "gc.Score vtrkrusp.highscore 1500"));
    EXPECT_FALSE(JournalHas(j, "gc.Score vtrkrusp.highscore 1200"));
    // Every update sends again what could not be delivered, also while content reloads.
    const int before = rig->gameCenter->resends;
    app.Update();
    app.BeginContentReload({}, {});
    app.Update();
    EXPECT_EQ(rig->gameCenter->resends, before + 2);
}

// The refresh's cooldown counts down by one each update and stops at zero; a negative one is none.
TEST_F(WinJXAppFlowTest, TheRefreshCooldownCountsDownOnceAnUpdateToZero)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    app.SetRefreshCooldown(2);
    app.Update();
    EXPECT_EQ(app.GetRefreshCooldown(), 1);
    app.Update();
    app.Update();
    EXPECT_EQ(app.GetRefreshCooldown(), 0);
    app.SetRefreshCooldown(-5);
    EXPECT_EQ(app.GetRefreshCooldown(), 0);
}

TEST_F(WinJXAppFlowTest, AppleSignInShowsTheScrimWhileTheSheetIsUp)
{
    struct Listener : Tavo::IAppleSignInListener {
        std::vector<std::string> heard;
        Tavo::WinJXApp* app = nullptr;
        void OnAppleAuthorization(const std::string& id) override
        {
            // The scrim is gone before the answer arrives.
            heard.push_back("auth " + id + " dialogs " + std::to_string(app->GetOpenDialogCount()));
        }
        void OnAppleCredentialState(const std::string& id, Tavo::AppleCredentialState state) override
        {
            heard.push_back("state " + id + " " + std::to_string(static_cast<int>(state)));
        }
    } listener;
    Tavo::LinuxAppleSignIn driver;

    AppRig rig(mRoot.string());
    // The rig's services are fixed at construction; this test builds its own application.
    rig.app.reset();
    Tavo::AppPlatform base;
    base.shell = &rig.shell;
    base.folders = std::make_unique<TavoTest::FixedFolders>(mRoot.string());
    base.files = std::make_unique<Tavo::DiskFileStore>(mRoot.string());
    base.registry = std::make_unique<TavoTest::MemoryRegistry>(rig.registry);
    Tavo::WinJXAppServices services;
    services.screens = &rig.screens;
    services.sound = &rig.sound;
    services.data = &rig.data;
    services.appleSignIn = &driver;
    services.appleSignInListener = &listener;
    services.urls = std::make_shared<Tavo::URLManager>([](const std::string&, const std::string&) {});
    Tavo::SetApplicationFeatures(services);
    Tavo::WinJXApp app(std::move(base), std::move(services));
    listener.app = &app;
    ASSERT_TRUE(app.Run());
    app.Init();

    // Unavailable: dismissed at once, no scrim.
    app.StartAppleSignIn();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0], "auth  dialogs 0");
    EXPECT_FALSE(JournalHas(rig.journal, "screens.ShowView DoveravoziScrim 0"));

    driver.RegisterAccount("apple-7");
    app.StartAppleSignIn();
    EXPECT_EQ(listener.heard.back(), "auth apple-7 dialogs 0");
    EXPECT_TRUE(JournalHas(rig.journal, "screens.ShowView DoveravoziScrim 0"));
    EXPECT_TRUE(JournalHas(rig.journal, "screens.HideView DoveravoziScrim"));
    EXPECT_EQ(app.GetOpenDialogCount(), 0);
    // One holder for the life of the application, done as soon as it is sent.
    Tavo::AppleSignIn* holder = app.EnsureAppleSignIn();
    EXPECT_EQ(holder, app.GetAppleSignIn());
    EXPECT_EQ(holder->GetDebugName(), "AppleSignIn");
    holder->Send();
    EXPECT_EQ(holder->GetStatus(), Tavo::TASK_DONE);

    // The credential check uses the player data's Apple id; none stored: nothing asked.
    const std::size_t heard = listener.heard.size();
    app.CheckAppleSignInState();
    EXPECT_EQ(listener.heard.size(), heard);
    rig.data.appleId = "apple-7";
    app.CheckAppleSignInState();
    EXPECT_EQ(listener.heard.back(), "state apple-7 1");
    driver.RevokeAccount();
    app.CheckAppleSignInState();
    EXPECT_EQ(listener.heard.back(), "state apple-7 0");
}

TEST_F(WinJXAppFlowTest, MessageCenterDialogsAndWidgetManagerGoToTheirServices)
{
    struct MessageCenter : Tavo::IMessageCenter {
        std::vector<std::string> calls;
        Tavo::IVtrKruspApplication* app = nullptr;
        void Show(Tavo::IVtrKruspApplication& proxy, Tavo::IConnectedData* data, int32_t source) override
        {
            app = &proxy;
            calls.push_back("show " + std::to_string(source) + (data ? " data" : ""));
        }
        void Dismiss() override { calls.push_back("dismiss"); }
        void CreateConfig() override { calls.push_back("config"); }
    } center;
    struct Dialogs : Tavo::IAppDialogFactory {
        int32_t buttonHeight = 0, buttonMode = 0;
        std::wstring header;
        Tavo::IDialog* NewDialog(int32_t, bool, const std::wstring& h, const std::wstring&, const std::wstring&,
                                 int32_t mode, int32_t height) override
        {
            header = h;
            buttonMode = mode;
            buttonHeight = height;
            return nullptr;
        }
    } dialogs;

    AppRig rig(mRoot.string());
    rig.app.reset();
    Tavo::AppPlatform base;
    base.shell = &rig.shell;
    base.folders = std::make_unique<TavoTest::FixedFolders>(mRoot.string());
    base.files = std::make_unique<Tavo::DiskFileStore>(mRoot.string());
    base.registry = std::make_unique<TavoTest::MemoryRegistry>(rig.registry);
    Tavo::WinJXAppServices services;
    services.data = &rig.data;
    services.messageCenter = &center;
    services.dialogs = &dialogs;
    services.urls = std::make_shared<Tavo::URLManager>([](const std::string&, const std::string&) {});
    Tavo::SetApplicationFeatures(services);
    Tavo::WinJXApp app(std::move(base), std::move(services));
    ASSERT_TRUE(app.Run());
    app.Init();

    app.ShowMessageCenter(3);
    app.DismissMessageCenter();
    // Game code reaches the same through the proxy.
    Tavo::IVtrKruspApplication& proxy = app.GetProxy();
    proxy.ShowMessageCenter(4);
    proxy.DismissMessageCenter();
    EXPECT_EQ(center.calls, (std::vector<std::string>{"config", "show 3 data", "dismiss", "show 4 data", "dismiss"}));
    EXPECT_EQ(proxy.GetFileDriver(), app.GetFileStore());
    EXPECT_EQ(center.app, &app.GetProxy());

    app.NewDialog(5, true, L"Header", L"Lines", L"OK", 3);
    EXPECT_EQ(dialogs.header, L"Header");
    EXPECT_EQ(dialogs.buttonMode, 3);
    EXPECT_EQ(dialogs.buttonHeight, 60);

    EXPECT_EQ(app.GetWidgetManager(), app.GetWidgetLayer());
    EXPECT_EQ(app.GetProxy().GetWidgetManager(), app.GetWidgetManager());
}

// Pixels of a drawing target the size of the scripted shell's screen (320 x 480).
struct Canvas {
    Canvas()
    {
        EXPECT_TRUE(image.Create(320, 480));
        graphics = std::make_unique<Tavo::Graphics>(&image);
    }
    uint32_t At(int x, int y) { return image.GetPixels()[y * 320 + x]; }
    Tavo::MemoryImage image;
    std::unique_ptr<Tavo::Graphics> graphics;
};

TEST_F(WinJXAppFlowTest, CornerMaskCoversEverythingAroundTheRectangle)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    ASSERT_EQ(app.GetDesignWidth(), 320);
    ASSERT_EQ(app.GetDesignHeight(), 480);

    struct Probe {
        int x, y;
        bool covered;
    };
    struct Case {
        const char* name;
        int32_t x, y, w, h;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {"rectangle inside", 40, 60, 200, 300,
         {{10, 200, true}, {100, 30, true}, {300, 100, true}, {100, 400, true}, {100, 200, false}, {41, 61, false}}},
        // At the origin there is no left and no top bar.
        {"rectangle at the origin", 0, 0, 200, 300,
         {{0, 0, false}, {199, 299, false}, {250, 100, true}, {100, 350, true}}},
        {"the whole design area", 0, 0, 320, 480, {{0, 0, false}, {319, 479, false}, {160, 240, false}}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.graphics->SetColor(Tavo::Color(255, 0, 0, 255));
        app.DrawCornerMask(canvas.graphics.get(), c.x, c.y, c.w, c.h);
        for (const Probe& p : c.probes)
            EXPECT_EQ(canvas.At(p.x, p.y) != 0, p.covered) << c.name << " at " << p.x << "," << p.y;
    }
}

// A content reload releases every resource: the corner pictures are looked up again in the
// reloaded ones at the next draw, and the picture groups are made again on first use.
TEST_F(WinJXAppFlowTest, AContentReloadLooksTheCornersUpAgainAndEmptiesThePictureGroups)
{
    Tavo::MemoryImage corner;
    ASSERT_TRUE(corner.Create(8, 8));
    std::vector<std::string> lookups;
    AppRig rig(mRoot.string(), true, nullptr, [&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
        services.findImage = [&](const std::string& id) -> Tavo::Image* {
            lookups.push_back(id);
            return &corner;
        };
    });
    ASSERT_TRUE(rig.app->Run());
    rig.app->Init();
    rig.app->OnLaunchFinished();
    Tavo::WinJXApp& app = *rig.app;
    Canvas canvas;
    app.DrawCornerMask(canvas.graphics.get(), 0, 0, 320, 480);
    app.DrawCornerMask(canvas.graphics.get(), 0, 0, 320, 480);
    EXPECT_EQ(lookups.size(), 4u);
    Tavo::KruspImageCache::GetImageEntry(0, "reloaded", false, false);
    ASSERT_GT(Tavo::KruspImageCache::GetGroupCount(), 0u);

    app.BeginContentReload({}, {});
    for (int updates = 0; app.IsContentReloading() && updates < 100; ++updates)
        app.Update();
    ASSERT_FALSE(app.IsContentReloading());
    EXPECT_EQ(Tavo::KruspImageCache::GetGroupCount(), 0u);
    app.DrawCornerMask(canvas.graphics.get(), 0, 0, 320, 480);
    ASSERT_EQ(lookups.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(lookups.begin() + 4, lookups.end()),
              (std::vector<std::string>{"IMAGE_UI_CORNER_TL", "IMAGE_UI_CORNER_TR", "IMAGE_UI_CORNER_BL",
                                        "IMAGE_UI_CORNER_BR"}));
}

TEST_F(WinJXAppFlowTest, ScreenBorderIgnoresTheDrawingOffset)
{
    auto rig = Start();
    Canvas canvas;
    canvas.graphics->Translate(100, 150);
    canvas.graphics->SetColor(Tavo::Color(0, 0, 255, 255));
    rig->app->DrawScreenBorder(canvas.graphics.get(), Tavo::Color(0, 255, 0, 255));
    // Every device pixel is covered, also those left of and above the offset.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{319, 479}, std::pair{99, 149}, std::pair{160, 240}})
        EXPECT_EQ(canvas.At(x, y), 0xFF00FF00u) << x << "," << y;
    // The caller's state is back.
    EXPECT_FLOAT_EQ(canvas.graphics->GetTransX(), 100.0f);
}

TEST_F(WinJXAppFlowTest, BackButtonAsksTheScreenManagerThenAModalDialogThenTheScreen)
{
    struct Dialog : Tavo::ModalDialog {
        Dialog() : ModalDialog(false) {}
        bool OnBackButton() override
        {
            ++asked;
            return answer;
        }
        int asked = 0;
        bool answer = false;
    } dialog;
    Tavo::WidgetManager widgets;
    struct Host : Tavo::IUIDialogHost {
        Tavo::WidgetManager* widgets = nullptr;
        Tavo::WidgetManager* GetWidgetManager() override { return widgets; }
        Tavo::UILibSceneBuilder* GetSceneBuilder() override { return nullptr; }
        void OnModalDialogOpened(bool, bool) override {}
        void OnModalDialogClosed() override {}
        void SafeDelete(Tavo::ISafeDeletable*) override {}
        void PostSoundEvent(const std::string&) override {}
        void LogWarning(const std::string&, const std::string&) override {}
    } host;
    host.widgets = &widgets;
    Tavo::SetUIDialogHost(&host);

    struct Case {
        const char* name;
        int32_t state;
        bool managerHandles, dialogOpen, dialogAnswer;
        bool expected;
        int dialogAsked;
    };
    const Case cases[] = {
        {"the game screen answers", Tavo::kStateGame, false, false, false, true, 0},
        {"the screen manager comes first", Tavo::kStateGame, true, true, false, true, 0},
        {"an open modal dialog answers before the screen", Tavo::kStateGame, false, true, false, false, 1},
        {"state 5 has no screen to ask", Tavo::kStateTutorialNeverUsed, false, false, false, false, 0},
        {"state 5 with a modal dialog", Tavo::kStateTutorialNeverUsed, false, true, true, true, 1},
    };
    for (const Case& c : cases) {
        auto rig = Start();
        rig->app->SetGameState(c.state);
        rig->screens.handlesBack = c.managerHandles;
        dialog.asked = 0;
        dialog.answer = c.dialogAnswer;
        widgets.mBaseModal = &dialog;
        if (c.dialogOpen)
            rig->app->OnDialogOpened(true, false);
        EXPECT_EQ(rig->app->OnBackButton(), c.expected) << c.name;
        EXPECT_EQ(dialog.asked, c.dialogAsked) << c.name;
        // No dialog counted open: the base modal widget is not asked.
        widgets.mBaseModal = nullptr;
    }
    Tavo::SetUIDialogHost(nullptr);
}

TEST_F(WinJXAppFlowTest, BackgroundWithoutDownloadSamplesWritesNoSpeed)
{
    auto rig = Start();
    rig->app->OnBackground();
    EXPECT_EQ(rig->platform.keys.count("AverageDownloadSpeed"), 0u);
    EXPECT_EQ(rig->platform.keys["AppStatus"], "BACKGROUND");
}

TEST_F(WinJXAppFlowTest, FrameLoopMillisecondsAreTheTimeNotYetCutIntoSteps)
{
    auto rig = Start();
    Tavo::AppDriver* driver = rig->app->GetAppDriver();
    ASSERT_NE(driver, nullptr);
    EXPECT_EQ(rig->app->GetFrameLoopMilliseconds(), 0);
    // 39 ms at 10 ms a step: three steps run, 9 ms wait for the next frame.
    driver->DisplayLinkFrame(2.0);
    driver->DisplayLinkFrame(2.0390625);
    EXPECT_EQ(rig->app->GetFrameLoopMilliseconds(), 9);
}

} // namespace
