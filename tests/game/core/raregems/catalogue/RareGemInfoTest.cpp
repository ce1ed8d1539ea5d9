// The rare-gem info service, the round-statistics filler and the "currentScore" condition value.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "TavoAppFramework/core/SystemGofer.h"
#include "game/core/raregems/catalogue/RareGemCatalogue.h"
#include "game/core/raregems/catalogue/RareGemConfigSet.h"
#include "game/core/raregems/catalogue/RareGemInfo.h"
#include "game/core/raregems/rules/RoundScoreCondition.h"
#include "game/core/raregems/rules/DefaultRareGemGameStatsFiller.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "tests/game/core/EngineTestSupport.h"
#include "tests/game/core/raregems/RareGemJsonSupport.h"
#include "tests/game/core/raregems/RareGemTestSupport.h"

namespace KruspTest {
namespace {

class FixedClock : public Tavo::IAppClock {
public:
    double GetCurrentTimeSeconds() const override { return seconds; }
    double seconds = 0.0;
};

TEST(RareGemInfoTest, DescriptorsComeFromTheGroupActiveNowAndRecordsFromTheDownloadedGems) {
    Tavo::RareGemCatalogue catalogue;
    Tavo::StructuredData menu;
    ParseJsonInto(R"([{"name":"spring","nextStart":100,"nextEnd":200,"rare_dudu":[{"id":"sea","cost":40}]},
                      {"name":"base","nextStart":0,"rare_dudu":[{"id":"vozevor","cost":10}]}])",
                  menu);
    // The second group starts at 0 and has no end, so it also covers 150.9. The first listed group
    // whose window holds the time wins, which is why only "sea" is found then.
    catalogue.ReplaceFromServer(menu.GetRoot());
    Tavo::RareGemConfigSet configs;
    ASSERT_TRUE(configs.LoadFromJson("sea", R"({"harvest":{"title":"Sea"}})"));
    FixedClock clock;
    Tavo::RareGemInfo info(&catalogue, &configs, &clock);

    clock.seconds = 150.9;
    ASSERT_NE(info.GetRareGemDescriptor("sea"), nullptr);
    EXPECT_EQ(info.GetRareGemDescriptor("sea")->mCost, 40);
    EXPECT_EQ(info.GetRareGemDescriptor("vozevor"), nullptr) << "not in the active group";
    clock.seconds = 250.0;
    EXPECT_EQ(info.GetRareGemDescriptor("sea"), nullptr);
    ASSERT_NE(info.GetRareGemDescriptor("vozevor"), nullptr);
    EXPECT_EQ(info.GetRareGemDescriptor("vozevor")->mCost, 10);
    clock.seconds = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(info.GetRareGemDescriptor("vozevor"), nullptr) << "a clock without a number reads as 0";

    // Records do not depend on the active group: the clock now reads as 0, where "sea" has no
    // descriptor, yet its loaded record is still found.
    ASSERT_NE(info.GetRareGemConfig("sea"), nullptr);
    EXPECT_EQ(info.GetRareGemConfig("sea")->title, "Sea");
    EXPECT_EQ(info.GetRareGemConfig("vozevor"), nullptr);

    Tavo::RareGemInfo empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetRareGemDescriptor("vozevor"), nullptr);
    EXPECT_EQ(empty.GetRareGemConfig("sea"), nullptr);
}

class RareGemStatsTest : public EngineTest {};

TEST_F(RareGemStatsTest, TheFillerRecordsTheRoundsRareGem) {
    FixedRareGemName names("zirorOvor2");
    engine->GetRareDuduLogic()->SetNameProvider(&names);
    StartRound();
    Tavo::RareGemGameStats stats;
    // A marker value that shows whether Fill overwrites fields other than the gem name.
    stats.zirorOvorRubyTotal = 9;
    Tavo::DefaultRareGemGameStatsFiller filler(engine.get());
    filler.Fill(stats);
    EXPECT_EQ(stats.rareGem, "zirorOvor2");
    EXPECT_EQ(stats.zirorOvorRubyTotal, 9) << "the other figures are not its";

    // The name is asked for when a round starts, so clearing it takes effect only with the next
    // StartRound.
    names.name.clear();
    StartRound();
    Tavo::RareGemGameStats untouched;
    untouched.rareGem = "before";
    filler.Fill(untouched);
    EXPECT_EQ(untouched.rareGem, "before") << "no rules object, nothing to record";
    Tavo::DefaultRareGemGameStatsFiller(nullptr).Fill(untouched);
    EXPECT_EQ(untouched.rareGem, "before");
    // The provider is a local that dies before the fixture's engine, so it is detached first.
    engine->GetRareDuduLogic()->SetNameProvider(nullptr);
}

class FixedScore : public Tavo::ICurrentScoreSource {
public:
    int64_t GetCurrentScore() const override { return score; }
    int64_t score = 0;
};

TEST(RoundScoreConditionTest, TheConditionNumberComesFromItsValueMember)
{
    // Whole numbers count both as JSON integers and as text, with a sign allowed. A boolean, a
    // fraction such as 12.5, unreadable text, a missing member and a root that is an array give 0.
    struct Case {
        const char* condition;
        float value;
    } cases[] = {{R"({"value":"1500"})", 1500.0f}, {R"({"value":1500})", 1500.0f}, {R"({"value":true})", 0.0f},
                 {R"({"value":"abc"})", 0.0f},     {R"({"value":12.5})", 0.0f},   {R"({"other":3})", 0.0f},
                 {R"({"value":"-20"})", -20.0f},   {R"([1])", 0.0f}};
    Tavo::RoundScoreCondition value(nullptr);
    for (const Case& c : cases) {
        Tavo::StructuredData tree;
        ParseJsonInto(c.condition, tree);
        EXPECT_FLOAT_EQ(value.ParseValue(tree.GetRoot()), c.value) << c.condition;
    }
    EXPECT_FLOAT_EQ(value.ParseValue(nullptr), 0.0f);
    EXPECT_STREQ(Tavo::RoundScoreCondition::kKeyName, "currentScore");
}

TEST(RoundScoreConditionTest, TheCurrentValueIsTheRunningScore)
{
    FixedScore score;
    Tavo::RoundScoreCondition value(&score);
    EXPECT_FLOAT_EQ(value.GetCurrentValue(), 0.0f);
    // The score changes after the condition was built, so this fails if the value is cached.
    // 123456 is below 2^24 and therefore exact as a float.
    score.score = 123456;
    EXPECT_FLOAT_EQ(value.GetCurrentValue(), 123456.0f);
    EXPECT_FLOAT_EQ(Tavo::RoundScoreCondition(nullptr).GetCurrentValue(), 0.0f);
}

TEST_F(RareGemStatsTest, TheEngineScoreIsItsCurrentKeepersTotal) {
    StartRound();
    Tavo::EngineScoreSource source(engine.get());
    EXPECT_EQ(source.GetCurrentScore(), 0);
    engine->GetScoreKeeper()->AddScore(2500, nullptr);
    EXPECT_EQ(source.GetCurrentScore(), engine->GetScoreKeeper()->GetTotal());
    // The literal guards against the source and the keeper agreeing on a wrong total.
    EXPECT_EQ(source.GetCurrentScore(), 2500);
    EXPECT_FLOAT_EQ(Tavo::RoundScoreCondition(&source).GetCurrentValue(), 2500.0f);
    EXPECT_EQ(Tavo::EngineScoreSource(nullptr).GetCurrentScore(), 0);
}

}  // namespace
}  // namespace KruspTest
