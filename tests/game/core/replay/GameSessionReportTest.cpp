/*
 * Checks the game session record by filling it, writing it into a StructuredData tree, turning
 * that into JSON and reading it back. The tournament id steers the form of the boosts in both
 * directions: with one they carry name and level, without one they are plain names. The currency
 * digest depends on a salt that is shared by all records, so the fixture sets a known salt before
 * each test and restores the usual one afterwards. The rest covers missing, mistyped and refused
 * input, and records placed inside arrays that the caller opens.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/core/replay/GameSessionReport.h"

namespace {

using Tavo::GameSessionBoost;
using Tavo::GameSessionReport;
using Tavo::GameSessionStats;
using Tavo::JsonReader;
using Tavo::JsonWriter;
using Tavo::StructuredData;

// A salt of the right form for the tests; the build's own never appears in the sources.
const char* const kTestSalt = "ABCDEFGHIJKLMNOPQ";

// The writer's default output has no spaces or line breaks, which the exact text comparisons below
// rely on.
std::string ToJson(const GameSessionReport& report) {
    StructuredData tree;
    report.WriteTo(tree);
    std::string text;
    JsonWriter().WriteToString(text, tree.GetRoot());
    return text;
}

// Parses JSON text; false when the reader refuses it.
bool Parse(std::string text, StructuredData& tree) {
    return JsonReader().Parse(text.data(), text.data() + text.size(), tree, nullptr);
}

GameSessionReport FromJson(const std::string& text) {
    StructuredData tree;
    EXPECT_TRUE(Parse(text, tree)) << text;
    return GameSessionReport(tree.GetRoot());
}

// The middle entry is an empty slot. It shows the difference between the two forms: a tournament
// record keeps it, an ordinary one leaves it out.
const std::vector<GameSessionBoost> kBoosts = {{"Scramble", 2}, {"", 0}, {"Detonate", 1}};

class GameSessionReportTest : public ::testing::Test {
protected:
    // The digests in the tests are fixed texts, valid only for this salt. If it were refused, each
    // comparison would be meaningless, so the test stops here.
    void SetUp() override { ASSERT_TRUE(GameSessionReport::SetCurrencyDigestSalt(kTestSalt)); }
    void TearDown() override { GameSessionReport::ResetCurrencyDigestSalt(); }

    // A record where every field differs from its constructed value.
    static GameSessionReport FullRecord(const std::string& tourId) {
        GameSessionReport r;
        // Too large for 32 bits, so a score cut down anywhere on the way through JSON would show.
        r.score = 9876543210LL;
        r.rgsDestroyed = 4;
        r.flameGemBursts = 11;
        r.starGemBursts = 6;
        r.hypercubeBursts = 2;
        r.coloredGemBursts = {1, 2, 3, 4, 5, 6, 7};
        r.blazingSpeedTriggers = 3;
        r.boostsUsed = kBoosts;
        r.maxMultiplier = 8;
        r.rareGemUsed = "zuvevadod";
        r.isDC = true;
        r.isFTUEGame = true;
        r.coinsCollected = 1250;
        r.shardsCollected = 40;
        r.tourId = tourId;
        r.isDummy = false;
        return r;
    }
};

TEST_F(GameSessionReportTest, DefaultRecordWritesItsConstructedValuesInOrder) {
    // The colour list of a new record is empty, yet seven zeros are written. The digest is also
    // present for zero coins and shards; it is the value of the second case in the digest test.
    EXPECT_EQ(ToJson(GameSessionReport()),
              "{\"score\":0,\"rgsDestroyed\":0,\"flameGemBursts\":0,\"starGemBursts\":0,\"hypercubeBursts\":0,"
              "\"maxMultiplier\":1,\"blazingSpeedTriggers\":0,\"rareGemUsed\":\"\",\"isDC\":false,"
              "\"isFTUEGame\":false,\"tourId\":\"\",\"isDummy\":true,"
              "\"currenciesEarned\":{\"coins_collected\":0,\"shards_collected\":0},"
              "\"currency_csm\":\"55d734762cd2fdfc9dd5ad8742627af3\","
              "\"coloredGemBursts\":[0,0,0,0,0,0,0],\"boostsUsed\":[]}");
}

TEST_F(GameSessionReportTest, TournamentRecordSurvivesJsonWithEveryField) {
    const GameSessionReport original = FullRecord("tour-77");
    const GameSessionReport back = FromJson(ToJson(original));
    EXPECT_EQ(back.score, original.score);
    EXPECT_EQ(back.rgsDestroyed, original.rgsDestroyed);
    EXPECT_EQ(back.flameGemBursts, original.flameGemBursts);
    EXPECT_EQ(back.starGemBursts, original.starGemBursts);
    EXPECT_EQ(back.hypercubeBursts, original.hypercubeBursts);
    EXPECT_EQ(back.coloredGemBursts, original.coloredGemBursts);
    EXPECT_EQ(back.blazingSpeedTriggers, original.blazingSpeedTriggers);
    EXPECT_EQ(back.boostsUsed, original.boostsUsed);  // levels and the empty slot kept
    EXPECT_EQ(back.maxMultiplier, original.maxMultiplier);
    EXPECT_EQ(back.rareGemUsed, original.rareGemUsed);
    EXPECT_EQ(back.isDC, original.isDC);
    EXPECT_EQ(back.isFTUEGame, original.isFTUEGame);
    EXPECT_EQ(back.coinsCollected, original.coinsCollected);
    EXPECT_EQ(back.shardsCollected, original.shardsCollected);
    EXPECT_EQ(back.tourId, original.tourId);
    EXPECT_EQ(back.isDummy, original.isDummy);
    // Written again, the text is the same.
    EXPECT_EQ(ToJson(back), ToJson(original));
}

TEST_F(GameSessionReportTest, OrdinaryRecordWritesBoostNamesOnly) {
    GameSessionReport ordinary = FullRecord("");
    const std::string text = ToJson(ordinary);
    EXPECT_NE(text.find("\"boostsUsed\":[\"Scramble\",\"Detonate\"]"), std::string::npos) << text;
    const GameSessionReport back = FromJson(text);
    // The ordinary form has no place for levels or the empty slot, so reading it back gives two
    // boosts at level 0.
    EXPECT_EQ(back.boostsUsed, (std::vector<GameSessionBoost>{{"Scramble", 0}, {"Detonate", 0}}));

    GameSessionReport tournament = FullRecord("t1");
    EXPECT_NE(ToJson(tournament).find("\"boostsUsed\":[{\"name\":\"Scramble\",\"level\":2},"
                                      "{\"name\":\"\",\"level\":0},{\"name\":\"Detonate\",\"level\":1}]"),
              std::string::npos);
}

TEST_F(GameSessionReportTest, FilledFromGameStatsWithColoursClampedAndCut) {
    GameSessionStats stats;
    stats.score = 123456;
    stats.rgsDestroyed = 1;
    stats.flameGemBursts = 2;
    stats.starGemBursts = 3;
    stats.hypercubeBursts = 4;
    stats.rareGemUsed = "dazuzuzAzuri";
    stats.isDC = true;
    stats.tourId = "";
    stats.coinsCollected = 12;
    stats.shardsCollected = 5;
    // The negative count becomes 0 as the record is filled. The list keeps its three entries in
    // memory and is only padded to seven when written.
    stats.coloredGemBursts = {3, -2, 5};
    stats.blazingSpeedTriggers = 6;
    stats.maxMultiplier = 4;

    GameSessionReport r;
    r.FillFromGameStats(stats, kBoosts);
    EXPECT_FALSE(r.isDummy);
    EXPECT_EQ(r.score, 123456);
    EXPECT_EQ(r.rareGemUsed, "dazuzuzAzuri");
    EXPECT_TRUE(r.isDC);
    EXPECT_FALSE(r.isFTUEGame);
    EXPECT_EQ(r.maxMultiplier, 4);
    EXPECT_EQ(r.coloredGemBursts, (std::vector<int32_t>{3, 0, 5}));
    EXPECT_EQ(r.boostsUsed, kBoosts);
    EXPECT_NE(ToJson(r).find("\"coloredGemBursts\":[3,0,5,0,0,0,0]"), std::string::npos);

    // The reverse case: all nine counts stay in the record, but only the first seven reach the
    // JSON.
    stats.coloredGemBursts = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Filling again replaces the earlier contents, so the empty boost list clears the previous
    // boosts.
    r.FillFromGameStats(stats, {});
    EXPECT_EQ(r.coloredGemBursts.size(), 9u);
    EXPECT_NE(ToJson(r).find("\"coloredGemBursts\":[1,2,3,4,5,6,7]"), std::string::npos);
    EXPECT_TRUE(r.boostsUsed.empty());

    r.Reset();
    EXPECT_TRUE(r.isDummy);
    EXPECT_EQ(r.maxMultiplier, 1);
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(r.coloredGemBursts.empty());
    EXPECT_FALSE(r.isDC);
    EXPECT_TRUE(r.tourId.empty());
    EXPECT_EQ(r.coinsCollected, 0);
    // The rare gem's name is the one field a reset keeps.
    GameSessionReport expected;
    expected.rareGemUsed = "dazuzuzAzuri";
    EXPECT_EQ(ToJson(r), ToJson(expected));
}

TEST_F(GameSessionReportTest, CurrencyDigestFollowsTheCompactJsonAndTheSalt) {
    struct Case {
        int coins;
        int shards;
        const char* salt;
        const char* digest;  // md5 of the compact object followed by the salt
    };
    const Case cases[] = {
        {12, 0, kTestSalt, "cc5f8141ed47532dce5877f42572c160"},
        {0, 0, kTestSalt, "55d734762cd2fdfc9dd5ad8742627af3"},
        {-5, 250, "0123456789abcdefg", "26b237f75fc728a1f65152422513664e"},
    };
    for (const Case& c : cases) {
        // The salt belongs to the class and not to a record, so it has to be in place before the
        // digest is asked for. The last case uses a different one, which TearDown undoes.
        ASSERT_TRUE(GameSessionReport::SetCurrencyDigestSalt(c.salt));
        GameSessionReport r;
        r.coinsCollected = c.coins;
        r.shardsCollected = c.shards;
        EXPECT_EQ(r.GetCurrencyDigest(), c.digest);
        // The written record must carry the same digest that the getter returns.
        EXPECT_NE(ToJson(r).find(std::string("\"currency_csm\":\"") + c.digest + "\""), std::string::npos);
    }
}

TEST_F(GameSessionReportTest, OnlyCoinsAndShardsChangeTheDigest) {
    const GameSessionReport base = FullRecord("x");
    GameSessionReport moreCoins = base;
    moreCoins.coinsCollected += 1;
    GameSessionReport moreShards = base;
    moreShards.shardsCollected += 1;
    // Differs from the base in score, tournament id, boosts and dummy flag but has the same coins
    // and shards, so its digest must be equal.
    GameSessionReport otherFields = FullRecord("");
    otherFields.score = 1;
    otherFields.boostsUsed.clear();
    otherFields.isDummy = true;
    EXPECT_NE(base.GetCurrencyDigest(), moreCoins.GetCurrencyDigest());
    EXPECT_NE(base.GetCurrencyDigest(), moreShards.GetCurrencyDigest());
    EXPECT_EQ(base.GetCurrencyDigest(), otherFields.GetCurrencyDigest());
}

TEST_F(GameSessionReportTest, SaltMustBeSeventeenPrintableCharacters) {
    const std::string withTestSalt = GameSessionReport::ComputeCurrencyDigest(12, 0);
    EXPECT_FALSE(GameSessionReport::SetCurrencyDigestSalt(""));
    // One character short with 16; the next call is one too long with 18.
    EXPECT_FALSE(GameSessionReport::SetCurrencyDigestSalt("ABCDEFGHIJKLMNOP"));
    EXPECT_FALSE(GameSessionReport::SetCurrencyDigestSalt("ABCDEFGHIJKLMNOPQR"));
    EXPECT_FALSE(GameSessionReport::SetCurrencyDigestSalt(std::string("ABCDEFGH\nJKLMNOPQ")));
    // The length is passed explicitly because a plain C string would end at the zero byte after 8
    // characters. This way all 17 reach the check, and the refusal is due to the zero byte, not
    // the length.
    EXPECT_FALSE(GameSessionReport::SetCurrencyDigestSalt(std::string("ABCDEFGH\0JKLMNOPQ", 17)));
    EXPECT_EQ(GameSessionReport::ComputeCurrencyDigest(12, 0), withTestSalt);  // refused: unchanged

    // The build's salt is another one of the same length.
    GameSessionReport::ResetCurrencyDigestSalt();
    const std::string withBuildSalt = GameSessionReport::ComputeCurrencyDigest(12, 0);
    // Shows that the reset really took the test salt out of use, without naming the other one.
    EXPECT_NE(withBuildSalt, withTestSalt);
    EXPECT_EQ(withBuildSalt.size(), 32u);
    EXPECT_EQ(withBuildSalt.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST_F(GameSessionReportTest, MissingMembersTakeTheirReadDefaults) {
    GameSessionReport r = FromJson("{}");
    // A missing flag is read as true here and for isFTUEGame, although a newly constructed record
    // holds false for both.
    EXPECT_TRUE(r.isDC);
    EXPECT_TRUE(r.isFTUEGame);
    EXPECT_TRUE(r.isDummy);
    EXPECT_EQ(r.maxMultiplier, 1);
    EXPECT_EQ(r.score, 0);
    EXPECT_TRUE(r.tourId.empty());
    EXPECT_TRUE(r.coloredGemBursts.empty());
    EXPECT_TRUE(r.boostsUsed.empty());

    // Mistyped members are read as missing; the currencies keep their values when the object is
    // missing and read 0 for a missing member of a present one.
    StructuredData tree;
    // Each value has the wrong type for its member: a number as text, a fraction for a whole
    // number, 0 for a flag. The numeric tournament id counts as empty, so the boosts are read in
    // the ordinary form.
    ASSERT_TRUE(Parse("{\"score\":\"12\",\"maxMultiplier\":2.5,\"isDC\":0,\"tourId\":7,"
                      "\"coloredGemBursts\":[4,\"x\",-3],\"boostsUsed\":[\"A\",5,{\"name\":\"B\"}],"
                      "\"currenciesEarned\":{\"shards_collected\":9}}",
                      tree));
    GameSessionReport typed;
    // A value set beforehand, to show that the present currency object overwrites it with 0 even
    // though it has no coins member.
    typed.coinsCollected = 77;
    ASSERT_TRUE(typed.ReadFrom(tree.GetRoot()));
    EXPECT_EQ(typed.score, 0);
    EXPECT_EQ(typed.maxMultiplier, 1);
    EXPECT_TRUE(typed.isDC);
    EXPECT_TRUE(typed.tourId.empty());
    // Reading puts 0 in place of an entry that isn't a number but keeps -3; negative counts are
    // only raised to 0 when filling from game stats.
    EXPECT_EQ(typed.coloredGemBursts, (std::vector<int32_t>{4, 0, -3}));
    // An element of the wrong type keeps its place as an empty slot, so the later ones don't move
    // up.
    EXPECT_EQ(typed.boostsUsed, (std::vector<GameSessionBoost>{{"A", 0}, {"", 0}, {"", 0}}));
    EXPECT_EQ(typed.coinsCollected, 0);
    EXPECT_EQ(typed.shardsCollected, 9);

    // Here the currency object is missing altogether, so both amounts survive the read.
    GameSessionReport kept;
    kept.coinsCollected = 77;
    kept.shardsCollected = 3;
    StructuredData small;
    ASSERT_TRUE(Parse("{\"score\":5}", small));
    ASSERT_TRUE(kept.ReadFrom(small.GetRoot()));
    EXPECT_EQ(kept.coinsCollected, 77);
    EXPECT_EQ(kept.shardsCollected, 3);
}

TEST_F(GameSessionReportTest, TourIdDecidesTheFormOfTheBoostsRead) {
    const GameSessionReport tour =
        FromJson("{\"tourId\":\"t9\",\"boostsUsed\":[{\"name\":\"Scramble\",\"level\":3},\"Detonate\"]}");
    // In a tournament record the plain name is the wrong form and becomes an empty slot; in the
    // ordinary record below it is the object that does.
    EXPECT_EQ(tour.boostsUsed, (std::vector<GameSessionBoost>{{"Scramble", 3}, {"", 0}}));
    const GameSessionReport plain =
        FromJson("{\"tourId\":\"\",\"boostsUsed\":[{\"name\":\"Scramble\",\"level\":3},\"Detonate\"]}");
    EXPECT_EQ(plain.boostsUsed, (std::vector<GameSessionBoost>{{"", 0}, {"Detonate", 0}}));
}

TEST_F(GameSessionReportTest, MalformedRecordsAreRefusedCleanly) {
    // Text the reader refuses never becomes a record.
    StructuredData broken;
    // The text breaks off inside an array; the next one lacks a value.
    EXPECT_FALSE(Parse("{\"score\":12,\"boostsUsed\":[\"A\",", broken));
    EXPECT_FALSE(Parse("{\"score\":}", broken));

    // A node that is not an object is refused and the record keeps its values.
    for (const char* text : {"[1,2,3]", "\"record\"", "42", "null", "true"}) {
        SCOPED_TRACE(text);
        GameSessionReport r = FullRecord("t");
        // The JSON text serves as a snapshot of the record's written fields, so one comparison
        // shows that a refused read changed none of them.
        const std::string before = ToJson(r);
        StructuredData tree;
        ASSERT_TRUE(Parse(text, tree));
        EXPECT_FALSE(r.ReadFrom(tree.GetRoot()));
        EXPECT_EQ(ToJson(r), before);
    }
    GameSessionReport r = FullRecord("t");
    EXPECT_FALSE(r.ReadFrom(nullptr));
    EXPECT_EQ(ToJson(r), ToJson(FullRecord("t")));
    // The constructor has no result to report a refusal with, so a null node simply leaves the
    // constructed values.
    const GameSessionReport fromNull(nullptr);
    EXPECT_EQ(ToJson(fromNull), ToJson(GameSessionReport()));
}

TEST_F(GameSessionReportTest, RecordsAreElementsOfTheCallersArrays) {
    StructuredData tree;
    tree.BeginObject();
    tree.BeginArray("GameSessionReports");
    // The record adds itself as an unnamed object to whichever array is open, so the caller must
    // open and close the array around it.
    FullRecord("").WriteTo(tree);
    GameSessionReport().WriteTo(tree);
    tree.EndArray();
    tree.BeginArray("GameSessionTournamentReports");
    FullRecord("t5").WriteTo(tree);
    tree.EndArray();
    tree.EndObject();

    std::string text;
    JsonWriter(true).WriteToString(text, tree.GetRoot());
    StructuredData back;
    ASSERT_TRUE(Parse(text, back));
    const StructuredData::Node* ordinary = back.GetArray("$.GameSessionReports");
    const StructuredData::Node* tournament = back.GetArray("$.GameSessionTournamentReports");
    ASSERT_NE(ordinary, nullptr);
    ASSERT_NE(tournament, nullptr);
    ASSERT_EQ(ordinary->GetChildCount(), 2u);
    EXPECT_EQ(GameSessionReport(ordinary->GetElement(0)).score, 9876543210LL);
    EXPECT_TRUE(GameSessionReport(ordinary->GetElement(1)).isDummy);
    const GameSessionReport t(tournament->GetElement(0));
    EXPECT_EQ(t.tourId, "t5");
    // The levels and the empty slot survive, because the element has a tournament id of its own;
    // the name of the surrounding array plays no part in the read.
    EXPECT_EQ(t.boostsUsed, kBoosts);
}

}  // namespace
