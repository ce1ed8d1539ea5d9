/*
 * Runs the account, payment report and purchase validation clients against a local game server,
 * over HTTP on 127.0.0.1. The fixture gives each test its own folder, server, platform and network
 * service, binds a player to a device and supplies the proof that the requests carry. The clients
 * answer through callbacks, so a promise or the recorder's condition variable turns an answer into
 * something the test can wait for.
 */
#include "services/linux/SocialDriver.h"
#include "services/linux/VokPlatformLinux.h"
#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/services/BusEventPublisher.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/support/LinuxHttpDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <unistd.h>

namespace {

namespace vcs = vokcentralservices;
namespace fs = std::filesystem;

// Records the clients' reports; publishes nothing.
class ReportRecorder : public vcs::BusEventPublisher {
public:
    ReportRecorder() : BusEventPublisher(Settings{}) {}
    // Keeps just the store and transaction id, as in "purchase web t1"; the other values are not
    // checked here.
    void onPurchaseRecord(const std::string& store, const std::string& transactionId, const std::string&,
                          const std::string&, const std::string&, const std::string&, std::int32_t, double,
                          double, const std::string&) override
    {
        add("purchase " + store + " " + transactionId);
    }
    void onOfferWallRevenue(const std::string& provider, const std::string&, double) override
    {
        add("offerwall " + provider);
    }
    // An empty code leaves a blank at the end of the line, as in "validated n1 true ".
    void onInAppPurchaseValidated(const std::string& nonce, bool valid, const std::string& code) override
    {
        add("validated " + nonce + " " + (valid ? "true" : "false") + " " + code);
    }
    // The count is the total since the recorder was made, not the number of new lines: a test that
    // has waited for 2 asks for 3 next. After ten seconds it returns what there is, so a missing
    // report shows up as a failed comparison and not as a hang.
    std::vector<std::string> waitFor(std::size_t count)
    {
        std::unique_lock lock(mMutex);
        mChanged.wait_for(lock, std::chrono::seconds(10), [&] { return mLines.size() >= count; });
        return mLines;
    }

private:
    void add(const std::string& line)
    {
        std::lock_guard lock(mMutex);
        mLines.push_back(line);
        mChanged.notify_all();
    }
    // Guards mLines, which callbacks fill while the test's thread waits and reads.
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::vector<std::string> mLines;
};

// The central-services clients against the local game server over the Linux platform's HTTP.
class CentralServicesClientsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test runs side by side from sharing a folder.
        folder = fs::current_path() / ("vcs-clients-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        server = std::make_unique<TavoServer::LocalGameServer>((folder / "server").string());
        std::string error;
        ASSERT_TRUE(server->Start(error)) << error;
        // The port is asked for after Start, so the address names the running server.
        base = "http://127.0.0.1:" + std::to_string(server->Server().GetPort());
        vcs::VokPlatformLinux::Settings settings;
        settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.cacheFolder = (folder / "cache").string();
        settings.dataFolder = (folder / "data").string();
        settings.bundleId = "com.example.game";
        settings.appVersion = "2.1";
        platform = std::make_shared<vcs::VokPlatformLinux>(settings);
        logger = std::make_unique<vcs::Logger>(platform, [](std::int32_t, const std::string&, const std::string&) {},
                                               nullptr, false, false);
        // The requests carry the proof the program gives: the social login's session for its
        // "FB_" id, else the secret the game's login gave the device it bound the player to.
        network = std::make_shared<vcs::NetworkService>(platform, *logger, std::nullopt, [this] {
            // The stored id and the proofs are read when the proof is asked for, so a test changes
            // player by setting UserID without building a new service. "S_u1" gets the device's
            // secret, while "FB_u1" gets the social session, which is empty until signIn has run.
            return platform->getStoreValue(static_cast<int>(vcs::StringStoreKey::UserID)).rfind("FB_", 0) == 0
                       ? socialSession
                       : servicesProof;
        });
        // The game's login binds the player its device names first, as the game routes do, and
        // gives the device its secret (LocalServerTest logs in with the client's own requests).
        ASSERT_TRUE(server->Game().DeviceHoldsPlayer("u1", kDevice));
        servicesProof = server->Game().IssueServicesProof("u1", kDevice, "");
        ASSERT_FALSE(servicesProof.empty());
        // The server was given "u1" and the clients store "S_u1"; both must name the same player
        // for the secret to count.
        platform->setStoreValue(static_cast<int>(vcs::StringStoreKey::UserID), kPlayer);
        platform->setStoreValue(static_cast<int>(vcs::StringStoreKey::AnalyticsID), "a1");
    }
    void TearDown() override
    {
        platform->setStoreValue(static_cast<int>(vcs::StringStoreKey::UserID), "");
        platform->setStoreValue(static_cast<int>(vcs::StringStoreKey::AnalyticsID), "");
        platform.reset();
        // The server stops before the folder that holds its data is removed.
        server->Stop();
        fs::remove_all(folder);
    }
    // The device's social sign-in, as the program's social driver makes it: the player becomes
    // the social login's ("FB_" and the account's id), whose session's token it answers.
    std::string signIn()
    {
        // The callback refers to this local promise, which works because the get below does not
        // return until the callback has set it.
        std::promise<std::pair<std::string, std::string>> login;
        network->makeSimpleRequest(
            "POST", base + TavoServer::GameServer::FullPath(Tavo::LinuxSocialDriver::kSignInPath),
            {{"Content-Type", "application/json"}},
            Tavo::LinuxSocialDriver::SignInBody(kDevice, "", {"", std::string(64, 'a')}), 5000,
            [&login](const vcs::Json& data, const vcs::NetworkError&, const vcs::HeaderMap&) {
                login.set_value({vcs::jsonString(data, "user_id"), vcs::jsonString(data, "access_token")});
            });
        const auto [userId, token] = login.get_future().get();
        // From here the stored id starts with "FB_", so the following requests carry the session
        // set on the next line.
        platform->setStoreValue(static_cast<int>(vcs::StringStoreKey::UserID), "FB_" + userId);
        socialSession = token;
        return token;
    }
    vcs::AccountResult account(vcs::AccountService& client, unsigned action)
    {
        // A promise can't be copied, but a callback stored in a std::function must be; sharing it
        // solves that and keeps it alive until the answer comes. The get has no time limit, so the
        // client has to call back even when it is refused.
        auto answer = std::make_shared<std::promise<vcs::AccountResult>>();
        client.request(action, [answer](const vcs::AccountResult& r) { answer->set_value(r); });
        return answer->get_future().get();
    }

    // The player before its first sign-in, as the program names it: its game id after "S_".
    static constexpr const char* kPlayer = "S_u1";
    static constexpr const char* kDevice = "device-1";
    std::string socialSession;
    std::string servicesProof;
    fs::path folder;
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::string base;
    std::shared_ptr<vcs::VokPlatformLinux> platform;
    std::unique_ptr<vcs::Logger> logger;
    std::shared_ptr<vcs::NetworkService> network;
};

} // namespace

TEST_F(CentralServicesClientsTest, TheAccountClientsSignedRequestsPassTheServersChecks)
{
    std::string session;
    vcs::AccountService::Settings settings;
    settings.endpoint = base;
    settings.gameId = "com.example.game";
    settings.marketplace = "Apple";
    // Captured by reference, so the values assigned to session below reach the client that already
    // exists.
    settings.session = [&session] { return session; };
    auto client = vcs::AccountService::create(platform, *logger, network, settings);
    EXPECT_EQ(account(*client, vcs::AccountService::kStatus).status, "ACTIVE");
    // An id no login of this device bound, and a social id without its session, prove nobody.
    for (const char* unproven : {"S_u2", "FB_u1"}) {
        // "S_u2" goes out with the secret issued for u1, and "FB_u1" with an empty social session,
        // so both ids lack a matching proof.
        platform->setStoreValue(static_cast<int>(vcs::StringStoreKey::UserID), unproven);
        const vcs::AccountResult status = account(*client, vcs::AccountService::kStatus);
        EXPECT_EQ(status.code, 4011) << unproven;
        EXPECT_NE(status.status, "ACTIVE") << unproven;
    }
    // Puts the proven player back, so that the refusal below comes from the bad session and not
    // from the id.
    platform->setStoreValue(static_cast<int>(vcs::StringStoreKey::UserID), kPlayer);
    session = "not-a-session";
    const vcs::AccountResult refused = account(*client, vcs::AccountService::kDelete);
    EXPECT_EQ(refused.code, 4011);
    // signIn changes the stored id and the network's proof as well as returning the token, so the
    // client now acts for the social player.
    session = signIn();
    // These three build on one another: the deletion is recorded, a status request reads it back,
    // and cancelling makes the account active again.
    EXPECT_EQ(account(*client, vcs::AccountService::kDelete).status, "DELETION_REQUESTED");
    EXPECT_EQ(account(*client, vcs::AccountService::kStatus).status, "DELETION_REQUESTED");
    EXPECT_EQ(account(*client, vcs::AccountService::kCancelDelete).status, "ACTIVE");
}

TEST_F(CentralServicesClientsTest, PaymentReportsAndPurchaseVerdictsComeFromTheLocalServices)
{
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before any request. It doesn't create folders: server/data must exist already, which is why
    // this comes after the server's start.
    std::ofstream(folder / "server" / "data" / "payment_reports.json")
        << R"({"webstoreReports":[{"playerId":"S_u1","store":"web","transactionId":"t1"}],"iapReports":[],
              "offerwallReports":[{"transactionId":"o1","offerWallProvider":"wall"}]})";
    auto recorder = std::make_shared<ReportRecorder>();
    vcs::PaymentReports::Settings settings{"com.example.game", base, 5000, true, 0};
    auto reports = vcs::PaymentReports::create(platform, *logger, network, settings);
    // The sink is set before the request, so a report can't arrive before there is something to
    // take it.
    reports->setEventSink(recorder);
    reports->requestReports();
    // One web store entry and one offer wall entry give two lines; the empty iapReports list adds
    // none.
    EXPECT_EQ(recorder->waitFor(2), (std::vector<std::string>{"purchase web t1", "offerwall wall"}));

    vcs::PurchaseValidationService::Settings trusted{"com.example.game", base + "/iapvalidation/v1", true};
    auto validation = vcs::PurchaseValidationService::create(platform, *logger, network, trusted);
    validation->setEventSink(recorder);
    // The request's baseUrl is the same address as the one in the settings.
    validation->validateInAppPurchase(vcs::Json{{"store", "apple"}, {"baseUrl", base + "/iapvalidation/v1"},
                                                {"nonce", "n1"}, {"productId", "coins"}, {"receipt", "r"}});
    // The recorder is shared with the reports above, so the verdict is its third line.
    EXPECT_EQ(recorder->waitFor(3).back(), "validated n1 true ");
}
