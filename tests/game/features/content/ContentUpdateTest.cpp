#include <gtest/gtest.h>

#include <cstdlib>

#include <memory>

#include <mutex>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>
#include <map>
#include <set>

#include <thread>

#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/widgets/ResourceManagerRestarter.h"
#include "game/features/content/ContentSystem.h"
#include "game/features/content/download/BackgroundTaskQueueLogic.h"
#include "game/features/content/download/ContentFileUtils.h"
#include "game/net/AsyncTaskManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "platform/linux/net/CurlHttpDriver.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;
using Tavo::Content::ContentSystemSettings;
using Tavo::Content::CreateContentSystem;
using Tavo::Content::KruspContentDownloaderLogic;
namespace ContentCheckState = Tavo::Content::ContentCheckState;

class MemoryRegistry : public RegistryAccess {
public:
    std::map<std::string, std::string> values;
    std::string GetString(const std::string& key) override { return values.count(key) ? values[key] : std::string(); }
    void SetString(const std::string& key, const std::string& value) override { values[key] = value; }
};

class RecordingRestartHost : public Tavo::ResourceRestartHost {
public:
    int reloads = 0;
    void ShowLoadingScreen(const std::string&) override {}
    void HideLoadingScreen() override {}
    void ReloadResources() override { ++reloads; }
};

std::string ContentTestRead(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The content system of one run of the program against the local game server.
class ContentUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = ::testing::TempDir() + "/content-update-" + std::to_string(::getpid()) + "/";
        fs::remove_all(root);
        Tavo::NetworkServiceManager::SetResumableCacheFolder(root + "resumable/");
        Tavo::NetworkServiceManager::SetDownloadTargetFolders({root});
        server = std::make_unique<TavoServer::LocalGameServer>(root + "server");
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        // The server's content for these runs, in place of the groups the build packed: a rare gem
        // in two art scales and a shared group. The downloader checks, installs and reports files
        // whatever they hold.
        const fs::path files = fs::path(server->Game().GetFolder()) / "content" / "files";
        fs::create_directories(files / "dudu" / "zuvevadod");
        for (const char* name : {"ZUVEVADOD_GLOBAL", "ZUVEVADOD_COMMON_ART", "ZUVEVADOD_2X", "ZUVEVADOD_3X",
                                 "ZUVEVADOD_HARVEST_2X"})
            std::ofstream(files / "dudu" / "zuvevadod" / (std::string(name) + ".rsg.dat"), std::ios::binary)
                << "the group " << name << "\n";
        fs::create_directories(files / "global_ui");
        std::ofstream(files / "global_ui" / "GLOBAL_UI_2X.rsg.dat", std::ios::binary) << "the shared group\n";
        driver = std::make_unique<Tavo::CurlHttpDriver>(nullptr);
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(driver.get());
        urls = std::make_shared<Tavo::URLManager>(nullptr);
        urls->SetLoopbackEnvironment(server->Server().GetPort());
        registry = std::make_shared<MemoryRegistry>();
    }
    void TearDown() override
    {
        downloader.reset();
        Tavo::NetworkServiceManager::DestroyInstance();
        Tavo::NetworkServiceManager::SetDefaultHttpDriver(nullptr);
        Tavo::NetworkServiceManager::SetResumableCacheFolder("");
        Tavo::NetworkServiceManager::SetDownloadTargetFolders({});
        driver.reset();
        if (server)
            server->Stop();
        server.reset();
        fs::remove_all(root);
    }

    // A fresh content system, as after a start of the program.
    void Launch(bool priorityBatches = false)
    {
        LaunchWith(priorityBatches, [](ContentSystemSettings&) {});
    }
    // The same, with settings changed by the test.
    void LaunchWith(bool priorityBatches, const std::function<void(ContentSystemSettings&)>& change)
    {
        downloader.reset();
        states.clear();
        failures.clear();
        files = std::make_shared<Tavo::FileUtilsTavo>(root + "content", root + "download", root + "docs",
                                                      root + "bundle");
        ContentSystemSettings settings;
        settings.server.urls = urls;
        settings.server.clientVersionCode = [] { return 17; };
        settings.launchSeconds = 1700000000;
        settings.now = [] { return int64_t{1700000123}; };
        settings.registry = registry;
        settings.agent.setState = [this](int32_t state) { states.push_back(state); };
        settings.agent.getState = [this] { return states.empty() ? -1 : states.back(); };
        settings.agent.isPriorityDownloadEnabled = [priorityBatches] { return priorityBatches; };
        settings.agent.readFlag = [this](const std::string& name) { return flags[name]; };
        settings.agent.writeFlag = [this](const std::string& name, bool value) { flags[name] = value; };
        settings.agent.networkStatus = [this] { return networkStatus; };
        settings.agent.gameState = [this] { return gameState; };
        settings.agent.fetchConfiguration = [this] { ++configFetches; };
        settings.agent.allowMobileDownloads = [this] { ++mobileAllowed; };
        settings.agent.resetDownloadSpeed = [this] { ++speedResets; };
        settings.agent.downloadSpeedSample = [this](uint32_t received, uint32_t expected) {
            speedSamples.emplace_back(received, expected);
        };
        settings.agent.setCurrentDownloadFile = [this](const std::string& path) { currentFiles.push_back(path); };
        settings.agent.tutorialGems = [this] { return tutorialGems; };
        settings.agent.eventPriorityGems = [this] { return eventGems; };
        settings.agent.companionGroup = [this](const std::string& gem) {
            return companions.count(gem) ? companions[gem] : std::string();
        };
        settings.agent.postSound = [this](const std::string& event) { sounds.push_back(event); };
        settings.agent.showMobilePrompt = [this](std::function<void(const std::string&)> answer) {
            ++prompts;
            promptAnswer = std::move(answer);
        };
        settings.downloader.recordInstalled = [this](const Tavo::Content::UpdatePackage& package) {
            std::vector<std::string> names(package.mFiles.begin(), package.mFiles.end());
            std::sort(names.begin(), names.end());
            installed.push_back(names);
        };
        settings.downloader.trackEvent = [this](int32_t id, const std::vector<std::pair<int32_t, std::string>>& slots) {
            if (id == KruspContentDownloaderLogic::kContentTelemetryEvent && slots.size() == 8)
                tracked.push_back(slots[7].second + " " + slots[3].second);
        };
        settings.downloader.setState = settings.agent.setState;
        settings.downloader.getState = settings.agent.getState;
        settings.downloader.isFinisherEnabled = [] { return false; };
        settings.downloader.restartResources = [this](Tavo::ResourceManagerRestarterClient* client) {
            restarter.Start(client);
        };
        settings.downloader.log = [this](const std::string& category, const std::string& line) {
            if (category == "OnHaveFailUpdate")
                failures.push_back(line);
        };
        change(settings);
        downloader = CreateContentSystem(nullptr, files, std::make_shared<Tavo::BackgroundTaskQueueLogic>(), 3,
                                         settings);
    }

    // Runs the frame loop until `done` holds.
    bool RunUntil(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < limit) {
            driver->Update();
            Tavo::NetworkServiceManager::GetInstance().ProcessPendingSlots();
            Tavo::NetworkServiceManager::GetInstance().GetAsyncTaskManager()->Update();
            downloader->UpdateTasks();
            if (done())
                return true;
        }
        return false;
    }
    // Until the check ends (ready or failed) and its install, which runs on a worker, is taken in.
    bool RunCheck()
    {
        return RunUntil([this] {
            return !states.empty() && !downloader->IsInstallRunning() &&
                   (states.back() == ContentCheckState::kReady || states.back() == ContentCheckState::kFailed);
        });
    }

    // The check goes on to its lists on Wi-Fi during a round; then a mobile network comes, the
    // round goes on (game state 9), Wi-Fi comes back when asked and the game-over screen (10)
    // follows; a prompt there is answered PROCEED. The check then ends with its files installed.
    void MobileNetworkDuringARound(bool wifiBack)
    {
        gameState = 8;
        LaunchWith(false, [this](ContentSystemSettings& settings) {
            settings.agent.networkTracker = [this] { return &tracker; };
        });
        tracker.OnStatusValue(2);
        downloader->SetInstallAllowed(true);
        downloader->SetGroupPriorities(0, {"zuvevadod"});
        ASSERT_TRUE(RunUntil([this] { return !states.empty() && states.back() == ContentCheckState::kFetchingLists; }));
        tracker.OnStatusValue(1);
        downloader->GetAgent().OnGameStateChanged(9);
        EXPECT_EQ(prompts, 0) << "no prompt in the middle of a round";
        if (wifiBack)
            tracker.OnStatusValue(2);
        gameState = 10;
        downloader->GetAgent().OnGameStateChanged(10);
        if (prompts > 0)
            promptAnswer("DATA_PROCEED");
        ASSERT_TRUE(RunCheck());
        EXPECT_EQ(states.back(), ContentCheckState::kReady);
        EXPECT_EQ(Requests("/game_assets/dudu/zuvevadod/ZUVEVADOD_3X.rsg.dat"), 1u);
        ASSERT_EQ(installed.size(), 1u);
    }

    std::size_t Requests(const std::string& remote)
    {
        std::size_t count = 0;
        for (const auto& request : server->Server().GetRequests()) {
            const std::string& path = request.path;
            if (path.size() >= remote.size() && path.compare(path.size() - remote.size(), remote.size(), remote) == 0)
                ++count;
        }
        return count;
    }

    std::string PublishedMasterDigest()
    {
        const std::string line = TavoServer::ContentListText(fs::path(server->Game().GetFolder()) / "content", "SHA1");
        return line.substr(line.find("= ") + 2, 40);
    }

    std::string root;
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::unique_ptr<Tavo::CurlHttpDriver> driver;
    std::shared_ptr<Tavo::URLManager> urls;
    std::shared_ptr<MemoryRegistry> registry;
    std::shared_ptr<Tavo::FileUtilsTavo> files;
    std::unique_ptr<KruspContentDownloaderLogic> downloader;
    RecordingRestartHost host;
    Tavo::ResourceManagerRestarter restarter{&host};
    std::vector<int32_t> states;
    std::vector<std::string> failures;
    std::vector<std::vector<std::string>> installed;
    std::map<std::string, bool> flags;
    std::vector<std::string> tracked;
    int32_t networkStatus = 2;
    int32_t gameState = 6;
    // The network status tracker the agent listens to, when a test hands it over.
    ::NetworkStatusTracker tracker{nullptr};
    int prompts = 0;
    std::function<void(const std::string&)> promptAnswer;
    std::vector<std::string> sounds;
    int configFetches = 0;
    int mobileAllowed = 0;
    int speedResets = 0;
    std::vector<std::pair<uint32_t, uint32_t>> speedSamples;
    std::vector<std::string> currentFiles;
    std::vector<std::string> tutorialGems, eventGems;
    std::map<std::string, std::string> companions;
};

TEST_F(ContentUpdateTest, AGroupItDoesNotShipIsFoundDownloadedCheckedAndInstalled)
{
    Launch();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(states, (std::vector<int32_t>{0, 3, 4, 5}));
    EXPECT_TRUE(failures.empty()) << failures.front();
    // The speed meter starts empty with the check and hears every transfer's progress; the
    // current file is cleared as the downloads start and then names each one delivered.
    EXPECT_EQ(speedResets, 1);
    EXPECT_FALSE(speedSamples.empty());
    ASSERT_GE(currentFiles.size(), 2u);
    EXPECT_EQ(currentFiles.front(), "");
    EXPECT_EQ(std::count_if(currentFiles.begin(), currentFiles.end(),
                            [](const std::string& path) { return path.find("ZUVEVADOD_3X") != std::string::npos; }),
              1);

    EXPECT_EQ(Requests("/game_assets/v1700000123/SHA1"), 1u);
    EXPECT_EQ(Requests("/game_assets/v1700000000/SHA1S_LIST"), 1u);
    EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/zuvevadod/SHA1"), 1u);
    // This device's art scale is 3: the 2x variants stay on the server.
    EXPECT_EQ(Requests("/game_assets/dudu/zuvevadod/ZUVEVADOD_3X.rsg.dat"), 1u);
    EXPECT_EQ(Requests("/game_assets/dudu/zuvevadod/ZUVEVADOD_2X.rsg.dat"), 0u);

    const fs::path served = fs::path(server->Game().GetFolder()) / "content" / "files" / "dudu" / "zuvevadod";
    for (const char* name : {"ZUVEVADOD_GLOBAL.rsg", "ZUVEVADOD_COMMON_ART.rsg", "ZUVEVADOD_3X.rsg"})
        EXPECT_EQ(ContentTestRead(files->GetContentFolder() + name), ContentTestRead(served / (std::string(name) + ".dat")))
            << name;
    EXPECT_FALSE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_2X.rsg"));
    // Shared groups are taken without being asked for, their 2x art on every device.
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "GLOBAL_UI_2X.rsg"));
    EXPECT_EQ(registry->values["SHA1"], PublishedMasterDigest());
    // Telemetry: the requested gem and the shared group were delivered, then installed, and the check is complete.
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "zuvevadod complete"), 2);
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "GLOBAL_UI_2X.rsg complete"), 2);
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "SUCCESS_FINAL complete"), 1);
    // The work folder went with the committed update.
    EXPECT_TRUE(files->ListFolders(files->GetDownloadFolder()).empty());

    // The next start asks for no group: only the master digest is fetched.
    server->Server().ClearRequests();
    Launch();
    downloader->SetGroupPriorities(0, {});
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(states, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(server->Server().GetRequests().size(), 1u);
    EXPECT_EQ(Requests("/SHA1"), 1u);
}

// The files a session downloaded are listed by name, each once, in the order they arrived: the
// names the check delivered, not the device's folders; the next session has listed none yet.
TEST_F(ContentUpdateTest, TheSessionsDownloadsAreListedByNameEachOnce)
{
    Launch();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    std::vector<std::string> delivered;
    for (const std::string& path : currentFiles) {
        const std::string name = fs::path(path).filename().string();
        if (!path.empty() && std::find(delivered.begin(), delivered.end(), name) == delivered.end())
            delivered.push_back(name);
    }
    const std::vector<std::string> listed = downloader->GetAgent().GetSessionDownloads();
    // The gem's files for this device's scale and the shared group's, whatever order the
    // transfers running at once ended in.
    std::vector<std::string> names = listed;
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GLOBAL_UI_2X.rsg.dat", "ZUVEVADOD_3X.rsg.dat",
                                               "ZUVEVADOD_COMMON_ART.rsg.dat", "ZUVEVADOD_GLOBAL.rsg.dat"}));
    EXPECT_EQ(listed, delivered);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ZUVEVADOD_3X.rsg.dat"), 1);
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "ZUVEVADOD_2X.rsg.dat"), 0);
    for (const std::string& name : listed)
        EXPECT_EQ(name.find('/'), std::string::npos) << name;

    Launch();
    EXPECT_TRUE(downloader->GetAgent().GetSessionDownloads().empty());
}

// The list of a group the check names goes out beside the digests list and is taken only with
// the digest the digests list gives it: a list the digests list gives another digest is asked
// for again, and a named group the server lacks (its list refused) fails nothing.
TEST_F(ContentUpdateTest, ANamedGroupsListIsTakenOnlyWithTheDigestTheDigestsListGivesIt)
{
    const fs::path content = fs::path(server->Game().GetFolder()) / "content";
    std::string list = TavoServer::ContentListText(content, "SHA1S_LIST");
    const std::string entry = "SHA1(dudu/zuvevadod/SHA1)= ";
    ASSERT_NE(list.find(entry), std::string::npos) << list;
    list.replace(list.find(entry) + entry.size(), 40, std::string(40, '0'));
    fs::create_directories(content / "lists");
    std::ofstream(content / "lists" / "SHA1S_LIST", std::ios::binary) << list;

    Launch();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod", "nowhere"});
    ASSERT_TRUE(RunCheck());
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/nowhere/SHA1"), 1u);
    EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/zuvevadod/SHA1"), 2u);
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_3X.rsg"));
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "GLOBAL_UI_2X.rsg"));
}

// The build names where it packed the groups it serves ("SHA1.served" beside the bundle): the
// list of a shared one goes out beside the digests list, before anything names it, and is taken
// when the digests list vouches for it (never asked for again). A rare gem's folder there is not
// asked for unless the check names the gem, and a folder that could leave the content tree never.
TEST_F(ContentUpdateTest, TheListOfASharedGroupTheBuildServesGoesOutBesideTheDigestsList)
{
    fs::create_directories(root + "bundle");
    std::ofstream(root + "bundle/SHA1.served", std::ios::binary) << "dudu/unnamed\nglobal_ui\n../outside\n";
    server->Server().SetReplyDelay(200);
    Launch();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    EXPECT_EQ(Requests("/game_assets/v1700000000/global_ui/SHA1"), 1u);
    EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/unnamed/SHA1"), 0u);
    EXPECT_EQ(Requests("/outside/SHA1"), 0u);
    const auto spans = server->Server().GetServedSpans();
    const auto span = [&spans](const std::string& end) {
        return std::find_if(spans.begin(), spans.end(), [&end](const TavoServer::ServedSpan& one) {
            return one.path.size() >= end.size() &&
                   one.path.compare(one.path.size() - end.size(), end.size(), end) == 0;
        });
    };
    const auto digests = span("/v1700000000/SHA1S_LIST"), shared = span("/v1700000000/global_ui/SHA1");
    ASSERT_NE(digests, spans.end());
    ASSERT_NE(shared, spans.end());
    EXPECT_LT(shared->arrived, digests->answered) << "the shared group's list waited for the digests list";
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "GLOBAL_UI_2X.rsg"));
}

// Before its first check the start asks for what the check reads whatever its groups are: the
// master digest, the digests list and the lists of the groups the build serves, the rare gems'
// among them. The check that follows takes them, asks for none again and goes straight to the
// files, only those of the gem it names. An early ask the server fails (a gem's list it lacks, or
// a failed master digest and digests list) fails no check: the check asks for it again.
TEST_F(ContentUpdateTest, TheStartsListsGoOutBeforeItsFirstCheckWhichTakesThem)
{
    fs::create_directories(root + "bundle");
    std::ofstream(root + "bundle/SHA1.served", std::ios::binary) << "dudu/zuvevadod\ndudu/unnamed\nglobal_ui\n";
    for (const bool failFirst : {false, true}) {
        SCOPED_TRACE(failFirst ? "the first master digest and digests list fail" : "every early ask answered");
        server->Server().ClearRequests();
        // The master digest and the digests list: the content route one folder below the version's.
        const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*";
        const TavoServer::RouteHandler served = server->Server().GetRoute(route);
        ASSERT_TRUE(served);
        // The server answers on several threads at once: the names already cut are kept under a lock.
        struct Cut {
            std::mutex lock;
            std::set<std::string> names;
        };
        auto failed = std::make_shared<Cut>();
        server->Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& game) {
            const std::string name = request.path.substr(request.path.find_last_of('/'));
            TavoServer::ServerReply reply = served(request, game);
            // Cut off before its first byte: the transfer fails.
            if (failFirst && (name == "/SHA1" || name == "/SHA1S_LIST")) {
                const std::lock_guard<std::mutex> hold(failed->lock);
                if (failed->names.insert(name).second)
                    reply.cutAfter = 0;
            }
            return reply;
        });
        fs::remove_all(root + "content");
        fs::remove_all(root + "download");
        registry->values.clear();
        Launch();
        downloader->SetInstallAllowed(true);
        downloader->GetAgent().AskStartListsEarly();
        ASSERT_TRUE(RunUntil([this] { return server->Server().GetServedSpans().size() >= 5; }));
        EXPECT_TRUE(states.empty()) << "an early ask started a check";
        EXPECT_TRUE(failures.empty()) << failures.front();
        const std::size_t early = server->Server().GetRequests().size();
        downloader->SetGroupPriorities(0, {"zuvevadod"});
        ASSERT_TRUE(RunCheck());
        server->Server().AddRoute(route, served);
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(states.back(), ContentCheckState::kReady);
        const std::size_t again = failFirst ? 2u : 1u;
        EXPECT_EQ(Requests("/game_assets/v1700000123/SHA1"), again);
        EXPECT_EQ(Requests("/game_assets/v1700000000/SHA1S_LIST"), again);
        EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/zuvevadod/SHA1"), 1u);
        EXPECT_EQ(Requests("/game_assets/v1700000000/global_ui/SHA1"), 1u);
        EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/unnamed/SHA1"), 1u);
        // Answered early, the check asks for files alone.
        const auto requests = server->Server().GetRequests();
        for (std::size_t i = early; i < requests.size() && !failFirst; ++i)
            EXPECT_NE(requests[i].path.find(".rsg.dat"), std::string::npos) << requests[i].path;
        EXPECT_TRUE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_3X.rsg"));
        EXPECT_TRUE(fs::exists(files->GetContentFolder() + "GLOBAL_UI_2X.rsg"));
    }
}

// The start's early master digest fails only once its first check has come to it and waits for
// it: the check asks for it again the usual way, and goes on to install its files.
TEST_F(ContentUpdateTest, AnEarlyMasterDigestThatFailsWhileTheCheckWaitsForItFailsNoCheck)
{
    const std::string master = "/vtr/mobile_assets/iphone/17/game_assets/v1700000123/SHA1";
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*";
    const TavoServer::RouteHandler served = server->Server().GetRoute(route);
    ASSERT_TRUE(served);
    auto cut = std::make_shared<std::atomic<bool>>(true);
    server->Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& game) {
        TavoServer::ServerReply reply = served(request, game);
        // The first master digest is cut off before its first byte: the transfer fails.
        if (request.path == master && cut->exchange(false))
            reply.cutAfter = 0;
        return reply;
    });
    server->Server().HoldReplies(master);
    Launch();
    downloader->SetInstallAllowed(true);
    downloader->GetAgent().AskStartListsEarly();
    ASSERT_TRUE(RunUntil([&] { return server->Server().CountHeld(master) == 1; }));
    // The check starts, and comes to the master digest still on its way.
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunUntil([this] { return !states.empty(); }));
    server->Server().ReleaseReplies(master);
    ASSERT_TRUE(RunCheck());
    server->Server().AddRoute(route, served);
    EXPECT_FALSE(cut->load()) << "the early master digest was not cut off";
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    EXPECT_EQ(Requests("/game_assets/v1700000123/SHA1"), 2u);
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_3X.rsg"));
}

// A served gem's list the start asked for, which its first check does not name, fails while the
// list the check waits for is still on its way: it fails no other list, and none is asked for
// twice.
TEST_F(ContentUpdateTest, AnEarlyListTheCheckDoesNotNameFailsNoOther)
{
    fs::create_directories(root + "bundle");
    std::ofstream(root + "bundle/SHA1.served", std::ios::binary) << "dudu/zuvevadod\ndudu/unnamed\n";
    const std::string lists = "/vtr/mobile_assets/iphone/17/game_assets/v1700000000/dudu/";
    const std::string unnamed = lists + "unnamed/SHA1", named = lists + "zuvevadod/SHA1";
    server->Server().HoldReplies(unnamed);
    server->Server().HoldReplies(named);
    Launch();
    downloader->SetInstallAllowed(true);
    downloader->GetAgent().AskStartListsEarly();
    ASSERT_TRUE(
        RunUntil([&] { return server->Server().CountHeld(unnamed) == 1 && server->Server().CountHeld(named) == 1; }));
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunUntil([this] { return !states.empty(); }));
    // The server has no such gem: its list fails before the named one comes.
    server->Server().ReleaseReplies(unnamed);
    ASSERT_TRUE(RunUntil([&] {
        const auto spans = server->Server().GetServedSpans();
        return std::any_of(spans.begin(), spans.end(), [&](const auto& span) { return span.path == unnamed; });
    }));
    server->Server().ReleaseReplies(named);
    ASSERT_TRUE(RunCheck());
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/unnamed/SHA1"), 1u);
    EXPECT_EQ(Requests("/game_assets/v1700000000/dudu/zuvevadod/SHA1"), 1u);
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_3X.rsg"));
}

// An install without a restart is told (message 33) only once the group trackers have loaded
// what it brought: a screen waiting for a gem's content checks again on the message.
TEST_F(ContentUpdateTest, AnInstallIsToldOnlyAfterTheTrackersLoadedItsItems)
{
    std::vector<std::string> order;
    LaunchWith(false, [&order](ContentSystemSettings& settings) {
        settings.downloader.refreshGroupTrackers = [&order](bool clear) {
            order.push_back(clear ? "clear" : "refresh");
        };
        settings.downloader.postMessage = [&order](int32_t id) { order.push_back("message " + std::to_string(id)); };
    });
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    ASSERT_FALSE(installed.empty());
    const auto told = std::find(order.begin(), order.end(), "message 33");
    ASSERT_NE(told, order.end());
    EXPECT_NE(std::find(order.begin(), told, "refresh"), told) << "the trackers refreshed before the message";
}

TEST_F(ContentUpdateTest, PriorityBatchesInstallSharedContentBeforeTheRequestedGem)
{
    Launch(true);
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    // The first package leaves its check running: the second one ends it.
    while (registry->values["SHA1"].empty() && states.back() != ContentCheckState::kFailed) {
        states.clear();
        ASSERT_TRUE(RunCheck());
    }
    ASSERT_EQ(installed.size(), 2u);
    EXPECT_EQ(installed[0], (std::vector<std::string>{"GLOBAL_UI_2X.rsg.dat"}));
    EXPECT_EQ(installed[1], (std::vector<std::string>{"ZUVEVADOD_3X.rsg.dat", "ZUVEVADOD_COMMON_ART.rsg.dat",
                                                      "ZUVEVADOD_GLOBAL.rsg.dat"}));
    EXPECT_EQ(registry->values["SHA1"], PublishedMasterDigest());
}

// The tutorial's pending gem comes first after the shared content, with the group of the finisher
// its configuration names; then the events' priority gems; then the other gems.
TEST_F(ContentUpdateTest, PriorityBatchesPutTheTutorialsGemWithItsFinisherThenTheEventsGemsFirst)
{
    const fs::path served = fs::path(server->Game().GetFolder()) / "content" / "files";
    for (const char* path : {"dudu/lessongem/LESSONGEM_GLOBAL", "dudu/eventgem/EVENTGEM_GLOBAL",
                             "finishers/lessonfinisher/LESSONFINISHER_GLOBAL"}) {
        fs::create_directories((served / path).parent_path());
        std::ofstream(served / (std::string(path) + ".rsg.dat"), std::ios::binary) << "the group " << path << "\n";
    }
    tutorialGems = {"lessongem"};
    eventGems = {"", "eventgem"};
    companions["lessongem"] = "lessonfinisher";
    Launch(true);
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod", "eventgem", "lessongem"});
    ASSERT_TRUE(RunCheck());
    while (registry->values["SHA1"].empty() && states.back() != ContentCheckState::kFailed) {
        states.clear();
        ASSERT_TRUE(RunCheck());
    }
    const std::vector<std::vector<std::string>> expected = {
        {"GLOBAL_UI_2X.rsg.dat"},
        {"LESSONFINISHER_GLOBAL.rsg.dat", "LESSONGEM_GLOBAL.rsg.dat"},
        {"EVENTGEM_GLOBAL.rsg.dat"},
        {"ZUVEVADOD_3X.rsg.dat", "ZUVEVADOD_COMMON_ART.rsg.dat", "ZUVEVADOD_GLOBAL.rsg.dat"}};
    EXPECT_EQ(installed, expected);
}

// A file whose transfer broke off is asked for again from where its kept part ends, and the local
// game server answers with the rest alone (206 and its Content-Range): the installed file is whole.
TEST_F(ContentUpdateTest, ABrokenTransferResumesWithTheRestOfTheFile)
{
    const fs::path served = fs::path(server->Game().GetFolder()) / "content" / "files" / "global_ui" / "GLOBAL_UI_2X.rsg.dat";
    const std::string whole(64 * 1024, 'g');
    std::ofstream(served, std::ios::binary | std::ios::trunc) << whole;
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*";
    const TavoServer::RouteHandler file = server->Server().GetRoute(route);
    ASSERT_TRUE(file);
    auto replies = std::make_shared<std::vector<std::pair<int, std::string>>>();
    auto mutex = std::make_shared<std::mutex>();
    server->Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& game) {
        TavoServer::ServerReply reply = file(request, game);
        std::lock_guard<std::mutex> lock(*mutex);
        if (request.path.find("GLOBAL_UI_2X") != std::string::npos) {
            if (replies->empty())
                reply.cutAfter = 20000;
            replies->emplace_back(reply.status, request.Header("range"));
        }
        return reply;
    });
    Launch();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {});
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(states.back(), ContentCheckState::kFailed);
    EXPECT_FALSE(fs::exists(files->GetContentFolder() + "GLOBAL_UI_2X.rsg"));

    Launch();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {});
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    std::lock_guard<std::mutex> lock(*mutex);
    ASSERT_EQ(replies->size(), 2u);
    EXPECT_EQ(replies->at(0), std::make_pair(200, std::string()));
    EXPECT_EQ(replies->at(1).first, 206);
    ASSERT_EQ(replies->at(1).second.rfind("bytes=", 0), 0u) << replies->at(1).second;
    const long resumedAt = std::atol(replies->at(1).second.c_str() + 6);
    EXPECT_GT(resumedAt, 0);
    EXPECT_LE(resumedAt, 20000);
    EXPECT_TRUE(ContentTestRead(files->GetContentFolder() + "GLOBAL_UI_2X.rsg") == whole);
}

TEST_F(ContentUpdateTest, TheFirstStartOfAVersionDropsOldGlobalGroupsAndAChangedDigestOldWorkFolders)
{
    for (const char* name : {"content/A_GLOBAL.rsg", "content/B_GLOBAL.rsg", "content/keep.rsg"}) {
        fs::create_directories(fs::path(root + name).parent_path());
        std::ofstream(root + name) << "x";
    }
    fs::create_directories(root + "download/0123older/resources");
    fs::create_directories(root + "download/4567older");
    Launch();
    EXPECT_FALSE(fs::exists(root + "content/A_GLOBAL.rsg"));
    EXPECT_FALSE(fs::exists(root + "content/B_GLOBAL.rsg"));
    EXPECT_TRUE(fs::exists(root + "content/keep.rsg"));
    EXPECT_TRUE(flags["IsNotV2FirstLaunch"]);

    // A mobile network: the check waits for the player's answer, asked once.
    networkStatus = 1;
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunUntil([this] { return !states.empty() && states.back() == ContentCheckState::kWaitingForMobile; }));
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(fs::exists(root + "download/0123older"));
    EXPECT_FALSE(fs::exists(root + "download/4567older"));
    EXPECT_EQ(Requests("SHA1S_LIST"), 0u);
    EXPECT_EQ(mobileAllowed, 0);
    promptAnswer("DATA_PROCEED");
    EXPECT_EQ(mobileAllowed, 1) << "the permission is kept with the content state";
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(states, (std::vector<int32_t>{0, 2, 3, 4, 5}));
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_GLOBAL.rsg"));

    // The next start of the same version keeps such groups.
    std::ofstream(root + "content/C_GLOBAL.rsg") << "x";
    Launch();
    EXPECT_TRUE(fs::exists(root + "content/C_GLOBAL.rsg"));
}

TEST_F(ContentUpdateTest, CancellingAtTheMobilePromptEndsTheCheckAndASecondOccasionCancelsAtOnce)
{
    networkStatus = 1;
    Launch();
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunUntil([this] { return !states.empty() && states.back() == ContentCheckState::kWaitingForMobile; }));
    promptAnswer("DATA_CANCEL");
    EXPECT_EQ(states.back(), ContentCheckState::kCancelled);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunUntil([this] { return states.size() >= 6; }));
    EXPECT_EQ(states, (std::vector<int32_t>{0, 2, 6, 0, 2, 6}));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(Requests("SHA1S_LIST"), 0u);
    // Allowing mobile data later: a cancelled check stays so; a failed one starts again through a
    // new client configuration.
    promptAnswer("DATA_PROCEED");
    EXPECT_EQ(configFetches, 0);
    states.push_back(ContentCheckState::kFailed);
    promptAnswer("DATA_PROCEED");
    EXPECT_EQ(configFetches, 1);
}

// A mobile network comes while a round is played, once the check fetches its lists: the
// downloads stop and the prompt waits for the game-over screen, where PROCEED lets the check
// finish. Wi-Fi coming back first resumes the downloads and forgets the prompt.
TEST_F(ContentUpdateTest, AMobileNetworkDuringARoundPromptsAtTheGameOverScreen)
{
    MobileNetworkDuringARound(false);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(mobileAllowed, 1);
    EXPECT_EQ(sounds, std::vector<std::string>{"play_button_press"});
}

TEST_F(ContentUpdateTest, WiFiBackBeforeTheGameOverScreenResumesTheDownloadsWithoutAPrompt)
{
    MobileNetworkDuringARound(true);
    EXPECT_EQ(prompts, 0);
}

TEST_F(ContentUpdateTest, AFileWhoseDigestDoesNotMatchIsDeletedReportedAndNeverInstalled)
{
    // The published group list lies about one file.
    const fs::path content = fs::path(server->Game().GetFolder()) / "content";
    Launch();
    std::string list = TavoServer::ContentListText(content, "dudu/zuvevadod/SHA1");
    const std::size_t at = list.find("SHA1(ZUVEVADOD_3X.rsg.dat)= ");
    ASSERT_NE(at, std::string::npos);
    list.replace(at + std::string("SHA1(ZUVEVADOD_3X.rsg.dat)= ").size(), 40, std::string(40, '0'));
    fs::create_directories(content / "lists" / "dudu" / "zuvevadod");
    std::ofstream(content / "lists" / "dudu" / "zuvevadod" / "SHA1", std::ios::binary) << list;

    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(states.back(), ContentCheckState::kFailed);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("ZUVEVADOD_3X.rsg.dat because Invalid resources"), std::string::npos) << failures[0];
    EXPECT_FALSE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_3X.rsg"));
    EXPECT_FALSE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_GLOBAL.rsg"));
    EXPECT_EQ(std::count(tracked.begin(), tracked.end(), "ZUVEVADOD_3X.rsg.dat failure"), 1);
    bool leftInWork = false;
    for (const auto& entry : fs::recursive_directory_iterator(files->GetDownloadFolder()))
        leftInWork = leftInWork || entry.path().filename() == "ZUVEVADOD_3X.rsg.dat";
    EXPECT_FALSE(leftInWork);
    EXPECT_TRUE(registry->values["SHA1"].empty());
}

// The install's moves and flushes happen on a worker; the main thread takes the finished install
// in, and only then puts the content folder on the resource path, with every file in place.
TEST_F(ContentUpdateTest, TheInstallRunsOnAWorkerAndTheMainThreadTakesInOnlyTheFinishedInstall)
{
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::thread::id> stepThreads;
    std::mutex stepsMutex;
    std::vector<std::string> searchPaths;
    std::vector<std::string> missingAtSwap;
    LaunchWith(false, [&](ContentSystemSettings& settings) {
        settings.downloader.clientVersionCode = settings.server.clientVersionCode;
        settings.installStepDone = [&](const std::string&) {
            std::lock_guard<std::mutex> lock(stepsMutex);
            stepThreads.push_back(std::this_thread::get_id());
        };
        settings.downloader.addContentSearchPath = [&](const std::string& path) {
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            for (const char* name : {"ZUVEVADOD_GLOBAL.rsg", "ZUVEVADOD_COMMON_ART.rsg", "ZUVEVADOD_3X.rsg",
                                     "GLOBAL_UI_2X.rsg", "zzversion"})
                if (!fs::exists(path + name))
                    missingAtSwap.push_back(name);
            if (fs::exists(path + Tavo::Content::UpdateInstallerLogic::kJournalName))
                missingAtSwap.push_back("the journal is still there");
            searchPaths.push_back(path);
        };
    });
    const Tavo::FileSyncCounts before = Tavo::GetFileSyncCounts();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    const Tavo::FileSyncCounts after = Tavo::GetFileSyncCounts();
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    EXPECT_FALSE(downloader->IsInstallRunning());
    EXPECT_EQ(after.mainThread, before.mainThread);
    EXPECT_GT(after.otherThreads, before.otherThreads);
    {
        std::lock_guard<std::mutex> lock(stepsMutex);
        ASSERT_FALSE(stepThreads.empty());
        for (const std::thread::id& thread : stepThreads)
            EXPECT_NE(thread, mainThread);
    }
    EXPECT_EQ(searchPaths, std::vector<std::string>{files->GetContentFolder()});
    EXPECT_TRUE(missingAtSwap.empty()) << missingAtSwap.front();
    EXPECT_FALSE(installed.empty());
    EXPECT_EQ(registry->values["SHA1"], PublishedMasterDigest());
}

// A content system that goes away while its install runs lets the install finish first: nothing
// is left for the next start to roll back.
TEST_F(ContentUpdateTest, TheEndOfTheContentSystemWaitsForTheRunningInstall)
{
    LaunchWith(false, [](ContentSystemSettings& settings) {
        settings.downloader.clientVersionCode = settings.server.clientVersionCode;
    });
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunUntil([this] { return downloader->IsInstallRunning(); }));
    downloader.reset();
    EXPECT_FALSE(fs::exists(files->GetContentFolder() + Tavo::Content::UpdateInstallerLogic::kJournalName));
    EXPECT_FALSE(fs::exists(files->GetContentFolder() + Tavo::Content::UpdateInstallerLogic::kPreviousFolder));
    for (const char* name : {"ZUVEVADOD_GLOBAL.rsg", "ZUVEVADOD_3X.rsg", "GLOBAL_UI_2X.rsg"})
        EXPECT_TRUE(fs::exists(files->GetContentFolder() + name)) << name;
    EXPECT_TRUE(files->IsContentCurrent(17));
    // Not taken in: the next check fetches the digests again rather than trust a half-told install.
    EXPECT_TRUE(installed.empty());
}

TEST_F(ContentUpdateTest, ANewMainBundleIsInstalledDuringAResourceRestart)
{
    const fs::path bundle = fs::path(server->Game().GetFolder()) / "content" / "files" / "global_main";
    Launch();
    PublishedMasterDigest();
    fs::create_directories(bundle);
    std::ofstream(bundle / "main.rsb.dat", std::ios::binary) << "a new main bundle";
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {"zuvevadod"});
    ASSERT_TRUE(RunCheck());
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    EXPECT_TRUE(downloader->IsRestartPending());
    EXPECT_FALSE(fs::exists(files->GetContentFolder() + "main.rsb"));
    EXPECT_TRUE(registry->values["SHA1"].empty());

    downloader->RestartAndInstall();
    int ticks = 0;
    while (restarter.Step())
        ++ticks;
    EXPECT_EQ(ticks, 23);
    EXPECT_EQ(host.reloads, 1);
    EXPECT_EQ(ContentTestRead(files->GetContentFolder() + "main.rsb"), "a new main bundle");
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "ZUVEVADOD_3X.rsg"));
    EXPECT_TRUE(downloader->TakeRestartInstallFlag());
    EXPECT_EQ(registry->values["SHA1"], PublishedMasterDigest());
}

// A check whose master digest does not come holds the agent while the state still reads that it
// started (0): dropping the stalled download cancels it (6), so that the next request starts at
// once instead of waiting behind it, and the next check runs to its end while the first digest is
// still held. With no check running, nothing is dropped.
TEST_F(ContentUpdateTest, AStalledCheckIsDroppedSoThatTheNextRequestRunsAtOnce)
{
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*";
    const TavoServer::RouteHandler served = server->Server().GetRoute(route);
    ASSERT_TRUE(served);
    auto held = std::make_shared<std::atomic<int>>(0);
    auto release = std::make_shared<std::atomic<bool>>(false);
    server->Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& s) {
        const bool digest = request.path.size() > 5 && request.path.compare(request.path.size() - 5, 5, "/SHA1") == 0;
        if (digest && held->fetch_add(1) == 0) {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!release->load() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return served(request, s);
    });
    struct Release {
        std::shared_ptr<std::atomic<bool>> flag;
        ~Release() { flag->store(true); }
    } releaseAtEnd{release};

    Launch();
    downloader->SetInstallAllowed(true);
    downloader->SetGroupPriorities(0, {});
    ASSERT_TRUE(RunUntil([&] { return held->load() >= 1; }));
    EXPECT_EQ(states, std::vector<int32_t>{ContentCheckState::kStarted});

    downloader->AbortPendingDownload();
    EXPECT_EQ(states, (std::vector<int32_t>{ContentCheckState::kStarted, ContentCheckState::kCancelled}));
    downloader->SetGroupPriorities(0, {});
    ASSERT_TRUE(RunCheck());
    ASSERT_GE(states.size(), 4u);
    EXPECT_EQ(std::vector<int32_t>(states.begin(), states.begin() + 3),
              (std::vector<int32_t>{ContentCheckState::kStarted, ContentCheckState::kCancelled,
                                    ContentCheckState::kStarted}));
    EXPECT_EQ(states.back(), ContentCheckState::kReady);
    EXPECT_TRUE(fs::exists(files->GetContentFolder() + "GLOBAL_UI_2X.rsg"));
    EXPECT_GE(held->load(), 2);
    EXPECT_FALSE(release->load()) << "the first digest is still held";

    const std::size_t seen = states.size();
    downloader->AbortPendingDownload();
    EXPECT_EQ(states.size(), seen);
}

} // namespace
