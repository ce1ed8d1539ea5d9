// The boost configuration the program ships, as the boost manager reads it: the loadout's five
// fixed boosts are the classic ones the tutorial hands out, and the round the local server's data
// recorded for the weekly rivals names these boosts by the checksums the server's copy of that
// configuration gives them (a change of a boost's configuration needs the recording's checksums anew, or the
// rivals' replays no longer play).

#include <gtest/gtest.h>

#include <string>

#include "TavoAppFramework/core/Buffer.h"
#include "game/features/boosts/BoostManager.h"
#include "tools/assets/DefaultBoostConfig.h"
#include "tools/gameserver/LocalGame.h"

namespace {

class ShippedBoostConfigTest : public ::testing::Test {
protected:
    ShippedBoostConfigTest()
    {
        Tavo::BoostManagerServices services;
        // As the local server serves it: read and written again, its members in name order.
        services.readShippedConfig = [](Tavo::Buffer& out) {
            Json::Value served;
            if (!TavoServer::ParseJson(Tavo::DefaultAssets::DefaultBoostConfig(), served))
                return false;
            const std::string document = TavoServer::WriteJson(served);
            out.SetDataBytes(document.data(), document.size());
            return true;
        };
        boosts.SetServices(services);
        EXPECT_TRUE(boosts.LoadCachedConfig());
    }
    Tavo::BoostManager boosts;
};

TEST_F(ShippedBoostConfigTest, TheFixedBoostsAreClassicAndTheRecordedRivalRoundNamesTheirChecksums)
{
    for (const char* id : {"Scrambler", "ExtraTime", "Mystery", "Detonator", "Multiplier"}) {
        const Tavo::boostV2::BoostConfig* config = boosts.FindBoostConfig(id);
        ASSERT_NE(config, nullptr) << id;
        EXPECT_TRUE(config->classic) << id;
    }
    Json::Value recorded;
    ASSERT_TRUE(TavoServer::ParseJson(TavoServer::LocalGame::DefaultDataFile("rivalround.json"), recorded));
    const Json::Value& used = recorded["replay"]["replay_asset_dependency"]["boosts_data"];
    ASSERT_EQ(used.size(), 3u);
    for (const Json::Value& boost : used) {
        const Tavo::boostV2::BoostConfig* config = boosts.FindBoostConfig(boost["name"].asString());
        ASSERT_NE(config, nullptr) << boost["name"].asString();
        EXPECT_EQ(boost["checksum"].asString(), config->checksum) << boost["name"].asString();
    }
}

}  // namespace
