// The per-move cascade record: distinct dudu by id, its match counter and its open flag.

#include <gtest/gtest.h>

#include "game/core/gems/Gem.h"
#include "game/core/scoring/CascadeScore.h"

namespace KruspCore {
namespace {

// Two gems share id 3 but are separate objects, so a record that told gems apart by address
// instead of id would count one too many. Id 0 is there because it must count like any other.
struct Dudu {
    Gem three, zero, otherThree, one, late;
    Dudu() {
        // Ids grow all round long; a record costs no more for a late one.
        late.SetId(2000000000);
        three.SetId(3);
        zero.SetId(0);
        otherThree.SetId(3);
        one.SetId(1);
    }
};

TEST(CascadeScoreRecordTest, ANewRecordIsEmptyAndOpen) {
    CascadeScore cascade;
    EXPECT_EQ(cascade.GetGemCount(), 0);
    EXPECT_EQ(cascade.GetMatchCounter(), 0);
    EXPECT_TRUE(cascade.IsOpen());
}

// Six calls leave a count of 3: ids 0, 3 and 2000000000 are each taken once, and the second gem
// with id 3 is refused just like a repeat of the first.
TEST(CascadeScoreRecordTest, EachIdCountsOnceAndTheFirstGemStays) {
    CascadeScore cascade;
    Dudu d;
    Gem& three = d.three;
    Gem& zero = d.zero;
    Gem& otherThree = d.otherThree;
    const struct {
        Gem* gem;
        bool added;
        int count;
    } steps[] = {{&zero, true, 1},        {&three, true, 2},  {&otherThree, false, 2},
                 {&three, false, 2},      {&d.late, true, 3}, {&d.late, false, 3}};
    for (const auto& step : steps) {
        EXPECT_EQ(cascade.AddGem(step.gem), step.added);
        EXPECT_EQ(cascade.GetGemCount(), step.count);
    }
}

// Reset must also forget the ids, not just zero the count: the same gem is accepted again
// afterwards and counts as 1.
TEST(CascadeScoreRecordTest, ResetMakesItFreshAgain) {
    CascadeScore cascade;
    Dudu d;
    Gem& three = d.three;
    cascade.AddGem(&three);
    cascade.SetMatchCounter(4);
    cascade.SetOpen(false);
    cascade.Reset();
    EXPECT_EQ(cascade.GetGemCount(), 0);
    EXPECT_EQ(cascade.GetMatchCounter(), 0);
    EXPECT_TRUE(cascade.IsOpen());
    EXPECT_TRUE(cascade.AddGem(&three));
    EXPECT_EQ(cascade.GetGemCount(), 1);
}

// The record goes back used and closed, so whatever the pool hands out next must show no trace of
// that use.
TEST(CascadeScoreRecordTest, ThePoolHandsOutFreshRecords) {
    CascadeScorePool pool;
    CascadeScore* cascade = pool.AcquireTyped();
    Dudu d;
    cascade->AddGem(&d.one);
    cascade->SetOpen(false);
    pool.Release(cascade);
    CascadeScore* again = pool.AcquireTyped();
    EXPECT_EQ(again->GetGemCount(), 0);
    EXPECT_TRUE(again->IsOpen());
}

} // namespace
} // namespace KruspCore
