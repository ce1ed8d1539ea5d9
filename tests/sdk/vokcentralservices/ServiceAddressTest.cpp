// Every request address the central services build carries only the keys of the address list:
// each client is driven through its own request code and every address it sent is read back.
// The player's ids, e-mail address, PIN, revenue id and receipt are never in an address.
#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/EmailVerificationService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/clients/RevIDService.h"
#include "sdk/vokcentralservices/core/ServiceAddress.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/profile/ProfileService.h"
#include "sdk/vokcentralservices/tags/Tags.h"
#include "sdk/vokcentralservices/tags/Tags2.h"

#include "FakePlatform.h"
#include "RecordingListener.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>

namespace vokcentralservices::test {

namespace {

// The values a request may carry only in its body or headers.
const char* const kPrivate[] = {"player-7", "device-8", "mail@example.org", "424242", "rev-9", "receipt-10"};

std::string okReply(const Json& data) { return Json{{"status", {{"code", 2000}}}, {"data", data}}.dump(); }

struct Drive {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::shared_ptr<NetworkService> network = std::make_shared<NetworkService>(platform, logger);

    Drive()
    {
        platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), "player-7");
        platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), "device-8");
        platform->server = [](const SentRequest& sent) {
            if (sent.url.find("/receipt/reports/") != std::string::npos)
                return Reply{200,
                             okReply(Json::parse(R"({"webstoreReports":[{"playerId":"player-7","transactionId":"t1"}],
                                                      "iapReports":[],"offerwallReports":[]})")),
                             {}};
            return Reply{200, okReply(Json::object()), {}};
        };
    }
};

} // namespace

TEST(ServiceAddress, OnlyListedKeysAreEverPutInAnAddress)
{
    EXPECT_EQ(addressWithQuery("https://s.test/p", {{"name", "a b"}, {"playerId", "player-7"}, {"environment", ""},
                                                    {"operation", "query"}}),
              "https://s.test/p?name=a+b&operation=query");
    for (const std::string& key : addressQueryKeys())
        EXPECT_TRUE(isAddressQueryKey(key)) << key;
    for (const char* key : {"playerId", "analyticsId", "address", "id", "userId", "revId", "receipt"})
        EXPECT_FALSE(isAddressQueryKey(key)) << key;
    HeaderMap headers;
    addIdHeaders(headers, "player-7", "bad\r\nX-Injected: 1");
    EXPECT_EQ(headers, (HeaderMap{{kPlayerIdHeader, "player-7"}}));
}

TEST(ServiceAddress, EveryRequestOfTheCentralServicesKeepsItsIdsOutOfItsAddress)
{
    struct Builder {
        const char* name;
        std::function<void(Drive&)> run;
    };
    const Builder builders[] = {
        {"tag preload (the tags GET)",
         [](Drive& d) {
             d.platform->writeSettings("tagsIDs", {{"userID", "player-7"}, {"analyticsID", "device-8"}});
             Tags::Settings settings;
             settings.appID = "app";
             settings.baseURL = "https://tags.test";
             settings.environment = "production";
             settings.marketplace = "Apple";
             settings.idsAllowed = [] { return true; };  // the player said yes
             preloadTag(d.platform, *d.network, settings, d.logger, "SDK_CONFIG_VOKADS", "VokAds");
         }},
        {"resources tag (Tags2)",
         [](Drive& d) {
             auto profile = std::make_shared<ProfileService>(d.logger, d.platform, 350, 60,
                                                             std::map<std::string, std::vector<std::string>>{});
             auto worker = std::make_shared<WorkerThread>("VCS");
             worker->start();
             Tags2::Settings settings{"app", "https://tags.test", "production", "Apple"};
             settings.idsAllowed = [] { return true; };  // the player said yes
             auto tags = std::make_shared<Tags2>(d.platform, d.logger, d.network, profile, settings);
             tags->setHandlers(worker, std::make_shared<RecordingListener>());
             auto done = std::make_shared<std::promise<void>>();
             tags->getTag("T", "{}", [done](const TagRecord&) { done->set_value(); });
             done->get_future().wait_for(std::chrono::seconds(10));
             worker->stopOnce();
         }},
        {"account status and deletion",
         [](Drive& d) {
             AccountService::Settings settings;
             settings.endpoint = "https://account.test";
             settings.gameId = "app";
             settings.environment = "production";
             settings.marketplace = "Apple";
             settings.session = [] { return std::string("session-1"); };
             auto account = AccountService::create(d.platform, d.logger, d.network, settings);
             account->accountRequest(IAccountService::Request::Status, nullptr);
             account->accountRequest(IAccountService::Request::Delete, nullptr);
         }},
        {"e-mail verification",
         [](Drive& d) {
             auto evs = EmailVerificationService::create(d.logger, "app", "production", "https://evs.test", d.network);
             evs->setUserID("player-7");
             evs->verify("mail@example.org", "424242", nullptr);
             evs->getStatus(nullptr);
         }},
        {"revenue id",
         [](Drive& d) {
             RevIDService revid(d.logger, d.network, "app", "linux", "https://revid.test");
             revid.queryRevID("player-7", false, "rev-9", [](const std::string&, const std::string&, const std::string&) {});
         }},
        {"payment reports' query and update",
         [](Drive& d) {
             auto reports =
                 PaymentReports::create(d.platform, d.logger, d.network, {"app", "https://vpis.test", 10000, true, 0});
             reports->setEventSink(std::make_shared<RecordingListener>());
             reports->requestReports();
         }},
        {"purchase validation",
         [](Drive& d) {
             auto validation = PurchaseValidationService::create(
                 d.platform, d.logger, d.network, {"app", "https://iap.test/v1", false});
             validation->validateInAppPurchase(
                 {{"store", "apple"}, {"baseUrl", "https://iap.test/v1"}, {"receipt", "receipt-10"}, {"nonce", "n1"},
                  {"productId", "p"}});
         }},
    };
    for (const Builder& builder : builders) {
        SCOPED_TRACE(builder.name);
        Drive drive;
        builder.run(drive);
        const std::vector<SentRequest> sent = drive.platform->requests();
        ASSERT_FALSE(sent.empty());
        for (const SentRequest& request : sent) {
            std::string query;
            parseURI(request.url, nullptr, nullptr, nullptr, &query, nullptr);
            QueryParams params;
            parseQueryString(query, params);
            for (const auto& [key, value] : params)
                EXPECT_TRUE(isAddressQueryKey(key)) << key << " in " << request.url;
            for (const char* value : kPrivate) {
                EXPECT_EQ(request.url.find(value), std::string::npos) << value << " in " << request.url;
                EXPECT_EQ(request.url.find(urlEncode(value)), std::string::npos) << value << " in " << request.url;
            }
        }
    }
}

} // namespace vokcentralservices::test
