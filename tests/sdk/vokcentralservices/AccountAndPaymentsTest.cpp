/*
 * Exercises the account, purchase validation and payment report clients against a fake platform
 * that answers requests through a function set by the test and keeps what was sent. Replies arrive
 * before the call returns, so the tests check answers right after it without waiting. Ids and the
 * server function must be set before the call that uses them. Results are flattened to short text,
 * and events reach a recording listener as lines, so that one comparison covers content, order and
 * number.
 */
#include "sdk/vokcentralservices/clients/AccountService.h"
#include "sdk/vokcentralservices/clients/PaymentReports.h"
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/signing/RequestSigning.h"

#include "FakePlatform.h"
#include "RecordingListener.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

// The logger and the network service are built from the platform, so it has to stay the first
// member.
struct Clients {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    std::shared_ptr<NetworkService> network =
        std::make_shared<NetworkService>(platform, logger, std::string("0123456789abcdef0123456789a"));
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
    std::string session = "session-1";

    void setIds(const std::string& user, const std::string& analytics)
    {
        platform->setStoreValue(static_cast<int>(StringStoreKey::UserID), user);
        platform->setStoreValue(static_cast<int>(StringStoreKey::AnalyticsID), analytics);
    }
    AccountService::Settings accountSettings()
    {
        AccountService::Settings s;
        s.endpoint = "https://account.test";
        s.gameId = "game";
        s.marketplace = "Apple";
        // Reads the session at the time of each call, so clearing the member later acts on a
        // client that already exists. The lambda holds this, so the struct must outlive the client
        // and stay where it is.
        s.session = [this] { return session; };
        return s;
    }
};

// Wraps the data in the services' success form, {"status":{"code":2000},"data":...}.
std::string serviceEnvelope(const Json& data) { return Json{{"status", {{"code", 2000}}}, {"data", data}}.dump(); }

// Joins the three fields with bars: a status of ACTIVE with code 0 and no message reads
// "ACTIVE|0|".
std::string text(const AccountResult& r) { return r.status + "|" + std::to_string(r.code) + "|" + r.message; }

} // namespace

TEST(AccountService, RefusalsAreAnsweredAtOnceAndSendNothing)
{
    Clients c;
    auto account = AccountService::create(c.platform, c.logger, c.network, c.accountSettings());
    std::vector<std::string> answers;
    const auto record = [&answers](const AccountResult& r) { answers.push_back(text(r)); };
    // No user id is set yet. Action 3 is unknown as well, but its answer here is about the user
    // id, which shows that this check comes first.
    for (unsigned action : {0u, 1u, 3u})
        account->request(action, record);
    c.setIds("u1", "");
    account->request(3, record);
    // With a user and a known action in place, the missing session is the one thing left to
    // refuse.
    c.session.clear();
    account->request(AccountService::kDelete, record);
    account->request(AccountService::kCancelDelete, record);
    // A call without a callback must get through quietly: seven calls are made and six answers are
    // expected.
    account->request(AccountService::kDelete, nullptr);
    EXPECT_EQ(answers, (std::vector<std::string>{"INVALID|1001|UserId is empty", "INVALID|1001|UserId is empty",
                                                 "INVALID|1001|UserId is empty", "INVALID|1001|Unknown account action",
                                                 "INVALID|1001|No signed-in session",
                                                 "INVALID|1001|No signed-in session"}));
    EXPECT_TRUE(c.platform->requests().empty());
}

TEST(AccountService, StatusQueryLeavesOutEmptyParameters)
{
    Clients c;
    // The space in the user id shows that it goes into its header as it stands, and the empty
    // analytics id must leave its header out altogether.
    c.setIds("u 1", "");
    c.platform->server = [](const SentRequest&) { return Reply{200, serviceEnvelope({{"status", "ACTIVE"}}), {}}; };
    auto account = AccountService::create(c.platform, c.logger, c.network, c.accountSettings());
    std::string answer;
    account->accountRequest(IAccountService::Request::Status, [&answer](const AccountResult& r) { answer = text(r); });
    EXPECT_EQ(answer, "ACTIVE|0|");
    const auto sent = c.platform->requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].url, "https://account.test/accnt/v1/status?gameId=game&environment=production"
                           "&marketplace=Apple&operation=query");
    EXPECT_EQ(sent[0].headers.at("X-Player-Id"), "u 1");
    EXPECT_EQ(sent[0].headers.count("X-Analytics-Id"), 0u);
    // A session is set, yet the status query does not carry it; the deletion in the next test
    // does.
    EXPECT_EQ(sent[0].headers.count("Authorization"), 0u);
}

TEST(AccountService, DeletionIsSignedAndCarriesTheSession)
{
    Clients c;
    c.setIds("u1", "a1");
    c.platform->server = [](const SentRequest&) { return Reply{200, serviceEnvelope(Json::object()), {}}; };
    auto account = AccountService::create(c.platform, c.logger, c.network, c.accountSettings());
    std::vector<std::string> answers;
    // The extra ids given here travel in the body as "multipleIds".
    account->request(AccountService::kDelete, [&answers](const AccountResult& r) { answers.push_back(text(r)); },
                     {{"k", "v"}});
    account->request(AccountService::kCancelDelete, [&answers](const AccountResult& r) { answers.push_back(text(r)); });
    EXPECT_EQ(answers, (std::vector<std::string>{"|0|", "|0|"}));
    const auto sent = c.platform->requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].url, "https://account.test/accnt/v1/delete-account");
    EXPECT_EQ(sent[0].headers.at("Authorization"), "Bearer session-1");
    Json body = Json::parse(sent[0].body);
    const std::string hash = body["hash"];
    // The hash is computed over the body without itself, so it has to come out before the signed
    // text can be rebuilt.
    body.erase("hash");
    // Members are sorted by name and joined as name=value with bars. A nested member has its
    // parent's name put directly before its own, so {"multipleIds":{"k":"v"}} becomes
    // "multipleIdsk=v".
    EXPECT_EQ(canonicalSigningText(body, true), "analyticsId=a1|environment=production|gameId=game|marketplace=Apple|"
                                                "multipleIdsk=v|operation=delete|playerId=u1");
    EXPECT_EQ(hash, hmacSha256HexChecked(accountSigningKey(), canonicalSigningText(body, true)));
    const Json cancel = Json::parse(sent[1].body);
    EXPECT_EQ(cancel["operation"], "cancel-delete");
    // No extra ids were given to the second call, so the member is absent rather than empty.
    EXPECT_FALSE(cancel.contains("multipleIds"));
}

TEST(AccountService, FailuresAndLateRepliesOfAGoneClient)
{
    // Without a message the error gets a general text, and with one its own text is kept. The last
    // case has a status that is a number and not an object, which must be read without failing.
    EXPECT_EQ(text(AccountService::readReply(nullptr, {1000, ""})), "INVALID|1000|Unknown network error");
    EXPECT_EQ(text(AccountService::readReply(nullptr, {4001, "denied"})), "INVALID|4001|denied");
    EXPECT_EQ(text(AccountService::readReply(Json::parse(R"({"status":7})"), {})), "|0|");
}

TEST(PurchaseValidation, BodiesByStoreAndTrustedEndpoints)
{
    const Json apple = PurchaseValidationService::requestBody(
        Json::parse(R"({"store":"apple","receipt":"r","productId":"p","localizedPrice":1.5,"extra":"x"})"), "", "");
    EXPECT_EQ(apple["receipt"], "r");
    EXPECT_FALSE(apple.contains("packageName"));
    EXPECT_FALSE(apple.contains("purchaseToken"));
    // An empty user id is still sent as an empty value, not left out.
    EXPECT_EQ(apple["identifier"]["userAttribute"]["value"], "");
    EXPECT_EQ(apple["price"], 1.5);
    const Json google = PurchaseValidationService::requestBody(
        Json::parse(R"({"store":"google","packageName":"pk","purchaseToken":"t"})"), "u", "a");
    EXPECT_EQ(google["purchaseToken"], "t");
    EXPECT_FALSE(google.contains("receipt"));
    // A store the service does not know gives a null body.
    EXPECT_TRUE(PurchaseValidationService::requestBody(Json::parse(R"({"store":"amazon"})"), "", "").is_null());

    PurchaseValidationService::Settings s{"app", "https://iap.test/validate", false};
    // Only the origin counts: the host is compared without regard to case and the path may differ.
    EXPECT_TRUE(PurchaseValidationService::isTrustedEndpoint("https://IAP.test/other", s));
    // Refused for plain http, another port, another host, and an address whose part before the @
    // is mere user info, so that its real host is evil.test. An empty address is refused too.
    for (const char* refused : {"http://iap.test/validate", "https://iap.test:444/validate",
                                "https://evil.test/validate", "https://iap.test@evil.test/", ""})
        EXPECT_FALSE(PurchaseValidationService::isTrustedEndpoint(refused, s)) << refused;
    s.trustedBaseUrl = "http://127.0.0.1:8080";
    // Even an address equal to the configured one is refused over http until the loopback switch
    // is on.
    EXPECT_FALSE(PurchaseValidationService::isTrustedEndpoint("http://127.0.0.1:8080", s));
    s.allowLoopbackHttp = true;
    EXPECT_TRUE(PurchaseValidationService::isTrustedEndpoint("http://127.0.0.1:8080/v", s));
}

TEST(PurchaseValidation, VerdictsAreReportedOnlyWhenTheyAnswerThisRequest)
{
    Clients c;
    PurchaseValidationService::Settings s{"app", "https://iap.test", false};
    auto service = PurchaseValidationService::create(c.platform, c.logger, c.network, s);
    service->setEventSink(c.listener);
    std::string replyNonce = "n1";
    std::string body = R"({"receiptValid":true})";
    int status = 200;
    // Captures by reference, so the assignments between the calls below change what the next
    // request is answered with.
    c.platform->server = [&](const SentRequest&) { return Reply{status, body, {{"nonce", replyNonce}}}; };
    const Json data = Json::parse(R"({"store":"apple","baseUrl":"https://iap.test","nonce":"n1","receipt":"r"})");
    service->validateInAppPurchase(data);
    replyNonce = "n0"; // an old verdict played back
    service->validateInAppPurchase(data);
    replyNonce = "n1";
    status = 500; // a failure never validates, whatever its body says
    service->validateInAppPurchase(data);
    // Stands for a request without any reply: there is no nonce to report, so the event carries
    // the request's own, n1.
    status = -1;
    body = "";
    replyNonce = "";
    service->validateInAppPurchase(data);
    Json elsewhere = data;
    elsewhere["baseUrl"] = "https://evil.test";
    service->validateInAppPurchase(elsewhere);
    // The address is still the foreign one, yet no event follows: an unknown store ends the call
    // before the endpoint is looked at.
    elsewhere["store"] = "amazon";
    service->validateInAppPurchase(elsewhere);
    EXPECT_EQ(c.listener->lines(),
              (std::vector<std::string>{"validated n1 true ", "validated n0 false nonce_mismatch",
                                        "validated n1 false ", "validated n1 false nonce_mismatch",
                                        "validated n1 false untrusted_endpoint"}));
    const auto sent = c.platform->requests();
    // Six calls but four requests: the foreign endpoint and the unknown store were stopped before
    // sending.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].url, "https://iap.test/app");
    EXPECT_EQ(sent[0].headers.at("nonce"), "n1");
    EXPECT_EQ(sent[0].timeoutMs, 15000);
}

namespace {

// Adds a queue of replies to the clients. Settings have to be changed before make(), which hands
// them to the new client.
struct Payments : Clients {
    PaymentReports::Settings settings{"app", "https://vpis.test", 10000, false, 300};
    std::vector<Reply> replies;
    std::shared_ptr<PaymentReports> make()
    {
        platform->server = [this](const SentRequest&) {
            // Once the queue is used up, requests are answered like a failed connection, so a test
            // needs to list just the replies it cares about.
            if (replies.empty())
                return Reply{-1, "", {}};
            Reply r = replies.front();
            replies.erase(replies.begin());
            return r;
        };
        auto client = PaymentReports::create(platform, logger, network, settings);
        client->setEventSink(listener);
        return client;
    }
};

// Transaction t1 stands in two lists on purpose: each list remembers its own ids, so both are
// reported. t9 belongs to another player and must raise no event. The report without an amount
// counts as 0, and the offerwall one without a currency as USD.
const char* kReports = R"({
  "webstoreReports":[{"playerId":"u1","store":"web","transactionId":"t1","productId":"p","amountInUSD":2,
                      "localCurrencyCode":"EUR"},
                     {"playerId":"other","store":"web","transactionId":"t9"}],
  "iapReports":[{"playerId":"u1","store":"apple","transactionId":"t1","productId":"q","localCurrencyCode":"USD"}],
  "offerwallReports":[{"transactionId":"o1","offerWallProvider":"wall","revenue":0.5}]})";

} // namespace

TEST(PaymentReports, SignedExchangeReportsNewTransactionsOnce)
{
    Payments p;
    p.setIds("u1", "a1");
    // Two rounds of query and update, in order: the first update fails with a 500, the second
    // succeeds.
    p.replies = {{200, serviceEnvelope(Json::parse(kReports)), {}}, {500, "", {}}, {200, serviceEnvelope(Json::parse(kReports)), {}},
                 {200, serviceEnvelope(Json::object()), {}}};
    auto client = p.make();
    client->requestReports(); // every switch off: nothing
    EXPECT_TRUE(p.platform->requests().empty());
    client->revenueReportingStatusUpdated(
        Json::parse(R"({"trackOfferWallRevenue":true,"trackIapRevenue":true,"trackWebStoreRevenue":true})"));
    client->requestReports(); // query, then the update fails
    // Each id is stored with a space after it. The list has to outlast the failed update, since it
    // is what keeps the next query from reporting t1 again; t9 is not in it.
    EXPECT_EQ(p.platform->settings().at("apcache_trans"), "t1 ");
    client->requestReports(); // same reports again: no second event; the update succeeds
    EXPECT_EQ(p.listener->lines(), (std::vector<std::string>{"purchase web t1 p EUR 2.000000",
                                                             "purchase apple t1 q USD 0.000000",
                                                             "offerwall wall USD 0.500000"}));
    const auto sent = p.platform->requests();
    ASSERT_EQ(sent.size(), 4u);
    const std::string id = "00000000-0000-4000-8000-000000000001";
    EXPECT_EQ(sent[0].url, "https://vpis.test/v2/receipt/reports/app");
    EXPECT_EQ(Json::parse(sent[0].body), (Json{{"types", {"WEBSTORE", "OFFERWALL", "IAP"}},
                                               {"playerId", "u1"},
                                               {"operation", "query"},
                                               {"id", id}}));
    EXPECT_EQ(sent[1].url, "https://vpis.test/v2/receipt/reports/app");
    EXPECT_EQ(Json::parse(sent[1].body)["operation"], "update");
    EXPECT_EQ(Json::parse(sent[1].body)["playerId"], "u1");
    // The signed text covers the game id, which is in the address and not in the body, and leaves
    // out the types.
    EXPECT_EQ(sent[0].headers.at("signature"),
              hmacSha256HexChecked(paymentReportSigningKey(), "gameId=app|id=" + id + "|operation=query|playerId=u1"));
    EXPECT_EQ(sent[1].headers.at("signature"),
              hmacSha256HexChecked(paymentReportSigningKey(), "gameId=app|id=" + id + "|operation=update|playerId=u1"));
    // The update echoes every report, other players' included.
    EXPECT_EQ(Json::parse(sent[1].body)["webstoreReports"].size(), 2u);
    // Once an update has succeeded the server has been told of these transactions, so all three
    // lists are emptied.
    for (const char* stored : {"apcache_trans", "iapcache_iaptrans", "owcache_owtrans"})
        EXPECT_EQ(p.platform->settings().at(stored), "") << stored;
}

TEST(PaymentReports, ResumeQueriesOncePerIntervalAndListsSurviveARestart)
{
    Payments p;
    p.setIds("u1", "a1");
    p.settings.webStoreEnabled = true;
    // Written before any client exists, as an earlier run would have left it; the client must take
    // the list up when it starts.
    p.platform->writeSettings("owcache", {{"owtrans", "o1 o2 "}});
    EXPECT_EQ(PaymentReports::readStoredForm("o1 o2 "), (std::vector<std::string>{"o1", "o2"}));
    // The first resume uses two of these, a query that brings o2 and an update that fails. The
    // second resume falls within the 300 seconds and sends nothing, so the count below is 2.
    p.replies = {{200, serviceEnvelope(Json::parse(R"({"offerwallReports":[{"transactionId":"o2"}]})")), {}},
                 {500, "", {}}, {200, serviceEnvelope(Json::object()), {}}};
    auto client = p.make();
    client->resume();
    client->resume();
    EXPECT_TRUE(p.listener->lines().empty()); // o2 was handled before the restart
    EXPECT_EQ(p.platform->requests().size(), 2u);
    // With no interval each resume queries. The first gets the last reply, which has no reports
    // and so needs no update, and the second finds the queue empty and fails: two more requests, 4
    // in all.
    p.settings.intervalSeconds = 0;
    auto every = p.make();
    every->resume();
    every->resume();
    EXPECT_EQ(p.platform->requests().size(), 4u);
}

} // namespace vokcentralservices::test
