/*
 * Drives the promotion manager and a single promotion controller with a settable clock, a
 * downloader that holds its requests, and a popup callback that only records links. JSON
 * configuration goes in through Parse, TryShowPromo picks a promotion, and the link of the one
 * that surfaced ends up in shown. Managers built from the same fixture share its clock and folder,
 * so a second one reads the history the first one wrote. After a promotion has surfaced,
 * SetCanSurface(true) has to come before the next can.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "game/features/liveops/promos/FeaturePromoPopupManager.h"
#include "game/features/liveops/targeting/TargetingValues.h"
#include "LiveOpsTestSupport.h"

namespace {

namespace fs = std::filesystem;

using LiveOpsTest::HeldDownloader;

class FeaturePromoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run at the same time out of each other's
        // history and picture files.
        folder = fs::path(::testing::TempDir()) / ("promo-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        downloader = std::make_shared<HeldDownloader>();
        Tavo::WebImage::SetPicturesFolder((folder / "pics/").string());
    }
    void TearDown() override
    {
        downloader.reset();
        Tavo::WebImage::SetPicturesFolder("");
        fs::remove_all(folder);
    }

    // Every call returns a new set of services over the same fixture state. The clock is read
    // through this, so changing now moves time for managers that already exist.
    Tavo::FeaturePromoManagerServices Services()
    {
        Tavo::FeaturePromoManagerServices services;
        services.serverNow = [this] { return now; };
        services.documentsFolder = folder.string() + "/";
        services.controllers.getImage = [](const std::string&) { return Tavo::WebImage::Create(); };
        // True only for commands that begin with "open": "openstore" passes, "nosuchcommand" does
        // not.
        services.controllers.canExecute = [](const std::string& command) { return command.rfind("open", 0) == 0; };
        services.controllers.showPopup = [this](const std::shared_ptr<Tavo::FeaturePromoMessage>& message) {
            shown.push_back(message->buttonUrl);
        };
        return services;
    }

    // The parsed reply is gone when this returns, so the manager has to keep what it needs for
    // itself. A failed ASSERT leaves only this helper, not the test that called it.
    static void Parse(Tavo::FeaturePromoPopupManager& manager, const std::string& json)
    {
        Tavo::StructuredData reply;
        std::vector<char> text(json.begin(), json.end());
        ASSERT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr));
        manager.ParseConfig(reply.GetRoot());
    }

    // Gives an empty string when the file does not exist.
    std::string History() const
    {
        std::ifstream file(folder / "FeaturePromoSurfaceHistory.json");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path folder;
    std::shared_ptr<HeldDownloader> downloader;
    // The fraction shows how times are stored: .7 is cut off, not rounded up, so a showing is
    // recorded at 1700000000.
    double now = 1700000000.7;
    std::vector<std::string> shown;
};

TEST_F(FeaturePromoTest, TheEligiblePromotionOfHighestPrioritySurfacesOncePerMenuShowing)
{
    Tavo::FeaturePromoPopupManager manager(Services());
    // By priority, "never" (9) comes first but has no surfaceCount, and "bad" (7) has a command
    // that cannot be executed. So "high" (5) wins, and once its single showing is used, "low" (1)
    // follows.
    Parse(manager, R"({"featurePromo":[
        {"id":"never","featurePromoDeepLink":"openstore","priority":9},
        {"id":"low","featurePromoDeepLink":"openweeklylb","surfaceCount":5,"priority":1},
        {"id":"high","featurePromoDeepLink":"opensettings","surfaceCount":1,"priority":5,"latency":3600},
        {"id":"bad","featurePromoDeepLink":"nosuchcommand","surfaceCount":5,"priority":7}]})");
    EXPECT_TRUE(manager.TryShowPromo());
    EXPECT_EQ(shown, std::vector<std::string>{"opensettings"});
    EXPECT_FALSE(manager.TryShowPromo());  // until the menu attaches again
    manager.SetCanSurface(true);
    EXPECT_TRUE(manager.TryShowPromo());
    EXPECT_EQ(shown.back(), "openweeklylb");
    EXPECT_EQ(manager.GetRecord("high")->showCount, 1);
    EXPECT_EQ(manager.GetRecord("high")->lastShowTime, 1700000000);
    // An id gets a history entry by being configured, even if it never surfaces.
    EXPECT_NE(History().find("never"), std::string::npos);

    // The history survives, and only ids of this run's configuration are written back.
    Tavo::FeaturePromoPopupManager later(Services());
    EXPECT_EQ(later.GetRecord("low")->showCount, 1);
    // A record loaded from the file stays inactive until a configuration names its id.
    EXPECT_FALSE(later.GetRecord("low")->active);
    Parse(later, R"({"featurePromo":[{"id":"low","featurePromoDeepLink":"openweeklylb","surfaceCount":5}]})");
    // Nothing surfaced since the parse, so ParseConfig itself rewrote the file and dropped "high".
    EXPECT_EQ(History().find("high"), std::string::npos);
    EXPECT_NE(History().find(R"("promoId":"low","showCount":1)"), std::string::npos);
}

// A promotion's "decision" targets it: it surfaces only while the condition over the player's
// live values holds, read afresh each time the menu asks.
TEST_F(FeaturePromoTest, ATargetedPromotionSurfacesOnlyWhileItsConditionHolds)
{
    Tavo::RegisterTargetingConditions();
    int64_t games = 3;
    Tavo::TargetingValueSource values;
    // Captures games by reference, so a later change to it is seen without installing the values
    // again.
    values.lifetimeGamesPlayed = [&games] { return games; };
    values.currencyBalance = [](int type) { return type == 0 ? int64_t{500} : int64_t{0}; };
    Tavo::SetTargetingValueSource(values);
    struct Case {
        const char* decision;
        bool shown;
    };
    // Judged with 3 games and a balance of 500. The AND fails because 500 is not below 100,
    // although 3 == 3 holds; the OR passes on 500 >= 500 alone.
    const Case cases[] = {
        {R"({"operation":">=","key":"LifeTimeGamesPlayed","value":3})", true},
        {R"({"operation":">","key":"LifeTimeGamesPlayed","value":3})", false},
        {R"({"operation":"AND","value":[{"operation":"==","key":"LifeTimeGamesPlayed","value":3},)"
         R"({"operation":"<","key":"coinBalance","value":100}]})", false},
        {R"({"operation":"OR","value":[{"operation":"==","key":"LifeTimeGamesPlayed","value":9},)"
         R"({"operation":">=","key":"coinBalance","value":500}]})", true},
        {R"({"operation":"==","key":"noSuchValue","value":3})", false},  // refused: never holds
        {R"("not a condition")", false},
    };
    for (const Case& c : cases) {
        shown.clear();
        Tavo::FeaturePromoPopupManager manager(Services());
        Parse(manager, std::string(R"({"featurePromo":[{"id":"t","featurePromoDeepLink":"openstore","surfaceCount":9,)") +
                           R"("decision":)" + c.decision + "}]}");
        EXPECT_EQ(manager.TryShowPromo(), c.shown) << c.decision;
        EXPECT_EQ(shown.size(), c.shown ? 1u : 0u) << c.decision;
        // Each case reuses the id "t", so the file is removed to keep one case's showings from
        // counting in the next.
        fs::remove(folder / "FeaturePromoSurfaceHistory.json");
    }

    // The same configuration surfaces once the player's value comes to hold.
    Tavo::FeaturePromoPopupManager manager(Services());
    Parse(manager, R"({"featurePromo":[{"id":"u","featurePromoDeepLink":"openstore","surfaceCount":9,)"
                   R"("decision":{"operation":">","key":"LifeTimeGamesPlayed","value":3}}]})");
    EXPECT_FALSE(manager.TryShowPromo());
    games = 4;
    // Succeeds without another SetCanSurface, so a refused attempt does not use up the menu's one
    // showing.
    EXPECT_TRUE(manager.TryShowPromo());
    // The installed callbacks refer to a local of this test, so they are removed before it goes
    // out of scope.
    Tavo::SetTargetingValueSource({});
}

TEST_F(FeaturePromoTest, LatencyAndSurfaceCountsHoldAPromotionBack)
{
    Tavo::FeaturePromoPopupManager manager(Services());
    Parse(manager, R"({"featurePromo":[{"id":"p","featurePromoDeepLink":"openx","surfaceCount":3,"latency":3600}]})");
    auto surface = [&] {
        manager.SetCanSurface(true);
        // A shown controller is offered again only after its configuration is applied again.
        Parse(manager, R"({"featurePromo":[{"id":"p","featurePromoDeepLink":"openx","surfaceCount":3,"latency":3600}]})");
        return manager.TryShowPromo();
    };
    EXPECT_TRUE(surface());
    now += 3599;
    EXPECT_FALSE(surface());
    // 3601 seconds after the first showing, just past the latency of 3600; the refused attempt in
    // between did not restart the wait.
    now += 2;
    EXPECT_TRUE(surface());
    now += 4000;
    EXPECT_TRUE(surface());
    now += 4000;
    EXPECT_FALSE(surface());  // three showings in all
    Parse(manager, R"({"other":1})");
    manager.SetCanSurface(true);
    EXPECT_FALSE(manager.TryShowPromo());
}

TEST_F(FeaturePromoTest, APromotionWaitsForItsPictureAndShowsOnce)
{
    std::vector<std::string> popups;
    Tavo::FeaturePromoControllerServices services = Services().controllers;
    auto config = std::make_shared<Tavo::FeaturePromoConfig>();
    config->imageUrl = "https://example.org/promo.png";
    config->deepLink = "openspinboard";
    Tavo::FeaturePromoPopupController controller(config, services);
    EXPECT_EQ(controller.GetState(), Tavo::FeaturePromoPopupState::Loading);
    EXPECT_FALSE(controller.IsReady());
    ASSERT_EQ(downloader->requests.size(), 1u);
    // The picture is put at its cache path before the download is reported as done. The stream is
    // a temporary, so the file is closed and complete by the end of this statement.
    std::ofstream(Tavo::WebImage::CachePathForUrl(config->imageUrl)) << "png";
    downloader->Settle(0, true);
    EXPECT_TRUE(controller.IsReady());
    EXPECT_EQ(controller.GetMessage()->buttonUrl, "openspinboard");
    EXPECT_EQ(controller.GetMessage()->buttonLabel, "");
    EXPECT_TRUE(controller.Show());
    EXPECT_EQ(controller.GetState(), Tavo::FeaturePromoPopupState::Shown);
    EXPECT_FALSE(controller.IsReady());

    // A copy, so that changing the URL does not alter the configuration the controller still
    // holds.
    auto failing = std::make_shared<Tavo::FeaturePromoConfig>(*config);
    failing->imageUrl = "https://example.org/other.png";
    controller.SetConfig(failing);
    // The newest request is the last one, the one made for the changed URL.
    downloader->Settle(downloader->requests.size() - 1, false);
    EXPECT_EQ(controller.GetState(), Tavo::FeaturePromoPopupState::ImageFailed);
    EXPECT_FALSE(controller.Show());

    auto bare = std::make_shared<Tavo::FeaturePromoConfig>(*config);
    // Without a picture there is nothing to wait for, so the promotion can be shown at once.
    bare->imageUrl.clear();
    bare->repeat = 1;
    controller.SetConfig(bare);
    EXPECT_TRUE(controller.Show());
    EXPECT_TRUE(controller.IsReady());  // repeating promotions stay ready
    bare->deepLink = "nosuch";
    controller.SetConfig(bare);
    EXPECT_FALSE(controller.IsReady());
}

TEST_F(FeaturePromoTest, AMalformedHistoryFileIsAnEmptyHistory)
{
    // Covers a duplicate id, where the first entry wins (2, not 9), an element that is not an
    // object, which is skipped, and an entry without an id whose count is not a number, which is
    // kept under "" with 0.
    std::ofstream(folder / "FeaturePromoSurfaceHistory.json")
        << R"({"FeaturePromoArray":[{"promoId":"a","showCount":2},{"promoId":"a","showCount":9},7,{"showCount":"x"}]})";
    Tavo::FeaturePromoPopupManager manager(Services());
    EXPECT_EQ(manager.GetRecord("a")->showCount, 2);
    EXPECT_EQ(manager.GetRecord("")->showCount, 0);
    // When the text cannot be parsed, loading empties the history and does not keep the old
    // records, so "a" is gone.
    std::ofstream(folder / "FeaturePromoSurfaceHistory.json") << "{not json";
    manager.LoadHistory();
    EXPECT_EQ(manager.GetRecord("a"), nullptr);
}

}  // namespace
