// A seeded round of a daily challenge played under its rules, then replayed from its log in a
// fresh engine with the same challenge applied: the two rounds agree.

#include <gtest/gtest.h>

#include <set>

#include "tests/game/core/HeadlessRound.h"
#include "tests/game/features/dailychallenge/DailyChallengeTestSupport.h"

namespace {

constexpr const char* kThreeColours =
    R"("gameDurationSeconds":8,"colors":["red","green","blue"],"colorMultipliers":{"green":2},)"
    R"("kruspScoreKeeperMatchPoints":[0,0,0,400])";

// One round of the challenge on a fresh engine: live from `seed`, or the replay of `log`.
KruspTest::RoundEnd PlayChallengeRound(int seed, const std::string* log)
{
    auto engine = KruspTest::MakeRoundEngine(6000);
    DcTest::FakeHost host;
    host.engine = engine.get();
    Tavo::DailyChallenge challenge(host);
    DcTest::Load(challenge, DcTest::Reply({DcTest::Entry("c", 0, 0, kThreeColours)}));
    challenge.Activate();
    EXPECT_TRUE(engine->IsDailyChallengeConfig());
    if (log)
        KruspTest::LoadReplay(*engine, *log);
    engine->NewGame(seed, false, log != nullptr, 0);
    KruspTest::RunHeadlessRound(*engine, log == nullptr, 20000);
    KruspTest::RoundEnd end;
    KruspTest::RecordRoundEnd(*engine, end);
    if (!log)
        end.replay = KruspCore::ReplayDocument::FromEngine(*engine).ToJson();
    challenge.SetActive(false);
    return end;
}

TEST(DailyChallengeRound, ASeededChallengeRoundReplaysIdentically)
{
    const KruspTest::RoundEnd live = PlayChallengeRound(4242, nullptr);
    ASSERT_TRUE(live.over);
    EXPECT_GT(live.score, 0);
    EXPECT_GT(live.matches, 0);
    // The challenge's rules were the round's: only its three colours fell.
    const std::set<int> colours(live.colors.begin(), live.colors.end());
    for (int colour : colours)
        EXPECT_TRUE(colour == 1 || colour == 4 || colour == 5 || colour == -1) << colour;

    const KruspTest::RoundEnd replayed = PlayChallengeRound(0, &live.replay);
    EXPECT_TRUE(replayed.over);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_EQ(replayed.ticks, live.ticks);
    EXPECT_EQ(replayed.colors, live.colors);
    EXPECT_EQ(replayed.kinds, live.kinds);
}

} // namespace
