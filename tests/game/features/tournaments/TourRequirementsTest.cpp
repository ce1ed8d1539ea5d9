// Whether a contest asks for more than the plain score round (the boost load-out reads it in a
// tournament): an objective other than the score, or a boost criterion that names a boost or asks
// for a level above 1.
#include <gtest/gtest.h>

#include "tests/game/features/tournaments/TourTestSupport.h"

namespace {

using TourTest::CatalogueJson;
using TourTest::FakeTourWorld;
using TourTest::TourJson;

TEST(TourRequirementsTest, AnObjectiveOtherThanTheScoreOrABoostCriterionBeyondAnyBoostIsSpecial)
{
    struct Case {
        const char* name;
        const char* extra;
        bool special;
    };
    const Case cases[] = {
        {"no objective, no criteria", "", false},
        {"the score objective", R"(,"objective":{"type":"score"})", false},
        {"a colour objective", R"(,"objective":{"type":"collect","color":"red"})", true},
        {"any boost at level 1", R"(,"criteria":{"boosts":[{"level":1}]})", false},
        {"any boost, no level", R"(,"criteria":{"boosts":[{"boost":"none"}]})", false},
        {"any boost at level 2", R"(,"criteria":{"boosts":[{"level":2}]})", true},
        {"a named boost", R"(,"criteria":{"boosts":[{"boost":"Gemerator"}]})", true},
        {"a cap on boosts only", R"(,"criteria":{"maxBoosts":1})", false},
        {"a colour objective and a plain boost",
         R"(,"objective":{"type":"collect","color":"red"},"criteria":{"boosts":[{"level":1}]})", true},
    };
    for (const Case& c : cases) {
        FakeTourWorld world;
        const int64_t now = static_cast<int64_t>(world.now);
        world.LoadCatalogue(CatalogueJson({TourJson("t", now - 10, now + 1000, c.extra)}));
        ASSERT_TRUE(world.controller->GetTourCatalogue().GetTourInfo("t")) << c.name;
        EXPECT_EQ(world.Tour("t").HasSpecialRequirements(), c.special) << c.name;
    }
}

}  // namespace
