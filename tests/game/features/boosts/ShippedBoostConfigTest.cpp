// The boost configuration the program ships, as the boost manager reads it (as the local server
// serves it): the loadout's five fixed boosts are the classic ones the tutorial hands out.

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

TEST_F(ShippedBoostConfigTest, TheFixedBoostsAreClassic)
{
    for (const char* id : {"Scrambler", "ExtraTime", "Mystery", "Detonator", "Multiplier"}) {
        const Tavo::boostV2::BoostConfig* config = boosts.FindBoostConfig(id);
        ASSERT_NE(config, nullptr) << id;
        EXPECT_TRUE(config->classic) << id;
    }
}

}  // namespace
