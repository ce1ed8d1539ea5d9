/*
 * Drives the offerwall code with a fake client whose callbacks the tests fire by hand, so every
 * intermediate state can be checked. One group shows offerwalls directly through a manager, which
 * requests content and shows it once the client reports it ready. Another loads them as requests
 * of a general ads manager, where loading and showing are separate steps. The last covers the
 * connection that holds a player id back until the network has answered. The loading indicator
 * host is state outside the fixture, so it is installed and removed around each fixture test.
 */
#include "sdk/vokads/managers/OfferwallManager.h"
#include "sdk/vokads/managers/OfferwallRequest.h"
#include "sdk/vokads/mediation/TapjoyConnection.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

namespace vokads {

namespace {

using test::parse;

// An offerwall client the test answers by hand.
class ManualOfferwall : public IOfferwallClient {
public:
    bool connected = true;
    bool acceptIds = true;
    std::vector<std::string> requests;
    std::vector<std::string> shown;
    std::string userId;
    // Held weakly, so the fake does not keep a manager or request alive. A test has to lock it
    // before playing the network's part.
    std::weak_ptr<IOfferwallListener> listener;

    std::vector<OfferwallPrivacy> privacy;

    bool isConnected() const override { return connected; }
    // Answers within the call itself. The connection test overrides this to hold the answer back.
    void connect(const std::string&, std::function<void(bool)> done) override { done(connected); }
    void setPrivacy(const OfferwallPrivacy& given) override { privacy.push_back(given); }
    // The id is recorded even when it is refused, which lets a test tell an id that was handed
    // over and rejected from one that was never sent.
    void setUserIdentifier(const std::string& id, std::function<void(bool)> done) override
    {
        userId = id;
        done(acceptIds);
    }
    // Nothing is answered here: the request stays open until the test calls the listener.
    void requestContent(const std::string& unitId, std::weak_ptr<IOfferwallListener> l) override
    {
        requests.push_back(unitId);
        listener = l;
    }
    void showContent(const std::string& unitId) override { shown.push_back(unitId); }
};

class Events : public AdvertisingDelegate {
public:
    std::vector<std::string> lines;
    // Writes an event as placement, status and, if there is one, the error message, for example
    // "store showStarted Tapjoy userId is empty." A line without a message therefore means
    // success.
    void onPlacementEvent(const VokAdsPlacementEvent& e) override
    {
        lines.push_back(e.placement + " " + e.status + (e.error ? " " + e.error->message : ""));
    }
};

class OfferwallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The indicator's close callback is kept, so that a test can act as the player who closes
        // the indicator while content is still loading.
        setLoadingIndicatorHost({[this](std::function<void()> onClose) { closeIndicator = onClose; }, nullptr});
    }
    void TearDown() override
    {
        // The indicator is hidden while the host is still installed. The host must then go,
        // because its function captures this fixture, which is destroyed after the test.
        hideLoadingIndicator();
        setLoadingIndicatorHost({});
    }
    // The mapping is JSON from placement to unit id, where "*" catches placements without an entry
    // of their own.
    std::shared_ptr<OfferwallManager> make(const char* mapping, bool indicator = true)
    {
        auto manager = OfferwallManager::create(client, parse(mapping), indicator);
        manager->setDelegate(events);
        return manager;
    }

    std::shared_ptr<ManualOfferwall> client = std::make_shared<ManualOfferwall>();
    std::shared_ptr<Events> events = std::make_shared<Events>();
    std::function<void()> closeIndicator;
};

TEST_F(OfferwallTest, ShowsOneAtATimeOnceThePlayerIdIsKnown)
{
    auto manager = make(R"({"*": "unit"})");
    // No player id has been given yet, so this show ends in an error and makes no request. That is
    // why only one request is expected below.
    manager->show("offerWall", "store", nullptr);
    manager->setUserIdentifier("p1", nullptr);
    manager->show("offerWall", "store", nullptr);
    // Refused because the first show is still waiting for its content, yet it replaces the current
    // placement name. The later start and finish are therefore reported for shop, although store
    // opened the offerwall.
    manager->show("offerWall", "shop", nullptr);
    EXPECT_EQ(client->requests, (std::vector<std::string>{"unit"}));
    EXPECT_TRUE(isLoadingIndicatorShown());
    client->listener.lock()->onContentReady("unit", true);
    EXPECT_FALSE(isLoadingIndicatorShown());
    EXPECT_EQ(client->shown, (std::vector<std::string>{"unit"}));
    client->listener.lock()->onContentAppeared("unit");
    client->listener.lock()->onContentDisappeared("unit");
    EXPECT_EQ(events->lines, (std::vector<std::string>{"store showStarted Tapjoy userId is empty.",
                                                       "shop showStarted Tapjoy offerwall is playing.",
                                                       "shop showStarted", "shop showFinished"}))
        << "events name the placement whose show started last";

    // This mapping has no "*" entry, so a placement it does not list is an error.
    auto unmapped = make(R"({"store": "unit"})");
    unmapped->show("offerWall", "other", nullptr);
    EXPECT_EQ(events->lines.back(), "other showStarted No mapping for placement.");
}

TEST_F(OfferwallTest, FailuresClearThePlayingFlag)
{
    client->acceptIds = false;
    auto manager = make(R"({"*": "unit"})");
    manager->setUserIdentifier("p1", nullptr);
    manager->show("offerWall", "store", nullptr);
    EXPECT_EQ(events->lines.back(), "store showStarted Tapjoy setUserId is failed.");
    EXPECT_FALSE(isLoadingIndicatorShown());

    client->acceptIds = true;
    // The id is not set again, so an earlier refusal must not block later shows.
    manager->show("offerWall", "store", nullptr);
    client->listener.lock()->onContentReady("unit", false);
    EXPECT_EQ(events->lines.back(), "store showStarted Tapjoy offerwall is not available.");

    // Getting past the "is playing" check here shows that the unavailable content above has
    // cleared the flag.
    manager->show("offerWall", "store", nullptr);
    ASSERT_TRUE(closeIndicator);
    closeIndicator();
    EXPECT_EQ(events->lines.back(), "store showStarted Tapjoy offerwall is cancelled.");
    // Content that arrives after the cancel ends the show with a finish event instead of being
    // opened.
    client->listener.lock()->onContentReady("unit", true);
    EXPECT_EQ(events->lines.back(), "store showFinished") << "late content is not shown";
    EXPECT_TRUE(client->shown.empty());

    client->connected = false;
    manager->show("offerWall", "store", nullptr);
    EXPECT_EQ(events->lines.back(), "store showStarted Tapjoy isn't connected.");
}

// A request-based manager whose loads are offerwall requests.
class OfferwallRequestManager : public AdsManager {
public:
    static std::shared_ptr<OfferwallRequestManager> create(std::shared_ptr<IOfferwallClient> client)
    {
        // The constructor is private, so make_shared cannot reach it. The manager must be owned by
        // a shared_ptr before its first load, since weak_from_this would otherwise give the
        // request an empty pointer.
        auto manager = std::shared_ptr<OfferwallRequestManager>(new OfferwallRequestManager(std::move(client)));
        manager->setAdvertisementType("offerWall");
        manager->setPlacementMapping(parse(R"({"store": "ow-store"})"));
        return manager;
    }

protected:
    // The request receives only a weak pointer to its manager, so the two do not keep each other
    // alive.
    std::shared_ptr<AdsRequest> loadAdUnitID(const std::string& adUnit, const std::string& placement,
                                             const Json&) override
    {
        return makeOfferwallRequest(mClient, adUnit, placement, weak_from_this());
    }

private:
    explicit OfferwallRequestManager(std::shared_ptr<IOfferwallClient> client)
        : AdsManager(false, "tapjoy"), mClient(std::move(client))
    {
    }
    std::shared_ptr<IOfferwallClient> mClient;
};

TEST_F(OfferwallTest, AnOfferwallRequestTurnsTheClientsAnswersIntoTheManagersEvents)
{
    auto manager = OfferwallRequestManager::create(client);
    manager->setDelegate(events);
    manager->load("offerWall", "store", nullptr);
    EXPECT_EQ(client->requests, (std::vector<std::string>{"ow-store"}));
    // The listener is the request itself. This strong pointer keeps it alive for the callbacks
    // below, even if the manager drops it once its content has been shown.
    auto request = client->listener.lock();
    ASSERT_NE(request, nullptr);
    // A successful request only means the server answered. The placement counts as loaded once its
    // content is ready.
    request->onRequestSucceeded("ow-store");
    EXPECT_FALSE(manager->isLoaded("offerWall", "store", nullptr)) << "not ready before its content";
    request->onContentReady("ow-store", true);
    EXPECT_TRUE(manager->isLoaded("offerWall", "store", nullptr));

    manager->show("offerWall", "store", nullptr);
    EXPECT_EQ(client->shown, (std::vector<std::string>{"ow-store"}));
    request->onContentAppeared("ow-store");
    request->onClicked("ow-store");
    request->onContentDisappeared("ow-store");
    EXPECT_FALSE(manager->isLoaded("offerWall", "store", nullptr)) << "shown content is used up";
    EXPECT_EQ(events->lines, (std::vector<std::string>{"store loadStarted", "store loadFinished", "store showStarted",
                                                       "store clicked", "store showFinished"}));

    events->lines.clear();
    manager->load("offerWall", "store", nullptr);
    // The second load registers a new listener, so it is locked afresh. The error's message ends
    // up in the loadFinished line.
    client->listener.lock()->onRequestFailed("ow-store", makeError(-1, "offerwall server unreachable"));
    EXPECT_EQ(events->lines, (std::vector<std::string>{"store loadStarted", "store loadFinished offerwall server unreachable"}));
    EXPECT_EQ(makeOfferwallRequest(nullptr, "ow-store", "store", manager), nullptr);
}

// The network's connection answers later: an id waits for it (the last one given goes, an earlier
// one hears false), an empty id is answered at once, a failed connection still hands the id over
// (and the client refuses it), and after the answer an id goes at once. One connection is asked.
TEST(TapjoyConnectionTest, AnIdWaitsForTheConnectionsAnswer)
{
    // Stores the answer callback instead of calling it, which opens a gap between asking for the
    // connection and hearing the result.
    struct LateConnect : ManualOfferwall {
        std::vector<std::string> keys;
        std::function<void(bool)> answer;
        void connect(const std::string& key, std::function<void(bool)> done) override
        {
            keys.push_back(key);
            answer = std::move(done);
        }
    };
    for (const bool connects : {true, false}) {
        SCOPED_TRACE(connects ? "connected" : "failed");
        auto client = std::make_shared<LateConnect>();
        client->connected = false;
        auto tapjoy = std::make_shared<TapjoyConnection>(client, false);
        std::vector<std::string> heard;
        // The id is captured by value because the returned callback outlives the parameter. The
        // list is captured by reference, so all callbacks write to the same one in the order they
        // are answered.
        const auto hear = [&heard](const std::string& id) {
            return [&heard, id](bool accepted) { heard.push_back(id + (accepted ? " taken" : " refused")); };
        };
        tapjoy->setUserIdentifier("", hear("empty"));
        tapjoy->connect("tj-key", nullptr);
        // A second connect while the first is pending must not reach the client, which is why a
        // single key is expected below.
        tapjoy->connect("tj-key", nullptr);
        EXPECT_TRUE(tapjoy->isConnecting());
        tapjoy->setUserIdentifier("first", hear("first"));
        tapjoy->setUserIdentifier("second", hear("second"));
        EXPECT_EQ(client->userId, "") << "nothing before the connection";
        // Both flags are set before the answer is given, because the waiting id is handed to the
        // client while that answer is handled, and the fake reads acceptIds at that moment.
        client->connected = connects;
        client->acceptIds = connects;
        ASSERT_TRUE(client->answer);
        client->answer(connects);
        EXPECT_EQ(client->keys, std::vector<std::string>{"tj-key"});
        EXPECT_FALSE(tapjoy->isConnecting());
        EXPECT_EQ(client->userId, "second");
        const std::string last = connects ? "second taken" : "second refused";
        EXPECT_EQ(heard, (std::vector<std::string>{"empty refused", "first refused", last}));
        tapjoy->setUserIdentifier("third", hear("third"));
        EXPECT_EQ(client->userId, "third");
    }
}

} // namespace

} // namespace vokads
