#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "game/ads/controller/AdController.h"
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "TavoAppFramework/widgets/debug/CheatManager.h"
#endif
#include "game/ads/metrics/AdMetrics.h"
#include "game/ads/tracking/CustomTracking.h"
#include "TavoAppFramework/core/FormatString.h"
#include "app/application/parts/DesignResolution.h"
#include "app/application/parts/DeviceIdentity.h"
#include "app/application/parts/RevenueSdkValues.h"
#include "app/program/liveops/ProgramLeaderboards.h"
#include "game/data/CommonDataCache.h"
#include "game/data/LocaleProvider.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/features/liveops/targeting/ThrottleProvider.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/content/ContentDownloader.h"
#include "game/features/content/ResourceGroupTrackers.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"
#include "game/features/liveops/inhouseads/MarketingPlatform.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/screens/SpinBoardPurchaseScreens.h"
#include "game/features/store/CurrencyManager.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/gameend/GameEndServices.h"
#include "game/screens/menus/MainMenuServices.h"
#include "tests/game/ads/AdsFakes.h"
#include "tests/app/application/AppGameFakes.h"
#include "tests/support/DataFileSigning.h"
#include "tests/support/UsageAnswerScope.h"
#include "tools/assets/DefaultOfflineLeaderboard.h"

namespace {

using AppTest::AppRig;
using AppTest::JournalHas;
using AppTest::JournalIndex;

class WinJXAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = std::filesystem::temp_directory_path() / ("winjxapp_" + std::to_string(::getpid()));
        std::filesystem::create_directories(mRoot);
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    // Constructs, runs the framework start-up, Init and the launch.
    std::unique_ptr<AppRig> Start(bool withData = true)
    {
        auto rig = std::make_unique<AppRig>(mRoot.string(), withData);
        EXPECT_TRUE(rig->app->Run());
        rig->app->Init();
        rig->app->OnLaunchFinished();
        return rig;
    }

    std::filesystem::path mRoot;
};

// A partner properties file beside the program is read into the property tables at start-up,
// and its title and product name reach the application.
TEST_F(WinJXAppTest, ThePartnerPropertiesFileFillsThePropertyTablesAtStart)
{
    std::filesystem::create_directories(mRoot / "properties");
    std::ofstream(mRoot / "properties" / "partner.xml")
        << "<Properties><String id=\"Title\">Partner Krusp</String>"
           "<String id=\"ProdName\">PartnerProduct</String><Integer id=\"Seats\">12</Integer></Properties>";
    AppRig rig(mRoot.string());
    // The test build has no data-file signing key; what is shown here is the reading.
    rig.app->SetSkipDataFileSignatures(true);
    ASSERT_TRUE(rig.app->Run());
    EXPECT_EQ(rig.app->GetStringProperty("Title", L""), L"Partner Krusp");
    EXPECT_EQ(rig.app->GetIntProperty("Seats", 0), 12);
    EXPECT_EQ(rig.app->GetProductName(), "PartnerProduct");
}

// With a signature key built in, a partner file is read only when its companion beside it, in
// the program's data folder, holds its signature: an edited file keeps the defaults.
TEST_F(WinJXAppTest, APartnerPropertiesFileIsReadWhenItsCompanionBesideItSignsIt)
{
    const std::string partner = "<Properties><String id=\"Title\">Signed Krusp</String></Properties>";
    std::filesystem::create_directories(mRoot / "properties");
    std::ofstream(mRoot / "properties" / "partner.xml.sig") << Tavo::test::TestDataFileSignature(partner);
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "edited" : "as signed");
        std::ofstream(mRoot / "properties" / "partner.xml")
            << (edited ? "<Properties><String id=\"Title\">Other Krusp</String></Properties>" : partner);
        AppRig rig(mRoot.string());
        rig.app->SetSignatureKey(std::string(Tavo::test::kTestSignatureModulus),
                                 std::string(Tavo::test::kTestSignatureExponent), 0);
        ASSERT_TRUE(rig.app->Run());
        EXPECT_EQ(rig.app->GetStringProperty("Title", L""), edited ? L"" : L"Signed Krusp");
    }
}

// The application reports the device's pixel size and the design size it picked for it.
TEST_F(WinJXAppTest, TheDeviceResolutionAndItsDesignSizeAreTraced)
{
    std::vector<std::string> traced;
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    auto rig = std::make_unique<AppRig>(mRoot.string());
    Tavo::SetDebugTraceSink(nullptr);
    int32_t width = 0, height = 0;
    rig->shell.GetScreenPixelSize(width, height);
    const Tavo::DesignSize design = Tavo::GetDesignResolution(width);
    const std::string expected = "Device resolution " + std::to_string(width) + "x" + std::to_string(height) +
                                 " best fit " + std::to_string(design.width) + "x" + std::to_string(design.height) +
                                 "\n";
    EXPECT_EQ(std::count(traced.begin(), traced.end(), expected), 1);
    EXPECT_EQ(rig->app->GetScreenWidth(), design.width);
}

// Downloaded content is used first when its version file, in the not-backed-up content folder,
// names a version not below the client's (40 in the fake data).
TEST_F(WinJXAppTest, DownloadedContentComesFirstWhenItsVersionFileAllows)
{
    struct Case {
        const char* folder;
        const char* version;
        const char* started;
    };
    const Case cases[] = {
        {"No_Backup/content", "50\n", "resources.Start 2 main.rsb"},
        {"No_Backup/content", "39", "resources.Start 1 main.rsb"},
        {"content", "50", "resources.Start 1 main.rsb"},  // not where the content agent installs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.version);
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot / c.folder);
        std::ofstream(mRoot / c.folder / "zzversion") << c.version;
        auto rig = Start();
        EXPECT_NE(AppTest::JournalIndex(rig->journal, c.started), -1L);
    }
}

// The one weak renderer (its name in any case) turns the full effects off and thins every
// particle emitter; any other renderer keeps both.
TEST_F(WinJXAppTest, AWeakRendererTurnsTheFullEffectsOffAndThinsTheParticles)
{
    struct Case {
        const char* renderer;
        bool fullEffects;
        float density;
    };
    const Case cases[] = {
        {"PowerVR MBXLite with VGPLite", false, 0.1f},
        {"POWERVR MBXLITE WITH VGPLITE", false, 0.1f},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer);
        Tavo::PIEffect::DensityScale = 0.5f;
        AppRig rig(mRoot.string());
        rig.platform.renderer = c.renderer;
        ASSERT_TRUE(rig.app->Run());
        rig.app->Init();
        EXPECT_EQ(rig.app->GetProxy().IsCapableRenderer(), c.fullEffects);
        EXPECT_FLOAT_EQ(Tavo::PIEffect::DensityScale, c.density);
    }
    Tavo::PIEffect::DensityScale = 0.5f;
}

// Without readable UI data the scenes are empty, and the start-up still runs to its end.
TEST_F(WinJXAppTest, MissingUIDataLeavesTheStartUpGoingOn)
{
    AppRig rig(mRoot.string());
    rig.resources.uiData = false;
    ASSERT_TRUE(rig.app->Run());
    rig.app->Init();
    EXPECT_LT(JournalIndex(rig.journal, "resources.LoadUIData 320x480"), JournalIndex(rig.journal, "step OfflineLeaderboard"));
    EXPECT_NE(JournalIndex(rig.journal, "resources.LoadUIData 320x480"), -1L);
    EXPECT_TRUE(rig.app->IsInitialised());
}

// The application makes the framework's profile and save-game drivers over the process's file
// driver and starts them with itself: no profile factory is installed, so the profile list stays
// empty, and a save game lands under the Documents folder's folder of its profile.
TEST_F(WinJXAppTest, TheProfileAndSaveGameDriversStartWithTheApplicationOverItsFileDriver)
{
    {
        // Without a process file driver there are neither.
        AppRig bare(mRoot.string());
        EXPECT_EQ(bare.app->GetProfileDriver(), nullptr);
        EXPECT_EQ(bare.app->GetSaveGameDriver(), nullptr);
    }
    Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot((mRoot / "files").string()));
    ASSERT_TRUE(files.Init());
    struct ProcessFiles {
        explicit ProcessFiles(Tavo::IFileDriver* driver) { Tavo::SetFileDriver(driver); }
        ~ProcessFiles() { Tavo::SetFileDriver(nullptr); }
    } processFiles(&files);
    {
        AppRig rig(mRoot.string());
        ASSERT_TRUE(rig.app->Run());
        rig.app->Init();
        // What asks the service locator for the file driver gets the process's one, too.
        EXPECT_EQ(Tavo::SystemGofer().GetFileDriver(), &files);
        Tavo::IProfileDriver* profiles = rig.app->GetProfileDriver();
        Tavo::ISaveGameDriver* saves = rig.app->GetSaveGameDriver();
        ASSERT_NE(profiles, nullptr);
        ASSERT_NE(saves, nullptr);
        EXPECT_FALSE(rig.app->HasProfiles());
        EXPECT_EQ(profiles->GetProfileCount(), 0);
        EXPECT_EQ(profiles->GetFirstProfile(), nullptr);
        rig.app->Update();

        Tavo::ProfileRecord player;
        player.mId = 3;
        std::unique_ptr<Tavo::ISaveGameContext> context = saves->CreateContext(&player, "A");
        ASSERT_TRUE(saves->SaveGame(*context, "B", {1, 2, 3}));
        const std::filesystem::path saved = std::filesystem::path(files.GetDocumentsPath()) / "userdata/user3/A/B";
        EXPECT_EQ(std::filesystem::file_size(saved), 3u);
        std::unique_ptr<Tavo::ISaveGameContext> again = saves->CreateContext(&player, "A");
        ASSERT_TRUE(saves->LoadGame(*again, "B"));
        EXPECT_EQ(again->GetData(), (std::vector<uint8_t>{1, 2, 3}));
        // The index of profiles is never written while there is no factory.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(files.GetDocumentsPath()) / "userdata/users.dat"));
    }
}

TEST_F(WinJXAppTest, HeadlessStartRunsTheStepsInOrderAndReachesTheMenu)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    const AppTest::Journal& j = rig->journal;

    // Start-up steps in their order, each subsystem called inside its step.
    const char* const steps[] = {"step ServiceLocator", "step OfflineLeaderboard", "step EventsWebView",
                                 "step SecondaryId",    "platform.LoadSyntheticId", "step ConnectedData",
                                 "data.Init",           "step AppUpdateCheck",      "data.RecordClientVersionCode",
                                 "step Resources",      "resources.Start 1 main.rsb", "step Music",
                                 "sound.Init StreamingWave", "step PlayerSetup", "data.SetupForUser _DEFAULTUSER_",
                                 "step Engine",         "screens.InitAndRunFirstScene", "screens.ShowView Loading",
                                 "step Session",        "platform.IdleTimer on", "step FirstSync",
                                 "data.StartSequence INIT_SYNC_SEQ", "step AgeGate", "data.ResumeSequences"};
    long last = -1;
    for (const char* step : steps) {
        const long at = JournalIndex(j, step);
        ASSERT_GT(at, last) << step;
        last = at;
    }
    EXPECT_TRUE(app.IsInitialised());
    EXPECT_EQ(app.GetGameState(), Tavo::kStateLoading);
    EXPECT_EQ(app.GetSecondaryId(), "syn-1");
    EXPECT_EQ(rig->platform.keys["CurrentState"], "LOADING");
    EXPECT_EQ(rig->platform.keys["PrevState"], "None");
    // The default user has no id of its own to report.
    EXPECT_EQ(rig->platform.keys["PlayerId"], "");
    // The constructor's settings: the registry root, the design size of a 320-pixel-wide device.
    EXPECT_EQ(app.GetRegistryKey(), Tavo::WinJXApp::kRegistryRoot);
    EXPECT_EQ(app.GetDesignWidth(), 320);
    EXPECT_EQ(app.GetScreenSizeClass(), 1);
    bool explained = true;
    EXPECT_TRUE(app.RegistryReadBool("ATTExplainerAlreadyDisplayed", explained));
    EXPECT_FALSE(explained);

    // No revenue SDK: once loading is done the consent flow counts as done and the queued
    // message moves the first-time player to the tutorial, a returning one to the main menu.
    app.OnLoadingFinished();
    app.Update();
    EXPECT_EQ(app.GetGameState(), Tavo::kStateTutorialIn);
    EXPECT_TRUE(JournalHas(j, "screens.ShowView TutorialView"));
    app.SetTutorialSeen(true);
    app.ContinueStartupAfterConsent();
    EXPECT_EQ(app.GetGameState(), Tavo::kStateMainMenu);
    EXPECT_TRUE(JournalHas(j, "screens.ChangeScene MainMenu"));
    EXPECT_EQ(rig->platform.keys["CurrentState"], "MAINMENU");
    EXPECT_EQ(rig->platform.keys["PrevState"], "TUTORIAL_IN");
}

TEST_F(WinJXAppTest, StateChangesNameTheRareGemThePlayerHasOn)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    const auto eventsFor = [&](const std::string& key) {
        int count = 0;
        for (const auto& [k, v] : rig->platform.events)
            count += k == key ? 1 : 0;
        return count;
    };

    // Without a rare gem on, the gem key is written empty and no gem event is logged.
    rig->rareGems.active.clear();
    app.SetGameState(Tavo::kStateBoosts);
    EXPECT_EQ(rig->platform.keys.count("RareGemUsed"), 0u);
    EXPECT_EQ(rig->platform.keys["CurrentRareGem"], "");
    EXPECT_EQ(eventsFor("CurrentRareGem"), 0);

    // With one on, both keys carry it, each with its event.
    rig->rareGems.active = "Phoenix";
    app.SetGameState(Tavo::kStateGame);
    EXPECT_EQ(rig->platform.keys["RareGemUsed"], "Phoenix");
    EXPECT_EQ(rig->platform.keys["CurrentRareGem"], "Phoenix");
    EXPECT_EQ(eventsFor("RareGemUsed"), 1);
    EXPECT_EQ(eventsFor("CurrentRareGem"), 1);
    EXPECT_EQ(rig->platform.keys["CurrentState"], "GAME");
}

TEST_F(WinJXAppTest, StatesMakeAndDropTheirScreensAndWriteTheirNames)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    std::vector<int32_t> heard;
    struct Listener {
        std::vector<int32_t>* heard;
        void On(const Tavo::SceneState& s) { heard->push_back(s.gameState * 100 + s.previousState); }
    } listener{&heard};
    app.mStateChangeEvent.Add(Tavo::Delegate<const Tavo::SceneState&>(&listener, &Listener::On));

    app.SetGameState(Tavo::kStateReplayGame);
    EXPECT_EQ(rig->platform.keys["CurrentState"], "Unknown");
    EXPECT_TRUE(JournalHas(rig->journal, "created GameScreen 1"));
    EXPECT_TRUE(JournalHas(rig->journal, "resources.Load EXP_GAMECORE"));

    // The same state again closes popups and nothing else.
    const int popupsBefore = rig->screens.closeAllPopups;
    const std::size_t eventsBefore = rig->platform.events.size();
    app.SetGameState(Tavo::kStateReplayGame);
    EXPECT_EQ(rig->screens.closeAllPopups, popupsBefore + 1);
    EXPECT_EQ(rig->platform.events.size(), eventsBefore);
    EXPECT_EQ(heard.size(), 1u);

    // Entering the daily challenge sends message 60; the game screen is dropped first.
    struct Catcher : QZ::Messaging::IHandler {
        std::string text;
        bool HandleMessage(int32_t, void* payload) override
        {
            text = *static_cast<std::string*>(payload);
            return true;
        }
    } catcher;
    QZ::Messaging::GetDispatcher()->Subscribe(&catcher, Tavo::WinJXApp::kMsgSceneChanged);
    app.SetGameState(Tavo::kStateDailyChallenge);
    EXPECT_EQ(catcher.text, "DailyChallenge");
    EXPECT_EQ(rig->platform.keys["PrevState"], "Unknown");
    // The game screen left the state before the new screen came; it is deleted safely afterwards.
    EXPECT_NE(app.GetCurrentFrameworkScreen(), nullptr);
    EXPECT_FALSE(JournalHas(rig->journal, "deleted GameScreen 1"));
    app.ProcessDeferredDeletes();
    EXPECT_TRUE(JournalHas(rig->journal, "deleted GameScreen 1"));
    catcher.text.clear();
    // The round's boosts give back their game packages at the game over.
    struct PackageLog : Tavo::IBoostArtResources {
        std::string GetArtResolution() const override { return "2x"; }
        bool IsGroupFilePresent(const std::string&) const override { return true; }
        void LoadGroup(const std::string&) override {}
        void UnloadGroup(const std::string& group) override { unloaded.push_back(group); }
        void AddSpriteSheet(const std::string&) override {}
        void RemoveSpriteSheet(const std::string& plist) override { removed.push_back(plist); }
        std::vector<std::string> unloaded, removed;
    } packages;
    Tavo::BoostAssets::GetInstance().SetResources(&packages);
    Tavo::BoostManager::GetInstance().SetSlots({{"Scrambler", 1}, {"", -1}, {"Mystery", 2}});
    app.SetGameState(Tavo::kStateGameOver);
    Tavo::BoostManager::GetInstance().ClearSlots();
    Tavo::BoostAssets::GetInstance().SetResources(nullptr);
    EXPECT_EQ(packages.unloaded, (std::vector<std::string>{"COCOS_SCRAMBLER_GAME_2X", "COCOS_MYSTERY_GAME_2X"}));
    EXPECT_EQ(packages.removed, (std::vector<std::string>{"Scrambler_Game/2x.plist", "Mystery_Game/2x.plist"}));
    EXPECT_EQ(catcher.text, "");
    EXPECT_TRUE(JournalHas(rig->journal, "screens.PushScene GameEnd"));
    EXPECT_TRUE(JournalHas(rig->journal, "resources.Unload EXP_RAREGEM_MISC"));
    EXPECT_EQ(app.GetCurrentFrameworkScreen(), nullptr);
    EXPECT_EQ(heard.back(), Tavo::kStateGameOver * 100 + Tavo::kStateDailyChallenge);
    app.mStateChangeEvent.Clear();
}

TEST_F(WinJXAppTest, TwoBackgroundCallsLeaveTheSameStateAsOne)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    rig->data.downloadTotal = 900;
    rig->data.downloadCount = 3;
    app.SetMasterVolume(0.25);

    app.OnBackground();
    const auto afterOne = rig->registry.stores;
    const auto keysAfterOne = rig->platform.keys;
    app.OnBackground();
    EXPECT_EQ(rig->registry.stores.size(), afterOne.size());
    for (const auto& [store, values] : afterOne) {
        ASSERT_EQ(rig->registry.stores[store].size(), values.size()) << store;
        for (const auto& [name, value] : values) {
            Tavo::RegistryValue now;
            ASSERT_TRUE(rig->registry.stores[store].count(name)) << name;
            now = rig->registry.stores[store][name];
            EXPECT_TRUE(now.kind == value.kind && now.text == value.text && now.number == value.number &&
                        now.flag == value.flag && now.data == value.data)
                << name;
        }
    }
    EXPECT_EQ(rig->platform.keys, keysAfterOne);
    EXPECT_EQ(rig->platform.keys["AppStatus"], "BACKGROUND");
    EXPECT_EQ(rig->platform.keys["AverageDownloadSpeed"], "300");
    const long saves = std::count(rig->journal.begin(), rig->journal.end(), "data.SaveUserData 0");
    EXPECT_EQ(saves, 2);

    // The server-time refresh is queued once per return to the foreground.
    app.OnForeground();
    app.OnForeground();
    EXPECT_EQ(std::count(rig->journal.begin(), rig->journal.end(),
                         "data.AddTaskSequence GetCurrentServerTimeTask VXGetCurrentServerTimeTask"),
              1);
    EXPECT_EQ(rig->platform.keys["AppStatus"], "FOREGROUND");
}

// The date of birth is kept sealed by the platform, never in the clear; an earlier build's clear
// value is sealed at the next start and then removed. A platform that cannot seal keeps nothing
// new, and leaves an earlier clear value as it was rather than lose it.
TEST_F(WinJXAppTest, TheDateOfBirthIsKeptSealedAndAnEarlierBuildsClearOneIsSealedAtTheNextStart)
{
    const auto registryHolds = [](const TavoTest::MemoryRegistry::Shared& registry, const std::string& name,
                                  const std::string& text) {
        for (const auto& [id, store] : registry.stores)
            for (const auto& [valueName, value] : store) {
                std::string shown = valueName + "=" + std::to_string(value.number);
                for (char16_t unit : value.text)
                    shown += static_cast<char>(unit & 0xFF);
                if (valueName == name && shown.find(text) != std::string::npos)
                    return true;
            }
        return false;
    };
    for (const bool sealing : {true, false}) {
        SCOPED_TRACE(sealing ? "sealing" : "no sealing");
        TavoTest::MemoryRegistry::Shared kept;
        {
            auto earlier = Start();
            ASSERT_TRUE(earlier->app->RegistryWriteInt64("ZubSDK_UserDobInSeconds", 631152000));
            kept = earlier->registry;
        }
        AppRig next(mRoot.string());
        next.registry = kept;
        next.platform.sealing = sealing;
        ASSERT_TRUE(next.app->Run());
        next.app->Init();
        int64_t dob = 0;
        ASSERT_TRUE(next.app->ReadDateOfBirth(dob));
        EXPECT_EQ(dob, 631152000);
        EXPECT_EQ(registryHolds(next.registry, "ZubSDK_UserDobInSeconds", "631152000"), !sealing);
        EXPECT_EQ(registryHolds(next.registry, "ZubSDK_UserDobSealed", "sealed:"), sealing);
        EXPECT_FALSE(registryHolds(next.registry, "ZubSDK_UserDobSealed", "631152000"));
        EXPECT_EQ(next.app->WriteDateOfBirth(946684800), sealing);
        ASSERT_TRUE(next.app->ReadDateOfBirth(dob));
        EXPECT_EQ(dob, sealing ? 946684800 : 631152000);
        EXPECT_FALSE(registryHolds(next.registry, "ZubSDK_UserDobInSeconds", "946684800"));
        if (sealing) {
            // A stop between the sealed write and the clear value's removal left both: the sealed
            // one counts, and the clear one goes at the next read.
            ASSERT_TRUE(next.app->RegistryWriteInt64("ZubSDK_UserDobInSeconds", 631152000));
            ASSERT_TRUE(next.app->ReadDateOfBirth(dob));
            EXPECT_EQ(dob, 946684800);
            EXPECT_FALSE(registryHolds(next.registry, "ZubSDK_UserDobInSeconds", "631152000"));
        }
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot);
    }
}

TEST_F(WinJXAppTest, AccountDeletionErasesConsentAndBirthDateAndLaterWritesLand)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    app.SetTutorialSeen(true);
    ASSERT_TRUE(app.WriteDateOfBirth(631152000));
    ASSERT_TRUE(app.RegistryWriteBool("QZGDPROptedOut", true));
    ASSERT_TRUE(app.RegistryWriteBool("IsATTDenied", true));
    app.SetATTDenied(true);

    app.ResetRegistryAfterAccountDeletion();

    int64_t dob = 0;
    bool flag = true;
    EXPECT_FALSE(app.ReadDateOfBirth(dob));
    EXPECT_FALSE(app.RegistryReadBool("IsATTDenied", flag));
    ASSERT_TRUE(app.RegistryReadBool("QZGDPROptedOut", flag));
    EXPECT_FALSE(flag);
    ASSERT_TRUE(app.RegistryReadBool("SeenTutorial", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(app.IsTutorialPending());
    // The cache is not part of the reset; later writes still reach the store.
    EXPECT_TRUE(app.IsATTDenied());
    app.SetLastSeenVKQTimestamp(77);
    int64_t stamp = 0;
    ASSERT_TRUE(app.RegistryReadInt64("LastSeenVKQTimestamp", stamp));
    EXPECT_EQ(stamp, 77);
}

TEST_F(WinJXAppTest, UpdateCheckFollowsTheCommonDataFile)
{
    const std::string path = (mRoot / "cdata_sd.dat").string();
    auto writeVersion = [&](const char* version) {
        Tavo::StructuredData data;
        data.BeginObject();
        if (version)
            data.AddString("ProductVersion", version);
        data.EndObject();
        Tavo::Buffer buffer;
        data.WriteBinary(buffer);
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(buffer.GetDataPtr(), 1, buffer.GetDataLen(), file);
        std::fclose(file);
    };
    struct Case {
        const char* version;  // null: no member; "-": no file; "!": bytes that are not structured data
        bool updated;
    };
    // The scripted shell's running version is "5.2.1".
    const Case cases[] = {{"-", true}, {"5.2.1", false}, {"5.2.0", true}, {"", true}, {nullptr, true}, {"!", false}};
    for (const Case& c : cases) {
        std::filesystem::remove(path);
        if (c.version && std::string(c.version) == "!") {
            FILE* file = std::fopen(path.c_str(), "wb");
            std::fputs("not a data file", file);
            std::fclose(file);
        } else if (!c.version || std::string(c.version) != "-") {
            writeVersion(c.version);
        }
        AppRig rig(mRoot.string());
        rig.app->CheckIfAppUpdated();
        EXPECT_EQ(rig.app->IsAppUpdated(), c.updated) << (c.version ? c.version : "(none)");
    }
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
// A developer build has the cheat screen's registry while the application lives.
TEST_F(WinJXAppTest, DebugBuildsHaveTheCheatRegistryWhileTheApplicationLives)
{
    auto rig = std::make_unique<AppRig>(mRoot.string());
    EXPECT_NE(Tavo::CheatManager::GetInstance(), nullptr);
    rig.reset();
    EXPECT_EQ(Tavo::CheatManager::GetInstance(), nullptr);
}
#endif

// Every drawn frame updates the widgets of the current state's screen and of the dialogs over it
// once, with the part of a step the frame carries to the next.
TEST_F(WinJXAppTest, EachFrameUpdatesTheScreensAndTheDialogsWidgetsWithTheCarriedFraction)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    app.SetGameState(Tavo::kStateStats);
    ASSERT_TRUE(JournalHas(rig->journal, "created StatsScreen"));
    Tavo::AppDriver* driver = app.GetAppDriver();
    ASSERT_NE(driver, nullptr);
    driver->DisplayLinkFrame(3.0);
    rig->journal.clear();
    driver->DisplayLinkFrame(3.0259);  // two steps of 10 ms, 5 ms carried
    const auto count = [&](const std::string& line) {
        return std::count(rig->journal.begin(), rig->journal.end(), line);
    };
    EXPECT_EQ(count("StatsScreen.UpdateF 0.500000"), 1);
    EXPECT_EQ(count("screens.UpdateFrameF 0.500000"), 1);
}

// A press held when the window loses the focus is given up by every widget tree the game keeps:
// the current state's screen and the dialogs over it.
TEST_F(WinJXAppTest, ALostFocusCancelsThePressesOfTheScreenAndTheDialogs)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    app.SetGameState(Tavo::kStateStats);
    ASSERT_TRUE(JournalHas(rig->journal, "created StatsScreen"));
    app.OnLostFocus();
    EXPECT_TRUE(JournalHas(rig->journal, "StatsScreen.CancelTouches"));
    EXPECT_TRUE(JournalHas(rig->journal, "screens.CancelTouches"));
}

// The game's widget trees are the application's widget layer: the driver's draw of the layer draws
// the current screen; touches reach the screen through it; a typed key goes to the open dialogs
// while one is open and to the screen otherwise, never to both.
TEST_F(WinJXAppTest, TheScreenAndTheDialogsAreTheApplicationsWidgetLayer)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    Tavo::IWidgetLayer* layer = app.GetWidgetLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->DrawScreen()) << "no screen yet";
    app.SetGameState(Tavo::kStateStats);
    rig->journal.clear();
    EXPECT_TRUE(layer->DrawScreen());
    Tavo::TouchRecord touch;
    app.OnTouchBegan(touch);
    app.OnTouchEnded(touch);
    for (const bool dialog : {false, true}) {
        rig->screens.dialogOpen = dialog;
        layer->KeyDown(65);
        layer->KeyChar('a');
    }
    EXPECT_EQ(rig->journal, (AppTest::Journal{"StatsScreen.Draw", "StatsScreen.TouchBegan", "StatsScreen.TouchEnded",
                                              "StatsScreen.KeyDown 65", "StatsScreen.KeyChar 97", "screens.KeyDown 65",
                                              "screens.KeyChar 97"}));
}

// A popup coming over the screen takes the release of a press the screen holds: the screen gives
// the press up once, when the popup comes, not at every step it stays.
TEST_F(WinJXAppTest, APopupOverTheScreenCancelsItsPressOnce)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    app.SetGameState(Tavo::kStateStats);
    app.Update();
    const auto cancels = [&] {
        return std::count(rig->journal.begin(), rig->journal.end(), std::string("StatsScreen.CancelTouches"));
    };
    EXPECT_EQ(cancels(), 0);
    rig->screens.hasPopup = true;
    app.Update();
    app.Update();
    EXPECT_EQ(cancels(), 1);
    rig->screens.hasPopup = false;
    app.Update();
    EXPECT_EQ(cancels(), 1);
}

// A swipe or a pinch goes where its touches went: to the dialogs, and to the screen while no
// popup is over it.
TEST_F(WinJXAppTest, GesturesGoWhereTheirTouchesWent)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    app.SetGameState(Tavo::kStateStats);
    for (const bool popup : {false, true}) {
        SCOPED_TRACE(popup ? "under a popup" : "in front");
        rig->screens.hasPopup = popup;
        rig->journal.clear();
        app.OnSwipe(Tavo::kSwipeLeft, 10, 20);
        app.OnPinch(10, 20, 900, 1.5f);
        EXPECT_EQ(JournalHas(rig->journal, "StatsScreen.Swipe 2"), !popup);
        EXPECT_EQ(JournalHas(rig->journal, "StatsScreen.Pinch 900"), !popup);
        EXPECT_TRUE(JournalHas(rig->journal, "screens.Swipe 2"));
        EXPECT_TRUE(JournalHas(rig->journal, "screens.Pinch 900"));
    }
}

// The bundle's loads stream a step each frame; the round's groups are queued while the loadout
// shows, and the bundle's GPU resources follow the focus.
TEST_F(WinJXAppTest, TheResourcesStreamEachFrameAndFollowTheFocus)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    const int before = rig->resources.updates;
    app.Update();
    app.Update();
    EXPECT_EQ(rig->resources.updates, before + 2);
    app.SetGameState(Tavo::kStateBoosts);
    for (const char* group : {"EXP_GAMECORE", "EXP_GAMECOREGEMS", "GameAssets"})
        EXPECT_TRUE(JournalHas(rig->journal, std::string("resources.Prefetch ") + group)) << group;
    app.OnLostFocus();
    EXPECT_TRUE(JournalHas(rig->journal, "resources.FocusLost"));
    app.OnGotFocus();
    EXPECT_TRUE(JournalHas(rig->journal, "resources.FocusGained"));
}

TEST_F(WinJXAppTest, InputLifeCycleAndSoundCounters)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    AppTest::Journal& j = rig->journal;

    // Flame loop: the threshold is exclusive and a second start posts nothing.
    app.SetFlameLoopIntensity(0.00001f);
    app.SetFlameLoopIntensity(0.5f);
    app.SetFlameLoopIntensity(0.7f);
    EXPECT_EQ(std::count(j.begin(), j.end(), "sound.play_flameloop"), 1);
    EXPECT_FLOAT_EQ(rig->sound.parameters["flameloop_parameter"], 0.7f);
    app.OnLostFocus();
    EXPECT_EQ(std::count(j.begin(), j.end(), "sound.stop_flameloop"), 1);
    EXPECT_EQ(rig->platform.keys["AppStatus"], "LOSTFOCUS");
    app.OnGotFocus();
    EXPECT_EQ(std::count(j.begin(), j.end(), "sound.play_flameloop"), 2);

    // Voice pauses nest.
    app.PauseVoice();
    app.PauseVoice();
    app.ResumeVoice();
    EXPECT_EQ(std::count(j.begin(), j.end(), "sound.pause_vo"), 1);
    EXPECT_FALSE(JournalHas(j, "sound.resume_vo"));
    app.ResumeVoice();
    EXPECT_TRUE(JournalHas(j, "sound.resume_vo"));

    // Dialog count never goes below zero; the scrim follows the first modal dialog.
    app.OnDialogClosed();
    EXPECT_EQ(app.GetOpenDialogCount(), 0);
    EXPECT_FALSE(JournalHas(j, "screens.HideView DoveravoziScrim"));
    app.OnDialogOpened(true, true);
    EXPECT_TRUE(JournalHas(j, "screens.ShowView DoveravoziScrim 1"));
    app.OnDialogClosed();
    EXPECT_TRUE(JournalHas(j, "screens.HideView DoveravoziScrim"));

    // Touches: the lock drops begins and ends without a message; moves to the same pixel are ignored.
    struct Counter : QZ::Messaging::IHandler {
        int began = 0, ended = 0;
        bool HandleMessage(int32_t id, void*) override
        {
            (id == Tavo::WinJXApp::kMsgTouchBegan ? began : ended)++;
            return true;
        }
    } counter;
    QZ::Messaging::GetDispatcher()->Subscribe(&counter, Tavo::WinJXApp::kMsgTouchBegan);
    QZ::Messaging::GetDispatcher()->Subscribe(&counter, Tavo::WinJXApp::kMsgTouchEnded);
    Tavo::TouchRecord touch;
    touch.id = 5;
    app.OnTouchBegan(touch);
    app.OnTouchEnded(touch);
    app.ShowFullScreenLoader({});
    app.OnTouchBegan(touch);
    app.OnTouchEnded(touch);
    app.OnTouchesCancelled();
    EXPECT_EQ(counter.began, 1);
    EXPECT_EQ(counter.ended, 1);
    // A move reaches the engine's screens whatever is in front, the lock notwithstanding; one to
    // the pixel it came from does not.
    Tavo::TouchRecord moved = touch;
    moved.x = touch.previousX + 3;
    app.OnTouchMoved(moved);
    app.OnTouchMoved(touch);
    EXPECT_EQ(rig->screens.touchMoves, 1);
    app.HideFullScreenLoader();
    EXPECT_FALSE(app.IsTouchLocked());
    // Two shows put up two loaders: the first hide leaves one on the screen and the touches held,
    // the second releases them; a hide with nothing shown locks nothing.
    app.ShowFullScreenLoader({});
    app.ShowFullScreenLoader({});
    app.HideFullScreenLoader();
    EXPECT_TRUE(app.IsTouchLocked()) << "a loader is still up";
    app.OnTouchBegan(touch);
    EXPECT_EQ(counter.began, 1);
    app.HideFullScreenLoader();
    EXPECT_FALSE(app.IsTouchLocked());
    app.OnTouchBegan(touch);
    EXPECT_EQ(counter.began, 2);
    app.HideFullScreenLoader();
    EXPECT_FALSE(app.IsTouchLocked());

    // Keys: "." and letters are handled, "!" is not.
    EXPECT_TRUE(app.HandleKeyChar('.'));
    EXPECT_TRUE(app.HandleKeyChar('q'));
    EXPECT_FALSE(app.HandleKeyChar('!'));

    // Open-URL hand-over: a second link is refused while the first waits.
    EXPECT_TRUE(app.OnOpenURL(TavoURL("vk://gift?zgift=1")));
    EXPECT_FALSE(app.OnOpenURL(TavoURL("vk://gift?zgift=2")));
    EXPECT_EQ(rig->data.pendingUrl, "vk://gift?zgift=1");

    // Orientation and the memory warning key.
    EXPECT_TRUE(app.IsOrientationAllowed(2));
    EXPECT_FALSE(app.IsOrientationAllowed(3));
    app.OnLowMemory();
    EXPECT_EQ(rig->platform.keys["Memory_Warning"], std::to_string(app.GetLowMemoryCount()));
}

TEST_F(WinJXAppTest, ContentReloadHoldsUpdatesThenReturnsToTheMenu)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    int before = 0, after = 0;
    app.BeginContentReload([&] { ++before; }, [&] { ++after; });
    const int dataUpdates = rig->data.updates;
    int updates = 0;
    while (app.IsContentReloading() && updates < 100) {
        app.Update();
        ++updates;
    }
    // 21 with the loading picture, the reload, the hide, and the resource restarter's idle tick
    // that ends it.
    EXPECT_EQ(updates, 24);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // Only the update that finishes the sequence goes on to the rest of its work.
    EXPECT_EQ(rig->data.updates, dataUpdates + 1);
    EXPECT_EQ(app.GetGameState(), Tavo::kStateMainMenu);
    EXPECT_TRUE(JournalHas(rig->journal, "screens.ResetViews"));
    app.Update();
    EXPECT_EQ(rig->data.updates, dataUpdates + 2);
}

TEST_F(WinJXAppTest, UpdatePumpsTheNetworkTaskQueues)
{
    struct Step : Tavo::AsyncMainThreadTask {
        explicit Step(std::vector<std::string>& ran) : AsyncMainThreadTask("Step"), log(ran) {}
        void Execute() override { log.push_back(GetName()); }
        bool EndsQueue() const override { return true; }
        std::vector<std::string>& log;
    };
    auto rig = Start();
    Tavo::NetworkServiceManager::DestroyInstance();
    Tavo::AsyncTaskManager* async = Tavo::NetworkServiceManager::GetInstance().GetAsyncTaskManager();
    ASSERT_NE(async, nullptr);
    std::vector<std::string> ran;
    async->GetOrCreateQueue("q");
    ASSERT_EQ(async->AddTaskToQueue(std::make_unique<Step>(ran), "q"), nullptr);
    rig->app->Update();
    EXPECT_EQ(ran, std::vector<std::string>{"Step"});
    rig->app->Update();  // the ended queue goes
    EXPECT_EQ(async->GetQueueCount(), 0u);
    Tavo::NetworkServiceManager::DestroyInstance();
    rig->app->Update();  // without a network service nothing is pumped
}

TEST_F(WinJXAppTest, DailyChallengeButtonConfigurationAndServerSettings)
{
    struct Challenge : Tavo::IDailyChallenge {
        bool ready = false;
        int activations = 0, reselections = 0;
        std::string selection;
        std::map<std::string, std::string> config{{"a", "x"}, {"b", "default"}, {"c", "Default"}, {"default", "D"}};
        bool IsReady() const override { return ready; }
        bool NeedsRefresh() const override { return false; }
        void Activate() override { ++activations; }
        void SetSelection(const std::string& name) override { selection = name; }
        void SelectCurrentChallenge() override { ++reselections; }
        std::string GetProhibitedReason() const override { return prohibited; }
        std::string prohibited = "allowed";
        std::string GetConfigValue(const std::string& key) const override
        {
            auto it = config.find(key);
            return it == config.end() ? std::string() : it->second;
        }
        std::string id = "daily-1", gem;
        std::vector<std::string> boosts;
        std::string GetCurrentChallengeId() const override { return id; }
        std::string GetChallengeRareGem() const override { return gem; }
        std::vector<std::string> GetChallengeBoostNames() const override { return boosts; }
    } challenge;
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    AppTest::Journal& j = rig->journal;

    // Without a challenge the button does nothing and the configuration is empty.
    const int32_t before = app.GetGameState();
    app.ToggleDailyChallenge(0);
    EXPECT_EQ(app.GetGameState(), before);
    EXPECT_TRUE(rig->screens.popups.empty());
    EXPECT_EQ(app.GetDailyChallengeConfigValue("a"), "");
    rig->data.dailyChallenge = &challenge;
    rig->resources.groupFiles.insert("EXP_DAILYCHALLENGE_2X");  // the page's content is on disk

    // Not ready: the popup, whose dismissal goes back to the menu.
    app.SetGameState(Tavo::kStateBoosts);
    app.ToggleDailyChallenge(0);
    ASSERT_EQ(rig->screens.popups.size(), 1u);
    EXPECT_EQ(rig->screens.popups[0].title, "OOPS!");
    EXPECT_EQ(rig->screens.popups[0].positiveId, "DC_MISSING_DISMISS");
    rig->screens.popups[0].onButton("OTHER");
    EXPECT_EQ(app.GetGameState(), Tavo::kStateBoosts);
    rig->screens.popups[0].onButton("DC_MISSING_DISMISS");
    EXPECT_EQ(app.GetGameState(), Tavo::kStateMainMenu);

    // Ready: in from a game without the play sound, out with the slide sound; from the menu with it.
    challenge.ready = true;
    app.SetGameState(Tavo::kStateGame);
    app.ToggleDailyChallenge(0);
    EXPECT_EQ(app.GetGameState(), Tavo::kStateDailyChallenge);
    EXPECT_EQ(challenge.activations, 1);
    EXPECT_FALSE(JournalHas(j, "sound.Play_DC_PlayButton"));
    app.ToggleDailyChallenge(0);
    EXPECT_TRUE(JournalHas(j, "sound.Play_DC_Buttonslide"));
    EXPECT_EQ(app.GetGameState(), Tavo::kStateMainMenu);
    app.ToggleDailyChallenge(0);
    EXPECT_TRUE(JournalHas(j, "sound.Play_DC_PlayButton"));
    EXPECT_EQ(challenge.activations, 2);

    // A new challenge from inside the daily challenge: selected, activated, and the state entered
    // again with a new page in place of the open one.
    const auto made = std::count(j.begin(), j.end(), std::string("created DailyChallengeScreen"));
    app.EnterNewDailyChallenge();
    EXPECT_EQ(challenge.reselections, 1);
    EXPECT_EQ(challenge.activations, 3);
    EXPECT_EQ(app.GetGameState(), Tavo::kStateDailyChallenge);
    EXPECT_EQ(app.GetSceneState().previousState, Tavo::kStateDailyChallenge);
    EXPECT_EQ(std::count(j.begin(), j.end(), std::string("created DailyChallengeScreen")), made + 1);

    // Ready to open from the menu: the experience group of this screen's class on disk, a current
    // challenge, its rare gem allowed and every named boost's game art present.
    app.SetGameState(Tavo::kStateMainMenu);
    struct Readiness {
        bool groupFile;
        const char* id;
        const char* gem;
        std::vector<std::string> boosts;
        bool ready;
    };
    const Readiness readiness[] = {
        {false, "daily-1", "", {}, false},
        {true, "", "", {}, false},
        {true, "daily-1", "", {}, true},
        {true, "daily-1", "phoenix", {}, false},
        {true, "daily-1", "vozevor", {}, true},
        {true, "daily-1", "", {"", ""}, true},
        {true, "daily-1", "", {"", "Scramble"}, false},  // no art package for it in the test resources
    };
    rig->availableGems.insert("vozevor");
    for (const Readiness& r : readiness) {
        SCOPED_TRACE(std::string(r.id) + " " + r.gem + " " + std::to_string(r.boosts.size()));
        rig->resources.groupFiles.clear();
        if (r.groupFile)
            rig->resources.groupFiles.insert("EXP_DAILYCHALLENGE_2X");
        challenge.id = r.id;
        challenge.gem = r.gem;
        challenge.boosts = r.boosts;
        EXPECT_EQ(Tavo::IsDailyChallengeReady(app), r.ready);
    }
    // Content not there: the box of the content download's state (none runs here: incomplete).
    challenge.gem.clear();
    challenge.boosts.clear();
    rig->resources.groupFiles.clear();
    Tavo::OpenDailyChallengeFromMenu(app);
    ASSERT_FALSE(rig->screens.popups.empty());
    EXPECT_EQ(rig->screens.popups.back().title, "DOWNLOAD INCOMPLETE");
    EXPECT_EQ(app.GetGameState(), Tavo::kStateMainMenu);
    // No challenge runs now: the player is told that, online; offline the download's box as before.
    challenge.id.clear();
    Tavo::OpenDailyChallengeFromMenu(app);
    EXPECT_EQ(rig->screens.popups.back().title, "NO CHALLENGE TODAY");
    EXPECT_EQ(rig->screens.popups.back().message, "There is no Daily Challenge right now. Come back later for a new one!");
    EXPECT_EQ(app.GetGameState(), Tavo::kStateMainMenu);
    rig->reachable = false;
    Tavo::OpenDailyChallengeFromMenu(app);
    EXPECT_EQ(rig->screens.popups.back().title, "DOWNLOAD INCOMPLETE");
    rig->reachable = true;
    challenge.id = "daily-1";
    rig->resources.groupFiles.insert("EXP_DAILYCHALLENGE_2X");
    rig->resources.known.insert({"DAILYCHALLENGE_GLOBAL", "EXP_DAILYCHALLENGE_2X"});

    // The menu's button: while the server prohibits the daily challenge, also with an empty reason,
    // the update prompt and no state change; allowed, the challenge opens.
    EXPECT_TRUE(Tavo::IsDailyChallengeReady(app));
    for (const char* reason : {"update-required", ""}) {
        challenge.prohibited = reason;
        const size_t popupsBefore = rig->screens.popups.size();
        Tavo::OpenDailyChallengeFromMenu(app);
        ASSERT_EQ(rig->screens.popups.size(), popupsBefore + 1) << reason;
        EXPECT_EQ(rig->screens.popups.back().title, "UPDATE AVAILABLE!");
        EXPECT_EQ(rig->screens.popups.back().message,
                  "There are new and exciting Daily Challenges in the latest update. Go get it!");
        EXPECT_EQ(app.GetGameState(), Tavo::kStateMainMenu);
    }
    // A prohibited challenge sent no event; the opening of an allowed one sends event 3646.
    std::vector<std::pair<int, std::vector<std::pair<int, std::string>>>> events;
    GetFeatureServices().trackCustomEvent = [&events](int type, const std::vector<std::pair<int, std::string>>& slots) {
        events.emplace_back(type, slots);
    };
    challenge.prohibited = "allowed";
    Tavo::OpenDailyChallengeFromMenu(app);
    EXPECT_EQ(app.GetGameState(), Tavo::kStateDailyChallenge);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 3646);
    ASSERT_EQ(events[0].second.size(), 10u);
    EXPECT_EQ(events[0].second[0], (std::pair<int, std::string>{15, "DC_BUTTON"}));
    EXPECT_EQ(events[0].second[1], (std::pair<int, std::string>{15, "DC_OPENED"}));
    EXPECT_EQ(events[0].second[9], (std::pair<int, std::string>{15, ""}));
    // The page's groups were loaded on the way in, the global one first; they go when it closes.
    const auto global = std::find(j.begin(), j.end(), std::string("resources.Load DAILYCHALLENGE_GLOBAL"));
    ASSERT_NE(global, j.end());
    EXPECT_NE(std::find(global, j.end(), std::string("resources.Load EXP_DAILYCHALLENGE_2X")), j.end());
    app.UnloadDailyChallengeAssets();
    EXPECT_TRUE(JournalHas(j, "resources.Unload DAILYCHALLENGE_GLOBAL"));
    EXPECT_TRUE(JournalHas(j, "resources.Unload EXP_DAILYCHALLENGE_2X"));
    EXPECT_FALSE(JournalHas(j, "resources.Unload EXP_COMMON"));  // never loaded
    GetFeatureServices().trackCustomEvent = nullptr;
    challenge.ready = false;
    EXPECT_FALSE(Tavo::IsDailyChallengeReady(app));
    challenge.ready = true;

    // "default" stands for the value under "default"; other spellings are values of their own.
    const std::pair<const char*, const char*> values[] = {{"a", "x"}, {"b", "D"}, {"c", "Default"}, {"zz", ""}};
    for (const auto& [key, value] : values) {
        EXPECT_EQ(app.GetDailyChallengeConfigValue(key), value) << key;
    }
    // Small services of the player data's server settings and message center.
    EXPECT_FALSE(app.IsThrottleEnabled());
    rig->throttles.insert("enableWebEvents");
    EXPECT_FALSE(app.IsThrottleEnabled());
    rig->throttles.insert("enableSaveNCUserData");
    EXPECT_TRUE(app.IsThrottleEnabled());
    rig->unreadMessages = 4;
    EXPECT_EQ(app.GetUnreadMessageCount(), 4);

    app.SetDailyChallengeSelection("none");
    EXPECT_EQ(challenge.selection, "none");
    EXPECT_EQ(challenge.reselections, 2);
    EXPECT_EQ(app.GetDailyChallengeSelection(), "none");
}

TEST_F(WinJXAppTest, ProxyFlagsRoundTripThroughTheApplication)
{
    AppRig rig(mRoot.string());
    Tavo::IVtrKruspApplication& proxy = rig.app->GetProxy();
    EXPECT_EQ(rig.app->GetProxy().GetConnectedData(), nullptr);  // not before start-up
    EXPECT_EQ(proxy.GetMetricsManager(), nullptr);                // made by start-up's metrics step
    EXPECT_EQ(proxy.GetResStreamsManager(), nullptr);             // the test resources keep no packs
    struct Flag {
        const char* name;
        void (Tavo::IVtrKruspApplication::*set)(bool);
        bool (Tavo::IVtrKruspApplication::*get)();
    };
    const Flag flags[] = {{"in-game popup", &Tavo::IVtrKruspApplication::SetInGamePopupOpen,
                           &Tavo::IVtrKruspApplication::IsInGamePopupOpen},
                          {"detonator", &Tavo::IVtrKruspApplication::SetDetonatorTipSeen,
                           &Tavo::IVtrKruspApplication::IsDetonatorTipSeen},
                          {"scramble", &Tavo::IVtrKruspApplication::SetScrambleTipSeen,
                           &Tavo::IVtrKruspApplication::IsScrambleTipSeen},
                          {"tutorial", &Tavo::IVtrKruspApplication::SetTutorialSeen,
                           &Tavo::IVtrKruspApplication::IsTutorialSeen},
                          {"override", &Tavo::IVtrKruspApplication::SetRareGemOverride,
                           &Tavo::IVtrKruspApplication::IsRareGemOverride},
                          {"flag A", &Tavo::IVtrKruspApplication::SetGameFlagA,
                           &Tavo::IVtrKruspApplication::GetGameFlagA},
                          {"foreground", &Tavo::IVtrKruspApplication::SetForegroundFlag,
                           &Tavo::IVtrKruspApplication::GetForegroundFlag}};
    for (const Flag& f : flags) {
        for (bool value : {true, false}) {
            (proxy.*f.set)(value);
            EXPECT_EQ((proxy.*f.get)(), value) << f.name;
        }
    }
    proxy.SetTutorialSeen(false);
    EXPECT_TRUE(proxy.IsTutorialPending());
    proxy.IncrementZirorOvorTipCount();
    proxy.IncrementZirorOvorTipCount();
    EXPECT_EQ(proxy.GetZirorOvorTipCount(), 2);
    // The setters change memory only: nothing reached the registry.
    int32_t stored = 0;
    EXPECT_FALSE(rig.app->RegistryReadInt("TipZirorOvorCount", stored));
    EXPECT_FLOAT_EQ(proxy.GetUIScale(), 320.0f / 640.0f);
}

TEST_F(WinJXAppTest, ConsentHandOverEstimatesAndKeepsTheBirthDate)
{
    struct Sdk : Tavo::IRevenueSdk {
        int64_t dob = 0;
        bool handedOver = false;
        Tavo::ConsentInfo consent;
        std::map<int32_t, bool> set;
        int ageGates = 0;
        void Init() override {}
        void ShowAgeGate(std::function<void()>) override { ++ageGates; }
        bool IsAgeRestricted() const override { return true; }
        bool IsDobHandedOver() const override { return handedOver; }
        void SetDobHandedOver() override { handedOver = true; }
        int64_t GetDob() const override { return dob; }
        void SetDob(int64_t v) override { dob = v; }
        Tavo::ConsentInfo GetConsentInfo() const override { return consent; }
        void SetConsent(int32_t kind, bool value) override { set[kind] = value; }
        bool GetPrivacyFlag(int32_t kind) const override { return kind == 1; }
        std::function<void()> TakePendingCompletion() override { return {}; }
        std::string GetLocale() const override { return "de_DE"; }
    } sdk;
    sdk.consent.underAge = true;
    sdk.consent.thirdPartyTargetedAds = true;

    AppRig rig(mRoot.string(), true, &sdk);
    Tavo::WinJXApp& app = *rig.app;
    ASSERT_TRUE(app.Run());
    app.Init();
    EXPECT_EQ(sdk.ageGates, 1);
    app.SetAppClock(1700000000.0);  // 2023-11-14 22:13:20 UTC

    // No age known yet: no date is made up, and none is kept.
    QZ::Messaging::GetDispatcher()->Send(Tavo::WinJXApp::kMsgConsentFlowDone);
    EXPECT_EQ(sdk.dob, 0);
    int64_t stored = 0;
    EXPECT_FALSE(app.ReadDateOfBirth(stored));
    // The player gave an under-age birth month.
    sdk.consent.ageKnown = true;
    QZ::Messaging::GetDispatcher()->Send(Tavo::WinJXApp::kMsgConsentFlowDone);
    EXPECT_EQ(sdk.dob, Tavo::EstimateDateOfBirth(1700000000, true, true, false));
    EXPECT_NE(sdk.dob, 0);
    ASSERT_TRUE(app.ReadDateOfBirth(stored));
    EXPECT_EQ(stored, sdk.dob);
    EXPECT_TRUE(sdk.handedOver);
    EXPECT_TRUE(sdk.set[0]);   // usage sharing from privacy flag 1
    EXPECT_FALSE(sdk.set[1]);  // targeted ads from privacy flag 0
    EXPECT_TRUE(sdk.set[2]);
    EXPECT_EQ(app.GetGameState(), Tavo::kStateTutorialIn);

    // A stored date is used unchanged; message 133 starts the age gate only once.
    ASSERT_TRUE(app.WriteDateOfBirth(12345));
    QZ::Messaging::GetDispatcher()->Send(Tavo::WinJXApp::kMsgConsentFlowDone);
    EXPECT_EQ(sdk.dob, 12345);
    QZ::Messaging::GetDispatcher()->Send(Tavo::WinJXApp::kMsgServerChosen);
    QZ::Messaging::GetDispatcher()->Send(Tavo::WinJXApp::kMsgServerChosen);
    EXPECT_EQ(sdk.ageGates, 2);

    // An age-restricted player whose birth date was handed over sees "LOCKED"; silent shows nothing.
    const std::size_t popups = rig.screens.popups.size();
    EXPECT_TRUE(app.CheckAgeRestriction(true, true));
    EXPECT_EQ(rig.screens.popups.size(), popups);
    EXPECT_TRUE(app.CheckAgeRestriction(false, true));
    EXPECT_EQ(rig.screens.popups.back().title, "LOCKED");
}

} // namespace

namespace {

TEST_F(WinJXAppTest, TheMusicBusAndResourceFilesGoThroughTheirServices)
{
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    rig->journal.clear();
    app.SetMusicBusMuted(true);
    app.SetMusicBusMuted(false);
    EXPECT_EQ(rig->journal, (std::vector<std::string>{"sound.Mute_Music_Bus", "sound.Unmute_Music_Bus"}));

    // A 320-wide design asks for the name itself (wider than 1500 would add "_3X").
    rig->resources.files = {"sounds/WiseInit.bnk"};
    EXPECT_TRUE(app.ResourceFileExists("sounds/WiseInit.bnk"));
    EXPECT_FALSE(app.ResourceFileExists("sounds/Other.bnk"));
    EXPECT_EQ(rig->resources.asked.back(), "sounds/Other.bnk");
}

} // namespace

namespace {

// Plain bytes standing for a downloaded group file.
void WriteGroupFile(const std::filesystem::path& folder, const std::string& group)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (group + ".rsg")) << "rsg";
}

} // namespace

// The content trackers follow the player data's catalogue: a gem whose groups are all installed is
// ready (its configuration read from its downloaded resource), a catalogue from a server reply hands
// the downloadable gems and the finishers to the content downloader, the cached catalogue does not,
// and a group whose read never finished is deleted and reported.
// What asks the service locator for the player (a round's feature switches, the rare-gem
// inventory's pending grants) reads the application's own player data, not none.
TEST_F(WinJXAppTest, TheServiceLocatorServesTheApplicationsPlayerData)
{
    Tavo::PlayerDataCache player{nullptr};
    player.mThrottles["boosttapfeedback"] = true;
    AppRig rig(mRoot.string(), true, nullptr,
               [&player](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) { services.playerData = &player; });
    ASSERT_TRUE(rig.app->Run());
    rig.app->Init();
    EXPECT_EQ(Tavo::SystemGofer().GetPlayerDataCache(), &player);
    EXPECT_TRUE(Tavo::ThrottleProvider().IsEnabled("boosttapfeedback"));
    EXPECT_FALSE(Tavo::ThrottleProvider().IsEnabled("finisher"));
    Tavo::InventorySyncManager* inventory = Tavo::InventorySyncManager::GetInstance();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(&inventory->GetPlayerData(), &player);
}

TEST_F(WinJXAppTest, ContentTrackersFollowTheCatalogueAndTellTheDownloaderWhatThePlayerNeeds)
{
    Tavo::NetworkServiceManager::DestroyInstance();
    Tavo::NetworkServiceManager::GetInstance();
    Tavo::PlayerDataCache player{nullptr};
    const std::string menu = R"({"name":"g","rare_dudu":[{"id":"vozevor","cost":300,"weight":1},
        {"id":"jade","cost":250,"weight":2,"is_dynamic_gem":true},
        {"id":"ruby","cost":250,"weight":5,"is_dynamic_gem":true},
        {"id":"opal","cost":250,"weight":9,"is_dynamic_gem":true,"vaulted":true}]})";
    std::string text = menu;
    Tavo::StructuredData tree;
    Tavo::JsonReader reader;
    ASSERT_TRUE(reader.Parse(text.data(), text.data() + text.size(), tree, nullptr));
    ASSERT_TRUE(player.mRareGemMenus.AddMenuGroupFromServer(tree.GetRoot()));
    // A player whose data holds the server's switches: start-up checks at once (a new player's
    // first check waits for the configuration).
    player.mThrottles["finisher"] = true;
    AppRig rig(mRoot.string(), true, nullptr, [&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
        services.playerData = &player;
        services.downloadableFinishers = [] { return std::vector<Tavo::ContentItemDescriptor>{{"blaze", true, false, 1}}; };
    });
    Tavo::WinJXApp& app = *rig.app;
    ASSERT_TRUE(app.Run());
    const std::filesystem::path content = app.GetUserFolders()->GetAppSupportFolder() + "No_Backup/content/";
    // The screen-size class is known once the application has started: the art of every class.
    for (int32_t scale = 1; scale <= 3; ++scale) {
        const Tavo::ContentItemGroups groups = Tavo::MakeContentItemGroups("jade", scale);
        for (const std::string& group : {groups.global, groups.art, groups.commonArt, groups.harvest}) {
            WriteGroupFile(content, group);
            rig.resources.known.insert(group);
        }
    }
    const Tavo::ContentItemGroups jade = Tavo::MakeContentItemGroups("jade", 2);
    rig.resources.configurations[jade.configuration] = R"({"harvest":{"title":"Jade"}})";
    // Not the first start of this version, which would drop the global groups.
    app.RegistryWriteBool("IsNotV2FirstLaunch", true);
    app.Init();
    app.OnLaunchFinished();

    Tavo::RareGemResourceGroups* gems = app.GetRareGemGroups();
    Tavo::Content::KruspContentDownloaderLogic* downloader = app.GetContentDownloader();
    ASSERT_NE(gems, nullptr);
    ASSERT_NE(downloader, nullptr);
    // Start-up's check (the player data's load): the installed gem is ready, the others are not.
    ASSERT_NE(gems->GetGemGroupState("jade"), nullptr);
    EXPECT_EQ(gems->GetGemGroupState("jade")->gemId, "jade");
    EXPECT_EQ(gems->GetGemGroupState("jade")->title, "Jade");
    EXPECT_EQ(gems->GetGemGroupState("ruby"), nullptr);
    std::string marker = "unset";
    EXPECT_TRUE(app.RegistryReadString("PendingRSG", marker));
    EXPECT_EQ(marker, "");

    // The cached catalogue only checks; the server's names the gems to fetch (not the vaulted one,
    // nor a built-in gem), and the finishers' document names the finishers.
    // (Start-up hands the downloader nothing: the first check waits for the configuration.)
    using Groups = Tavo::Content::ContentGroups;
    EXPECT_EQ(downloader->GetGroupPriorities(), Groups{});
    app.RefreshRareGemGroups(false);
    app.RefreshFinisherGroups(false);
    EXPECT_EQ(downloader->GetGroupPriorities(), Groups{});
    app.RefreshRareGemGroups(true);
    app.RefreshFinisherGroups(true);
    EXPECT_EQ(downloader->GetGroupPriorities(), (Groups{{0, {"ruby", "jade"}}, {1, {"blaze"}}}));

    // A read that never finished (the process died reading the group): its downloaded file goes and
    // the crash report says so; the item waits for the group to be downloaded again.
    app.RegistryWriteString("PendingRSG", jade.global);
    app.RefreshRareGemGroups(false);
    EXPECT_FALSE(std::filesystem::exists(content / (jade.global + ".rsg")));
    EXPECT_EQ(rig.platform.keys["DeletingRSG"], jade.global);
    EXPECT_EQ(gems->GetGemGroupState("jade"), nullptr);
    Tavo::NetworkServiceManager::DestroyInstance();
}

namespace {

// The game's custom tracking as the tracking SDK would receive it.
class RecordingTracking : public Tavo::ITrackingBridge {
public:
    std::vector<std::map<std::string, std::string>> events;
    std::string getCorvaneId() override { return "cv-7"; }
    std::string getSellId() override { return {}; }
    bool isTrackingEnabled() override { return true; }
    void setTrackingEnabled(bool) override {}
    void logEvent(const std::string&, const std::map<std::string, std::string>& values) override
    {
        events.push_back(values);
    }
    void addCustomSessionValue(const std::string&, const std::string&) override {}
};

} // namespace

// A package that needs a restart is reported through the game's tracking, waits while the player is
// elsewhere, is offered as "NEW CONTENT READY!" when the main menu appears, and "LOAD" restarts the
// resources and installs it. This platform reports no mobile network, so its prompt is never due.
TEST_F(WinJXAppTest, ContentNeedingARestartIsReportedOfferedOnTheMainMenuAndInstalledByLoad)
{
    Tavo::NetworkServiceManager::DestroyInstance();
    Tavo::NetworkServiceManager::GetInstance();
    auto tracking = std::make_shared<RecordingTracking>();
    Tavo::SetTrackingBridge(tracking);
    Tavo::SetAgeGateDoneSource([] { return true; });
    auto rig = Start();
    Tavo::WinJXApp& app = *rig->app;
    Tavo::Content::KruspContentDownloaderLogic* downloader = app.GetContentDownloader();
    ASSERT_NE(downloader, nullptr);
    ASSERT_NE(app.GetGameState(), Tavo::kStateMainMenu);

    const std::filesystem::path work = mRoot / "work" / "resources";
    std::filesystem::create_directories(work);
    std::ofstream(work / "SHARED_GLOBAL.rsg.1") << "rsg";
    Tavo::Content::UpdatePackage package;
    package.mFolder = work.string() + "/";
    package.mFiles = {"SHARED_GLOBAL.rsg.1"};
    // (Without a content server the start-up check has failed and reported it already.)
    tracking->events.clear();
    downloader->GetAgent().mMajorUpdateEvent.Fire(package);
    ASSERT_EQ(tracking->events.size(), 1u);
    const std::map<std::string, std::string> expected = {
        {"eventType", "3683"},
        {"keyType01", "15"}, {"keyValue01", "cv-7"},
        {"keyType02", "15"}, {"keyValue02", Tavo::GetHardwareModel()},
        {"keyType03", "15"}, {"keyValue03", "1"},
        {"keyType04", "15"}, {"keyValue04", "complete"},
        {"keyType05", "15"}, {"keyValue05", std::to_string(app.GetAppDriver()->GetBuildNumber())},
        {"keyType06", "15"}, {"keyValue06", app.GetMetricsManager() ? app.GetMetricsManager()->GetDeviceId() : ""},
        {"keyType07", "15"}, {"keyValue07", "SUCCESS"},
        {"keyType08", "15"}, {"keyValue08", "SHARED_GLOBAL.rsg"}};
    EXPECT_EQ(tracking->events[0], expected);
    EXPECT_TRUE(downloader->IsRestartPending());

    // Elsewhere nothing is offered; the main menu offers it once it appears.
    rig->screens.popups.clear();
    app.Update();
    EXPECT_TRUE(rig->screens.popups.empty());
    app.SetGameState(Tavo::kStateMainMenu);
    app.Update();
    ASSERT_EQ(rig->screens.popups.size(), 1u);
    const Tavo::GenericPopupInfo popup = rig->screens.popups[0];
    EXPECT_EQ(popup.title, "NEW CONTENT READY!");
    EXPECT_EQ(popup.message, "Tap 'Load' to restart and apply.  Your game progress will be saved.");
    EXPECT_EQ(popup.positiveText, "LOAD");
    EXPECT_EQ(popup.positiveId, "LOAD");
    EXPECT_EQ(popup.negativeText, "");
    ASSERT_TRUE(popup.onButton);
    popup.onButton("");
    EXPECT_FALSE(app.IsContentReloading());
    popup.onButton("LOAD");
    EXPECT_TRUE(app.IsContentReloading());
    EXPECT_FALSE(downloader->IsRestartPending());
    for (int updates = 0; app.IsContentReloading() && updates < 100; ++updates)
        app.Update();
    EXPECT_FALSE(app.IsContentReloading());
    // Back on the main menu the player hears that the content is in place, once: the menu's
    // check takes the notice and shows it.
    EXPECT_EQ(rig->screens.popups.size(), 1u);
    ASSERT_TRUE(app.TakeContentInstalledNotice());
    app.ShowContentDownloadSuccess();
    ASSERT_EQ(rig->screens.popups.size(), 2u);
    EXPECT_EQ(rig->screens.popups[1].title, "Success!");
    EXPECT_EQ(rig->screens.popups[1].message, "Content updated successfully. You're ready to play!");
    EXPECT_EQ(rig->screens.popups[1].positiveText, "OK");
    EXPECT_FALSE(app.TakeContentInstalledNotice());
    app.Update();
    EXPECT_EQ(rig->screens.popups.size(), 2u);
    EXPECT_EQ(downloader->GetWaitingCount(), 0u);
    const std::filesystem::path content = app.GetUserFolders()->GetAppSupportFolder() + "No_Backup/content/";
    EXPECT_TRUE(std::filesystem::exists(content / "SHARED_GLOBAL.rsg"));
    // Installed with the restart, and reported again as such.
    ASSERT_EQ(tracking->events.size(), 2u);
    EXPECT_EQ(tracking->events[1].at("keyValue03"), "1");
    // No mobile network here: a reachable network is Wi-Fi, none is none.
    EXPECT_EQ(app.GetContentNetworkStatus(), 2);
    rig->reachable = false;
    EXPECT_EQ(app.GetContentNetworkStatus(), 0);

    rig.reset();
    Tavo::SetTrackingBridge(nullptr);
    Tavo::SetAgeGateDoneSource(nullptr);
    Tavo::NetworkServiceManager::DestroyInstance();
}

namespace {

// The in-house ads in the application: the service locator serves the application's one common
// data; the main menu names its placement and the ad request carries the keys of every targeting
// provider, the spin board's among them; the spin packs keep their ad's spin pending in that
// common data, and a pending reward whose ad ended is paid once when the main menu comes up.
TEST_F(WinJXAppTest, TheMainMenusInHouseAdCarriesEveryProvidersKeysAndAPendingAdRewardIsPaidOnce)
{
    // The player gave the usage-sharing consent: the in-house ad may carry the targeting.
    Tavo::test::UsageAnswerScope given;
    // The spin board starts over a network service.
    Tavo::NetworkServiceManager::DestroyInstance();
    Tavo::NetworkServiceManager::GetInstance();
    Tavo::PlayerDataCache player{nullptr};
    Tavo::CommonDataCache common(nullptr, {40, "40"});
    AppRig rig(mRoot.string(), true, nullptr, [&](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
        services.playerData = &player;
        services.commonData = &common;
        services.isFinisherSwitchOn = [] { return true; };
    });
    rig.rareGems.active = "vozevor";
    Tavo::WinJXApp& app = *rig.app;
    ASSERT_TRUE(app.Run());
    app.Init();
    app.OnLaunchFinished();
    EXPECT_EQ(Tavo::SystemGofer().GetCommonDataCache(), &common);

    MainMenuServices& menu = GetMainMenuServices();
    ASSERT_TRUE(menu.setInterstitialPlacement && menu.updateInterstitial && menu.interstitialState &&
                menu.awardPendingAdReward);
    // Another screen's placement named over the menu is that screen's to advance: the menu's
    // update asks for nothing.
    ASSERT_NE(Tavo::GetVexlinInterstitial(), nullptr);
    Tavo::GetVexlinInterstitial()->SetPlacement("DailyChallenge");
    menu.updateInterstitial();
    EXPECT_EQ(menu.interstitialState(), 0);
    menu.setInterstitialPlacement("MainMenu");
    EXPECT_EQ(Tavo::GetVexlinInterstitial()->GetPlacement(), "MainMenu");
    menu.updateInterstitial();
    EXPECT_NE(menu.interstitialState(), 0);  // asked for its ad
    const Tavo::AdvertTargetingParams& params = Tavo::GetInHouseAdSession().lastTargetingParams;
    // One key of each provider, in the order of the list (this rig has no store).
    for (const char* key : {"gamesSinceSessionStart", "DaysSinceInstall", "LstPrchDays", "BuildVersion", "Width",
                            "VtrKruspUserID", "daysSincePlayedDailyChallenges", "gamesPlayed", "UserLocation",
                            "HoursSinceLastVideoAd", "finisherSurfaced", "CoinBalance", "gameMode",
                            "canPurchasePremiumBoard", "showTargetAds", "MostRecentlyHarvestedRareGem"})
        EXPECT_EQ(params.count(key), 1u) << key;
    EXPECT_EQ(params.at("isFinisherEnabled"), "1");
    EXPECT_EQ(params.at("MostRecentlyHarvestedRareGem"), "vozevor");
    EXPECT_EQ(params.at("VtrKruspUserID"), "syn-1");  // the default user goes by the secondary id
    EXPECT_EQ(params.at("HoursSinceLastVideoAd"), "-1");

    // The spin packs' ad: its spin is pending for this user until the ad ends.
    Tavo::SpinPackServices& packs = Tavo::GetSpinPackServices();
    ASSERT_TRUE(packs.setPendingAdReward && packs.dropPendingAdReward && packs.setAdOfferPending);
    packs.setPendingAdReward();
    ASSERT_TRUE(common.mPendingAdReward);
    EXPECT_EQ(common.mPendingAdReward->mType, Tavo::kRewardDailySpin);
    packs.dropPendingAdReward();
    EXPECT_FALSE(common.mPendingAdReward);

    // An ad's result that reached a screen offering ads: the watch metric when the ad was of the
    // screen's placement.
    auto tracking = std::make_shared<RecordingTracking>();
    Tavo::SetTrackingBridge(tracking);
    Tavo::SetAgeGateDoneSource([] { return true; });
    ASSERT_TRUE(packs.adWatched && GetFeatureServices().adWatched);
    Tavo::AdWatchResult spin{false, "free_spin"}, coins{false, "free_coins"}, failedCoins{true, "free_coins"};
    packs.adWatched(&spin);
    EXPECT_EQ(tracking->events.size(), 1u);
    GetFeatureServices().adWatched(Tavo::kRewardDoubleCoins, &coins);
    GetFeatureServices().adWatched(Tavo::kRewardFreeCoin, &failedCoins);
    GetFeatureServices().adWatched(Tavo::kRewardFreeCoin, nullptr);
    EXPECT_EQ(tracking->events.size(), 1u);
    GetFeatureServices().adWatched(Tavo::kRewardFreeCoin, &coins);
    EXPECT_EQ(tracking->events.size(), 2u);
    Tavo::SetTrackingBridge(nullptr);
    Tavo::SetAgeGateDoneSource(nullptr);
    // The results screen's interstitial knows the application's open dialogs.
    ASSERT_TRUE(GetGameEndServices().openDialogCount);
    EXPECT_EQ(GetGameEndServices().openDialogCount(), app.GetOpenDialogCount());

    // Free coins whose ad ended before they were paid: paid once, on the main menu.
    const int64_t before = Tavo::CurrencyManager::GetInstance().GetBalance(0);
    common.mPendingAdReward = std::make_unique<Tavo::PendingAdReward>(
        Tavo::PendingAdReward{Tavo::kRewardFreeCoin, 300, player.GetCurrentUserId()});
    common.mAdFinishedPendingAdRewards = true;
    menu.awardPendingAdReward();
    menu.awardPendingAdReward();
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), before + 300);
    EXPECT_FALSE(common.mPendingAdReward);
    // A reward of another player waits for that player.
    common.mPendingAdReward = std::make_unique<Tavo::PendingAdReward>(Tavo::PendingAdReward{Tavo::kRewardFreeCoin, 300, "other"});
    menu.awardPendingAdReward();
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), before + 300);
    EXPECT_TRUE(common.mPendingAdReward);
    menu.setInterstitialPlacement("");
    rig.app.reset();
    Tavo::NetworkServiceManager::DestroyInstance();
}

// The application over a network service, a player data and a common data of the test's own,
// started to the main menu's live operations.
struct RigWithData {
    explicit RigWithData(const std::string& root)
        : rig(root, true, nullptr, [this](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
              services.playerData = &player;
              services.commonData = &common;
          })
    {
    }
    bool Start()
    {
        if (!rig.app->Run())
            return false;
        rig.app->Init();
        rig.app->OnLaunchFinished();
        return true;
    }
    bool network = (Tavo::NetworkServiceManager::DestroyInstance(), Tavo::NetworkServiceManager::GetInstance(), true);
    Tavo::PlayerDataCache player{nullptr};
    Tavo::CommonDataCache common{nullptr, {40, "40"}};
    AppRig rig;
};

// The results screen's double-coins offer in the application: the player's allowance and reward
// cap by class; without a ready ad the screen hears no at once; the reward pays the round's coins
// again, counts the ad, and the first ad of a period starts the period.
TEST_F(WinJXAppTest, TheDoubleCoinsOfferFollowsThePlayersAllowanceAndItsRewardCountsTheAd)
{
    RigWithData data(mRoot.string());
    Tavo::PlayerDataCache& player = data.player;
    AppRig& rig = data.rig;
    Tavo::WinJXApp& app = *rig.app;
    ASSERT_TRUE(data.Start());

    GameEndServices& end = GetGameEndServices();
    ASSERT_TRUE(end.doubleCoinsAdLimit && end.doubleCoinsRewardCap && end.doubleCoinsAdsWatched && end.showRewardedAd &&
                end.grantDoubleCoins && end.isRewardedAdAvailable);
    player.SetDoubleCoinsAdLimits(3, 500, 2, 100);
    EXPECT_EQ(end.doubleCoinsAdLimit(true), 3);
    EXPECT_EQ(end.doubleCoinsAdLimit(false), 2);
    EXPECT_EQ(end.doubleCoinsRewardCap(true), 500);
    EXPECT_EQ(end.doubleCoinsRewardCap(false), 100);
    EXPECT_FALSE(end.isRewardedAdAvailable(Tavo::kRewardDoubleCoins)) << "this rig has no ads";
    std::vector<bool> heard;
    end.showRewardedAd(Tavo::kRewardDoubleCoins, "DoubleCoins", [&heard](bool granted) { heard.push_back(granted); });
    EXPECT_EQ(heard, (std::vector<bool>{false}));

    const int64_t before = Tavo::CurrencyManager::GetInstance().GetBalance(0);
    player.mCounters.mDoubleCoinsAdWatchedStartTime = -5.0;
    end.grantDoubleCoins(40, false);
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), before + 40);
    EXPECT_EQ(end.doubleCoinsAdsWatched(false), 1);
    EXPECT_EQ(end.doubleCoinsAdsWatched(true), 0);
    EXPECT_EQ(player.mCounters.mDoubleCoinsAdWatchedStartTime, app.GetAppClock());
    player.mCounters.mDoubleCoinsAdWatchedStartTime = -5.0;
    end.grantDoubleCoins(40, false);
    EXPECT_EQ(end.doubleCoinsAdsWatched(false), 2);
    EXPECT_EQ(player.mCounters.mDoubleCoinsAdWatchedStartTime, -5.0) << "only the first ad starts the period";
    EXPECT_EQ(Tavo::CurrencyManager::GetInstance().GetBalance(0), before + 80);
    rig.app.reset();
    EXPECT_FALSE(end.grantDoubleCoins) << "the offer goes with the application";
    Tavo::NetworkServiceManager::DestroyInstance();
}

// The ad controller in the application: its funnel, ad action and app-key events reach the game's
// tracking, a German player confirms first, the music pauses while the ad plays and the loader
// holds the screen until the video starts, and the finished ad is counted (the watch metric's
// session count), its time kept in the common data.
TEST_F(WinJXAppTest, TheAdControllersEventsMusicLoaderAndCountsAreTheApplications)
{
    auto tracking = std::make_shared<RecordingTracking>();
    Tavo::SetTrackingBridge(tracking);
    Tavo::SetAgeGateDoneSource([] { return true; });
    RigWithData data(mRoot.string());
    Tavo::CommonDataCache& common = data.common;
    AppRig& rig = data.rig;
    ASSERT_TRUE(data.Start());

    // The platform's part of the host, as the program's ads layer gives it.
    Tavo::AdController& controller = Tavo::AdController::GetInstance();
    auto ads = std::make_shared<Tavo::test::RecordingAds>();
    std::vector<std::string> popups;
    Tavo::AdControllerHost& host = controller.Host();
    host.networkReachable = [] { return true; };
    host.throttle = [](const std::string&) { return true; };
    host.hardwareModel = [] { return std::string("Linux"); };
    host.sdkReady = [] { return true; };
    host.ads = [ads] { return ads; };
    host.showPopup = [&popups](const Tavo::AdPopup& popup) { popups.push_back(popup.message); };
    const std::string country = Tavo::LocaleProvider::GetInstance().GetCountry();
    Tavo::LocaleProvider::GetInstance().SetDeviceLocale("DE");
    const auto events = [&tracking](const std::string& id) {
        std::vector<std::map<std::string, std::string>> found;
        for (const auto& event : tracking->events)
            if (event.count("eventType") && event.at("eventType") == id)
                found.push_back(event);
        return found;
    };
    tracking->events.clear();

    controller.ReportAdAppKey(true);
    ASSERT_EQ(events("4201").size(), 1u);
    EXPECT_EQ(events("4201")[0].at("keyValue01"), "NON-COPPA Appkey");
    ads->loaded.insert(std::string(Tavo::kAdTypeRewarded) + "/" + Tavo::RewardPlacement(Tavo::kRewardFreeCoin));
    std::vector<bool> granted;
    controller.RequestRewardedAd(Tavo::kRewardFreeCoin, "FreeCoins", [&granted](bool ok, int) { granted.push_back(ok); });
    // In Germany the player is asked first; nothing plays yet.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0], "Video ansehen, um eine Belohnung zu verdienen?");
    EXPECT_EQ(rig.sound.musicPauses, 0);
    EXPECT_FALSE(events("4200").empty()) << "the funnel started";
    rig.journal.clear();
    controller.OnWatchConfirmationButton("YES");
    EXPECT_EQ(rig.sound.musicPauses, 1);
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "screens.ShowLoader"), 1);
    controller.OnVideoStarted();
    // The controller hides its loader twice as the video starts: the application's one loader
    // goes once, and the touches are free again.
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "screens.HideLoader"), 1);
    EXPECT_FALSE(rig.app->IsTouchLocked());
    // Shown twice before one hide (a close before the video, say): the application's loader is
    // shown once and goes with the controller's last hide, and no touch stays held.
    rig.journal.clear();
    host.showFullScreenLoader();
    host.showNetworkLoader();
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "screens.ShowLoader"), 1);
    host.hideNetworkLoader();
    EXPECT_TRUE(rig.app->IsTouchLocked()) << "one of the controller's loaders is still up";
    host.hideFullScreenLoader();
    host.hideFullScreenLoader();
    EXPECT_EQ(std::count(rig.journal.begin(), rig.journal.end(), "screens.HideLoader"), 1);
    EXPECT_FALSE(rig.app->IsTouchLocked());
    std::vector<std::string> actions;
    for (const auto& event : events("3730"))
        actions.push_back(event.at("keyValue05"));
    EXPECT_EQ(actions, (std::vector<std::string>{"Button Clicked", "Video Started"}));
    EXPECT_EQ(events("3730")[0].at("keyValue01"), "FreeCoins");
    const std::size_t funnelSteps = events("4200").size();

    controller.FinishRewardedAd(true, 10);
    EXPECT_EQ(granted, (std::vector<bool>{true}));
    EXPECT_GE(rig.sound.musicResumes, 1);
    EXPECT_GT(events("4200").size(), funnelSteps) << "the reward's step";
    EXPECT_NE(common.mLastVideoAdTime, -1);
    EXPECT_EQ(common.GetHoursSinceLastVideoAd(common.mLastVideoAdTime), 0);
    // The finished ad is the type's first of the session, whichever screen then hears of it.
    Tavo::AdWatchResult coins{false, "free_coins"};
    GetFeatureServices().adWatched(Tavo::kRewardFreeCoin, &coins);
    ASSERT_EQ(events("4127").size(), 1u);
    EXPECT_EQ(events("4127")[0].at("keyValue04"), "1");

    Tavo::LocaleProvider::GetInstance().SetDeviceLocale(country);
    rig.app.reset();
    EXPECT_FALSE(controller.Host().countWatchedAd) << "the hooks go with the application";
    EXPECT_FALSE(controller.Host().pauseMusic);
    controller.Reset();
    controller.SetHost({});
    Tavo::SetTrackingBridge(nullptr);
    Tavo::SetAgeGateDoneSource(nullptr);
    Tavo::NetworkServiceManager::DestroyInstance();
}

// The server clock has one owner, the application's clock: a server's time set on it is the time
// every feature reads (the locator's current time, the spin board's boards, the leaderboards'
// periods and remaining-time texts), not the device's; the update steps then move it on.
TEST_F(WinJXAppTest, TheServersTimeOnTheApplicationsClockIsTheTimeEveryFeatureReads)
{
    RigWithData rig(mRoot.string());
    ASSERT_TRUE(rig.Start());
    Tavo::WinJXApp& app = *rig.rig.app;
    const double server = 1700000000.0 + 3 * 86400.0;  // days away from the device's clock
    app.SetAppClock(server);
    EXPECT_EQ(Tavo::SystemGofer().GetCurrentTime(), static_cast<int64_t>(server));
    EXPECT_EQ(Tavo::UIFormat::Now(), server);
    ASSERT_TRUE(Tavo::GetLeaderboardServices().now);
    EXPECT_EQ(Tavo::GetLeaderboardServices().now(), static_cast<int64_t>(server));
    Tavo::SpinBoardController* spinBoard = Tavo::SpinBoardController::GetInstance();
    ASSERT_NE(spinBoard, nullptr);
    EXPECT_EQ(spinBoard->Now(), server);
    app.Update();
    EXPECT_GE(app.GetAppClock(), server);
    EXPECT_LT(app.GetAppClock(), server + 1.0);
    rig.rig.app.reset();
    Tavo::NetworkServiceManager::DestroyInstance();
}

}  // namespace

namespace {

// A player whose data could not be loaded, and the weekly step of a player without a social
// login: the records come down to the player's own and the social login's placeholder, with the
// offline bots of last week's score while the game server cannot be reached, and none beside them
// while it can.
TEST(WinJXAppOfflineOpponentsTest, TheOfflineOpponentsReplaceThePlayersOtherRecords)
{
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("winjxapp_offline_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    {
        AppTest::AppRig rig(root.string(), true, nullptr, [](Tavo::AppPlatform&, Tavo::WinJXAppServices& services) {
            services.readOfflineLeaderboard = [](std::string& text) {
                text = Tavo::DefaultAssets::WriteOfflineLeaderboardXml(
                    {{"BotA", "Bot A", 900, 900}, {"BotB", "Bot B", 700, 700}, {"", "Nobody", 5, 5}}, {});
                return true;
            };
        });
        ASSERT_TRUE(rig.app->Run());
        rig.app->Init();
        struct Case {
            bool reachable;
            std::vector<std::string> ids;
        };
        const Case cases[] = {{false, {"_DEFAULTUSER_", "FBLOGIN", "bota", "botb"}},
                              {true, {"_DEFAULTUSER_", "FBLOGIN"}}};
        for (const Case& c : cases) {
            rig.reachable = c.reachable;
            Tavo::PlayerDataCache player{nullptr};
            player.mRecords.clear();
            player.mRecords.emplace_back("a-friend");
            Tavo::PlayerRecord& own = player.mRecords.emplace_back(player.GetCurrentUserId());
            own.mName = "Velinor";
            own.mHighScoreLastWeek = 1200;
            player.mRecords.emplace_back("FBLOGIN");
            player.mRecords.emplace_back("bota").mName = "last week's";
            Tavo::PlaceAmongOfflineOpponents(*rig.app, player);
            std::vector<std::string> ids;
            for (const Tavo::PlayerRecord& record : player.mRecords)
                ids.push_back(record.mId);
            ASSERT_EQ(ids, c.ids) << c.reachable;
            EXPECT_EQ(player.mRecords[0].mName, "Velinor");
            if (c.reachable)
                continue;
            EXPECT_EQ(player.mRecords[2].mName, "Bot A");
            EXPECT_EQ(player.mRecords[2].mHighScore, 900);
            EXPECT_EQ(player.mRecords[2].mUnlockScore, 900);
            EXPECT_EQ(player.mRecords[3].mName, "Bot B");
            EXPECT_EQ(player.mRecords[3].mHighScore, 700);
        }
    }
    std::filesystem::remove_all(root);
}

} // namespace
