// The social login's part in the play session, in the program under Xvfb against the local game
// server: a logged-in player's next start reports its session's start under the social id once
// the kept session is open again, and a player the age gate found under age is offered no social
// login (the nickname popup has no LOG IN, and the weekly leaderboard's LOG IN is refused on
// screen, "LOCKED", without asking the server); a new social account's welcome bonus goes to the
// metrics with its coins.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "game/screens/menus/MenuSupport.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

// The weekly leaderboard's LOG IN on the main menu, and the new account's welcome OK.
const std::string kLogIn = "wait MainMenu\nframes 30\ntap 510 531\n" + TavoProgramTest::kLoginPage +
                           "wait GenericPopup\nframes 20\ntap 320 570\n";

// Every metrics report of the server's log of that type, each a JSON object.
std::vector<Json::Value> MetricsReports(const std::string& log, const std::string& type)
{
    std::vector<Json::Value> reports;
    std::istringstream lines(log);
    std::string line;
    std::function<void(const Json::Value&)> walk = [&](const Json::Value& node) {
        if (node.isObject() && node["MetricsType"].isString() && node["MetricsType"].asString() == type)
            reports.push_back(node);
        if (node.isObject() || node.isArray())
            for (const Json::Value& child : node)
                walk(child);
    };
    while (std::getline(lines, line)) {
        Json::Value body;
        if (TavoServer::ParseJson(line, body))
            walk(body);
    }
    return reports;
}

class SocialSessionFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SocialSessionFlowTest() : ProgramFlowTest("socialsessionflow")
    {
        mProfileFlags = TavoProgramTest::kUsageSharingAccepted;
    }
    std::string SocialUserId()
    {
        const Json::Value account = TavoProgramTest::WaitForPlayerRecord(
            mDir / "server", [](const Json::Value& p) { return p["socialAccount"].isObject(); });
        return account.isObject() ? account["id"].asString() : std::string();
    }
};

// The guest plays a round before the login (its statistics show the round's experience): the
// account is that player, on the server under the same record.
TEST_F(SocialSessionFlowTest, ALoggedInPlayersNextStartReportsItsSessionUnderTheSocialId)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    // The first start closes the promotion over its main menu; the next meets none.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 320 660\n" +
                         TavoProgramTest::RoundByStrokes(2, false) +
                         "tap 450 840\nwait MainMenu\nidle\nframes 30\n" + "tap 555 338\nframes 30\ntap 415 385\n"
                         "wait Stats\nframes 30\ntexts " + At("guest.txt") + "\ntap 40 40\n" + kLogIn +
                         "idle\nframes 120\n"),
              "");
    const std::string userId = SocialUserId();
    ASSERT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    const std::string guestMeter = FirstText(ReadScreenTexts(At("guest.txt")), ".rank.meter.meter_num");
    ASSERT_NE(guestMeter, "0 / 250K") << "the guest's round earned experience";

    // The next start opens the kept session, then reports the session's start for that player.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 300\n"), "");
    // One player on the server: the logged-in reports name the player the guest's reports did,
    // whose experience is the guest's round's.
    const auto guestReports = mLocal.Server().GetRequests("iosUniversal/updateUserV2.php");
    const auto accountReports = mLocal.Server().GetRequests("iosStandAlone/updateUser.php");
    ASSERT_FALSE(guestReports.empty());
    ASSERT_FALSE(accountReports.empty());
    const std::string player = guestReports.back().BodyParam("secondary_id");
    EXPECT_EQ(accountReports.back().BodyParam("secondary_id"), player);
    EXPECT_EQ(accountReports.back().BodyParam("user_id"), userId);
    EXPECT_EQ(MenuSupport::Grouped(mLocal.Game().GetPlayer(player).get("xp", 0).asInt64()) + " / 250K", guestMeter);
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "social/session.php"));
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"SessionStart", userId});
    std::vector<std::string> reported;
    Json::Value loggedIn;
    for (const Json::Value& report : MetricsReports(metrics, "SessionStart")) {
        reported.push_back(report["SNSUserID"].asString());
        if (report["SNSUserID"].asString() == userId)
            loggedIn = report;
    }
    EXPECT_NE(std::find(reported.begin(), reported.end(), userId), reported.end()) << metrics.substr(0, 4000);
    // That report tells the player's experience (the guest's round's) and the system it runs on.
    EXPECT_EQ(loggedIn["TotalXP"].asInt64(), mLocal.Game().GetPlayer(player).get("xp", 0).asInt64()) << loggedIn;
    EXPECT_GT(loggedIn["TotalXP"].asInt64(), 0) << loggedIn;
    EXPECT_FALSE(loggedIn["OSVersion"].asString().empty()) << loggedIn;

    // That start's quest fetch goes as the logged-in player's, with the session's token, not as
    // a guest's ("user_id" 1).
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), "kruspV2/getQuests.php"));
    const auto quests = mLocal.Server().GetRequests("kruspV2/getQuests.php");
    EXPECT_NE(quests.back().Param("user_id"), "1");
    EXPECT_FALSE(quests.back().Param("oauth_token").empty());
}

// A new social account's welcome bonus, reported with the coins it brings: the login's
// configuration names a bonus of 500 coins with its message, the welcome shows that message, and
// the metrics hear of the bonus as the social login's currency event, with the coins given and
// the balance the configuration's wallet makes.
TEST_F(SocialSessionFlowTest, ANewSocialAccountsWelcomeBonusIsReportedWithItsCoins)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The local server gives no welcome bonus of its own: here the first configuration of a
    // social account (the login's, which names the account) gives one, as a deployment that runs
    // such a promotion does. The coins the reply's wallet gives are kept for the check.
    constexpr int64_t kBonus = 500;
    const std::string message = "Thanks for logging in! Here are 500 coins.";
    auto given = std::make_shared<bool>(false);
    auto walletCoins = std::make_shared<int64_t>(-1);
    // A logged-in player's configuration has a route of its own.
    for (const char* path : {"iosUniversal/getConfigV2.php", "iosStandAlone/getConfig.php"}) {
        const TavoServer::RouteHandler route = mLocal.Server().GetRoute(path);
        ASSERT_TRUE(route) << path;
        mLocal.Server().AddRoute(path, [route, message, given, walletCoins](const TavoServer::ServerRequest& request,
                                                                            TavoServer::GameServer& server) {
            TavoServer::ServerReply reply = route(request, server);
            Json::Value body;
            if (*given || request.Param("user_id").rfind("sn-", 0) != 0 || !TavoServer::ParseJson(reply.body, body))
                return reply;
            *given = true;
            body["coin_bonus"]["coins"] = static_cast<Json::Int64>(kBonus);
            body["coin_bonus"]["message"] = message;
            *walletCoins = std::stoll(body.get("coins", "0").asString());
            reply.body = TavoServer::WriteJson(body);
            return reply;
        });
    }
    // LOG IN, then the welcome closed with its OK, and what stands in front after it.
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 510 531\n" +
                         TavoProgramTest::kLoginPage + "wait GenericPopup\nframes 20\ntexts " + At("first.txt") +
                         "\ntap 320 570\nframes 60\nidle\ntexts " + At("second.txt") + "\nframes 60\n"),
              "");
    const std::string userId = SocialUserId();
    ASSERT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    bool told = false;
    for (const char* file : {"first.txt", "second.txt"})
        told = told || ShowsText(ReadScreenTexts(At(file)), "Text_Notify_Desc", message);
    EXPECT_TRUE(told) << TavoProgramTest::FileText(At("first.txt")) << TavoProgramTest::FileText(At("second.txt"));
    ASSERT_TRUE(*given) << "the login's configuration";
    const std::string metrics = TavoProgramTest::WaitForTexts(mDir / "server/metrics.log", {"FBConnect"});
    std::vector<Json::Value> bonuses;
    for (const Json::Value& report : MetricsReports(metrics, "GameCurrencyCoins"))
        if (report["Source"].asString() == "FBConnect")
            bonuses.push_back(report);
    ASSERT_EQ(bonuses.size(), 1u) << metrics.substr(0, 4000);
    EXPECT_EQ(bonuses[0]["Event"].asString(), "FBConnect");
    EXPECT_EQ(bonuses[0]["Amount"].asInt64(), kBonus);
    EXPECT_EQ(bonuses[0]["CurrentBalance"].asInt64(), *walletCoins);
    EXPECT_EQ(bonuses[0]["SNSUserID"].asString(), userId);
}

// The player files in the program's data folder ("CDsd_<id>.dat"), without their last good copies.
std::vector<std::string> PlayerFiles(const fs::path& dataDir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dataDir / "Documents" / "userdata")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("CDsd_", 0) == 0 && entry.path().extension() == ".dat")
            names.push_back(name);
    }
    return names;
}

// The guest's progress is the account's after a login: the statistics show the same rank and
// experience before the login, after it and after a restart; a round's results go on from it;
// the data folder holds the account's player file alone; and the server's record of the player
// holds that experience.
TEST_F(SocialSessionFlowTest, TheGuestsRankAndExperienceAreTheAccountsAcrossARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    WriteServerWithoutFinishers();
    // The statistics page's rank meter counts up to the player's experience: its text is read
    // once the run's `count`th meter has got there.
    const auto counted = [](int count) {
        return "wait Stats\nwaitlog rank meter " + std::to_string(count) + " counted up to its experience\nframes 2\n";
    };
    const std::string guestStats = TavoProgramTest::GuestStats(1);
    // Logged in, the row comes after the friends whose recorded rounds scored more (eleventh of
    // thirteen: the round's strokes score between the last rivals' rounds): the list scrolled to
    // its end, then the row's arrow, the third from the end, and STATS beside it.
    const auto accountStats = [&counted](int count) {
        return "swipe 300 490 300 320\nframes 30\nswipe 300 490 300 320\nframes 30\nswipe 300 490 300 320\nframes 60\n"
               "tap 555 370\nframes 30\ntap 415 417\n" +
               counted(count);
    };
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\ntap 320 660\n" +
                         TavoProgramTest::RoundByStrokes(2, false) + "texts " + At("results1.txt") +
                         "\ntap 450 840\nwait MainMenu\nidle\nframes 30\n" + guestStats + "texts " + At("guest.txt") +
                         "\ntap 40 40\n" + kLogIn + "idle\nframes 60\n" + accountStats(2) + "texts " +
                         At("account.txt") + "\ntap 40 40\nwait MainMenu\nframes 30\n"),
              "");
    const std::string userId = SocialUserId();
    ASSERT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    const std::vector<std::string> accountFile = {"CDsd_" + userId + ".dat"};
    EXPECT_EQ(PlayerFiles(mDir / "data"), accountFile) << "one player, in the account's file";


    // The next start opens the kept session; a round played then goes on from the same rank.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 30\n" + accountStats(1) + "texts " + At("restart.txt") +
                         "\ntap 40 40\nwait MainMenu\nidle\nframes 30\ntap 320 660\n" +
                         TavoProgramTest::RoundByStrokes(1, false) + "texts " + At("results2.txt") +
                         "\ntap 450 840\nwait MainMenu\nidle\nframes 30\n"),
              "");
    EXPECT_EQ(PlayerFiles(mDir / "data"), accountFile) << "the start's copy of the account went with the session";


    const auto guest = ReadScreenTexts(At("guest.txt"));
    const std::string meter = FirstText(guest, ".rank.meter.meter_num");
    ASSERT_GT(TavoProgramTest::MeterExperience(meter), 0) << "the guest's round earned experience: " << meter;
    EXPECT_EQ(FirstText(ReadScreenTexts(At("results1.txt")), "Text_MoreFree"), meter);
    for (const char* name : {"guest.txt", "account.txt", "restart.txt"}) {
        const auto stats = ReadScreenTexts(At(name));
        EXPECT_EQ(FirstText(stats, ".l_stats_name"), "Your Stats") << name;
        EXPECT_EQ(FirstText(stats, ".rank.meter.meter_num"), meter) << name;
        EXPECT_EQ(FirstText(stats, ".rank.rank_title"), FirstText(guest, ".rank.rank_title")) << name;
        EXPECT_EQ(FirstText(stats, ".rank.rank_title.rank_num"), FirstText(guest, ".rank.rank_title.rank_num")) << name;
    }
    // The round after the restart adds its score to the guest's experience, and the server's
    // record of the player (the one the guest's reports went to) holds the same.
    const auto results = ReadScreenTexts(At("results2.txt"));
    const int64_t after = TavoProgramTest::MeterExperience(FirstText(results, "Text_MoreFree"));
    EXPECT_EQ(after,
              TavoProgramTest::MeterExperience(meter) + TavoProgramTest::AmountIn(FirstText(results, "Text_Score")));
    const auto reports = mLocal.Server().GetRequests("iosStandAlone/updateUser.php");
    ASSERT_FALSE(reports.empty());
    const std::string player = reports.back().BodyParam("secondary_id");
    EXPECT_EQ(TavoProgramTest::ServerXp(mLocal.Game(), player, after), after);
}

// A player who gives an under-age birth month at the consent questions.
class UnderAgeSocialFlowTest : public SocialSessionFlowTest {
protected:
    UnderAgeSocialFlowTest()
    {
        // Only the tournaments' entry: its unlock alone (FeatureUnlockFlowTest plays it open).
        mProfileFlags = {"tournamentsunlocked"};
    }
};

TEST_F(UnderAgeSocialFlowTest, AnUnderAgePlayerIsOfferedNoSocialLogin)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The terms accepted; on the month picker eight years back from this January, confirmed.
    std::string script = TavoProgramTest::kTermsAsked + "tap 210 570\nwait BirthMonthPopup\nframes 10\n" +
                         TavoProgramTest::TurnBirthMonthPicker(TavoProgramTest::ThisYear() - 8, 1);
    // Then the promotion over the first main menu closed, LOG IN on the weekly leaderboard; that
    // popup's OK; CHAMPIONS, the Weekly Blitz card, its PLAY, which asks for a nickname.
    script += "tap 210 640\n" + TavoProgramTest::kClosePromotion + "frames 240\ntap 510 531\nframes 30\ntexts " + At("login.txt") +
              "\ntap 320 570\nframes 30\ntap 355 210\nframes 60\nidle\nframes 30\ntap 320 475\nwait TourInfoAndLB\nframes 40\n"
              "tap 320 825\nwait NameEntry\nframes 30\ntexts " + At("nickname.txt") + "\n";
    ASSERT_EQ(RunProgram(script, "--ask-consent --no-web-engine"), "");

    // The birth month went to the age gate, so the refusal says the account is locked.
    const auto login = ReadScreenTexts(At("login.txt"));
    EXPECT_TRUE(ShowsText(login, "Text_Notify_Header", "LOCKED")) << TavoProgramTest::FileText(At("login.txt"));
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 0u);
    const auto nickname = ReadScreenTexts(At("nickname.txt"));
    EXPECT_TRUE(ShowsText(nickname, "Text_NameTitle", "CHOOSE A NICKNAME"));
    EXPECT_FALSE(ShowsText(nickname, "Text_Login", "LOG IN"));
}

}  // namespace

namespace {

// The central services hear of the social login in the run that made it: after it, their
// requests name the player by "FB_" and the social id and carry the login's session as the proof,
// though the program reads what it hands them only when the login changes it, not each frame.
TEST_F(SocialSessionFlowTest, TheCentralServicesNameTheLoggedInPlayerInTheRunThatLoggedIn)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge + TavoProgramTest::kClosePromotion +
                             "idle\nframes 30\n" + kLogIn + "idle\nframes 300\nidle\n",
                         "--ask-consent"),
              "");
    const std::string userId = SocialUserId();
    ASSERT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    bool loggedIn = false;
    std::string named, proof;
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests()) {
        if (request.path.find("social/") != std::string::npos)
            loggedIn = true;
        if (const std::string id = request.Header("x-player-id"); loggedIn && !id.empty()) {
            named = id;
            proof = request.Header("authorization");
        }
    }
    ASSERT_FALSE(named.empty()) << "no central-services request after the login";
    EXPECT_EQ(named, "FB_" + userId);
    // The session itself is never in a message.
    EXPECT_EQ(proof.rfind("Bearer ", 0), 0u) << "the request after the login carried no session";
    EXPECT_GT(proof.size(), 7u);
}

}  // namespace
