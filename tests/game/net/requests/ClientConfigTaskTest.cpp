/*
 * Drives the client configuration request against a scripted game server and checks what reaches
 * the game through a host that records each effect. A test builds a task on the fixture's manager
 * and URLs, runs it or calls one of its ending methods directly, then reads the section lines,
 * messages and in-flight flags the host gathered. The good path also reads back the menus cache
 * the task wrote and the request the server received. The failure paths show the menus coming from
 * the cached copy or the shipped text, told apart by the ids "cached" and "shipped".
 */
#include <algorithm>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "game/net/requests/ClientConfigHost.h"
#include "game/net/requests/ConfigCacheFile.h"
#include "game/net/requests/VXGetClientConfigTask.h"
#include "gameserver/RoutesConfig.h"
#include "tests/game/net/requests/RecordingConfigReceiver.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

using Tavo::IClientConfigHost;
using Tavo::StructuredData;

// Records the sections through the receiver part and the request's own effects.
class RecordingConfigHost : public IClientConfigHost {
public:
    // The folder has to be the one the test opens its ConfigCacheFile on, or the task and the test
    // would look at different cache files.
    explicit RecordingConfigHost(std::string folder) : documentsFolder(std::move(folder)) {}

    TavoTest::RecordingConfigReceiver sections;
    std::string documentsFolder;
    // One achievement and one "normal" boost entry. The id "shipped" occurs in no other menu
    // source here, so finding it in boostMenu proves that this text was applied.
    std::string shippedMenus =
        R"({"achievements":[{"id":1}],"boost_menu":[{"name":"normal","id":"shipped"}],"rare_gem_menu":[]})";
    std::vector<int> messages;
    // Every change in order, not just the latest value, so a test can require that the flag was
    // raised before it was lowered.
    std::vector<bool> inFlight;
    std::map<std::string, bool> switches;
    double serverTime = 0;
    int32_t clientId = 0;
    std::string userId = "player-9";
    bool userConfig = false;
    // Counts calls apart from the list's size: a replacement by an empty or null list leaves
    // achievements at 0 too, and only this counter tells it from no replacement at all.
    int achievementLists = 0;
    size_t achievements = 0;
    std::vector<std::string> boostMenu;

    std::string DocumentsFolder() const override { return documentsFolder; }
    // An empty shippedMenus reads as a failed load, though text has been overwritten by then.
    bool ReadShippedMenus(std::string& text) const override
    {
        text = shippedMenus;
        return !text.empty();
    }
    void PostMessage(int id) override { messages.push_back(id); }
    void SetRequestInFlight(bool on) override { inFlight.push_back(on); }
    int64_t DeviceClock() const override { return 1000; }
    void SetCurrentServerTime(double t) override { serverTime = t; }
    // A name the server did not send counts as off. The answer comes from the map SetSwitches
    // stored, so it is false for every name until the switches section has been applied.
    bool IsServerSwitchOn(const std::string& name) const override
    {
        auto it = switches.find(name);
        return it != switches.end() && it->second;
    }
    void ReplaceAchievements(const Tavo::ReplyNode* list) override
    {
        ++achievementLists;
        achievements = list ? list->GetChildCount() : 0;
    }
    void SetClientId(int32_t id) override { clientId = id; }
    std::string CurrentUserId() const override { return userId; }
    void MarkUserConfigReceived() override { userConfig = true; }
    std::string AdvertisingId() const override { return "ad-id-1"; }
    int64_t DateOfBirthSeconds() const override { return 631152000; }
    // Fixed at 8 and unaffected by SetGamesPlayed, which only goes to the recorder: the request
    // carries 8 while the reply sets 31.
    int32_t GamesPlayed() const override { return 8; }

    // The section receivers go to the recording receiver.
    void SetSwitches(const std::map<std::string, bool>& s) override
    {
        // Kept here as well as forwarded, because IsServerSwitchOn answers from this map.
        switches = s;
        sections.SetSwitches(s);
    }
    bool HasCurrentPlayerRecord() const override { return true; }
    void RestoreRecord(const Tavo::RestoredPlayer& p) override { sections.RestoreRecord(p); }
    std::vector<Tavo::MedalCount> MedalList() const override { return sections.medals; }
    void SetMedalList(const std::vector<Tavo::MedalCount>& m) override { sections.SetMedalList(m); }
    void SetGamesPlayed(int32_t v) override { sections.SetGamesPlayed(v); }
    void SetDynamicGemVersion(int32_t v) override { sections.SetDynamicGemVersion(v); }
    void SetOfferwallEnabled(bool v) override { sections.SetOfferwallEnabled(v); }
    void SetSyncDelay(int32_t v) override { sections.SetSyncDelay(v); }
    void AddFeed(const Tavo::ReplyNode& n) override { sections.AddFeed(n); }
    void AddFeaturedGem(const std::string& g) override { sections.AddFeaturedGem(g); }
    // Really empties the list, so boostMenu shows what was added since the last clear; a menu
    // applied twice without a clear would show its entries twice.
    void ClearBoostMenu() override { boostMenu.clear(); }
    // An entry without an id is still recorded, as "?", so it cannot vanish from the comparison
    // unnoticed.
    void AddBoostMenuEntry(const Tavo::ReplyNode& n) override { boostMenu.push_back(n.GetString(".id", "?")); }
    void SetPokeLimit(int32_t v) override { sections.SetPokeLimit(v); }
    void SetAdFrequency(const Tavo::AdFrequency& f) override { sections.SetAdFrequency(f); }
    void UpdateBalancesFromServer(const StructuredData& r) override { sections.UpdateBalancesFromServer(r); }
    void SetXp(int64_t v) override { sections.SetXp(v); }
    void SetFirstSpinFlags(bool v) override { sections.SetFirstSpinFlags(v); }
    void SetFreeCoinAdsWatched(int32_t v) override { sections.SetFreeCoinAdsWatched(v); }
    void ShowCoinBonus(int32_t c, const std::wstring& m) override { sections.ShowCoinBonus(c, m); }

    // Matches whole lines, not prefixes: "feed " is not found when only "feed feed-1" was
    // recorded. Order and repetition are not checked.
    bool Saw(const std::string& line) const
    {
        return std::find(sections.lines.begin(), sections.lines.end(), line) != sections.lines.end();
    }
};

// Adds the configuration routes to the shared request fixture. The base set-up runs first, since
// the routes go on the server that the base class holds.
class ClientConfigTaskTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        TavoTest::AddConfigRoutes(server);
    }
    // The task is handed the host by reference, so a test declares its host before the task and
    // the host is destroyed after it.
    std::unique_ptr<Tavo::VXGetClientConfigTask> MakeTask(IClientConfigHost& host)
    {
        return std::make_unique<Tavo::VXGetClientConfigTask>(manager.get(), urls, host);
    }
};

TEST_F(ClientConfigTaskTest, FixtureReplyReachesTheReceiversAndTheMenusCache)
{
    RecordingConfigHost host(documents.string());
    auto task = MakeTask(host);
    ASSERT_EQ(Run(*task), Tavo::TASK_DONE);

    EXPECT_EQ(host.serverTime, 1800000000.0);
    // Each expected line is looked up by itself and printed when missing, so one failing section
    // does not hide the others.
    for (const char* line : {"switches dailyChallenge=0 enableSaveNCUserData=1 finisher=1", "record 5000 Sunny ",
                             "medals 19", "gamesPlayed 31", "drgVersion 12", "offerwall 1", "syncDelay 45",
                             "feed feed-1", "featured flame", "featured star", "pokeLimit 4",
                             "adFrequency 2/2 2/2 6/1 2/2 0/0/0/0", "balances coins=900", "xp 77", "firstSpin 1",
                             "freeCoinAds 3"})
        EXPECT_TRUE(host.Saw(line)) << line;
    EXPECT_FALSE(host.Saw("feed "));
    EXPECT_EQ(host.sections.medals.front(), (Tavo::MedalCount{2, 3}));
    EXPECT_EQ(host.clientId, 42);
    EXPECT_TRUE(host.userConfig) << "a user report needs no configuration fetch from now on";
    // The host receives both entries of the reply, in order; the cache check further down expects
    // only the first of them.
    EXPECT_EQ(host.boostMenu, (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(host.messages, std::vector<int>{IClientConfigHost::kMessageConfigApplied});
    // Exactly one rise and one fall: the flag is neither left up nor lowered twice.
    EXPECT_EQ(host.inFlight, (std::vector<bool>{true, false}));

    // The menus cache holds the binary form with the "normal" entries only.
    Tavo::ConfigCacheFile cache(documents.string(), Tavo::ConfigCacheFile::kMenus);
    // Text JSON for an object would start with a brace. The byte starts as 0, so this check alone
    // does not prove that the file exists; the Load after it does.
    std::ifstream raw(cache.Path(), std::ios::binary);
    char first = 0;
    raw.get(first);
    EXPECT_NE(first, '{');
    StructuredData menus;
    ASSERT_TRUE(cache.Load(menus));
    // Of b1 and b2 only b1 was stored, so the count is 1 and index 0 is b1.
    EXPECT_EQ(menus.GetArray("$.boost_menu")->GetChildCount(), 1u);
    EXPECT_STREQ(menus.GetString("$.boost_menu[0].id", ""), "b1");
    EXPECT_NE(menus.GetObject("$.ftue"), nullptr);

    // The request: a guest's path, its query, and the secrets in the body.
    auto requests = server.GetRequests("iosUniversal/getConfigV2.php");
    // Stops the test on a wrong count, because the lines below index the first request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    // No user id is sent, although the host's CurrentUserId is "player-9".
    EXPECT_FALSE(requests[0].HasParam("user_id"));
    EXPECT_FALSE(requests[0].InQuery("idfa"));
    EXPECT_FALSE(requests[0].InQuery("dob"));
    EXPECT_EQ(requests[0].Param("gamesPlayed"), "8");
    EXPECT_EQ(requests[0].Param("sendFTUE"), "false");
    // The advertising id and the date of birth must be found here, having been absent from the
    // query. The date is an integer in the host and a string in the body.
    const StructuredData body = NetTest::FromJson(requests[0].body);
    EXPECT_STREQ(body.GetString("$.idfa", ""), "ad-id-1");
    EXPECT_STREQ(body.GetString("$.dob", ""), "631152000");
}

// A guest the server keeps no data of (no identity id in the reply) gets no player block: its
// next user report still needs a configuration first.
TEST_F(ClientConfigTaskTest, AGuestWithoutServerDataGetsNoPlayerBlock)
{
    // Starts from the fixture's good reply and empties just the identity id, so everything else
    // the player block would need is still present. The check on find matters because replace with
    // npos would throw.
    std::string reply = TavoTest::ClientConfigFixtureReply();
    const std::string id = R"("corvaneId": "cv-77")";
    ASSERT_NE(reply.find(id), std::string::npos);
    reply.replace(reply.find(id), id.size(), R"("corvaneId": "")");
    // Registered on the path SetUp already gave a route, so this reply is served instead. The
    // lambda holds its own copy of the text and does not depend on the local string.
    server.AddRoute("iosUniversal/getConfigV2.php", [reply](const TavoServer::ServerRequest&, TavoTest::GameServer&) {
        return TavoServer::ServerReply::Json(reply);
    });
    RecordingConfigHost host(documents.string());
    // The first test had a named user and a filled id and did get the player block; here both
    // differ.
    host.userId = IClientConfigHost::RequestDefaultUserId();
    auto task = MakeTask(host);
    ASSERT_EQ(Run(*task), Tavo::TASK_DONE);
    EXPECT_FALSE(host.userConfig);
    // The edited reply still carries the xp value, so the missing line means the block was
    // skipped, not that there was nothing to apply.
    EXPECT_FALSE(host.Saw("xp 77"));
}

// Each failing reply must end in the failure message and the cached menus, with no section of the
// reply applied. Every pass has a new host, but the server and the documents folder are shared.
TEST_F(ClientConfigTaskTest, FailuresPostTheFailureMessageAndApplyTheCache)
{
    struct Case {
        const char* name;
        std::function<void(TavoTest::GameServer&)> script;
        int32_t status;
    };
    const Case cases[] = {
        {"http 500", [](TavoTest::GameServer& s) { s.ScriptFailure("iosUniversal/getConfigV2.php", {}); }, Tavo::TASK_ERROR},
        {"error header",
         [](TavoTest::GameServer& s) {
             s.ScriptFailure("iosUniversal/getConfigV2.php", {TavoTest::ScriptedFailure::Kind::ErrorCode, 101, 1});
         },
         Tavo::TASK_ERROR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingConfigHost host(documents.string());
        // An earlier good reply left a menus cache behind.
        StructuredData cached = NetTest::FromJson(R"({"boost_menu":[{"name":"normal","id":"cached"}]})");
        ASSERT_TRUE(Tavo::ConfigCacheFile(documents.string(), Tavo::ConfigCacheFile::kMenus).Save(cached));
        c.script(server);
        auto task = MakeTask(host);
        EXPECT_EQ(Run(*task), c.status);
        EXPECT_EQ(host.messages, std::vector<int>{IClientConfigHost::kMessageConfigFailed});
        EXPECT_EQ(host.boostMenu, std::vector<std::string>{"cached"});
        EXPECT_EQ(host.achievements, 0u);  // the user cache carries no achievements
        // Menus land in the host's own fields, so an empty line list means that no section
        // receiver was called.
        EXPECT_TRUE(host.sections.lines.empty());
        EXPECT_FALSE(host.inFlight.empty());
        // The last value counts here, not the number of changes: after a failure the flag must end
        // lowered.
        EXPECT_FALSE(host.inFlight.back());
        // Removes this case's script so that it cannot answer the next case's request.
        server.ClearScripts();
    }
}

// Calls the completion methods directly with a raw page and with an empty image pointer. The task
// is never updated, so no request goes out and the flag is only ever lowered, never raised.
TEST_F(ClientConfigTaskTest, AReplyThatIsNoJsonEndsAsAFailure)
{
    const std::function<void(Tavo::VXGetClientConfigTask&)> replies[] = {
        [](Tavo::VXGetClientConfigTask& task) {
            Tavo::Buffer page;
            page.SetDataBytes("<html>", 6);
            task.ServiceRequestCompletedRaw(page, 0);
        },
        [](Tavo::VXGetClientConfigTask& task) {
            std::unique_ptr<ImageLib::Image> none;
            task.ServiceRequestCompletedImage(none, 0);
        },
    };
    for (const auto& reply : replies) {
        RecordingConfigHost host(documents.string());
        auto task = MakeTask(host);
        reply(*task);
        EXPECT_EQ(task->GetStatus(), Tavo::TASK_ERROR);
        EXPECT_EQ(host.messages, std::vector<int>{IClientConfigHost::kMessageConfigFailed});
        EXPECT_EQ(host.inFlight, std::vector<bool>{false});
        // This test writes no user cache, so the menus come from the shipped text.
        EXPECT_EQ(host.boostMenu, std::vector<std::string>{"shipped"});
    }
}

TEST_F(ClientConfigTaskTest, CancelPostsTheFailureMessageAndUnreadableCacheAppliesNothing)
{
    RecordingConfigHost host(documents.string());
    auto task = MakeTask(host);
    // No user cache: the shipped file applies.
    task->ServiceRequestCancelled(0);
    EXPECT_EQ(task->GetStatus(), Tavo::TASK_CANCELLED);
    EXPECT_EQ(host.messages, std::vector<int>{IClientConfigHost::kMessageConfigFailed});
    EXPECT_EQ(host.boostMenu, std::vector<std::string>{"shipped"});
    // The single achievement of shippedMenus. The cached menus in the failure test gave 0.
    EXPECT_EQ(host.achievements, 1u);

    // A user cache that is not the binary form: neither file applies.
    std::filesystem::create_directories(documents / "userdata");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // ApplyCachedMenus reads it.
    std::ofstream(documents / Tavo::ConfigCacheFile::kMenus) << R"({"boost_menu":[]})";
    // A fresh host, as the first one already holds the shipped menus.
    RecordingConfigHost second(documents.string());
    auto other = MakeTask(second);
    other->ApplyCachedMenus();
    // Zero calls, not just zero achievements: the unreadable file must not lead to a fallback that
    // applies an empty or shipped list.
    EXPECT_EQ(second.achievementLists, 0);
    EXPECT_TRUE(second.boostMenu.empty());
}

} // namespace
