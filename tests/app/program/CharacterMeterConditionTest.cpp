// A rare gem's character meter as the program reads it: its condition is a value of the live
// operations' targeting language, with the language's aliases, parameters and constants, and the
// meter fills as that value grows past its start.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "app/program/raregems/CharacterMeterCondition.h"
#include "game/features/liveops/targeting/TargetingValues.h"

namespace {

Tavo::StructuredData ReadCondition(const std::string& text)
{
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    Tavo::StructuredData data;
    EXPECT_TRUE(Tavo::JsonReader().Parse(buffer.data(), buffer.data() + text.size(), data, nullptr)) << text;
    return data;
}

// The round's figures the meters follow, set for each case; the program's own source comes back
// at the end.
class CharacterMeterConditionTest : public ::testing::Test {
protected:
    CharacterMeterConditionTest() : mKept(Tavo::GetTargetingValueSource())
    {
        Tavo::TargetingValueSource source;
        source.currentScore = [this] { return score; };
        source.currentMultiplier = [this] { return multiplier; };
        source.destroyedOfColour = [this](int colour) { return colour == 5 ? blue : int64_t{0}; };
        Tavo::SetTargetingValueSource(std::move(source));
    }
    ~CharacterMeterConditionTest() override { Tavo::SetTargetingValueSource(mKept); }

public:
    int64_t score = 0, multiplier = 0, blue = 0;

private:
    Tavo::TargetingValueSource mKept;
};

TEST_F(CharacterMeterConditionTest, TheMeterFollowsTheValueItsConditionNamesAsTheLanguageReadsIt)
{
    struct Case {
        const char* condition;
        int64_t CharacterMeterConditionTest::*figure;  // the round's figure the meter follows
    };
    const Case cases[] = {
        {R"({"type":"currentScore","value":50})", &CharacterMeterConditionTest::score},
        // The language's alias of the score and of the multiplier.
        {R"({"type":"thresholdScore","value":50})", &CharacterMeterConditionTest::score},
        {R"({"type":"multiplierThreshold","value":50})", &CharacterMeterConditionTest::multiplier},
        // A constant written as text reads its leading number, as the language reads it.
        {R"({"type":"currentScore","value":"50"})", &CharacterMeterConditionTest::score},
        // The colour the count of destroyed dudu is of, in the language's own key.
        {R"({"type":"duduColorMatchedDestroyed","gemColor":"blue","value":50})", &CharacterMeterConditionTest::blue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        const Tavo::StructuredData condition = ReadCondition(c.condition);
        score = multiplier = blue = 0;
        this->*c.figure = 120;
        const std::unique_ptr<Tavo::CharacterDecisionLogic> meter = Tavo::MakeCharacterMeter(condition.GetRoot());
        ASSERT_NE(meter, nullptr);
        // Started at 120, a growth of 50 fills it at 170.
        meter->Start();
        this->*c.figure = 169;
        EXPECT_FALSE(meter->IsReached());
        EXPECT_NEAR(meter->GetProgressPercent(), 98.0f, 0.01f);
        this->*c.figure = 170;
        EXPECT_TRUE(meter->IsReached());
        EXPECT_NEAR(meter->GetProgressPercent(), 100.0f, 0.01f);
        EXPECT_EQ(meter->Describe(), "170 --> 170");
    }
}

TEST_F(CharacterMeterConditionTest, AConditionOnNoNumberOfTheLanguageMakesNoMeter)
{
    for (const char* condition : {R"({"type":"platform","value":1})", R"({"type":"isGemUsed","value":true})",
                                  R"({"type":"nothing","value":3})", R"({"value":3})", R"([1, 2])"}) {
        SCOPED_TRACE(condition);
        const Tavo::StructuredData read = ReadCondition(condition);
        EXPECT_EQ(Tavo::MakeCharacterMeter(read.GetRoot()), nullptr);
    }
    EXPECT_EQ(Tavo::MakeCharacterMeter(nullptr), nullptr);
}

}  // namespace
