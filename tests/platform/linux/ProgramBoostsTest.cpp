// The program's own boosts: built from their scripts, handed to the rules engine, fired by a click
// while they have uses left.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/IBoostV2Handler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "platform/linux/app/ProgramBoosts.h"
#include "tools/assets/DefaultAssets.h"

namespace {

// Keeps the id of each refused activation in order of arrival, so one vector comparison checks
// both how many refusals came and for which boost.
class RefusalLog : public KruspCore::IBoostV2Handler {
public:
    void OnBoostActivationRefused(const std::string& id) override { refused.push_back(id); }
    std::vector<std::string> refused;
};

// Builds an engine with a game already running. The deletion helper is process-wide and is set
// before the engine is constructed; calling this again in another test sets the same instance.
std::unique_ptr<KruspCore::KruspLogic> StartedEngine()
{
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspCore::KruspLogic>(nullptr);
    engine->NewGame(4242, false, false, 0);
    engine->Resume();
    engine->StartGame();
    return engine;
}

TEST(ProgramBoostsTest, EachClickBoostFiresAsOftenAsItHasUses)
{
    auto engine = StartedEngine();
    // Declared after the engine it refers to, so it is destroyed first, while the engine still
    // exists.
    Tavo::ProgramBoosts boosts(*engine, Tavo::ProgramBoosts::Defaults());
    EXPECT_EQ(boosts.GetError(), "");
    boosts.Equip();
    ASSERT_EQ(engine->GetBoostLogic()->GetBoosts().size(), 2u);

    struct Case {
        const char* id;
        uint32_t uses;
    };
    for (const Case& c : {Case{"Scramble", 3}, Case{"Detonator", 1}}) {
        SCOPED_TRACE(c.id);
        KruspCore::BoostV2* boost = engine->GetBoostLogic()->FindBoost(c.id);
        ASSERT_NE(boost, nullptr);
        EXPECT_TRUE(boost->HasTrigger(KruspCore::kTriggerClick));
        // The listener is added only after this click, so whatever the click causes cannot enter
        // the refusal log.
        boost->OnClicked(c.id);  // its slot has not made it available yet
        EXPECT_EQ(boost->GetActivationCount(), 0u);
        boost->SetAvailable(true);
        RefusalLog log;
        boost->AddFeedbackListener(&log);
        boost->OnClicked("another boost");  // a click meant for another slot
        // Two clicks were made so far and one of them counts, which is the base for the sums
        // below.
        EXPECT_EQ(boost->GetClickCount(), 1u);
        // Two clicks more than the uses. Scramble: 1 + 5 = 6 clicks counted, 3 activations, 2
        // refusals. Detonator: 1 + 3 = 4 clicks, 1 activation, 2 refusals.
        for (uint32_t i = 0; i < c.uses + 2; ++i) boost->OnClicked(c.id);
        EXPECT_EQ(boost->GetClickCount(), c.uses + 3);
        EXPECT_EQ(boost->GetActivationCount(), c.uses);
        EXPECT_EQ(log.refused, std::vector<std::string>(2, c.id));
        // The log lives for one pass of the loop while the boost lives on in the engine, so the
        // boost must drop its pointer first.
        boost->RemoveFeedbackListener(&log);
    }
}

TEST(ProgramBoostsTest, ABoostWhoseScriptDoesNotParseIsLeftOutAndNamed)
{
    auto engine = StartedEngine();
    // Broken's JSON ends after the colon. NoUses has the same script as Fine, so its 0 uses alone
    // cause its rejection.
    const std::vector<Tavo::ProgramBoostDefinition> definitions = {
        {"Broken", 2, R"({"ActionScrambleDudu": )"},
        {"NoUses", 0, R"({"ActionScrambleDudu": {}})"},
        {"Fine", 1, R"({"ActionScrambleDudu": {}})"},
    };
    {
        Tavo::ProgramBoosts boosts(*engine, definitions);
        // The rejected ids are joined in the order of the definitions.
        EXPECT_EQ(boosts.GetError(), "Broken, NoUses");
        ASSERT_EQ(boosts.GetBoosts().size(), 1u);
        EXPECT_EQ(boosts.GetBoosts()[0]->GetName(), "Fine");
        boosts.Equip();
        EXPECT_NE(engine->GetBoostLogic()->FindBoost("Fine"), nullptr);
    }
    // Gone with their owner, the boosts are no longer the engine's.
    EXPECT_EQ(engine->GetBoostLogic()->FindBoost("Fine"), nullptr);
}

} // namespace

TEST(ProgramBoostsTest, EveryProgramBoostHasItsIconsInTheDefaultResources)
{
    const std::vector<std::string>& icons = Tavo::DefaultAssets::BoostIconNames();
    // With an empty list the loop below would pass without checking anything.
    ASSERT_FALSE(Tavo::ProgramBoosts::Defaults().empty());
    for (const Tavo::ProgramBoostDefinition& definition : Tavo::ProgramBoosts::Defaults())
        EXPECT_NE(std::find(icons.begin(), icons.end(), definition.id), icons.end()) << definition.id;
}
