/*
 * Feeds JSON reply texts through ParseJson into a player record and compares the members
 * afterwards, mostly with stale values planted first so that a missed reset or an unwanted
 * overwrite shows. The leaderboard tests contrast reading another player's row, which starts from
 * a reset record, with reading the player's own row, which keeps progress. The scrapbook tests
 * follow experience, scores and medals, including malformed entries and medals sent out of order.
 * The last test fills a record, clones it and separates what the copy carries over from what
 * starts again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/PlayerRecord.h"

namespace {

// A failed parse is reported with the text but doesn't stop the caller, because the ASSERT macros
// of GoogleTest can't be used in a function that returns a value. The buffer ends with this call,
// so the tests rely on the returned document being usable without it.
Tavo::StructuredData ParseJson(const std::string& text)
{
    Tavo::StructuredData doc;
    std::string buffer = text;  // the reader works in place
    EXPECT_TRUE(Tavo::JsonReader().Parse(buffer.data(), buffer.data() + buffer.size(), doc, nullptr)) << text;
    return doc;
}

// One leaderboard row and the values the record must hold after reading it. Members checked with
// the same result for all rows, such as the experience, are not part of the case.
struct LeaderboardCase {
    const char* json;
    const char* id;
    int64_t highScore;
    int64_t secondary;
    int32_t pokes;
    bool rival;
    std::vector<Tavo::PlayerRecord::BoostEntry> boosts;
};

TEST(PlayerRecordRepliesTest, LeaderboardEntriesFallBackToSafeValues)
{
    // The first row converts: "7" gives 7, 2.9 is cut to 2, and level "5" gives 5. In the second,
    // "-40" becomes 0, a poke count sent as text is not read, and a boolean true does not mark a
    // rival although the text "true" does. In the third, the id 1.5 gives an empty id, "88x" keeps
    // its leading 88, a boost without a name is dropped and one without a level gets 0. In the
    // last, the poke count 1e30 falls to 0 while the oversized level is held at 2147483647.
    const LeaderboardCase cases[] = {
        {R"({"user_id":42,"name":"Bo","player_score":1200,"secondary_score":"7","pokeCount":2.9,
             "isFlaggedAsRival":"true","boostsUsedV2":[{"name":"hammer","level":3},{"name":"wand","level":"5"}]})",
         "42", 1200, 7, 2, true, {{"hammer", 3}, {"wand", 5}}},
        {R"({"user_id":"fb-9","player_score":"-40","isFlaggedAsRival":true,"pokeCount":"3"})", "fb-9", 0, 0, 0,
         false, {}},
        {R"({"user_id":1.5,"player_score":"88x","secondary_score":true,"boostsUsedV2":[{"level":4},{"name":"swap"}]})",
         "", 88, 0, 0, false, {{"swap", 0}}},
        {R"({"player_score":0,"pokeCount":1e30,"boostsUsedV2":[{"name":"big","level":99999999999}]})", "", 0, 0, 0,
         false, {{"big", 2147483647}}},
    };
    for (const LeaderboardCase& c : cases) {
        SCOPED_TRACE(c.json);
        // The record starts with leftovers, so a field absent from the row must fall back to its
        // default instead of keeping the old value. The fourth row, for example, has no user_id
        // and must turn "old" into an empty id.
        Tavo::PlayerRecord record("old");
        record.mName = "stale";
        record.mPokeCount = 9;
        record.mRival = true;
        record.mXP = 5;
        record.mBoosts = {{"old-boost", 1}};
        Tavo::StructuredData doc = ParseJson(c.json);
        record.ReadLeaderboardEntry(doc.GetRoot());
        EXPECT_EQ(record.mId, c.id);
        EXPECT_EQ(record.mHighScore, c.highScore);
        EXPECT_EQ(record.mSecondaryScore, c.secondary);
        EXPECT_EQ(record.mPokeCount, c.pokes);
        EXPECT_EQ(record.mRival, c.rival);
        EXPECT_EQ(record.mBoosts, c.boosts);
        EXPECT_EQ(record.mXP, 0) << "the entry starts from a reset record";
    }
}

// The logged-in player's own row: the week's standing from the row, the player's own progress
// (experience, and so the rank; the unlock score, last week's best, time spent) as it was.
TEST(PlayerRecordRepliesTest, TheOwnLeaderboardRowKeepsThePlayersProgress)
{
    Tavo::StructuredData doc =
        ParseJson(R"({"user_id":"sn-1","name":"Me","player_score":"5250","pokeCount":2,"rareGemUsed":"ruby"})");
    Tavo::PlayerRecord record("sn-1");
    record.mXP = 111050;
    record.mUnlockScore = 40000;
    record.mHighScoreLastWeek = 9000;
    record.mLifeTimeSpent = 4.99;
    record.mOptedOutFromTargeting = false;
    // Unlike ReadLeaderboardEntry, which sets the experience to 0, this read must leave 111050 in
    // place while still taking the score, sent here as the text "5250".
    record.ReadOwnLeaderboardEntry(doc.GetRoot());
    EXPECT_EQ(record.mId, "sn-1");
    EXPECT_EQ(record.mName, "Me");
    EXPECT_EQ(record.mHighScore, 5250);
    EXPECT_EQ(record.mPokeCount, 2);
    EXPECT_EQ(record.mRareGemUsed, "ruby");
    EXPECT_EQ(record.mXP, 111050);
    EXPECT_EQ(record.mUnlockScore, 40000);
    EXPECT_EQ(record.mHighScoreLastWeek, 9000);
    EXPECT_DOUBLE_EQ(record.mLifeTimeSpent, 4.99);
    EXPECT_FALSE(record.mOptedOutFromTargeting);
}

TEST(PlayerRecordRepliesTest, LeaderboardEntryTakesNamePictureGemAndReplay)
{
    Tavo::StructuredData doc = ParseJson(
        R"({"user_id":"p","name":"Cy","pic":"http://pics/p.png","rareGemUsed":"ruby","replay_data":{"seed":3}})");
    Tavo::PlayerRecord record;
    // The row carries no scores. Planting one shows that the reset done by ReadLeaderboardEntry,
    // which clears the experience, doesn't reach the score list.
    record.mScores = {{10, 1}};
    record.ReadLeaderboardEntry(doc.GetRoot());
    EXPECT_EQ(record.mName, "Cy");
    EXPECT_EQ(record.mProfilePicPath, "http://pics/p.png");
    EXPECT_EQ(record.mRareGemUsed, "ruby");
    // Stops the test here if no replay was taken, so the seed is looked up only in a filled
    // document.
    ASSERT_FALSE(record.GetReplayData().IsEmpty());
    EXPECT_EQ(record.GetReplayData().GetInt64("$.seed"), 3);
    EXPECT_EQ(record.mScores, (std::vector<Tavo::PlayerRecord::ScoreEntry>{{10, 1}})) << "scores stay";

    // The same record is read again while it still holds the replay with seed 3. An empty
    // replay_data object must leave no replay behind, not the previous one.
    Tavo::StructuredData empty = ParseJson(R"({"user_id":"p","replay_data":{}})");
    record.ReadLeaderboardEntry(empty.GetRoot());
    EXPECT_TRUE(record.GetReplayData().IsEmpty());
}

TEST(PlayerRecordRepliesTest, ScrapbookSetsXpScoresAndMedalsSkippingMalformedEntries)
{
    Tavo::PlayerRecord record("me");
    // The score planted here must vanish, since the reply's list replaces the old one. The two
    // medals matter for position: ids 1 and 2 already have their entries, and id 19 does not.
    record.mScores = {{1, 1}};
    record.mMedals = {{1, 4}, {2, 4}};
    // A score needs both of its fields, so 600 without a tournament and tournament 3 without a
    // score are dropped. The achievements mix valid ids with a missing id, id 0, a negative count
    // and a count that is not a number.
    Tavo::StructuredData reply = ParseJson(R"({"scrapbook":{"xp":750000,
        "scores":[{"score":500,"tournament_id":12},{"score":600},{"tournament_id":3},{"score":700,"tournament_id":13}],
        "achievements":[{"id":19,"user_data":"2"},{"id":2,"user_data":"8"},{"id":3,"user_data":"-1"},
                        {"user_data":"5"},{"id":0,"user_data":"1"},{"id":1,"user_data":"x"}]}})");
    record.SetScrapbook(reply);

    EXPECT_EQ(record.mXP, 750000);
    // 750000 is exactly where rank 2 begins, so an experience value one lower would give rank 1.
    EXPECT_EQ(Tavo::GetPlayerRankFromXP(static_cast<uint64_t>(record.mXP)), 2);
    EXPECT_EQ(record.mScores, (std::vector<Tavo::PlayerRecord::ScoreEntry>{{500, 12}, {700, 13}}));
    // Medal 19 lies beyond the two held entries, so it is appended; the list is
    // then filled up to 19 entries.
    ASSERT_EQ(record.mMedals.size(), 19u);
    // Entry 1 held 4 before the reply. The text "x" overwrites that count with 0, whereas the "-1"
    // sent for id 3 leaves no trace in the entries checked here.
    EXPECT_EQ(record.mMedals[0], (Tavo::PlayerRecord::MedalEntry{1, 0})) << "a count that is no number is 0";
    EXPECT_EQ(record.mMedals[1], (Tavo::PlayerRecord::MedalEntry{2, 8}));
    // Medal 19 came first in the reply, when the list had two entries, so it took index 2. Fillers
    // get their id from their position, which is why index 3 holds id 4.
    EXPECT_EQ(record.mMedals[2], (Tavo::PlayerRecord::MedalEntry{19, 2}));
    EXPECT_EQ(record.mMedals[3], (Tavo::PlayerRecord::MedalEntry{4, 0}));
}

TEST(PlayerRecordRepliesTest, ScrapbookMedalsInAnyOrderLandInTheirEntries)
{
    std::string achievements;
    // Builds the achievements from id 19 down to 1, each with ten times its id as the count, so a
    // medal stored by arrival order instead of by id would be noticed.
    for (int id = 19; id >= 1; --id)
        achievements += (achievements.empty() ? "" : ",") + std::string(R"({"id":)") + std::to_string(id) +
                        R"(,"user_data":")" + std::to_string(id * 10) + "\"}";
    Tavo::StructuredData reply = ParseJson(R"({"scrapbook":{"xp":1,"achievements":[)" + achievements + "]}}");
    Tavo::PlayerRecord record("me");
    Tavo::StructuredData empty = ParseJson("{}");
    // Without this step the list would be empty and medal 19, arriving first, would be appended at
    // the front instead of landing at index 18.
    record.Load(empty.GetRoot());  // a loaded record holds the 19 entries
    record.SetScrapbook(reply);
    ASSERT_EQ(record.mMedals.size(), 19u);
    // Index 0 must hold medal 1 with count 10, and index 18 medal 19 with count 190.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ(record.mMedals[static_cast<size_t>(i)], (Tavo::PlayerRecord::MedalEntry{i + 1, (i + 1) * 10}));
}

TEST(PlayerRecordRepliesTest, ScrapbookWithoutXpChangesNothing)
{
    // A numeric xp is the condition for taking anything from the scrapbook. The first reply has a
    // valid score but no xp, the second sends xp as text, and the third has no scrapbook at all.
    // In each case the medal list isn't even filled up with empty entries.
    for (const char* json : {R"({"scrapbook":{"scores":[{"score":5,"tournament_id":1}]}})",
                             R"({"scrapbook":{"xp":"12","scores":[]}})", R"({"other":1})"}) {
        SCOPED_TRACE(json);
        Tavo::PlayerRecord record("me");
        record.mXP = 77;
        record.mScores = {{9, 9}};
        record.SetScrapbook(ParseJson(json));
        EXPECT_EQ(record.mXP, 77);
        EXPECT_EQ(record.mScores, (std::vector<Tavo::PlayerRecord::ScoreEntry>{{9, 9}}));
        EXPECT_TRUE(record.mMedals.empty());
    }
}

TEST(PlayerRecordRepliesTest, CloneCopiesTheBestGameButStartsTheWeekAndLeaderboardStateFresh)
{
    Tavo::PlayerRecord record("p-3");
    record.mName = "Di";
    record.mProfilePicPath = "pic";
    record.mHighScore = 900;
    record.mSecondaryScore = 4;
    record.mHighScoreLastWeek = 800;
    record.mUnlockScore = 50;
    record.mXP = 1000;
    record.mLifeTimeSpent = 2.5;
    record.mRareGemUsed = "opal";
    record.mScores = {{900, 2}};
    record.mMedals = {{1, 1}};
    record.mBoosts = {{"hammer", 2}};
    record.mOptedOutFromTargeting = false;
    record.mPokeCount = 3;
    record.mRival = true;
    Tavo::StructuredData replay = ParseJson(R"({"seed":8})");
    record.SetReplayData(replay.GetRoot());
    // The score beats 900, so the best becomes 950 before the clone is made. The last argument
    // marks a tutorial game, for which no replay is loaded, so the null replay source is not
    // needed and the replay with seed 8 stays.
    record.SetLastScore(950, nullptr, true);

    const Tavo::PlayerRecord copy = record.Clone();
    EXPECT_EQ(copy.mId, "p-3");
    EXPECT_EQ(copy.mName, "Di");
    EXPECT_EQ(copy.mProfilePicPath, "pic");
    EXPECT_EQ(copy.mHighScore, 950);
    EXPECT_EQ(copy.mSecondaryScore, 4);
    EXPECT_EQ(copy.mUnlockScore, 50);
    EXPECT_EQ(copy.mXP, 1000);
    EXPECT_EQ(copy.mLifeTimeSpent, 2.5);
    EXPECT_EQ(copy.mRareGemUsed, "opal");
    EXPECT_EQ(copy.mScores, record.mScores);
    EXPECT_EQ(copy.mMedals, record.mMedals);
    EXPECT_EQ(copy.mBoosts, record.mBoosts);
    EXPECT_FALSE(copy.mOptedOutFromTargeting);
    EXPECT_EQ(copy.GetReplayData().GetInt64("$.seed"), 8);
    // The copy serves a leaderboard: its week, last game and leaderboard marks start over.
    EXPECT_EQ(copy.mHighScoreLastWeek, 0);
    // The source record still has 950 as its last score. In the copy that game survives only as
    // the high score.
    EXPECT_EQ(copy.GetLastScore(), 0);
    EXPECT_EQ(copy.mPokeCount, 0);
    EXPECT_FALSE(copy.mRival);
}

}  // namespace
