// Downloaded content is kept across a restart: the first start downloads the local game server's
// shared group and installs it once the main menu shows, writing the client version the content
// belongs to beside it; the next start opens the installed content before the bundle and fetches
// only the digest lists again, never the group's file. A rare gem the bundle names but does not
// ship is downloaded from the server's content, which the build packed from the default
// resources, and plays with its downloaded art after a restart. Its groups download side by side,
// and one a hostile server broke off half-way is resumed at the next start, while a part of the
// master digest (asked for under the moment's version) is cleared then; behind a slow server
// the digests list travels beside the master digest, and the files of a group side by side, and
// a fresh start's content is in two rounds of replies from launch. The
// next release's main bundle is taken after LOAD and shows its new menu backdrop at once; an
// install the running program is cut short at, after any step, leaves the installed release
// working at the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "tools/assets/DefaultRareGemContent.h"
#include "tools/gameserver/LocalGame.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

namespace fs = std::filesystem;

// The round of replies each request of the server's log went in, by the request's place in the
// log: one more than the latest round among the replies the server had sent before it arrived.
// Counted from the server's own times of arrival and answer, so a slow machine, which only sends
// each request later within its round, does not add any, and a fast one takes none away.
std::vector<int> ReplyRounds(const std::vector<TavoServer::ServedSpan>& spans)
{
    std::vector<std::size_t> order(spans.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return spans[a].arrived < spans[b].arrived; });
    std::vector<int> rounds(spans.size(), 1);
    for (std::size_t i = 0; i < order.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (spans[order[j]].answered <= spans[order[i]].arrived)
                rounds[order[i]] = std::max(rounds[order[i]], rounds[order[j]] + 1);
    return rounds;
}

class ContentInstallFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ContentInstallFlowTest() : ProgramFlowTest("contentinstallflow") {}

    // The content server's paths the program asked for since the last clear, below "game_assets".
    std::vector<std::string> ContentPaths()
    {
        std::vector<std::string> paths;
        for (const auto& request : mLocal.Server().GetRequests())
            if (request.path.find("/game_assets/") != std::string::npos)
                paths.push_back(request.path.substr(request.path.find("/game_assets/")));
        return paths;
    }
    static long Occurrences(const std::string& text, const std::string& part)
    {
        long count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }
    static long Count(const std::vector<std::string>& paths, const std::string& end)
    {
        return std::count_if(paths.begin(), paths.end(), [&](const std::string& path) {
            return path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
        });
    }
    // The catalogue offers the served gem alone: the bundle names its groups, the server has their
    // files.
    void OfferTheServedGemAlone()
    {
        const fs::path config = mDir / "server" / "data" / "config.json";
        Json::Value value;
        ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(config), value));
        Json::Value entry;
        entry["id"] = Tavo::DefaultAssets::kServedRareGem;
        entry["cost"] = 350;
        entry["weight"] = 1;
        entry["is_dynamic_gem"] = true;
        value["rare_gem_menu"][0]["rare_dudu"] = Json::arrayValue;
        value["rare_gem_menu"][0]["rare_dudu"].append(entry);
        std::ofstream(config) << TavoServer::WriteJson(value);
    }
    std::string SupportLogs() const
    {
        std::string text;
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(mDir / "data", error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            for (const char* name : Tavo::ConnectionLog::kFileNames)
                if (it->path().filename() == name)
                    text += TavoProgramTest::FileText(it->path());
        return text;
    }
};

TEST_F(ContentInstallFlowTest, ARestartFindsTheInstalledGroupWithoutFetchingItAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + ScriptContentFolder() + "GLOBAL_UI_2X.rsg\nidle\nframes 60\n"), "");
    std::vector<std::string> first;
    TavoProgramTest::WaitFor([&] {
        first = ContentPaths();
        return Count(first, "/global_ui/GLOBAL_UI_2X.rsg.dat") >= 1;
    });
    EXPECT_EQ(Count(first, "/global_ui/GLOBAL_UI_2X.rsg.dat"), 1);
    ASSERT_TRUE(fs::exists(ContentFolder() / "GLOBAL_UI_2X.rsg"));
    // The version the content was installed for.
    const std::string version = TavoProgramTest::FileText(ContentFolder() / "zzversion");
    EXPECT_GT(std::atol(version.c_str()), 0) << version;
    EXPECT_EQ(SupportLogs().find("installed content opens before the bundle"), std::string::npos);

    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 120\n"), "");
    // The check ran again and found everything installed.
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] { return Count(ContentPaths(), "/SHA1") >= 1; }));
    const std::vector<std::string> second = ContentPaths();
    EXPECT_EQ(Count(second, ".rsg.dat"), 0);
    EXPECT_TRUE(fs::exists(ContentFolder() / "GLOBAL_UI_2X.rsg"));
    EXPECT_NE(SupportLogs().find("installed content opens before the bundle"), std::string::npos);
}

// An installed group or its kept list found damaged at a start (removed, a link that leads
// nowhere, a folder, unreadable) never counts as current: whatever stood there is set aside, the
// start fetches the group's list again and the group's file if it is not there whole, and
// installs it. The unreadable one's start runs without the right to read past a file's
// permissions, which the tests' root has otherwise. A last start fetches nothing again.
TEST_F(ContentInstallFlowTest, ADamagedGroupOrKeptListIsSetAsideAndFetchedAgain)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const bool unprivileged = TavoProgramTest::CanStartWithoutReadingRights();
    const std::string group = "GLOBAL_UI_2X.rsg", list = ".lists/global_ui/SHA1";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + ScriptContentFolder() + group +
                         "\nwaitfile " + ScriptContentFolder() + list + "\nidle\nframes 60\n"),
              "");
    int step = 0;
    for (const std::string& name : {group, list}) {
        for (const TavoProgramTest::FileDamage& damage : TavoProgramTest::FileDamages(true)) {
            SCOPED_TRACE(name + " " + damage.name);
            if (damage.unreadable && !unprivileged)
                continue;
            const fs::path file = ContentFolder() / name;
            const std::string bytes = TavoProgramTest::FileText(file);
            ASSERT_FALSE(bytes.empty());
            damage.apply(file);
            mLocal.Server().ClearRequests();
            // Whatever stood there went aside before the resources opened, long before the main
            // menu: the start waits for the file's own new copy.
            ProgramRun run{"", "wait MainMenu\nwaitfile " + ScriptContentFolder() + name + "\nidle\nframes 60\n"};
            if (damage.unreadable)
                run.launcher = TavoProgramTest::kWithoutReadingRights;
            ASSERT_EQ(Run(run), "");
            const std::vector<std::string> paths = ContentPaths();
            EXPECT_GE(Count(paths, "/global_ui/SHA1"), 1);
            // The group's file comes again only where the group itself was lost.
            EXPECT_EQ(Count(paths, "/global_ui/GLOBAL_UI_2X.rsg.dat"), name == group ? 1 : 0);
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
            EXPECT_EQ(TavoProgramTest::FileText(file), bytes);
            EXPECT_EQ(fs::exists(fs::symlink_status(file.string() + ".damaged")), damage.keptAside);
            std::error_code removed;
            fs::remove_all(file.string() + ".damaged", removed);
            ++step;
        }
    }
    EXPECT_GE(step, 6);
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 120\n"), "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] { return Count(ContentPaths(), "/SHA1S_LIST") >= 1; }));
    EXPECT_EQ(Count(ContentPaths(), "/global_ui/SHA1"), 0);
    EXPECT_EQ(Count(ContentPaths(), ".rsg.dat"), 0);
}

// An installed update keeps its groups' lists beside the digests it records: a later start asks
// again for the digests list alone, never for a group list it names unchanged, while a group the
// server changed has its list fetched and its new file installed.
TEST_F(ContentInstallFlowTest, AGroupListIsFetchedAgainOnlyWhenTheDigestsListChangedIt)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string gemList = std::string("/dudu/") + Tavo::DefaultAssets::kServedRareGem + "/SHA1";
    const std::string finisherList = std::string("/finishers/") + Tavo::DefaultAssets::kServedFinisherAsset + "/SHA1";
    const std::string sharedList = "/global_ui/SHA1";
    // The first start installs the served groups and keeps their lists.
    std::string installed = TavoProgramTest::kClosePromotion + WaitForStartContent();
    for (const std::string& list : {gemList, finisherList, sharedList})
        installed += "waitfile " + ScriptContentFolder() + ".lists" + list + "\n";
    ASSERT_EQ(RunProgram(installed + "idle\nframes 30\n"), "");
    EXPECT_GE(Count(ContentPaths(), gemList), 1);

    // The server's shared group gains a file.
    const fs::path bundle =
        fs::path(TavoProgramTest::kGameProgram).parent_path() / ".." / ".." / "resources" / "bundle";
    fs::copy_file(bundle / "DAILYCHALLENGE_GLOBAL.rsg",
                  mDir / "server" / "content" / "files" / "global_ui" / "ADDED_COPY.rsg.dat");
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nwaitfile " + ScriptContentFolder() + "ADDED_COPY.rsg\nidle\nframes 30\n"), "");
    std::vector<std::string> paths = ContentPaths();
    EXPECT_GE(Count(paths, "/SHA1S_LIST"), 1);
    EXPECT_GE(Count(paths, sharedList), 1);
    EXPECT_EQ(Count(paths, "/global_ui/ADDED_COPY.rsg.dat"), 1);
    EXPECT_EQ(Count(paths, gemList), 0);
    EXPECT_EQ(Count(paths, finisherList), 0);
    EXPECT_EQ(Count(paths, ".rsg.dat"), 1);

    // Nothing changed since: the digests list is read again, no group list.
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\n"), "");
    EXPECT_TRUE(TavoProgramTest::WaitFor([&] { return Count(ContentPaths(), "/SHA1S_LIST") >= 1; }));
    paths = ContentPaths();
    for (const std::string& list : {gemList, finisherList, sharedList})
        EXPECT_EQ(Count(paths, list), 0) << list;
    EXPECT_EQ(Count(paths, ".rsg.dat"), 0);
    EXPECT_TRUE(fs::exists(ContentFolder() / "ADDED_COPY.rsg"));
}

// The bundle ships the digests of its own group files ("SHA1.baked" beside it). A group the
// content server lists with the bytes the bundle ships is never downloaded; the same bytes under
// a name the bundle does not ship are.
TEST_F(ContentInstallFlowTest, AServedGroupTheBundleShipsAsItIsIsNotDownloaded)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path bundle = fs::path(TavoProgramTest::kGameProgram).parent_path() / ".." / ".." / "resources" / "bundle";
    const std::string shipped = "DAILYCHALLENGE_GLOBAL";
    ASSERT_TRUE(fs::exists(bundle / (shipped + ".rsg"))) << bundle;
    EXPECT_NE(TavoProgramTest::FileText(bundle / "SHA1.baked").find("SHA1(" + shipped + ".rsg)= "), std::string::npos);
    const fs::path content = mDir / "server" / "content";
    TavoServer::ContentListText(content, "SHA1");
    const fs::path served = content / "files" / "global_ui";
    fs::copy_file(bundle / (shipped + ".rsg"), served / (shipped + ".rsg.dat"));
    fs::copy_file(bundle / (shipped + ".rsg"), served / "UNSHIPPED_COPY.rsg.dat");

    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + ScriptContentFolder() + "UNSHIPPED_COPY.rsg\nframes 60\n"), "");
    const std::vector<std::string> paths = ContentPaths();
    EXPECT_EQ(Count(paths, "/global_ui/UNSHIPPED_COPY.rsg.dat"), 1);
    EXPECT_EQ(Count(paths, "/global_ui/" + shipped + ".rsg.dat"), 0);
    EXPECT_FALSE(fs::exists(ContentFolder() / (shipped + ".rsg")));
}

// An install the process did not live to finish leaves its journal: the next start rolls it back
// before the resources open, so the content folder holds what it held before the install.
TEST_F(ContentInstallFlowTest, AnInterruptedInstallIsRolledBackBeforeTheResourcesOpen)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + ScriptContentFolder() + "GLOBAL_UI_2X.rsg\nidle\nframes 60\n"), "");
    ASSERT_TRUE(fs::exists(ContentFolder() / "GLOBAL_UI_2X.rsg"));
    const std::string installed = TavoProgramTest::FileText(ContentFolder() / "GLOBAL_UI_2X.rsg");
    // A second install of the group died after it had moved its copy in place of the first one.
    fs::create_directories(ContentFolder() / ".previous");
    fs::rename(ContentFolder() / "GLOBAL_UI_2X.rsg", ContentFolder() / ".previous" / "GLOBAL_UI_2X.rsg");
    std::ofstream(ContentFolder() / "GLOBAL_UI_2X.rsg", std::ios::binary) << "half a group";
    std::ofstream(ContentFolder() / ".install_journal") << "1\tGLOBAL_UI_2X.rsg\r\n";

    ASSERT_EQ(RunProgram("wait MainMenu\nframes 120\n"), "");
    EXPECT_FALSE(fs::exists(ContentFolder() / ".install_journal"));
    EXPECT_EQ(TavoProgramTest::FileText(ContentFolder() / "GLOBAL_UI_2X.rsg"), installed);
    const std::string logs = SupportLogs();
    const size_t rolledBack = logs.find("an interrupted content install was rolled back");
    ASSERT_NE(rolledBack, std::string::npos);
    // The resources opened after it, from the installed content.
    EXPECT_NE(logs.find("installed content opens before the bundle", rolledBack), std::string::npos);
}

// The catalogue offers the served gem alone: the bundle names its groups, the server has their
// files. The first start downloads and installs them; after a restart they are there without a
// new download, Play offers the gem from its downloaded configuration, and its round draws the
// gem's blue flame gems with the downloaded picture.
TEST_F(ContentInstallFlowTest, ARareGemTheBundleLacksIsDownloadedAndPlaysWithItsArtAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string gem = Tavo::DefaultAssets::kServedRareGem;
    ASSERT_NO_FATAL_FAILURE(OfferTheServedGemAlone());
    // The rare gems' and the item box's tutorials have run: the gem is offered before a round.
    TavoProgramTest::WritePlayerProfileFlags(mDir / "data", TavoProgramTest::kRareGemOffersUnlocked);
    const std::string upper = ServedGemUpper();
    const std::vector<std::string> groups = ServedGemGroups();
    std::string installed;
    for (const std::string& group : groups)
        installed += "waitfile " + ScriptContentFolder() + group + ".rsg\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + installed + "idle\nframes 60\n"), "");
    const std::vector<std::string> first = ContentPaths();
    for (const std::string& group : groups) {
        EXPECT_EQ(Count(first, "/dudu/" + gem + "/" + group + ".rsg.dat"), 1) << group;
        EXPECT_TRUE(fs::exists(ContentFolder() / (group + ".rsg"))) << group;
    }
    // The gem's art for another art scale is listed too, but this screen's scale is 2x: never fetched.
    EXPECT_EQ(Count(first, "_3X.rsg.dat"), 0);
    EXPECT_FALSE(fs::exists(ContentFolder() / (upper + "_3X.rsg")));

    mLocal.Server().ClearRequests();
    // Play, the offer (its texts), Activate, the loadout's Play; in the round, strokes across the
    // settled board (its 549-pixel square at 45, 215), each cell to its right-hand neighbour: the
    // gems that fall in include the gem's blue flame gems, drawn with its downloaded picture.
    std::string script = "wait MainMenu\nidle\nframes 20\ntap 320 660\nwait HarvestView\nframes 30\ntexts " +
                         At("offer.txt") + "\ntap 200 690\nwait BoostLoadOutView\nframes 20\ntap 470 885\n"
                         "wait GameUI\nframes 300\n";
    script += TavoProgramTest::BoardRowStrokes(0, 7, 8);
    script += "frames 60\nshot " + At("round.png") + "\n";
    ASSERT_EQ(RunProgram(script), "");
    EXPECT_EQ(Count(ContentPaths(), ".rsg.dat"), 0);
    EXPECT_EQ(TavoProgramTest::FirstText(TavoProgramTest::ReadScreenTexts(At("offer.txt")), "Text_GemName"), upper);
    EXPECT_NE(SupportLogs().find("configured rare gem " + gem + " plays"), std::string::npos);
    // Its downloaded picture shows on the board: the square behind its star gem has a colour
    // nothing shipped has.
    TavoProgramTest::Screenshot picture;
    ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("round.png"), picture));
    int art = 0;
    for (int y = 215; y < 215 + 549 && y < picture.height; ++y)
        for (int x = 45; x < 45 + 549 && x < picture.width; ++x)
            art += TavoProgramTest::NearColour(picture.At(x, y), Tavo::DefaultAssets::kServedRareGemArtColour & 0xFFFFFF, 12);
    EXPECT_GT(art, 50) << art << " pixels of the downloaded art's colour on the board";
}

// Content packs in flight together against a server that holds one reply and breaks another off
// half-way: the served gem's groups are downloaded side by side (the server holds the first until
// a second has arrived), and the broken one does not stop the others. What arrived of the broken
// file is kept; the next start asks for the rest of it, installs every group, and a third start
// downloads none again.
TEST_F(ContentInstallFlowTest, TheGemsGroupsDownloadSideBySideAndABrokenOneResumesAtTheNextStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_NO_FATAL_FAILURE(OfferTheServedGemAlone());
    const std::vector<std::string> groups = ServedGemGroups();
    // The route of the gem's files ("dudu/<gem>/<file>"), wrapped.
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*/*";
    const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
    ASSERT_TRUE(served);
    struct Seen {
        std::mutex mutex;
        std::condition_variable arrival;
        std::set<std::string> files;
        bool held = false;
        bool overlapped = false;
        int broken = 0;
    };
    const auto seen = std::make_shared<Seen>();
    const std::string heldFile = groups[0] + ".rsg.dat", brokenFile = groups[2] + ".rsg.dat";
    const std::string brokenMark = At("broken-served");
    mLocal.Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        const std::string file = request.path.substr(request.path.rfind('/') + 1);
        {
            std::unique_lock<std::mutex> lock(seen->mutex);
            seen->files.insert(file);
            seen->arrival.notify_all();
            if (file == heldFile && !seen->held) {
                seen->held = true;
                // Held until another file of the gem is asked for while this one is in flight (a
                // bound only so that a program asking one at a time cannot hang the test).
                seen->overlapped =
                    seen->arrival.wait_for(lock, std::chrono::seconds(120), [&] { return seen->files.size() > 1; });
            }
        }
        TavoServer::ServerReply reply = served(request, server);
        std::lock_guard<std::mutex> lock(seen->mutex);
        if (file == brokenFile && seen->broken++ == 0 && reply.status == 200) {
            reply.cutAfter = static_cast<long>(reply.body.size() / 2);
            std::ofstream(brokenMark) << "cut";
        }
        return reply;
    });

    // The first start: the broken reply went out, and the program saw its end (the check's failure
    // names the file in lower case). A number of frames would not do: the network thread may take
    // any of them to hand the end over, and a start that quits before has no part to keep.
    std::string brokenName = brokenFile;
    std::transform(brokenName.begin(), brokenName.end(), brokenName.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + brokenMark + "\nwaitlog /" + brokenName +
                         " because\nframes 30\n"),
              "");
    {
        std::lock_guard<std::mutex> lock(seen->mutex);
        EXPECT_TRUE(seen->overlapped) << "no second file of the gem was asked for while the first was in flight";
        EXPECT_GE(seen->files.size(), 3u);
    }
    const auto brokenRequests = [&] {
        std::vector<TavoServer::ServerRequest> requests;
        for (const auto& request : mLocal.Server().GetRequests())
            if (request.path.size() > brokenFile.size() &&
                request.path.compare(request.path.size() - brokenFile.size() - 1, std::string::npos, "/" + brokenFile) == 0)
                requests.push_back(request);
        return requests;
    };
    ASSERT_FALSE(brokenRequests().empty());
    EXPECT_EQ(brokenRequests().front().Header("range"), "");

    // The next start resumes the broken file where the kept part ends and installs every group;
    // it ends once no download is underway (another file's part would be kept for a later start):
    // the last step waits for the requests again, since a look at the digest lists may have
    // begun in the frames before it.
    std::string wait;
    for (const std::string& group : groups)
        wait += "waitfile " + ScriptContentFolder() + group + ".rsg\n";
    ASSERT_EQ(RunProgram("wait MainMenu\n" + wait + "idle\nframes 60\nidle\n"), "");
    bool resumed = false;
    for (const auto& request : brokenRequests()) {
        const std::string range = request.Header("range");
        resumed = resumed || (range.rfind("bytes=", 0) == 0 && std::atol(range.c_str() + 6) > 0);
    }
    EXPECT_TRUE(resumed) << "no request asked for the rest of the broken file";
    for (const std::string& group : groups)
        EXPECT_TRUE(fs::exists(ContentFolder() / (group + ".rsg"))) << group;
    std::error_code error;
    for (const auto& left : fs::directory_iterator(mDir / "data" / "Caches" / "resumable", error))
        ADD_FAILURE() << "left in the partial downloads: " << left.path();

    // A third start has them all.
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 120\n"), "");
    EXPECT_EQ(Count(ContentPaths(), ".rsg.dat"), 0);
    for (const std::string& group : groups)
        EXPECT_TRUE(fs::exists(ContentFolder() / (group + ".rsg"))) << group;
}

// The master digest is asked for under the moment's version folder, so no later request can take
// up a part of it: one a server broke off half-way stays in the partial downloads for the rest of
// that start only. The next start clears it away before its own check, which goes through.
TEST_F(ContentInstallFlowTest, APartOfTheMasterDigestABrokenReplyLeftIsClearedAtTheNextStart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The route of "v<seconds>/<list>", wrapped: in the first start every master digest breaks off
    // half-way (a check that asks again within the same second resumes it, and breaks off again).
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*";
    const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
    ASSERT_TRUE(served);
    const std::string brokenMark = At("broken-digest");
    const auto cutting = std::make_shared<std::atomic<bool>>(true);
    mLocal.Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        TavoServer::ServerReply reply = served(request, server);
        const bool master = request.path.size() > 5 && request.path.compare(request.path.size() - 5, 5, "/SHA1") == 0;
        if (master && *cutting && reply.body.size() > 1) {
            reply.cutAfter = static_cast<long>(reply.body.size() / 2);
            std::ofstream(brokenMark) << "cut";
        }
        return reply;
    });
    const fs::path partials = mDir / "data" / "Caches" / "resumable";
    const auto left = [&] {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(partials, error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + brokenMark + "\nidle\n"), "");
    const std::vector<std::string> first = left();
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const std::string& name) {
        return name.rfind("partial_SHA1_", 0) == 0 && name.find('.') == std::string::npos;
    })) << "what arrived of the broken master digest was not kept for the start";

    *cutting = false;
    ASSERT_EQ(RunProgram("wait MainMenu\nwaitfile " + ScriptContentFolder() + "GLOBAL_UI_2X.rsg\nidle\n"), "");
    EXPECT_EQ(left(), std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(ContentFolder() / "GLOBAL_UI_2X.rsg"));
}

// Behind replies two seconds late the check's replies come in as few rounds as what each request
// depends on allows: the digests list, the list of the gem the catalogue names and that of the
// shared group the build serves beside the master digest; the gem's files while the shared
// group's list may still be on its way; the files of all groups side by side: the content is in
// within two rounds of the check's first request (from launch, the next test).
TEST_F(ContentInstallFlowTest, BehindRepliesTwoSecondsLateTheDigestsListAndTheFilesOfAGroupTravelSideBySide)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr auto kLate = std::chrono::seconds(2);
    mLocal.Server().SetReplyDelay(static_cast<int>(std::chrono::milliseconds(kLate).count()));
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + WaitForStartContent() + "idle\nframes 10\n"), "");
    // The server's log of when each request arrived and was answered; the start's content files
    // (not its digest lists) among them.
    const auto spans = mLocal.Server().GetServedSpans();
    std::vector<const TavoServer::ServedSpan*> files;
    for (const TavoServer::ServedSpan& span : spans)
        if (span.path.find("/game_assets/") != std::string::npos && span.path.find("SHA1") == std::string::npos)
            files.push_back(&span);
    ASSERT_GE(files.size(), 5u);
    // The most in flight at once: every reply is held two seconds, so files asked for together
    // overlap however loaded the machine is.
    std::size_t most = 0;
    for (const TavoServer::ServedSpan* one : files)
        most = std::max<std::size_t>(most, std::count_if(files.begin(), files.end(), [&](const auto* other) {
                                         return other->arrived <= one->arrived && other->answered > one->arrived;
                                     }));
    EXPECT_GE(most, 3u) << files.size() << " files";
    auto first = files.front()->arrived, last = files.front()->answered;
    for (const TavoServer::ServedSpan* span : files) {
        first = std::min(first, span->arrived);
        last = std::max(last, span->answered);
    }
    // Counted in rounds of replies, not seconds: how long a round takes beyond the two seconds the
    // server holds it is the machine's pace.
    const std::vector<int> rounds = ReplyRounds(spans);
    const auto roundOf = [&](const TavoServer::ServedSpan* one) { return rounds[one - spans.data()]; };
    // One at a time they would take a round each; side by side they take a few rounds.
    int firstRound = roundOf(files.front()), lastRound = firstRound;
    for (const TavoServer::ServedSpan* span : files) {
        firstRound = std::min(firstRound, roundOf(span));
        lastRound = std::max(lastRound, roundOf(span));
    }
    ASSERT_GT(firstRound, 0);
    EXPECT_LT(lastRound - firstRound + 1, static_cast<int>(files.size())) << files.size() << " files";
    // A check for groups reads the digests list whatever the master digest says: the first check's
    // list is asked for before its master digest has been answered, not a round after it.
    const auto firstOf = [&spans](const std::string& end) {
        const TavoServer::ServedSpan* found = nullptr;
        for (const TavoServer::ServedSpan& span : spans) {
            const std::string path = span.path.substr(0, span.path.find('?'));
            if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0 &&
                path.find("/game_assets/v") != std::string::npos && (!found || span.arrived < found->arrived))
                found = &span;
        }
        return found;
    };
    const TavoServer::ServedSpan* master = firstOf("/SHA1");
    const TavoServer::ServedSpan* list = firstOf("/SHA1S_LIST");
    ASSERT_TRUE(master && list);
    EXPECT_LT(list->arrived, master->answered) << "the digests list waited for the master digest";
    // The gem's list and the shared group's went out beside them; the files of both were asked
    // for within a round of the digests list's reply (not a round after the shared list's).
    const TavoServer::ServedSpan* gemList =
        firstOf("/dudu/" + std::string(Tavo::DefaultAssets::kServedRareGem) + "/SHA1");
    const TavoServer::ServedSpan* sharedList = firstOf("/global_ui/SHA1");
    ASSERT_TRUE(gemList && sharedList);
    EXPECT_LT(gemList->arrived, list->answered) << "the gem's list waited for the digests list";
    EXPECT_LT(sharedList->arrived, list->answered) << "the shared group's list waited for the digests list";
    for (const char* folder : {"/global_ui/", "/dudu/"}) {
        const auto file = std::find_if(files.begin(), files.end(), [folder](const TavoServer::ServedSpan* span) {
            return span->path.find(folder) != std::string::npos;
        });
        ASSERT_NE(file, files.end()) << folder;
        EXPECT_LE(roundOf(*file), roundOf(list) + 1) << folder << " files waited a round more";
    }
    // From the check's first request to its last file's reply: the two rounds every group needs
    // (the lists, then the files), never the three of waiting for the digests list to name the
    // shared group.
    const auto checkStart = std::min(master->arrived, list->arrived);
    EXPECT_LE(lastRound, std::min(roundOf(master), roundOf(list)) + 1) << "the content check took more than two rounds";
    const auto start = std::min_element(spans.begin(), spans.end(), [](const auto& a, const auto& b) {
                           return a.arrived < b.arrived;
                       })->arrived;
    const auto seconds = [](auto duration) { return std::chrono::duration<double>(duration).count(); };
    std::printf("%zu content files, at most %zu in flight, in rounds %d to %d of replies (the check's first in %d); "
                "%.1f s from the first file's request to the last's reply, %.1f s from the check's first request, "
                "%.1f s from the start's first request\n",
                files.size(), most, firstRound, lastRound, std::min(roundOf(master), roundOf(list)),
                seconds(last - first), seconds(last - checkStart), seconds(last - start));
}

// Behind replies two seconds late a fresh start's content is in two rounds of replies from
// launch: beside the login go the client configuration (its request needs nothing the login
// answers) and what the content check reads whatever the configuration names (the master digest,
// the digests list, the lists of the groups the build serves, the served gem's among them); then
// the files, the gem's only once the configuration's catalogue has named it. A request's round is
// one more than the latest round among the replies the server had sent before it arrived; the
// rounds are counted from the server's own times of arrival and answer, so a slow machine, which
// only sends each request later within its round, does not add any.
TEST_F(ContentInstallFlowTest, BehindRepliesTwoSecondsLateAFreshStartsContentIsInTwoRoundsFromLaunch)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr auto kLate = std::chrono::seconds(2);
    mLocal.Server().SetReplyDelay(static_cast<int>(std::chrono::milliseconds(kLate).count()));
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + WaitForStartContent() + "idle\nframes 10\n"), "");
    std::vector<TavoServer::ServedSpan> spans = mLocal.Server().GetServedSpans();
    std::sort(spans.begin(), spans.end(), [](const auto& a, const auto& b) { return a.arrived < b.arrived; });
    ASSERT_FALSE(spans.empty());
    const std::vector<int> rounds = ReplyRounds(spans);
    const auto roundOf = [&](const std::string& part) {
        for (std::size_t i = 0; i < spans.size(); ++i)
            if (spans[i].path.substr(0, spans[i].path.find('?')).find(part) != std::string::npos)
                return rounds[i];
        return 0;
    };
    EXPECT_EQ(roundOf("upgradeCorvane.php"), 1) << "the login";
    EXPECT_EQ(roundOf("getConfig"), 1) << "the client configuration waited for the login's answer";
    const std::string gemList = "/dudu/" + std::string(Tavo::DefaultAssets::kServedRareGem) + "/SHA1";
    for (const std::string& list : {std::string("/SHA1S_LIST"), std::string("/global_ui/SHA1"), gemList})
        EXPECT_EQ(roundOf(list), 1) << list << " waited for the configuration";
    // The master digest: the list directly below the version's folder.
    int master = 0;
    for (std::size_t i = 0; i < spans.size() && master == 0; ++i) {
        const std::string path = spans[i].path.substr(0, spans[i].path.find('?'));
        const std::size_t version = path.find("/game_assets/v");
        if (version != std::string::npos && path.find('/', version + 13) == path.size() - 5 &&
            path.compare(path.size() - 5, 5, "/SHA1") == 0)
            master = rounds[i];
    }
    EXPECT_EQ(master, 1) << "the master digest waited for the configuration";
    // The round of the start's last content file: every group the start installs is in by then.
    int last = 0;
    bool gemFile = false;
    auto lastAnswer = spans.front().arrived;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (spans[i].path.find("/game_assets/") == std::string::npos || spans[i].path.find("SHA1") != std::string::npos)
            continue;
        gemFile = gemFile || spans[i].path.find(gemList.substr(0, gemList.size() - 4)) != std::string::npos;
        if (spans[i].answered >= lastAnswer) {
            lastAnswer = spans[i].answered;
            last = rounds[i];
        }
    }
    ASSERT_GT(last, 0) << "no content file was asked for";
    EXPECT_TRUE(gemFile) << "no file of the gem the catalogue names was asked for";
    EXPECT_LE(last, 2) << "the content took more rounds of replies than its lists beside the login, then its files";
    std::printf("the start's content in round %d of replies %lld ms late: %.1f s from the first request\n", last,
                static_cast<long long>(std::chrono::milliseconds(kLate).count()),
                std::chrono::duration<double>(lastAnswer - spans.front().arrived).count());
}

} // namespace

namespace {

// The colour of the download arrow's shaft and head (its layout's).
constexpr unsigned kDownloadArrowColour = 0x50C878u;

// With "enablePriorityDLC" on, a new player's first check waits for the configuration and
// downloads in batches: the current daily challenge's group comes with the shared content first,
// and the served gem's groups only once that batch has arrived. The file in transfer is named as
// each arrives.
TEST_F(ContentInstallFlowTest, WithPriorityDownloadsTheDailyChallengesGroupComesBeforeTheGems)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string gem = Tavo::DefaultAssets::kServedRareGem;
    ASSERT_NO_FATAL_FAILURE(OfferTheServedGemAlone());
    const fs::path config = mDir / "server" / "data" / "config.json";
    Json::Value value;
    ASSERT_TRUE(TavoServer::ParseJson(TavoProgramTest::FileText(config), value));
    value["throttles"]["enablePriorityDLC"] = true;
    std::ofstream(config) << TavoServer::WriteJson(value);
    // Today's challenge ("daily-<date>") has a group of its own on the content server, in a folder
    // that the digest lists name after the gem's and the shared one.
    const fs::path content = mDir / "server" / "content";
    TavoServer::ContentListText(content, "SHA1");
    const std::time_t now = static_cast<std::time_t>(TavoServer::ServerClockNow());
    std::tm day{};
    gmtime_r(&now, &day);
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    const std::string challenge = std::string("daily-") + date;
    const std::string challengeFile = "CHALLENGE_" + std::string(date) + "_2X.rsg.dat";
    fs::create_directories(content / "files" / "live" / challenge);
    fs::copy_file(content / "files" / "global_ui" / "GLOBAL_UI_2X.rsg.dat",
                  content / "files" / "live" / challenge / challengeFile);

    // The first file of the gem is held until the menu has been shot while it is in transfer.
    const std::string route = "/vtr/mobile_assets/iphone/*/game_assets/*/*/*";
    const TavoServer::RouteHandler served = mLocal.Server().GetRoute(route);
    ASSERT_TRUE(served);
    const std::string held = At("held"), during = At("during.png");
    const auto holding = std::make_shared<std::once_flag>();
    mLocal.Server().AddRoute(route, [=](const TavoServer::ServerRequest& request, TavoServer::GameServer& server) {
        if (request.path.find("/dudu/" + gem + "/") != std::string::npos)
            std::call_once(*holding, [&] {
                std::ofstream(held) << "held";
                // A bound only so that a program that never shoots cannot hang the test.
                TavoProgramTest::WaitFor([&] { return fs::exists(during); }, 240.0);
            });
        return served(request, server);
    });
    // The picture after is taken once every group is in, the content is marked current (the
    // install's last step) and nothing more is on its way: the content check looks at its lists
    // again once an install is taken in, so the program is let settle twice.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "waitfile " + held + "\nframes 30\nshot " + during + "\n" +
                         WaitForStartContent() + "waitfile " + ScriptContentFolder() +
                         "zzversion\nidle\nframes 60\nidle\nframes 30\nshot " + At("after.png") + "\n"),
              "");
    // The menu's download arrow showed while the file was in transfer, and is gone once all are in.
    const auto arrow = [&](const std::string& shot) {
        TavoProgramTest::Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(shot, picture)) << shot;
        int pixels = 0;
        for (int y = picture.height - 120; y < picture.height; ++y)
            for (int x = 480; x < picture.width; ++x)
                pixels += TavoProgramTest::NearColour(picture.At(x, y), kDownloadArrowColour, 6);
        return pixels;
    };
    EXPECT_GT(arrow(during), 100) << "no download arrow while a file was in transfer";
    EXPECT_EQ(arrow(At("after.png")), 0) << "the download arrow stayed after the downloads";
    // The first content file went out after the configuration's request (its lists may go beside
    // it: they are read whatever the configuration names).
    long configRequest = -1, contentRequest = -1;
    const auto requests = mLocal.Server().GetRequests();
    for (long i = 0; i < static_cast<long>(requests.size()); ++i) {
        const std::string& path = requests[static_cast<std::size_t>(i)].path;
        if (configRequest < 0 && path.find("getConfig") != std::string::npos)
            configRequest = i;
        if (contentRequest < 0 && path.find("/game_assets/") != std::string::npos &&
            path.find(".rsg.dat") != std::string::npos)
            contentRequest = i;
    }
    ASSERT_GE(configRequest, 0);
    EXPECT_GT(contentRequest, configRequest);
    const std::vector<std::string> paths = ContentPaths();
    long lastFirst = -1;
    long firstGem = -1;
    for (long i = 0; i < static_cast<long>(paths.size()); ++i) {
        const std::string& path = paths[static_cast<std::size_t>(i)];
        if (path.find(".rsg.dat") == std::string::npos)
            continue;
        if (path.find("/dudu/" + gem + "/") != std::string::npos) {
            if (firstGem < 0)
                firstGem = i;
        } else {
            lastFirst = i;
        }
    }
    EXPECT_EQ(Count(paths, "/live/" + challenge + "/" + challengeFile), 1);
    EXPECT_EQ(Count(paths, "/global_ui/GLOBAL_UI_2X.rsg.dat"), 1);
    ASSERT_GE(firstGem, 0) << "no file of the gem was asked for";
    EXPECT_LT(lastFirst, firstGem) << "a gem's file was asked for before the challenge's batch had arrived";
    for (const std::string& group : ServedGemGroups())
        EXPECT_TRUE(fs::exists(ContentFolder() / (group + ".rsg"))) << group;
    // Each file in transfer is named; the challenge's before any of the gem's.
    const std::string logs = SupportLogs();
    EXPECT_NE(logs.find("the first content check waits for the configuration"), std::string::npos);
    std::vector<std::string> transfers;
    std::stringstream lines(logs);
    for (std::string line; std::getline(lines, line);)
        if (line.find("content file in transfer: ") != std::string::npos)
            transfers.push_back(line);
    const auto firstWith = [&](const std::string& word) {
        for (std::size_t i = 0; i < transfers.size(); ++i)
            if (transfers[i].find(word) != std::string::npos)
                return static_cast<long>(i);
        return -1L;
    };
    const long challengeLine = firstWith(challengeFile.substr(0, challengeFile.size() - 4));
    const long gemLine = firstWith("RESFILE_CONFIGS_");
    ASSERT_GE(challengeLine, 0) << logs.substr(0, 4000);
    ASSERT_GE(gemLine, 0);
    EXPECT_LT(challengeLine, gemLine);
    // The challenge's batch was a package of its own, installed without the gem's files.
    const std::size_t challengeFileLine = logs.find(challengeFile.substr(0, challengeFile.size() - 4), logs.find("major update files"));
    ASSERT_NE(challengeFileLine, std::string::npos) << "the challenge's file was not installed";
    const std::size_t blockStart = logs.rfind("major update files", challengeFileLine);
    const std::size_t blockEnd = logs.find("major update files end", challengeFileLine);
    ASSERT_NE(blockEnd, std::string::npos);
    const std::string block = logs.substr(blockStart, blockEnd - blockStart);
    EXPECT_NE(block.find("GLOBAL_UI_2X"), std::string::npos) << block;
    EXPECT_EQ(block.find(ServedGemUpper()), std::string::npos) << block;
}

} // namespace

namespace {

// A main bundle the server serves is a major update: the next release's, which the build drew
// with a new main-menu backdrop. It waits for a restart, the main menu offers "NEW CONTENT
// READY!", and LOAD installs it in the content folder and reloads the resources from there: the
// menu shows the new backdrop. An install of a later bundle that the running program is cut
// short after any of its steps, as a crash would end it, leaves the installed release working
// at the next start.
TEST_F(ContentInstallFlowTest, AServedMainBundleIsTakenAfterLoadAndACutInstallKeepsThePreviousOne)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const fs::path resources = fs::path(TavoProgramTest::kGameProgram).parent_path() / ".." / ".." / "resources";
    const fs::path next = resources / "update" / "main";
    ASSERT_TRUE(fs::exists(next / "main.rsb.dat")) << next;
    const fs::path content = mDir / "server" / "content";
    TavoServer::ContentListText(content, "SHA1");
    const fs::path served = content / "files" / "main";
    // The files of the next release, or of a later one: each file a byte longer (an install that
    // is cut never opens them).
    enum class Release { kNext, kLater };
    const auto serve = [&](Release release) {
        fs::remove_all(served);
        fs::create_directories(served);
        for (const auto& file : fs::directory_iterator(next))
            std::ofstream(served / file.path().filename(), std::ios::binary)
                << TavoProgramTest::FileText(file.path()) << (release == Release::kLater ? "+" : "");
    };
    // A first start closes the server's promotion before the update is served: the update's popup
    // comes once its files are in, at a moment the content threads decide, and could otherwise come
    // in front as the promotion closes, before the main menu a script would wait for.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\n"), "");
    serve(Release::kNext);
    // Pixels of the new backdrop's colour (its faint gradient within the tolerance).
    const auto newBackdrop = [&](const std::string& shot) {
        TavoProgramTest::Screenshot picture;
        EXPECT_TRUE(TavoProgramTest::ReadScreenshot(At(shot), picture)) << shot;
        int pixels = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                pixels += TavoProgramTest::NearColour(picture.At(x, y),
                                                      Tavo::DefaultAssets::kNextReleaseMenuBackdropColour & 0xFFFFFF, 10);
        return pixels;
    };
    // The bundle the first resource opening after `from` in the logs opened is the installed one.
    const auto opensInstalledBundle = [](const std::string& logs, std::size_t from) {
        const std::size_t opened = logs.find("opened ", from);
        if (opened == std::string::npos)
            return false;
        const std::string line = logs.substr(opened, logs.find('\n', opened) - opened);
        const std::string end = "No_Backup/content/main.rsb";
        return line.size() > end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
    };

    // The popup's one button, LOAD, at (320, 570); the reload shows the loading screen; after it
    // the main menu tells of the update (its OK at the same place) and is in front again.
    ASSERT_EQ(RunProgram("wait MainMenu\nframes 2\nshot " + At("shipped.png") +
                         "\nwait GenericPopup\nframes 30\ntexts " + At("ready.txt") +
                         "\ntap 320 570\nwait LoadingScreen\nshot " + At("reloading.png") +
                         "\nframes 60\nwait GenericPopup\nframes 30\ntexts " + At("done.txt") +
                         "\ntap 320 570\nwait MainMenu\nframes 60\nshot " + At("taken.png") + "\n"),
              "")
        << SupportLogs();
    const auto ready = TavoProgramTest::ReadScreenTexts(At("ready.txt"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(ready, "Text_Notify_Header", "NEW CONTENT READY!"));
    EXPECT_TRUE(TavoProgramTest::ShowsText(TavoProgramTest::ReadScreenTexts(At("done.txt")), "Text_Notify_Header",
                                           "Success!"));
    EXPECT_EQ(Count(ContentPaths(), "/main/main.rsb.dat"), 1);
    const std::string release = TavoProgramTest::FileText(next / "main.rsb.dat");
    ASSERT_TRUE(fs::exists(ContentFolder() / "main.rsb"));
    EXPECT_EQ(TavoProgramTest::FileText(ContentFolder() / "main.rsb"), release);
    EXPECT_GT(std::atol(TavoProgramTest::FileText(ContentFolder() / "zzversion").c_str()), 0);
    EXPECT_FALSE(fs::exists(ContentFolder() / ".install_journal"));
    // The reload opened the installed bundle, and the menu shows the new backdrop it brought.
    const std::string reloadLogs = SupportLogs();
    const std::size_t installed = reloadLogs.find("main.rsb.dat");
    ASSERT_NE(installed, std::string::npos);
    EXPECT_TRUE(opensInstalledBundle(reloadLogs, installed)) << reloadLogs.substr(installed, 3000);
    // While the resources reloaded the view was black but for the white spinner at its middle.
    {
        TavoProgramTest::Screenshot picture;
        ASSERT_TRUE(TavoProgramTest::ReadScreenshot(At("reloading.png"), picture));
        const auto black = [](uint32_t c) { return (c & 0xFFFFFF) == 0; };
        const auto light = [](uint32_t c) { return (c >> 16 & 0xFF) > 200 && (c >> 8 & 0xFF) > 200 && (c & 0xFF) > 200; };
        EXPECT_EQ(TavoProgramTest::CountPixels(picture, 0, 0, 640, 430, black), 640 * 430);
        EXPECT_EQ(TavoProgramTest::CountPixels(picture, 0, 530, 640, 960, black), 640 * 430);
        EXPECT_GT(TavoProgramTest::CountPixels(picture, 283, 443, 357, 517, light), 100) << "the spinner";
    }
    const int before = newBackdrop("shipped.png"), after = newBackdrop("taken.png");
    EXPECT_LT(before, 100) << before << " pixels of the new backdrop before the update";
    EXPECT_GT(after, 20000) << after << " pixels of the new backdrop after LOAD";

    // A later bundle, its install cut after each of its steps (the run ends there: the popup that
    // says the install is done never comes); the next start serves the installed release again,
    // which the program then has.
    for (const std::string step : {"journal", "aside", "movedin", "synced"}) {
        SCOPED_TRACE(step);
        serve(Release::kLater);
        mLocal.Server().ClearRequests();
        const std::string cut = RunProgram("cutinstall " + step +
                                           "\nwait MainMenu\nwait GenericPopup\nframes 30\n"
                                           "tap 320 570\nwait LoadingScreen\nwait GenericPopup\n");
        EXPECT_NE(cut, "");
        EXPECT_NE(Output().find("content install cut after the step " + step), std::string::npos) << cut;
        EXPECT_TRUE(fs::exists(ContentFolder() / ".install_journal"));

        serve(Release::kNext);
        mLocal.Server().ClearRequests();
        const std::string rolledBackLine = "an interrupted content install was rolled back";
        const long rollbacks = Occurrences(SupportLogs(), rolledBackLine);
        ASSERT_EQ(RunProgram("wait MainMenu\nframes 120\nshot " + At("kept.png") + "\n"), "");
        EXPECT_FALSE(fs::exists(ContentFolder() / ".install_journal"));
        EXPECT_EQ(TavoProgramTest::FileText(ContentFolder() / "main.rsb"), release);
        EXPECT_EQ(Count(ContentPaths(), ".rsb.dat"), 0);
        const std::string logs = SupportLogs();
        EXPECT_EQ(Occurrences(logs, rolledBackLine), rollbacks + 1);
        const std::size_t rolledBack = logs.rfind(rolledBackLine);
        ASSERT_NE(rolledBack, std::string::npos);
        EXPECT_NE(logs.find("installed content opens before the bundle", rolledBack), std::string::npos);
        EXPECT_TRUE(opensInstalledBundle(logs, rolledBack)) << logs.substr(rolledBack, 3000);
        EXPECT_GT(newBackdrop("kept.png"), 20000);
    }
}

} // namespace
