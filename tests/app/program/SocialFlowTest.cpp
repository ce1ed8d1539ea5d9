// The social login as a player meets it, in the program under Xvfb against the local game
// server's social accounts: the weekly leaderboard's LOG IN signs in on the server's login
// page (the server makes the account), the leaderboard then lists the account's friends, a round with a rare gem is shared
// with them from the results, a rival ranked below is poked, and the next run is logged in again
// from the kept session without signing in. The session's token is never in a log or an address.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ProgramFlowFixture.h"
#include "platform/linux/files/PrivateFile.h"
#include "platform/linux/net/CurlHttpDriver.h"
#include "services/linux/SocialDriver.h"

namespace {

namespace fs = std::filesystem;

using TavoProgramTest::FirstText;
using TavoProgramTest::ReadScreenTexts;
using TavoProgramTest::ShowsText;

class SocialFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    SocialFlowTest() : ProgramFlowTest("socialflow") {}

    // The program's kept social session file, wherever its keychain folder is.
    fs::path SessionFile() const
    {
        std::error_code error;
        for (fs::recursive_directory_iterator it(mDir / "data", error), end; !error && it != end; it.increment(error))
            if (it->path().filename() == "social-session")
                return it->path();
        return fs::path();
    }
    void CancelTheLoginPage(const std::string& close);
    // From the main menu: the weekly leaderboard's LOG IN (510, 531), the login page's Log in, and
    // the new account's welcome closed with its OK (320, 570).
    const std::string kLogIn =
        "tap 510 531\n" + TavoProgramTest::kLoginPage + "wait GenericPopup\nframes 20\ntap 320 570\n";
    // A sign-in from another install that names the device id `device`: the social driver as the
    // program makes it, with a keychain of its own. The account it opened (empty: none).
    std::string OutsiderSignsIn(const std::string& device)
    {
        Tavo::CurlHttpDriver http(nullptr);
        Tavo::LinuxSocialDriver driver;
        Tavo::LinuxSocialDriver::Server server;
        server.http = &http;
        const int port = mLocal.Server().GetPort();
        server.serverUrl = [port] { return "http://127.0.0.1:" + std::to_string(port) + "/vtr/mobile/"; };
        server.deviceId = [device] { return device; };
        server.sessionFile = (mDir / "outsider-session").string();
        server.accountFile = (mDir / "outsider-account").string();
        driver.UseServer(std::move(server));
        driver.OpenSession();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto settled = [&driver] {
            const int32_t state = driver.GetSessionState();
            return state == Tavo::kSocialSessionOpen || state == Tavo::kSocialSessionLoginFailed;
        };
        while (!settled() && std::chrono::steady_clock::now() < until) {
            http.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return driver.GetUserId();
    }
    // Every player file of the server in which `test` holds.
    Json::Value PlayerWhere(const std::function<bool(const Json::Value&)>& test)
    {
        return TavoProgramTest::WaitForPlayerRecord(mDir / "server", test);
    }
};

TEST_F(SocialFlowTest, ALoggedInPlayerSharesARareGemAndPokesARivalAndIsStillLoggedInAfterARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The promotion over the first main menu closed, LOG IN (510, 531) on the weekly leaderboard;
    // the new player's welcome (OK at 320, 570), the leaderboard read once its friends' replies are
    // in. Then a round with the Ziror Ovor (Play, the
    // loadout's Play; one match of the seed's board), on the results the rare gem's SHARE (520, 400) and the share popup's SEND
    // (320, 810) to every friend listed, HOME (450, 840). On the menu, once the leaderboard's
    // replies are in (a reply that comes later rebuilds its rows), the leaderboard scrolled to
    // its end: the last rival's arrow (555, 482), POKE (245, 529), YES (210, 570).
    const std::string match = "swipe 148 249 148 318\nframes 90\n";
    const std::string scroll = "swipe 300 490 300 320\nframes 30\n";
    const std::string script =
        TavoProgramTest::kClosePromotion + "frames 30\ntap 510 531\n" + TavoProgramTest::kLoginPage +
        "wait GenericPopup\nframes 20\ntexts " + At("welcome.txt") + "\ntap 320 570\nidle\nframes 30\ntexts " +
        At("loggedin.txt") +
        "\ntap 320 660\nwait BoostLoadOutView\nframes 10\ntap 470 885\n"
        "wait GameUI\nframes 120\n" +
        match + "wait GameEnd\nframes 300\ntap 520 400\nwait RGShare\nframes 30\ntexts " + At("share.txt") +
        "\ntap 320 810\nframes 60\ntap 450 840\nwait MainMenu\nidle\nframes 60\n" + scroll + scroll + scroll +
        "frames 30\ntap 555 482\nframes 40\ntap 245 529\nwait GenericPopup\nframes 20\ntexts " + At("poke.txt") +
        "\ntap 210 570\nframes 300\n";
    ASSERT_EQ(RunProgram(script, "--seed 7 --rare-gem zirorOvor"), "");

    // The sign-in made the account; the leaderboard lists its friends instead of the invitation.
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 1u);
    const Json::Value account = PlayerWhere([](const Json::Value& p) { return p["socialAccount"].isObject(); });
    ASSERT_TRUE(account.isObject());
    const std::string userId = account["id"].asString();
    EXPECT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    const auto loggedIn = ReadScreenTexts(At("loggedin.txt"));
    EXPECT_TRUE(ShowsText(loggedIn, "Text_PlayerName", "Rival 1"));
    EXPECT_FALSE(ShowsText(loggedIn, "Text_PlayerName", "Log in to play with friends!"));
    EXPECT_FALSE(ShowsText(loggedIn, "Text_FBLogin", "LOG IN"));
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("welcome.txt")), "Text_Notify_Header", "WELCOME!"));
    // A new player has features to open by playing, and is told so.
    EXPECT_NE(FirstText(ReadScreenTexts(At("welcome.txt")), "Text_Notify_Desc").find("Start playing to unlock"),
              std::string::npos)
        << FirstText(ReadScreenTexts(At("welcome.txt")), "Text_Notify_Desc");

    // The rare gem went to the friends the popup listed, as one share the server keeps. The
    // popup of a logged-in player with friends offers their list and SEND, neither the login
    // (CONNECT) nor the invitation.
    const auto shared = ReadScreenTexts(At("share.txt"));
    EXPECT_TRUE(ShowsText(shared, "Text_PlayerName", "Rival 1"));
    EXPECT_TRUE(ShowsText(shared, "Text_Send", "SEND"));
    EXPECT_FALSE(ShowsText(shared, "Text_Connect", "CONNECT")) << TavoProgramTest::FileText(At("share.txt"));
    EXPECT_FALSE(ShowsText(shared, "Text_Invite", "INVITE FRIENDS"));
    const Json::Value sharer = PlayerWhere([](const Json::Value& p) { return p["rareGemShares"].isArray(); });
    ASSERT_TRUE(sharer.isObject());
    ASSERT_EQ(sharer["rareGemShares"].size(), 1u);
    const Json::Value& share = sharer["rareGemShares"][0];
    EXPECT_EQ(share["gemId"].asString(), "zirorOvor");
    ASSERT_GE(share["receivers"].size(), 1u);
    for (const Json::Value& receiver : share["receivers"])
        EXPECT_EQ(receiver.asString().rfind("weekly-", 0), 0u) << receiver.asString();

    // The round's report went in the logged-in form, signed with the account's id, and the server
    // took it: the transaction of its last one is the one a player's record holds as its last.
    const auto reports = mLocal.Server().GetRequests("iosStandAlone/updateUser.php");
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().BodyParam("user_id"), userId);
    const std::string reportTxn = reports.back().Param("txn");
    ASSERT_FALSE(reportTxn.empty());
    EXPECT_TRUE(
        PlayerWhere([&reportTxn](const Json::Value& p) { return p["lastReport"].asString() == reportTxn; }).isObject())
        << "the logged-in player's report was refused";

    // The poke asked first, then reached the server once, from the social account that signed
    // in (not the device's own player): the day's count follows the account.
    const auto poke = ReadScreenTexts(At("poke.txt"));
    EXPECT_TRUE(ShowsText(poke, "Text_Notify_Desc", "Are you sure you want to poke Rival 12 ?"));
    // The leaderboard's end, scrolled to, holds no login row for the logged-in player.
    EXPECT_TRUE(ShowsText(poke, "Text_PlayerName", "Rival 12")) << TavoProgramTest::FileText(At("poke.txt"));
    EXPECT_FALSE(ShowsText(poke, "Text_PlayerName", "Log in to play with friends!"));
    const Json::Value poker = PlayerWhere([](const Json::Value& p) { return p["pokes"]["sent"].isObject(); });
    ASSERT_TRUE(poker.isObject());
    EXPECT_EQ(poker["id"].asString(), userId);
    EXPECT_EQ(poker["pokes"]["sent"].getMemberNames(), std::vector<std::string>{"weekly-12"});
    EXPECT_EQ(poker["pokes"]["sent"]["weekly-12"].asInt(), 1);
    EXPECT_EQ(mLocal.Server().CountRequests("iosStandAlone/registerPoke.php"), 1u);

    // The session is kept in a file of the player's alone; its token is in no log and no address.
    const fs::path session = SessionFile();
    ASSERT_FALSE(session.empty());
    struct stat info{};
    ASSERT_EQ(::stat(session.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    const std::string kept = TavoProgramTest::FileText(session);
    const std::string token = kept.substr(kept.find('\n') + 1);
    ASSERT_GE(token.size(), 32u);
    EXPECT_EQ(Output().find(token), std::string::npos);
    EXPECT_EQ(TavoProgramTest::FileText(mDir / "data/Caches/L1_VexLog.txt").find(token), std::string::npos);
    for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
        EXPECT_EQ(request.rawQuery.find(token), std::string::npos) << request.path;

    // The next run is logged in from the kept session: the friends are listed at once, and the
    // server opened the session without a second sign-in.
    ASSERT_EQ(RunProgram("wait MainMenu\nidle\nframes 60\nidle\ntexts " + At("again.txt") + "\n"), "");
    const Json::Value reopened = PlayerWhere([](const Json::Value& p) { return p["socialAccount"]["sessions"].asInt() >= 1; });
    ASSERT_TRUE(reopened.isObject());
    EXPECT_EQ(reopened["id"].asString(), userId);
    EXPECT_EQ(reopened["socialAccount"]["sessions"].asInt(), 1);
    EXPECT_EQ(reopened["socialAccount"]["signIns"].asInt(), 1);
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 1u);
    const auto again = ReadScreenTexts(At("again.txt"));
    EXPECT_TRUE(ShowsText(again, "Text_PlayerName", "Rival 1"));
    EXPECT_FALSE(ShowsText(again, "Text_FBLogin", "LOG IN"));
    EXPECT_FALSE(ShowsText(again, "Text_PlayerName", "Log in to play with friends!"));
}

// The login page closed by the player is the cancel: the failed login is told in a popup (its
// OK at 320, 570), nothing signs in, no session is kept, and the weekly leaderboard still offers
// LOG IN; the next LOG IN opens the page again. `close` is the script's step that closes it.
// The failed login fetches the configuration again under the network loader, which takes the
// popup's taps until that reply is in: the OK waits for it.
void SocialFlowTest::CancelTheLoginPage(const std::string& close)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string logIn = "tap 510 531\nwaitpage social/login.html\n";
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "idle\nframes 30\n" + logIn + close +
                         "waitlog Login was cancelled\nwait GenericPopup\nidle\nframes 20\ntexts " + At("failed.txt") +
                         "\ntap 320 570\nidle\nframes 60\ntexts " + At("guest.txt") + "\n" + logIn),
              "");
    EXPECT_EQ(mLocal.Server().CountRequests("social/login.html"), 2u) << "the page, asked twice, never answered";
    EXPECT_EQ(mLocal.Server().CountRequests("social/signIn.php"), 0u);
    // The program has ended: one look at the server's players is enough.
    EXPECT_FALSE(TavoProgramTest::WaitForPlayerRecord(
                     mDir / "server", [](const Json::Value& p) { return p["socialAccount"].isObject(); }, 0.0)
                     .isObject());
    EXPECT_TRUE(SessionFile().empty());
    const auto failed = ReadScreenTexts(At("failed.txt"));
    EXPECT_TRUE(ShowsText(failed, "Text_Notify_Header", "LOGIN FAILED")) << TavoProgramTest::FileText(At("failed.txt"));
    EXPECT_TRUE(ShowsText(failed, "Text_Notify_Desc", "We were unable to log you in to Facebook.  Please try again."));
    const auto guest = ReadScreenTexts(At("guest.txt"));
    EXPECT_TRUE(ShowsText(guest, "Text_FBLogin", "LOG IN")) << TavoProgramTest::FileText(At("guest.txt"));
    EXPECT_TRUE(ShowsText(guest, "Text_PlayerName", "Log in to play with friends!"));
    EXPECT_FALSE(ShowsText(guest, "Text_Notify_Header", "LOGIN FAILED"));
}

TEST_F(SocialFlowTest, TheLoginPageClosedWithTheBackKeyLeavesTheGuestLoggedOut) { CancelTheLoginPage("key escape\n"); }

// A kept session the social network has ended since (the local server's EndSocialSession) is
// refused at the next start: the main menu asks "SESSION EXPIRED", the guest's leaderboard is back,
// and YES opens the login page again, whose sign-in gives the account a new session. That sign-in
// shows the install's account key again, which the program's keychain keeps; another install
// naming the program's device id gets an account of its own.
TEST_F(SocialFlowTest, AKeptSessionTheNetworkEndedAsksToLogInAgainAndYesSignsInOnceMore)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kClosePromotion + "frames 30\n" + kLogIn + "idle\n"), "");
    const Json::Value account = PlayerWhere([](const Json::Value& p) { return p["socialAccount"].isObject(); });
    ASSERT_TRUE(account.isObject());
    const std::string userId = account["id"].asString();
    ASSERT_FALSE(SessionFile().empty());
    ASSERT_TRUE(TavoServer::EndSocialSession(mLocal.Game(), userId));

    // The popup's YES is its left button.
    ASSERT_EQ(RunProgram("wait MainMenu\nwait GenericPopup\nframes 20\ntexts " + At("expired.txt") + "\ntap 210 570\n" +
                         TavoProgramTest::kLoginPage + "wait GenericPopup\nframes 20\ntexts " + At("welcome.txt") +
                         "\ntap 320 570\nidle\nframes 30\ntexts " + At("again.txt") + "\n"),
              "");
    const auto expired = ReadScreenTexts(At("expired.txt"));
    EXPECT_TRUE(ShowsText(expired, "Text_Notify_Header", "SESSION EXPIRED"))
        << TavoProgramTest::FileText(At("expired.txt"));
    EXPECT_TRUE(ShowsText(expired, "Text_Notify_Desc", "Your Facebook session has expired. Do you want to re-login?"));
    EXPECT_TRUE(ShowsText(expired, "Text_FBLogin", "LOG IN")) << "the guest's leaderboard under it";
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("welcome.txt")), "Text_Notify_Header", "WELCOME!"));
    const auto again = ReadScreenTexts(At("again.txt"));
    EXPECT_TRUE(ShowsText(again, "Text_PlayerName", "Rival 1")) << TavoProgramTest::FileText(At("again.txt"));
    EXPECT_FALSE(ShowsText(again, "Text_FBLogin", "LOG IN"));

    // The server refused the kept session once, then signed the same account in through its page.
    const Json::Value after = mLocal.Game().GetPlayer(userId)["socialAccount"];
    EXPECT_EQ(after["sessionsEnded"].asInt(), 1);
    EXPECT_EQ(after.get("sessions", 0).asInt(), 0) << "the ended session never opened";
    EXPECT_EQ(after["signIns"].asInt(), 2);
    EXPECT_EQ(after["pageSignIns"].asInt(), 2);
    EXPECT_TRUE(after.isMember("tokenDigest"));
    EXPECT_EQ(mLocal.Server().CountRequests("social/session.php"), 1u);
    EXPECT_FALSE(SessionFile().empty());
    const auto signIns = mLocal.Server().GetRequests("social/signIn.php");
    ASSERT_EQ(signIns.size(), 2u);
    EXPECT_EQ(signIns[0].BodyParam("account_key").size(), 64u);
    EXPECT_EQ(signIns[1].BodyParam("account_key"), signIns[0].BodyParam("account_key"));
    EXPECT_TRUE(fs::exists(SessionFile().parent_path() / "social-account"));
    const std::string outsider = OutsiderSignsIn(signIns[0].BodyParam("device_id"));
    EXPECT_EQ(outsider.rfind("sn-", 0), 0u) << outsider;
    EXPECT_NE(outsider, userId);
    const Json::Value kept = mLocal.Game().GetPlayer(userId)["socialAccount"];
    EXPECT_EQ(kept["tokenDigest"], after["tokenDigest"]) << "the program's session stays the account's";
    EXPECT_EQ(kept["signIns"].asInt(), 2);
}

// Another install that learnt the program's device id (every request of the program carries it)
// signs in with it before the player ever logged in: the player's LOG IN still signs in, the
// welcome and the friends' leaderboard show, and the account is the program's own, not the one the
// outsider opened.
TEST_F(SocialFlowTest, AnOutsiderWhoSignsInFirstWithTheDevicesIdLeavesThePlayersLoginItsOwn)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string menu = At("menu.txt"), go = At("go");
    const std::string script = TavoProgramTest::kClosePromotion + "idle\ntexts " + menu + "\nwaitfile " + go +
                               "\nframes 30\n" + kLogIn + "idle\nframes 30\ntexts " + At("loggedin.txt") + "\n";
    std::string result;
    std::thread run([&] { result = RunProgram(script); });
    const bool shown = TavoProgramTest::WaitFor([&] { return fs::exists(menu); }, 600);
    std::string device;
    for (const auto& request : mLocal.Server().GetRequests())
        if (device.empty())
            device = request.BodyParam("device_id");
    const std::string outsider = device.empty() ? std::string() : OutsiderSignsIn(device);
    std::ofstream(go) << "go\n";
    run.join();
    ASSERT_TRUE(shown) << result;
    ASSERT_EQ(result, "");
    ASSERT_FALSE(device.empty());
    ASSERT_EQ(outsider.rfind("sn-", 0), 0u) << outsider;
    EXPECT_TRUE(ShowsText(ReadScreenTexts(menu), "Text_FBLogin", "LOG IN")) << "a guest before the outsider came";

    const auto loggedIn = ReadScreenTexts(At("loggedin.txt"));
    EXPECT_TRUE(ShowsText(loggedIn, "Text_PlayerName", "Rival 1")) << TavoProgramTest::FileText(At("loggedin.txt"));
    EXPECT_FALSE(ShowsText(loggedIn, "Text_FBLogin", "LOG IN"));
    const auto signIns = mLocal.Server().GetRequests("social/signIn.php");
    ASSERT_EQ(signIns.size(), 2u);
    EXPECT_EQ(signIns[1].BodyParam("device_id"), device);
    std::string session;
    ASSERT_TRUE(Tavo::ReadPrivateFile(SessionFile().string(), session));
    const std::string sessionUser = session.substr(0, session.find('\n'));
    EXPECT_EQ(sessionUser.rfind("sn-", 0), 0u) << sessionUser;
    EXPECT_NE(sessionUser, outsider);
    EXPECT_EQ(mLocal.Game().GetPlayer(outsider)["socialAccount"]["signIns"].asInt(), 1);
    EXPECT_EQ(mLocal.Game().GetPlayer(sessionUser)["socialAccount"]["signIns"].asInt(), 1);
}

// A session the network ends while the player is logged in: the next request naming the account
// (the round's report) is answered that the session no longer holds the player, the program logs
// out, and once the round is left for the main menu it says "DISCONNECTED!"; LOGIN opens the
// login page, whose sign-in gives the account a new session.
TEST_F(SocialFlowTest, ASessionTheNetworkEndsDuringARunAsksToSignInAndLoginSignsInOnceMore)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string loggedIn = At("loggedin.txt"), go = At("go");
    // Play, the loadout's Play, one match of the seed's board; on the results HOME (450, 840).
    const std::string script = TavoProgramTest::kClosePromotion + "frames 30\n" + kLogIn + "idle\ntexts " + loggedIn +
                               "\nwaitfile " + go +
                               "\ntap 320 660\nwait BoostLoadOutView\nframes 10\ntap 470 885\nwait GameUI\n"
                               "frames 120\nswipe 148 249 148 318\nframes 90\nwait GameEnd\n"
                               "waitlog error code : 102\nframes 120\ntap 450 840\nwait MainMenu\n"
                               "wait GenericPopup\nframes 20\ntexts " +
                               At("disconnected.txt") + "\ntap 210 570\n" + TavoProgramTest::kLoginPage +
                               "wait GenericPopup\nframes 20\ntexts " + At("welcome.txt") +
                               "\ntap 320 570\nidle\nframes 30\ntexts " + At("again.txt") + "\n";
    std::string result;
    std::thread run([&] { result = RunProgram(script, "--seed 7"); });
    const bool shown = TavoProgramTest::WaitFor([&] { return fs::exists(loggedIn); }, 600);
    const Json::Value account = PlayerWhere([](const Json::Value& p) { return p["socialAccount"].isObject(); });
    const std::string userId = account["id"].asString();
    const bool ended = TavoServer::EndSocialSession(mLocal.Game(), userId);
    std::ofstream(go) << "go\n";
    run.join();
    ASSERT_TRUE(shown) << result;
    ASSERT_TRUE(ended) << userId;
    ASSERT_EQ(result, "");

    const auto disconnected = ReadScreenTexts(At("disconnected.txt"));
    EXPECT_TRUE(ShowsText(disconnected, "Text_Notify_Header", "DISCONNECTED!"))
        << TavoProgramTest::FileText(At("disconnected.txt"));
    EXPECT_TRUE(ShowsText(disconnected, "Text_Notify_Desc", "Please sign in to play online."));
    EXPECT_TRUE(ShowsText(disconnected, "Text_FBLogin", "LOG IN")) << "logged out under it";
    EXPECT_TRUE(ShowsText(ReadScreenTexts(At("welcome.txt")), "Text_Notify_Header", "WELCOME!"));
    const auto again = ReadScreenTexts(At("again.txt"));
    EXPECT_TRUE(ShowsText(again, "Text_PlayerName", "Rival 1")) << TavoProgramTest::FileText(At("again.txt"));
    EXPECT_FALSE(ShowsText(again, "Text_FBLogin", "LOG IN"));

    const Json::Value after = mLocal.Game().GetPlayer(userId)["socialAccount"];
    EXPECT_EQ(after["sessionsEnded"].asInt(), 1);
    EXPECT_EQ(after["signIns"].asInt(), 2);
    EXPECT_EQ(after["pageSignIns"].asInt(), 2);
    EXPECT_TRUE(after.isMember("tokenDigest"));
    EXPECT_FALSE(SessionFile().empty());
}

// The login page keeps the browser's close button over it, in its top right corner.
TEST_F(SocialFlowTest, TheLoginPageClosedWithItsCloseButtonLeavesTheGuestLoggedOut)
{
    CancelTheLoginPage("tap 605 35\n");
}

}  // namespace
