// A purchase as the analytics report it, under Xvfb against the local game server: a player who
// answered the consent questions buys a coin pack in the store, and the server's analytics hold
// the purchase's event (its pack and its price in cents), its revenue record on the event stream
// and the revenue's copy on the profile stream, which alone names the game.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

namespace fs = std::filesystem;

class PurchaseAnalyticsFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    PurchaseAnalyticsFlowTest() : ProgramFlowTest("purchaseanalytics") {}
    // The price in US cents the server's store data gives the pack (the last part of its id).
    int64_t PriceInCents(const std::string& productId) const
    {
        Json::Value products;
        if (!TavoServer::ParseJson(ServerLog("data/products.json"), products))
            return -1;
        const std::string sku = productId.substr(productId.rfind('.') + 1);
        for (const Json::Value& product : products["products"])
            for (const Json::Value& group : product["groups"])
                for (const Json::Value& pack : group["skus"])
                    if (pack["sku"].asString() == sku && pack["price_usd"].isString())
                        return std::llround(std::stod(pack["price_usd"].asString()) * 100);
        return -1;
    }
};

TEST_F(PurchaseAnalyticsFlowTest, ABoughtPackReachesTheAnalyticsAsItsEventAndItsRevenue)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    // The terms accepted, no age given, the promotion closed; then the main menu's coin "+", the
    // store's first pack, the success popup's OK and the store's close.
    ASSERT_EQ(RunProgram(TavoProgramTest::kTermsAcceptedNoAge + TavoProgramTest::kClosePromotion +
                             "idle\nframes 20\ntap 297 40\nwait Store\nframes 30\ntap 515 515\n"
                             "wait GenericPopup\nframes 40\ntap 320 570\nwait Store\nframes 10\ntap 320 895\n"
                             "wait MainMenu\nidle\nframes 30\n",
                         "--ask-consent --no-web-engine"),
              "");
    Json::Value purchase;
    std::vector<Json::Value> revenues;
    TavoProgramTest::WaitFor([&] {
        purchase = Json::Value();
        revenues.clear();
        for (const Json::Value& record : AnalyticsRecords([](const Json::Value&) { return true; })) {
            if (record["st1"].asString() == "IAP" && record["st2"].asString() == "IAP_SUCCESS")
                purchase = record;
            if (record["event_type"].asString() == "mtu")
                revenues.push_back(record);
        }
        return purchase.isObject() && revenues.size() >= 2;
    });
    ASSERT_TRUE(purchase.isObject()) << ServerLog("analytics.log").substr(0, 4000);
    const std::string pack = purchase["json_data"]["iap_pack"].asString();
    ASSERT_FALSE(pack.empty()) << purchase;
    EXPECT_EQ(purchase["v"].asInt64(), PriceInCents(pack)) << purchase;
    EXPECT_EQ(purchase["i"].asString(), "SDK_STANDARD");

    ASSERT_EQ(revenues.size(), 2u) << "the revenue on each stream once";
    const Json::Value& events = revenues[0]["stream"] == purchase["stream"] ? revenues[0] : revenues[1];
    const Json::Value& profile = revenues[0]["stream"] == purchase["stream"] ? revenues[1] : revenues[0];
    ASSERT_NE(events["stream"], profile["stream"]);
    for (const Json::Value* revenue : {&events, &profile}) {
        EXPECT_EQ((*revenue)["v"].asInt64(), purchase["v"].asInt64()) << *revenue;
        EXPECT_EQ((*revenue)["json_data"]["iap_pack"].asString(), pack) << *revenue;
    }
    EXPECT_FALSE(events["json_data"].isMember("game_id")) << events;
    EXPECT_FALSE(profile["json_data"]["game_id"].asString().empty()) << profile;
}

}  // namespace
