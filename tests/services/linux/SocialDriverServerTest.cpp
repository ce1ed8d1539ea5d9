// The Linux social driver against the local game server's social accounts: a sign-in gets the
// device's account and friends, the session is kept in a private file and opened again by the
// next run without signing in, a token the server no longer takes ends the session as expired,
// and a log-out forgets it and ends it on the server, however late the server hears of it. The
// reply reader refuses what is not an account.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "platform/linux/files/PrivateFile.h"
#include "platform/linux/net/CurlHttpDriver.h"
#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "services/linux/SocialDriver.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

struct SessionStates : Tavo::ISocialSessionListener {
    std::vector<int32_t> states;
    void OnSocialSessionStateChanged(int32_t state) override { states.push_back(state); }
};

class SocialDriverServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("social-driver-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        server = std::make_unique<TavoServer::LocalGameServer>((folder / "server").string());
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        http = std::make_unique<Tavo::CurlHttpDriver>(nullptr);
    }
    void TearDown() override
    {
        http.reset();
        server->Stop();
        std::filesystem::remove_all(folder);
    }

    // A run's driver on this device, keeping its session in `sessionFile` and the account's key
    // and secret in the install's keychain (one for each device unless `install` names another).
    std::unique_ptr<Tavo::LinuxSocialDriver> Driver(const std::string& device, const std::string& sessionFile,
                                                    SessionStates& log, const std::string& install = std::string())
    {
        auto driver = std::make_unique<Tavo::LinuxSocialDriver>();
        Tavo::LinuxSocialDriver::Server connection;
        connection.http = http.get();
        const int port = server->Server().GetPort();
        connection.serverUrl = [port] { return "http://127.0.0.1:" + std::to_string(port) + "/vtr/mobile/"; };
        connection.deviceId = [device] { return device; };
        connection.sessionFile = (folder / sessionFile).string();
        connection.accountFile = (folder / ("account-" + (install.empty() ? device : install))).string();
        driver->UseServer(std::move(connection));
        driver->SetSessionStateListener(&log);
        // As the program's login asks: the profile's id, name and picture, and the friends.
        driver->SetFieldList("id,name,picture");
        driver->SetLoginPermissions("public_profile,user_friends,email");
        return driver;
    }

    // Opens the session and drives the HTTP driver until it is open, failed or expired.
    int32_t OpenAndWait(Tavo::LinuxSocialDriver& driver)
    {
        driver.OpenSession();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        auto settled = [&] {
            const int32_t s = driver.GetSessionState();
            return s == Tavo::kSocialSessionOpen || s == Tavo::kSocialSessionLoginFailed ||
                   s == Tavo::kSocialSessionExpired || s == Tavo::kSocialSessionLost;
        };
        while (!settled() && std::chrono::steady_clock::now() < until) {
            http->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return driver.GetSessionState();
    }

    // Drives the HTTP driver until the session's friends list has come.
    bool WaitForFriends(Tavo::LinuxSocialDriver& driver)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!driver.HasFriendsList() && std::chrono::steady_clock::now() < until) {
            http->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return driver.HasFriendsList();
    }
    // Drives the HTTP driver until the driver's sign-out was answered.
    bool WaitForSignOut(Tavo::LinuxSocialDriver& driver)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (driver.IsSignOutPending() && std::chrono::steady_clock::now() < until) {
            http->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return !driver.IsSignOutPending();
    }

    std::filesystem::path folder;
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::unique_ptr<Tavo::CurlHttpDriver> http;
};

TEST_F(SocialDriverServerTest, ASignInIsKeptAcrossRunsUntilTheServerTakesTheTokenNoMoreOrThePlayerLogsOut)
{
    SessionStates first;
    auto driver = Driver("device-a", "session", first);
    ASSERT_EQ(OpenAndWait(*driver), Tavo::kSocialSessionOpen);
    const std::string userId = driver->GetUserId();
    EXPECT_EQ(userId.rfind("sn-", 0), 0u) << userId;
    // Opening with its token, open once the profile has come.
    EXPECT_EQ(first.states, (std::vector<int32_t>{Tavo::kSocialSessionClosed, Tavo::kSocialSessionOpening,
                                                  Tavo::kSocialSessionOpen}));
    EXPECT_FALSE(driver->GetUserName().empty());
    // The friends are the server's social data, in the list form the leaderboard request sends.
    ASSERT_TRUE(WaitForFriends(*driver));
    EXPECT_EQ(driver->GetFriendCount(), TavoServer::kLocalWeeklyRivals);
    EXPECT_NE(driver->GetFriendsJson().find(R"({"id":"weekly-1","name":"Rival 1",)"), std::string::npos)
        << driver->GetFriendsJson();
    // The session file is the player's alone; the server keeps only a digest of the token.
    struct stat info{};
    ASSERT_EQ(::stat((folder / "session").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    const std::string token = driver->GetAccessToken();
    ASSERT_FALSE(token.empty());
    const Json::Value account = server->Game().GetPlayer(userId)["socialAccount"];
    EXPECT_EQ(account["signIns"].asInt(), 1);
    EXPECT_EQ(TavoServer::WriteJson(server->Game().GetPlayer(userId)).find(token), std::string::npos);

    // The next run opens the kept session: the same account, no second sign-in.
    SessionStates second;
    auto again = Driver("device-a", "session", second);
    ASSERT_EQ(OpenAndWait(*again), Tavo::kSocialSessionOpen);
    EXPECT_EQ(again->GetUserId(), userId);
    EXPECT_EQ(again->GetAccessToken(), token);
    ASSERT_TRUE(WaitForFriends(*again));
    EXPECT_EQ(again->GetFriendCount(), TavoServer::kLocalWeeklyRivals);
    EXPECT_EQ(second.states, (std::vector<int32_t>{Tavo::kSocialSessionOpening, Tavo::kSocialSessionOpen}));
    EXPECT_EQ(server->Game().GetPlayer(userId)["socialAccount"]["signIns"].asInt(), 1);
    EXPECT_EQ(server->Game().GetPlayer(userId)["socialAccount"]["sessions"].asInt(), 1);

    // A sign-in elsewhere on the account replaces the token: the kept one is refused, the session
    // ends as expired and is forgotten.
    SessionStates elsewhere;
    auto other = Driver("device-a", "other-session", elsewhere);
    ASSERT_EQ(OpenAndWait(*other), Tavo::kSocialSessionOpen);
    EXPECT_EQ(other->GetUserId(), userId);
    SessionStates third;
    auto stale = Driver("device-a", "session", third);
    EXPECT_EQ(OpenAndWait(*stale), Tavo::kSocialSessionExpired);
    EXPECT_EQ(stale->GetUserId(), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "session"));

    // A log-out forgets the session: the next run signs in afresh.
    other->CloseSession();
    EXPECT_EQ(other->GetSessionState(), Tavo::kSocialSessionClosed);
    EXPECT_FALSE(std::filesystem::exists(folder / "other-session"));
    EXPECT_EQ(other->GetUserId(), "");
    // It ends the session on the server too; the sign-out is kept until the server answered it.
    EXPECT_TRUE(std::filesystem::exists(folder / "other-session.signout"));
    ASSERT_TRUE(WaitForSignOut(*other));
    EXPECT_FALSE(std::filesystem::exists(folder / "other-session.signout"));
    const Json::Value signedOut = server->Game().GetPlayer(userId)["socialAccount"];
    EXPECT_FALSE(signedOut.isMember("tokenDigest"));
    EXPECT_EQ(signedOut["signOuts"].asInt(), 1);
}

// The network ending the account's session (as a changed password does) forgets its token: the
// kept session is refused as expired at its next opening, and only a new sign-in opens one again.
TEST_F(SocialDriverServerTest, ASessionTheNetworkEndedIsRefusedAsExpiredUntilTheNextSignIn)
{
    SessionStates first;
    auto driver = Driver("device-a", "session", first);
    ASSERT_EQ(OpenAndWait(*driver), Tavo::kSocialSessionOpen);
    const std::string userId = driver->GetUserId();
    EXPECT_TRUE(TavoServer::EndSocialSession(server->Game(), userId));
    EXPECT_FALSE(TavoServer::EndSocialSession(server->Game(), userId)) << "no session is open any more";
    EXPECT_FALSE(TavoServer::EndSocialSession(server->Game(), "device-a")) << "not a social account";
    const Json::Value ended = server->Game().GetPlayer(userId)["socialAccount"];
    EXPECT_FALSE(ended.isMember("tokenDigest"));
    EXPECT_EQ(ended["sessionsEnded"].asInt(), 1);

    SessionStates second;
    auto stale = Driver("device-a", "session", second);
    EXPECT_EQ(OpenAndWait(*stale), Tavo::kSocialSessionExpired);
    EXPECT_FALSE(std::filesystem::exists(folder / "session"));
    SessionStates third;
    auto again = Driver("device-a", "session", third);
    ASSERT_EQ(OpenAndWait(*again), Tavo::kSocialSessionOpen);
    EXPECT_EQ(again->GetUserId(), userId);
    EXPECT_EQ(server->Game().GetPlayer(userId)["socialAccount"]["signIns"].asInt(), 2);
}

// A sign-in asks for the login's read permissions and is granted those the network knows; the
// profile is asked with the fields set and the friends with theirs; the friends come only with
// their permission; a profile the server refuses loses the session, which is forgotten.
TEST_F(SocialDriverServerTest, ASignInAsksItsPermissionsAndTheProfileAndFriendsAreFetchedWithTheirFields)
{
    SessionStates states;
    auto driver = Driver("device-p", "session", states);
    driver->SetLoginPermissions("public_profile,user_friends,email,user_photos");
    ASSERT_EQ(OpenAndWait(*driver), Tavo::kSocialSessionOpen);
    ASSERT_TRUE(WaitForFriends(*driver));
    EXPECT_EQ(driver->GetFriendCount(), TavoServer::kLocalWeeklyRivals);
    EXPECT_TRUE(driver->HasPermissions("public_profile,user_friends,email"));
    EXPECT_FALSE(driver->HasPermissions("user_photos")) << "a permission the network does not know";
    EXPECT_TRUE(driver->HasPermissions(""));
    const auto signIns = server->Server().GetRequests("social/signIn.php");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(signIns[0].BodyParam("permissions"), "public_profile,user_friends,email,user_photos");
    const auto profiles = server->Server().GetRequests(Tavo::LinuxSocialDriver::kMePath);
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].BodyParam("fields"), "id,name,picture");
    EXPECT_EQ(profiles[0].rawQuery, "") << "the token goes in the body only";
    const auto friends = server->Server().GetRequests(Tavo::LinuxSocialDriver::kFriendsPath);
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].BodyParam("fields"), Tavo::LinuxSocialDriver::kFriendFields);
    // The profile is the "me" answer, with the fields asked for.
    const Tavo::StructuredData& me = driver->GetUserData();
    EXPECT_EQ(std::string(me.GetString("$.id", "")), driver->GetUserId());
    EXPECT_EQ(std::string(me.GetString("$.name", "")), driver->GetUserName());
    EXPECT_NE(std::string(me.GetString("$.picture.data.url", "")), "");
    EXPECT_EQ(me.Find("$.first_name"), nullptr);

    // Without the friends permission the network has no friends to give.
    driver->CloseSession();
    SessionStates without;
    auto alone = Driver("device-q", "session-q", without);
    alone->SetLoginPermissions("public_profile");
    ASSERT_EQ(OpenAndWait(*alone), Tavo::kSocialSessionOpen);
    ASSERT_TRUE(WaitForFriends(*alone));
    EXPECT_FALSE(alone->HasPermissions("user_friends"));
    EXPECT_EQ(alone->GetFriendCount(), 0);
    EXPECT_EQ(alone->GetFriendsJson(), "[]");

    // The profile refused: the session is lost and forgotten.
    server->Server().ScriptFailure("/vtr/mobile/" + std::string(Tavo::LinuxSocialDriver::kMePath),
                                   TavoServer::ScriptedFailure{TavoServer::ScriptedFailure::Kind::Status, 500, 1});
    SessionStates lost;
    auto refused = Driver("device-q", "session-q", lost);
    EXPECT_EQ(OpenAndWait(*refused), Tavo::kSocialSessionLost);
    EXPECT_EQ(lost.states, (std::vector<int32_t>{Tavo::kSocialSessionOpening, Tavo::kSocialSessionLost}));
    EXPECT_EQ(refused->GetUserId(), "");
    EXPECT_FALSE(refused->HasFriendsList());
    EXPECT_FALSE(std::filesystem::exists(folder / "session-q"));
}

TEST_F(SocialDriverServerTest, ASignOutTheRunDidNotSeeAnsweredIsSentByTheNextRunAndEndsTheSessionOnce)
{
    SessionStates states;
    auto driver = Driver("device-b", "session", states);
    ASSERT_EQ(OpenAndWait(*driver), Tavo::kSocialSessionOpen);
    const std::string userId = driver->GetUserId();
    // The run ends (as a crash would) right after the log-out, before any answer was read.
    driver->CloseSession();
    driver.reset();
    ASSERT_TRUE(std::filesystem::exists(folder / "session.signout"));
    struct stat info{};
    ASSERT_EQ(::stat((folder / "session.signout").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "the kept sign-out holds the token: the player's alone";

    // The next run sends it again at once; however often it reached the server, the session
    // ended once, and the next sign-in opens a new one.
    SessionStates next;
    auto again = Driver("device-b", "session", next);
    EXPECT_TRUE(again->IsSignOutPending());
    ASSERT_TRUE(WaitForSignOut(*again));
    EXPECT_FALSE(std::filesystem::exists(folder / "session.signout"));
    EXPECT_FALSE(server->Game().GetPlayer(userId)["socialAccount"].isMember("tokenDigest"));
    EXPECT_EQ(server->Game().GetPlayer(userId)["socialAccount"]["signOuts"].asInt(), 1);
    ASSERT_EQ(OpenAndWait(*again), Tavo::kSocialSessionOpen);
    EXPECT_TRUE(server->Game().GetPlayer(userId)["socialAccount"].isMember("tokenDigest"));
}

// An account is its install's key's: another install that names the player's device id, even the
// first to sign in, gets an account of its own, and the rightful device still signs in to its own
// account, then and after its log-out. A first reply lost on its way is asked for again with the
// key the install kept before it: the same account. The key stays in a private file, the server
// keeps only its digest, and neither the key nor the account's id is made from the device id.
TEST_F(SocialDriverServerTest, AnOutsiderWhoNamesTheDeviceFirstGetsAnAccountOfItsOwnAndNeverTheDevices)
{
    const auto outsiderSignsIn = [this](const std::string& install) {
        SessionStates states;
        auto outsider = Driver("device-s", "outsider-session-" + install, states, install);
        EXPECT_EQ(OpenAndWait(*outsider), Tavo::kSocialSessionOpen) << install;
        return outsider->GetUserId();
    };
    const std::string outsiderId = outsiderSignsIn("outsider");
    ASSERT_EQ(outsiderId.rfind("sn-", 0), 0u) << outsiderId;
    const std::string signInPath = "/vtr/mobile/" + std::string(Tavo::LinuxSocialDriver::kSignInPath);
    server->Server().ScriptFailure(signInPath,
                                   TavoServer::ScriptedFailure{TavoServer::ScriptedFailure::Kind::CutBody, 20, 1});
    SessionStates cut;
    auto first = Driver("device-s", "session", cut);
    EXPECT_EQ(OpenAndWait(*first), Tavo::kSocialSessionLoginFailed);
    SessionStates second;
    auto again = Driver("device-s", "session", second);
    ASSERT_EQ(OpenAndWait(*again), Tavo::kSocialSessionOpen);
    const std::string userId = again->GetUserId();
    EXPECT_NE(userId, outsiderId);
    // The lost reply's sign-in and the one asked again.
    EXPECT_EQ(server->Game().GetPlayer(userId)["socialAccount"]["signIns"].asInt(), 2);
    EXPECT_EQ(server->Game().GetPlayer(outsiderId)["socialAccount"]["signIns"].asInt(), 1);
    // The install keeps its key in a private file; only its digest is on the server, and it was
    // never in an address.
    std::string kept;
    ASSERT_TRUE(Tavo::ReadPrivateFile((folder / "account-device-s").string(), kept));
    const std::string key = kept.substr(0, kept.find('\n'));
    ASSERT_EQ(key.size(), 64u);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "account-device-s").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(TavoServer::WriteJson(server->Game().GetPlayer(userId)).find(key), std::string::npos);
    const auto signIns = server->Server().GetRequests("social/signIn.php");
    ASSERT_EQ(signIns.size(), 3u);
    for (const auto& request : signIns)
        EXPECT_EQ(request.rawQuery, "");
    EXPECT_NE(signIns[0].BodyParam("account_key"), key);
    EXPECT_EQ(signIns[1].BodyParam("account_key"), key);
    EXPECT_EQ(signIns[2].BodyParam("account_key"), key);

    // After the log-out the device signs in to its account again; the outsider, and another
    // install, to theirs.
    again->CloseSession();
    ASSERT_TRUE(WaitForSignOut(*again));
    EXPECT_EQ(outsiderSignsIn("outsider"), outsiderId);
    const std::string anotherId = outsiderSignsIn("another");
    EXPECT_NE(anotherId, userId);
    EXPECT_NE(anotherId, outsiderId);
    SessionStates back;
    auto returning = Driver("device-s", "session", back);
    ASSERT_EQ(OpenAndWait(*returning), Tavo::kSocialSessionOpen);
    EXPECT_EQ(returning->GetUserId(), userId);
    EXPECT_EQ(server->Game().GetPlayer(userId)["socialAccount"]["signIns"].asInt(), 3);
}

// A request dialog of the open session: the server records each request and names its
// recipients; one request goes at a time, none without a session, and a closed session ends the
// one on its way as not sent.
TEST_F(SocialDriverServerTest, GameRequestsOfTheSessionAreRecordedWithTheirRecipients)
{
    SessionStates log;
    auto driver = Driver("device-c", "session", log);
    struct Outcome {
        bool ended = false;
        bool sent = false;
        std::string detail;
    };
    auto send = [&](const Tavo::LinuxSocialDriver::GameRequest& request, Outcome& outcome) {
        return driver->SendGameRequest(request, [&outcome](bool sent, const std::string& detail) {
            outcome = {true, sent, detail};
        });
    };
    auto wait = [&](const Outcome& outcome) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!outcome.ended && std::chrono::steady_clock::now() < until) {
            http->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return outcome.ended;
    };
    Outcome early;
    EXPECT_FALSE(send({"invite", "REQUEST", "hi", ""}, early));
    ASSERT_EQ(OpenAndWait(*driver), Tavo::kSocialSessionOpen);

    std::string allFriends;
    for (int i = 1; i <= TavoServer::kLocalWeeklyRivals; ++i)
        allFriends += (i > 1 ? ",weekly-" : "weekly-") + std::to_string(i);
    struct Case {
        Tavo::LinuxSocialDriver::GameRequest request;
        bool sent;
        std::string to;
    };
    const Case cases[] = {
        {{"invite", "REQUEST", "come and play", ""}, true, allFriends},
        {{"PostScore", "SCORE", "I have scored 1,200", ""}, true, ""},
        {{"DadeVevIreze", "REQUEST", "a gift", "weekly-3,stranger,weekly-1"}, true, "weekly-1,weekly-3"},
        {{"unknown", "REQUEST", "?", ""}, false, ""},
        {{"invite", "REQUEST", std::string(600, 'x'), ""}, false, ""},
    };
    int recorded = 0;
    for (const Case& c : cases) {
        Outcome outcome;
        ASSERT_TRUE(send(c.request, outcome)) << c.request.kind;
        Outcome second;
        EXPECT_FALSE(send({"invite", "REQUEST", "again", ""}, second)) << "one request at a time";
        ASSERT_TRUE(wait(outcome)) << c.request.kind;
        EXPECT_EQ(outcome.sent, c.sent) << c.request.kind;
        if (c.sent)
            EXPECT_EQ(outcome.detail, c.to) << c.request.kind;
        EXPECT_FALSE(second.ended);
        recorded += c.sent;
        const Json::Value requests = server->Game().GetPlayer(driver->GetUserId())["socialAccount"]["gameRequests"];
        ASSERT_EQ(requests.size(), static_cast<Json::ArrayIndex>(recorded)) << c.request.kind;
        if (c.sent) {
            EXPECT_EQ(requests[recorded - 1]["kind"].asString(), c.request.kind);
            EXPECT_EQ(requests[recorded - 1]["message"].asString(), c.request.message);
        }
    }

    // A log-out while a request is on its way ends it as not sent.
    Outcome cut;
    ASSERT_TRUE(send({"invite", "REQUEST", "cut", ""}, cut));
    driver->CloseSession();
    EXPECT_TRUE(cut.ended);
    EXPECT_FALSE(cut.sent);
    Outcome closed;
    EXPECT_FALSE(send({"invite", "REQUEST", "closed", ""}, closed));
    EXPECT_FALSE(closed.ended);
}

// A browser of the test's own for the login page: one transfer at a time, driven to its end, with
// its status, its body and where it redirects to (redirects are not followed).
struct PageReply {
    long status = 0;
    std::string body;
    std::string location;
};
class PageFetch : public Tavo::IHttpListener {
public:
    PageReply Fetch(Tavo::IHttpDriver& http, const std::string& method, const std::string& url,
                    const std::string& contentType = std::string(), const std::string& body = std::string())
    {
        Tavo::IHttpTransaction* transfer = http.CreateTransaction(method, url, 0);
        transfer->SetListener(this);
        transfer->SetMaxRedirects(0);
        if (!contentType.empty())
            transfer->SetHeader("Content-Type", contentType);
        if (!body.empty())
            transfer->SetBody(body.data(), body.size());
        mDone = false;
        mReply = PageReply();
        transfer->Start();
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!mDone && std::chrono::steady_clock::now() < until) {
            http.Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        mReply.status = transfer->GetStatusCode();
        mReply.location = transfer->GetResponseHeader("Location");
        transfer->SetListener(nullptr);
        transfer->Release();
        return mReply;
    }
    void OnTransactionResponse(Tavo::IHttpTransaction*) override {}
    void OnTransactionData(Tavo::IHttpTransaction*, const void* bytes, long count) override
    {
        mReply.body.append(static_cast<const char*>(bytes), static_cast<std::size_t>(count));
    }
    void OnTransactionComplete(Tavo::IHttpTransaction*) override { mDone = true; }
    void OnTransactionError(Tavo::IHttpTransaction*) override { mDone = true; }

private:
    bool mDone = false;
    PageReply mReply;
};

// The login page's form, answered as a player's tap on Log in ("allow") or Cancel ("deny") posts it.
std::string PageForm(const TavoURL& page, const std::string& answer, std::string& contentType)
{
    const std::string boundary = "pageformboundary";
    contentType = "multipart/form-data; boundary=" + boundary;
    std::string body;
    for (const char* name : {"redirect_uri", "state", "code_challenge", "permissions"})
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
                page.GetQueryParameter(name) + "\r\n";
    body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"answer\"\r\n\r\n" + answer + "\r\n";
    return body + "--" + boundary + "--\r\n";
}

// Where the browser engine shows the login page, a sign-in goes through it: the page is asked
// with the redirect address, a state and the verifier's digest (no secret in the address), the
// player's Log in redirects with a code the sign-in trades with the verifier, once; Cancel ends
// the sign-in cancelled. More permissions go the same way and leave the session open.
TEST_F(SocialDriverServerTest, ASignInThroughTheLoginPageTradesItsCodeOnceAndAsksMorePermissionsThere)
{
    SessionStates states;
    auto driver = Driver("device-w", "session-w", states);
    driver->Initialize("4242");
    std::vector<std::string> pages;
    std::string answer = "allow";
    std::string redirected;
    PageFetch browser;
    Tavo::LinuxSocialDriver::Server connection;
    connection.http = http.get();
    const int port = server->Server().GetPort();
    const std::string root = "http://127.0.0.1:" + std::to_string(port) + "/vtr/mobile/";
    connection.serverUrl = [root] { return root; };
    connection.deviceId = [] { return std::string("device-w"); };
    connection.sessionFile = (folder / "session-w").string();
    connection.accountFile = (folder / "account-w").string();
    std::vector<std::string> activeUser;
    connection.keepActiveUser = [&activeUser](const std::string& me) { activeUser.push_back(me); };
    connection.signInPage = [&](const std::string& url, const std::string& redirect,
                                Tavo::LinuxSocialDriver::Server::PageDone done) {
        pages.push_back(url);
        EXPECT_EQ(redirect, "fb4242://authorize");
        const PageReply page = browser.Fetch(*http, "GET", url);
        EXPECT_EQ(page.status, 200);
        EXPECT_NE(page.body.find("Log in"), std::string::npos);
        std::string contentType;
        const std::string form = PageForm(TavoURL(url), answer, contentType);
        const PageReply posted = browser.Fetch(*http, "POST", url.substr(0, url.find('?')), contentType, form);
        EXPECT_EQ(posted.status, 303);
        redirected = posted.location;
        done(posted.location);
        return true;
    };
    driver->UseServer(std::move(connection));

    ASSERT_EQ(OpenAndWait(*driver), Tavo::kSocialSessionOpen);
    ASSERT_EQ(pages.size(), 1u);
    const TavoURL page(pages[0]);
    EXPECT_EQ(page.GetQueryParameter("redirect_uri"), "fb4242://authorize");
    EXPECT_EQ(page.GetQueryParameter("permissions"), "public_profile,user_friends,email");
    EXPECT_EQ(page.GetQueryParameter("code_challenge").size(), 64u);
    EXPECT_EQ(redirected.rfind("fb4242://authorize?state=" + page.GetQueryParameter("state") + "&code=", 0), 0u)
        << redirected;
    const auto signIns = server->Server().GetRequests("social/signIn.php");
    ASSERT_EQ(signIns.size(), 1u);
    EXPECT_EQ(TavoServer::ServerSha256Hex(signIns[0].BodyParam("code_verifier")),
              page.GetQueryParameter("code_challenge"));
    EXPECT_NE(pages[0].find(page.GetQueryParameter("code_challenge")), std::string::npos);
    EXPECT_EQ(pages[0].find(signIns[0].BodyParam("code_verifier")), std::string::npos) << "the verifier stays out";
    EXPECT_TRUE(driver->HasPermissions("public_profile,user_friends,email"));
    // The active user is the profile; the code is spent.
    ASSERT_EQ(activeUser.size(), 1u);
    EXPECT_NE(activeUser[0].find(driver->GetUserId()), std::string::npos) << activeUser[0];
    const std::string code = TavoURL(redirected).GetQueryParameter("code");
    PageReply again = browser.Fetch(*http, "POST", root + "social/signIn.php", "application/json",
                                    Tavo::LinuxSocialDriver::CodeSignInBody(
                                        "device-w", code, signIns[0].BodyParam("code_verifier"), "fb4242://authorize"));
    EXPECT_NE(again.body.find("\"error_code\""), std::string::npos) << again.body;

    // A publish permission, asked on the page: the session stays open and has it after.
    EXPECT_FALSE(driver->HasPermissions("publish_actions"));
    std::vector<bool> answered;
    ASSERT_TRUE(driver->RequestPublishPermissions("publish_actions", [&](bool ok) { answered.push_back(ok); }));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answered.empty() && std::chrono::steady_clock::now() < until) {
        http->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(answered, std::vector<bool>{true});
    EXPECT_TRUE(driver->HasPermissions("publish_actions,user_friends"));
    EXPECT_EQ(driver->GetSessionState(), Tavo::kSocialSessionOpen);
    // Cancelled on the page: it answers true, and nothing changes.
    answer = "deny";
    answered.clear();
    ASSERT_TRUE(driver->RequestReadPermissions("user_photos", [&](bool ok) { answered.push_back(ok); }));
    EXPECT_EQ(answered, std::vector<bool>{true});
    EXPECT_EQ(driver->GetSessionState(), Tavo::kSocialSessionOpen);
    EXPECT_EQ(server->Server().CountRequests("social/permissions.php"), 1u);

    // A log-out while the permissions' answer is on its way answers the request as failed.
    answer = "allow";
    answered.clear();
    ASSERT_TRUE(driver->RequestReadPermissions("email", [&](bool ok) { answered.push_back(ok); }));
    EXPECT_TRUE(answered.empty());
    // A log-out removes the active user; the next sign-in's Cancel ends it cancelled.
    driver->CloseSession();
    EXPECT_EQ(answered, std::vector<bool>{false});
    answer = "deny";
    EXPECT_EQ(activeUser.back(), "");
    states.states.clear();
    driver->OpenSession();
    EXPECT_EQ(states.states, (std::vector<int32_t>{Tavo::kSocialSessionClosed, Tavo::kSocialSessionLoginCancelled}));
    EXPECT_EQ(server->Server().CountRequests("social/signIn.php"), 2u) << "only the spent code's second try";
}

TEST_F(SocialDriverServerTest, WithoutTheServerASignInFailsAndNothingIsKept)
{
    SessionStates log;
    auto driver = Driver("device-b", "session", log);
    server->Stop();
    EXPECT_EQ(OpenAndWait(*driver), Tavo::kSocialSessionLoginFailed);
    EXPECT_EQ(driver->GetUserId(), "");
    EXPECT_FALSE(std::filesystem::exists(folder / "session"));
}

// Replies that are no account (a hostile or broken server's, written by hand) are refused; a
// friend entry without a text id and name is left out.
TEST(SocialAccountReplyTest, OnlyASuccessfulAccountIsReadAndOnlyWellFormedFriendsAreKept)
{
    const char* const refused[] = {
        "",
        "not json",
        "[]",
        R"({"result":"error","error_code":401})",
        R"({"result":"success"})",
        R"({"result":"success","user_id":""})",
        R"({"result":"success","user_id":7})",
        R"({"result":"success","user_id":"sn-1\nforged"})",
        R"({"result":"success","user_id":"sn-1","access_token":"a\u0001b"})",
    };
    for (const char* body : refused) {
        Tavo::SocialAccountReply reply;
        reply.userId = "untouched";
        EXPECT_FALSE(Tavo::LinuxSocialDriver::ReadAccountReply(body, reply)) << body;
        EXPECT_EQ(reply.userId, "untouched") << body;
    }
    Tavo::SocialAccountReply reply;
    ASSERT_TRUE(Tavo::LinuxSocialDriver::ReadAccountReply(
        R"({"result":"success","user_id":"sn-1","name":"Ada","friends":[{"id":"f-1","name":"Bo"},{"id":3,"name":"x"},)"
        R"({"name":"no id"},"text",{"id":"f-2","name":"C\"d"}]})",
        reply));
    EXPECT_EQ(reply.userId, "sn-1");
    EXPECT_EQ(reply.name, "Ada");
    EXPECT_EQ(reply.accessToken, "");
    EXPECT_EQ(reply.friendCount, 2);
    EXPECT_EQ(reply.friendsJson, R"([{"id":"f-1","name":"Bo"},{"id":"f-2","name":"C\"d"}])");
}

}  // namespace
