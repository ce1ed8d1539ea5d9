// The request-based manager base: loads through the placement mapping, one request per ad unit,
// shows on the main thread, and the shared event forms.
#include "sdk/vokads/managers/AdsManager.h"

#include "AdsTestSupport.h"

#include <gtest/gtest.h>

namespace vokads {

namespace {

using test::parse;

// Stands for an ad whose readiness the test flips by hand; isLoaded on the manager follows this
// flag through the stored request.
class ReadyFlag : public NetworkAd {
public:
    bool ready = false;
    bool isReady() const override { return ready; }
};

class ShownRequest : public AdsRequest {
public:
    using AdsRequest::AdsRequest;
    // One entry per show call, so a second show of the same request would be seen as a longer
    // list.
    std::vector<void*> shownOn;
    void show(void* view) override { shownOn.push_back(view); }
};

// A manager whose loads start at once and hand out the test's ad objects.
class TestRequestManager : public AdsManager {
public:
    static std::shared_ptr<TestRequestManager> create()
    {
        // The constructor is private, so make_shared cannot reach it. The shared pointer must own
        // the manager before the first load, since loadAdUnitID hands out weak_from_this().
        auto manager = std::shared_ptr<TestRequestManager>(new TestRequestManager());
        manager->setAdvertisementType("interstitial");
        manager->setPlacementMapping(parse(R"({"menu": "unit-menu", "shop": "unit-shop", "odd": 5})"));
        return manager;
    }
    // Requests made by a load share this object, so setting ready on it after the load changes the
    // answer for a request that is already stored.
    std::shared_ptr<ReadyFlag> nextAd = std::make_shared<ReadyFlag>();
    bool refuse = false;
    std::vector<std::string> started;

protected:
    std::shared_ptr<AdsRequest> loadAdUnitID(const std::string& adUnit, const std::string& placement,
                                             const Json&) override
    {
        // Refusing comes before the push, so a refused load leaves no trace in started.
        if (refuse)
            return nullptr;
        started.push_back(adUnit);
        // The ad is taken at load time: pointing nextAd at another object later does not touch the
        // requests made before.
        return std::make_shared<ShownRequest>(weak_from_this(), placement, nextAd);
    }

private:
    TestRequestManager() : AdsManager(false, "NET") {}
};

class RequestManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager->setDelegate(events); }
    std::shared_ptr<TestRequestManager> manager = TestRequestManager::create();
    std::shared_ptr<test::PlacementEventLog> events = std::make_shared<test::PlacementEventLog>();
};

TEST_F(RequestManagerTest, PlacementsFindTheirAdUnitOrTheDefault)
{
    const Json mapping = parse(R"({"menu": "unit-menu", "odd": 5})");
    struct Case {
        const char* placement;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"menu", "", "unit-menu"},
        {"menu", "unit-any", "unit-menu"},
        {"lost", "unit-any", "unit-any"},
        {"lost", "", ""},
        {"odd", "", ""},  // a mapping entry that is not a text is none
    };
    // The mapping wins over the fallback, the fallback serves what the mapping lacks, and an empty
    // result means no ad unit: "lost" gives "unit-any" with that fallback and "" without one.
    for (const Case& c : cases)
        EXPECT_EQ(AdsManager::placementToAdUnitID(c.placement, mapping, c.fallback), c.expected) << c.placement;
    // A null mapping counts as an empty one, so even "menu" falls through to the fallback.
    EXPECT_EQ(AdsManager::placementToAdUnitID("menu", nullptr, "unit-any"), "unit-any");
}

TEST_F(RequestManagerTest, LoadStartsOnceAndAReadyAdAnswersAtOnce)
{
    manager->load("interstitial", "menu", nullptr);
    EXPECT_EQ(events->last(), "interstitial menu loadStarted NET");
    EXPECT_EQ(manager->started, (std::vector<std::string>{"unit-menu"}));
    // The request is stored by now, but its ad is not ready: loaded means a ready ad, not merely a
    // stored request.
    EXPECT_FALSE(manager->isLoaded("interstitial", "menu", nullptr));

    // The stored request holds this same object, so the answer turns to true without another load.
    manager->nextAd->ready = true;
    EXPECT_TRUE(manager->isLoaded("interstitial", "menu", nullptr));
    manager->load("interstitial", "menu", nullptr);
    EXPECT_EQ(events->last(), "interstitial menu loadFinished NET");
    EXPECT_EQ(manager->started.size(), 1u) << "a ready ad starts no new load";

    // No mapping and no default: an error and nothing stored.
    manager->load("interstitial", "lost", nullptr);
    EXPECT_EQ(events->last(), "interstitial lost loadStarted NET 2 No mapping for placement.");
    // The one request is still that of "unit-menu"; the failed load added none.
    EXPECT_EQ(manager->getAllRequests().size(), 1u);

    // A load that cannot start sends nothing more; the default ad unit serves other placements.
    manager->refuse = true;
    // The count is compared because last() alone could not tell a repeated event from no event.
    const std::size_t before = events->events.size();
    // "lost" is not in the mapping, so from here on it resolves to "unit-any" instead of ending in
    // the mapping error.
    manager->setDefaultAdUnit("unit-any");
    manager->load("interstitial", "lost", nullptr);
    EXPECT_EQ(events->events.size(), before);
    manager->refuse = false;
    manager->load("interstitial", "lost", nullptr);
    EXPECT_EQ(events->last(), "interstitial lost loadStarted NET");
    EXPECT_NE(manager->getRequest("unit-any"), nullptr);
}

TEST_F(RequestManagerTest, ShowPresentsTheReadyRequestOnTheGettersView)
{
    int view = 0;
    // The address of a local int serves as the view; it is only compared, never read through.
    manager->setViewGetter([&view]() -> void* { return &view; });
    manager->show("interstitial", "menu", nullptr);
    EXPECT_EQ(events->last(), "interstitial menu showStarted NET 2 Not loaded");

    manager->load("interstitial", "menu", nullptr);
    manager->nextAd->ready = true;
    manager->show("interstitial", "menu", nullptr);
    // Requests are stored under the ad unit, not the placement, so "menu" has to be looked up as
    // "unit-menu".
    auto request = std::dynamic_pointer_cast<ShownRequest>(manager->getRequest("unit-menu"));
    ASSERT_NE(request, nullptr);
    EXPECT_EQ(request->shownOn, (std::vector<void*>{&view}));
    EXPECT_EQ(request->placement(), "menu");
    EXPECT_EQ(request->manager(), manager);
}

TEST_F(RequestManagerTest, RequestsAreReplacedAndRemovedByTheirVeryAd)
{
    auto shared = std::make_shared<ReadyFlag>();
    manager->nextAd = shared;
    manager->load("interstitial", "menu", nullptr);
    // The first ad is not ready and belongs to another ad unit, so this load starts too, and two
    // requests now share one ad.
    manager->load("interstitial", "shop", nullptr);
    auto other = std::make_shared<ReadyFlag>();
    manager->insertRequest("unit-other", std::make_shared<ShownRequest>(manager, "other", other));
    ASSERT_EQ(manager->getAllRequests().size(), 3u);

    // An equal but different object is not the same ad.
    ReadyFlag lookalike;
    // Same type and same state as the shared ad, but another address: removal goes by identity.
    manager->removeRequest(&lookalike);
    EXPECT_EQ(manager->getAllRequests().size(), 3u);
    manager->removeRequest(shared.get());
    EXPECT_EQ(manager->getAllRequests().size(), 1u) << "both ad units holding the ad lose it";
    EXPECT_NE(manager->getRequest("unit-other"), nullptr);

    // Loading again replaces the stored request.
    auto first = manager->getRequest("unit-other");
    // Keeping the old request in first also keeps its address in use, so the new request cannot
    // land there and compare equal by chance.
    manager->insertRequest("unit-other", std::make_shared<ShownRequest>(manager, "other", shared));
    EXPECT_NE(manager->getRequest("unit-other"), first);
    manager->removeAllRequests();
    EXPECT_TRUE(manager->getAllRequests().empty());
}

TEST_F(RequestManagerTest, TheSharedEventFormsCarryImpressionsAndErrors)
{
    // The static form needs no manager: delegate, ad type and network are all passed in.
    AdsManager::sendPlacementEvent("showStarted", "menu", events, "rewardedInterstitial", "MAX",
                                   parse(R"({"revenue": 0.5})"));
    ASSERT_EQ(events->events.size(), 1u);
    EXPECT_EQ(events->events[0].extra, parse(R"({"revenue": 0.5})"));
    EXPECT_EQ(events->last(), "rewardedInterstitial menu showStarted MAX");
    AdsManager::sendPlacementError("loadFinished", "no fill", "menu", events, "interstitial", 3, "MAX");
    EXPECT_EQ(events->last(), "interstitial menu loadFinished MAX 3 no fill");
    EXPECT_EQ(events->events.back().error->domain, "csdk.vokads");
    // The member form fills in the manager's own ad type and network, here "interstitial" and
    // "NET", and sends to the delegate set in SetUp.
    manager->sendPlacementError("showFinished", "gone", "shop", 4);
    EXPECT_EQ(events->last(), "interstitial shop showFinished NET 4 gone");
    // A delegate that is gone receives nothing, and nothing fails.
    AdsManager::sendPlacementEvent("showStarted", "menu", nullptr, "interstitial", "MAX");
}

} // namespace

} // namespace vokads
