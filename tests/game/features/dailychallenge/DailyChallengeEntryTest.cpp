// The entry object read and written, the prizes and the view's id walk.

#include <gtest/gtest.h>

#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/features/dailychallenge/DailyChallengeEntry.h"
#include "tests/game/features/dailychallenge/DailyChallengeTestSupport.h"

namespace {

using Tavo::DailyChallengeEntry;

// Reads one entry object into a fresh entry; the problems are returned through `problems`.
DailyChallengeEntry ReadEntry(const std::string& text, Tavo::DailyChallengeReadProblems* problems = nullptr)
{
    // A new entry holds the defaults, so whatever the text leaves out is checked against them. The
    // root is dereferenced without a check, which means the text must parse.
    DailyChallengeEntry entry;
    const Tavo::StructuredData data = DcTest::Json(text);
    entry.Read(*data.GetRoot(), problems);
    return entry;
}

std::string WriteEntry(const DailyChallengeEntry& entry, int64_t now)
{
    Tavo::StructuredData out;
    // An entry writes itself as one element, so an array has to be open around it. An entry that
    // declines to be written then leaves "[]".
    out.BeginArray();
    entry.Write(out, now);
    out.EndArray();
    std::string text;
    Tavo::JsonWriter().WriteToString(text, out.GetRoot());
    return text;
}

TEST(DailyChallengeEntry, FixtureReadsEveryKey)
{
    const Tavo::StructuredData reply = DcTest::Json(DcTest::Fixture("challenge.json"));
    Tavo::DailyChallengeReadProblems problems;
    const DailyChallengeEntry entry = [&] {
        DailyChallengeEntry e;
        e.Read(*reply.Find("$.dailyChallengeConfigs[0]"), &problems);
        return e;
    }();
    // front() on an empty list would be undefined, but the message after an EXPECT is evaluated
    // only when the check fails, and then the list has an element.
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(entry.id, "dc-2026-12-18");
    EXPECT_EQ(entry.nextStart, 1000);
    EXPECT_EQ(entry.nextEnd, 2000);
    EXPECT_EQ(entry.colors, (std::vector<std::string>{"red", "green", "blue", "yellow", "purple"}));
    // The indices follow the order of the names: red 1, green 4, blue 5, yellow 3, purple 6. They
    // are not positions in the list.
    EXPECT_EQ(entry.colorIndices, (std::vector<int32_t>{1, 4, 5, 3, 6}));
    EXPECT_EQ(entry.starCatGoals, (std::array<int64_t, 3>{20000, 60000, 120000}));
    EXPECT_EQ(entry.rewards[0]->GetAmount(), 500);
    EXPECT_EQ(entry.rewards[1]->GetRareGemId(), "zuvevadod");
    EXPECT_EQ(entry.rewards[2]->GetAmount(), 2500);
    EXPECT_EQ(entry.retryCost, 750);  // given as a decimal string
    EXPECT_EQ(entry.gameDurationSeconds, 30);
    EXPECT_EQ(entry.blazingSpeedLengthSeconds, 6);
    EXPECT_FLOAT_EQ(entry.blazingSpeedGrowthPercent, 0.05f);
    EXPECT_FLOAT_EQ(entry.coinDropRate, 0.25f);
    // Multipliers are looked up by colour index, so red is at 1 and blue at 5. A colour that is
    // not named, such as index 2, stays at 1.
    EXPECT_FLOAT_EQ(entry.colorMultipliers[1], 2.0f);
    EXPECT_FLOAT_EQ(entry.colorMultipliers[5], 1.5f);
    EXPECT_FLOAT_EQ(entry.colorMultipliers[2], 1.0f);
    EXPECT_EQ(entry.multiplierGemPointValue, 1200);
    EXPECT_EQ(entry.multiplierGemStartThreshold, 12);  // the rules core's standard value
    EXPECT_EQ(entry.matchPoints, (std::vector<int32_t>{0, 0, 0, 300, 600}));
    EXPECT_EQ(entry.challengeTitle, "FIVE COLOURS");
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(entry.boosts.size(), 2u);
    EXPECT_EQ(entry.boosts[0].type, "Scramble");
    EXPECT_EQ(entry.boosts[0].level, 2);
}

TEST(DailyChallengeEntry, AbsentAndWronglyTypedKeysTakeTheirDefaultsAndAreReported)
{
    struct Case {
        const char* config;
        std::function<void(const DailyChallengeEntry&)> check;
        // Whether at least one problem is expected; how many, and their wording, is not checked.
        bool reported;
    };
    // A wrong type and unreadable text end differently: 2.5 falls back to the default 10000, while
    // "lots" gives 0, and both are reported. An empty colour list quietly becomes the seven
    // standard ones, but an unknown name such as "mauve" keeps its place with index 0. Too many
    // boosts or goals are cut to three, and a duration beyond 32 bits is held at INT32_MAX.
    const Case cases[] = {
        {R"("retryCost":250)", [](const auto& e) { EXPECT_EQ(e.retryCost, 250); }, false},
        {R"("retryCost":"250")", [](const auto& e) { EXPECT_EQ(e.retryCost, 250); }, false},
        {R"("retryCost":2.5)", [](const auto& e) { EXPECT_EQ(e.retryCost, 10000); }, true},
        {R"("retryCost":"lots")", [](const auto& e) { EXPECT_EQ(e.retryCost, 0); }, true},
        {R"("challengeTitle":42)", [](const auto& e) { EXPECT_EQ(e.challengeTitle, "42"); }, false},
        {R"("challengeTitle":[1])", [](const auto& e) { EXPECT_EQ(e.challengeTitle, "DAILY CHALLENGE"); }, true},
        {R"("colors":[])", [](const auto& e) { EXPECT_EQ(e.colorIndices.size(), 7u); }, false},
        {R"("colors":["", ""])", [](const auto& e) { EXPECT_EQ(e.colors.size(), 7u); }, false},
        {R"("colors":["red", 3, "mauve"])",
         [](const auto& e) { EXPECT_EQ(e.colorIndices, (std::vector<int32_t>{1, 0})); }, true},
        {R"("boostsV2":[{"type":"a"},{"type":"b"},{"type":"c"},{"type":"d"},{"type":"e"}])",
         [](const auto& e) { EXPECT_EQ(e.boosts.size(), 3u); }, true},
        {R"("starCatRewards":[{"type":"hat","value":1},{"type":"coins","value":500}])",
         [](const auto& e) {
             // The unknown "hat" takes no slot, so the 500 coins given second become the first
             // tier's prize and the second tier keeps 0.
             EXPECT_EQ(e.rewards[0]->GetAmount(), 500);
             EXPECT_EQ(e.rewards[1]->GetAmount(), 0);
         },
         true},
        {R"("starCatRewards":[{"type":"coins","value":-900}])",
         [](const auto& e) { EXPECT_EQ(e.rewards[0]->GetAmount(), 0); }, true},
        {R"("starCatGoals":[1,2,3,4])",
         [](const auto& e) { EXPECT_EQ(e.starCatGoals, (std::array<int64_t, 3>{1, 2, 3})); }, true},
        {R"("colorMultipliers":{"red":2,"mauve":3})",
         [](const auto& e) { EXPECT_FLOAT_EQ(e.colorMultipliers[1], 2.0f); }, true},
        {R"("gameDurationSeconds":99999999999)",
         [](const auto& e) { EXPECT_EQ(e.gameDurationSeconds, INT32_MAX); }, true},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since all rows share the same checks.
        SCOPED_TRACE(c.config);
        Tavo::DailyChallengeReadProblems problems;
        const DailyChallengeEntry entry = ReadEntry(DcTest::Entry("x", 0, 10, c.config), &problems);
        c.check(entry);
        EXPECT_EQ(!problems.empty(), c.reported);
    }
}

TEST(DailyChallengeEntry, WithoutConfigOnlyIdAndWindowChange)
{
    DailyChallengeEntry entry = ReadEntry(DcTest::Entry("a", 1, 2, R"("retryCost":5,"starCatGoals":[7])"));
    // No config object at all, which is not the same as an empty value for each key.
    const Tavo::StructuredData bare = DcTest::Json(R"({"id":"b","nextStart":3,"nextEnd":4})");
    entry.Read(*bare.GetRoot());
    EXPECT_EQ(entry.id, "b");
    EXPECT_EQ(entry.nextStart, 3);
    // The price and the goal from the first read survive, so reading such an object into a used
    // entry keeps its old rules.
    EXPECT_EQ(entry.retryCost, 5);
    EXPECT_EQ(entry.starCatGoals[0], 7);
}

TEST(DailyChallengeEntry, ReadingTwiceAppendsMatchPointsUnlessReset)
{
    const Tavo::StructuredData data = DcTest::Json(DcTest::Entry("a", 1, 2, R"("kruspScoreKeeperMatchPoints":[1,2])"));
    DailyChallengeEntry entry;
    entry.Read(*data.GetRoot());
    entry.Read(*data.GetRoot());
    // Two values read twice give four: the list is appended to, not replaced. Whoever reuses an
    // entry has to call Reset before reading again, as below.
    EXPECT_EQ(entry.matchPoints.size(), 4u);
    entry.Reset();
    entry.Read(*data.GetRoot());
    EXPECT_EQ(entry.matchPoints.size(), 2u);
}

TEST(DailyChallengeEntry, WritesOnlyEntriesThatHaveNotEndedAndReadsBackTheSame)
{
    const DailyChallengeEntry entry =
        ReadEntry(DcTest::Entry("a", 10, 100, R"("colorMultipliers":{"red":2},"retryCost":40,"boardSeed":"RGB",)"
                                              R"("starCatRewards":[{"type":"rareGemGrant","value":"moon"}],)"
                                              R"("boostsV2":[{"type":"Scramble","level":3}])"));
    // The window ends at 100, so at 101 the entry is over and leaves nothing in the array.
    EXPECT_EQ(WriteEntry(entry, 101), "[]");
    // An end of 0 is not written either, although the selection treats such an entry as running.
    EXPECT_EQ(WriteEntry(ReadEntry(DcTest::Entry("open", 10, 0)), 5), "[]");
    // The end is inclusive: at exactly 100 the entry is still written.
    const std::string written = WriteEntry(entry, 100);
    // The closing brace is part of the search, so it also shows that multipliers left at their
    // default are not written.
    EXPECT_NE(written.find(R"("colorMultipliers":{"red":2})"), std::string::npos) << written;

    const Tavo::StructuredData again = DcTest::Json(written);
    DailyChallengeEntry copy;
    copy.Read(*again.Find("$[0]"));
    EXPECT_EQ(copy.id, "a");
    EXPECT_EQ(copy.retryCost, 40);
    EXPECT_EQ(copy.boardSeed, "RGB");
    EXPECT_EQ(copy.colorMultipliers, entry.colorMultipliers);
    EXPECT_EQ(copy.rewards[0]->GetRareGemId(), "moon");
    EXPECT_EQ(copy.boosts[0].level, 3);
    // Writing the copy again must give the same text, which also covers the written keys not
    // compared one by one above.
    EXPECT_EQ(WriteEntry(copy, 100), written);
}

TEST(DailyChallengeEntry, StoreSavesAndLoadsThroughTheCommonDataArray)
{
    Tavo::DailyChallengeStore store;
    Tavo::DailyChallengeConfig view(store);
    // GetEntry creates the entry in the store behind the view, and the read then fills it in
    // place.
    view.GetEntry("keep").Read(*DcTest::Json(DcTest::Entry("keep", 0, 500, R"("retryCost":9)")).GetRoot());
    view.GetEntry("gone").Read(*DcTest::Json(DcTest::Entry("gone", 0, 50)).GetRoot());
    Tavo::StructuredData saved;
    // At 100 "keep" runs until 500 and is saved, while "gone" ended at 50 and is dropped.
    store.Save(saved, 100);

    Tavo::DailyChallengeStore loaded;
    Tavo::DailyChallengeReadProblems problems;
    loaded.LoadSaved(saved.GetRoot(), &problems);
    EXPECT_TRUE(problems.empty());
    // Asserted before at(), which throws when the id is missing.
    ASSERT_EQ(loaded.entries.size(), 1u);
    EXPECT_EQ(loaded.entries.at("keep").retryCost, 9);
}

TEST(DailyChallengeReward, DisplayTypeAndSerializedForm)
{
    const Tavo::DailyChallengeRewardCoins coins(1500);
    const Tavo::DailyChallengeRewardRareGem gem("zuvevadod");
    EXPECT_EQ(coins.GetDisplayText(), "1,500");
    EXPECT_EQ(gem.GetDisplayText(), "zuvevadod");
    // A gem has no coin amount, so code that sums prizes gets 0 from it.
    EXPECT_EQ(gem.GetAmount(), 0);
    Tavo::StructuredData out;
    out.BeginArray();
    coins.Serialize(out);
    gem.Serialize(out);
    out.EndArray();
    std::string text;
    Tavo::JsonWriter().WriteToString(text, out.GetRoot());
    // The same "value" key holds a number for coins and a string for a gem, so a reader has to
    // look at the type first.
    EXPECT_EQ(text, R"([{"type":"coins","value":1500},{"type":"rareGemGrant","value":"zuvevadod"}])");
}

TEST(DailyChallengeConfig, NextIdWalksTheIdsInOrder)
{
    Tavo::DailyChallengeStore store;
    Tavo::DailyChallengeConfig view(store);
    EXPECT_EQ(view.GetNextId(""), "");
    // Added out of order on purpose: the walk below must return them sorted.
    for (const char* id : {"b", "a", "default"})
        view.GetEntry(id);
    // An empty id asks for the first one, the last id gives "none", and an id that is not stored
    // gives an empty string. "none" is itself not stored, so walking on from it also gives an
    // empty string. This walk does not leave out "default"; the selection does that.
    const std::pair<const char*, const char*> cases[] = {
        {"", "a"}, {"a", "b"}, {"b", "default"}, {"default", "none"}, {"zzz", ""}, {"none", ""}};
    for (const auto& [from, to] : cases)
        EXPECT_EQ(view.GetNextId(from), to) << from;
}

} // namespace
