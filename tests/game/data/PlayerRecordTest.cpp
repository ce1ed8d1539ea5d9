/*
 * Covers a player record's saved form, its handling of a finished game and the rank derived from
 * experience, then the tracker that finds records by user id. Records are written through
 * SavedRecord and loaded into a fresh object, while older or mistyped fields are loaded from
 * documents built by hand. The replay double counts its loads, which shows when a new best score
 * asks for the stored replay. The tracker test runs as one sequence: the current id is set in the
 * shared cache first, and the login answers change once a record for that id exists.
 */
#include <gtest/gtest.h>

#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"

namespace {

// Hands out a fixed replay with seed 77 and counts the requests, so a test can tell that a replay
// was not asked for as well as recognise one that was taken.
struct ReplayFileDouble : Tavo::ILastGameReplay {
    bool LoadLastGameReplay(Tavo::StructuredData& replay) override
    {
        ++loads;
        replay.BeginObject();
        replay.AddInt64("seed", 77);
        replay.EndObject();
        return true;
    }
    int loads = 0;
};

// Save adds its members to an object the caller has already opened, so the object is opened and
// closed around it here.
Tavo::StructuredData SavedRecord(const Tavo::PlayerRecord& record)
{
    Tavo::StructuredData doc;
    doc.BeginObject();
    record.Save(doc);
    doc.EndObject();
    return doc;
}

TEST(PlayerRecordTest, SavedRecordLoadsWithEveryPersistedMember)
{
    Tavo::PlayerRecord record("p-1");
    record.mName = "Ana";
    record.mProfilePicPath = "pics/p-1.png";
    // Larger than a 32-bit integer can hold, so the round trip fails if the score is narrowed on
    // the way.
    record.mHighScore = 4000000000LL;
    record.mSecondaryScore = 12;
    record.mHighScoreLastWeek = 9;
    record.mUnlockScore = 33;
    record.mXP = 750001;
    record.mLifeTimeSpent = 19.5;
    record.mOptedOutFromTargeting = false;
    record.mScores = {{100, 7}, {200, 8}};
    record.mBoosts = {{"shuffle", 3}};
    record.mRareGemUsed = "moonstone";
    Tavo::StructuredData replay;
    replay.BeginObject();
    replay.AddInt64("seed", 5);
    replay.EndObject();
    record.SetReplayData(replay.GetRoot());
    // The record has no medals yet, so this creates a single entry for id 4 with count 1. It is
    // the one that comes back at index 0.
    record.AddMedal(4);

    Tavo::PlayerRecord loaded;
    Tavo::StructuredData doc = SavedRecord(record);
    loaded.Load(doc.GetRoot());
    EXPECT_EQ(loaded.mId, "p-1");
    EXPECT_EQ(loaded.mName, "Ana");
    EXPECT_EQ(loaded.mProfilePicPath, "pics/p-1.png");
    EXPECT_EQ(loaded.mHighScore, 4000000000LL);
    EXPECT_EQ(loaded.mSecondaryScore, 12);
    EXPECT_EQ(loaded.mHighScoreLastWeek, 9);
    EXPECT_EQ(loaded.mUnlockScore, 33);
    EXPECT_EQ(loaded.mXP, 750001);
    EXPECT_DOUBLE_EQ(loaded.mLifeTimeSpent, 19.5);
    EXPECT_FALSE(loaded.mOptedOutFromTargeting);
    EXPECT_EQ(loaded.mScores, record.mScores);
    EXPECT_EQ(loaded.mBoosts, record.mBoosts);
    EXPECT_EQ(loaded.mRareGemUsed, "moonstone");
    EXPECT_EQ(loaded.GetReplayData().GetInt64("$.seed"), 5);
    // The one medal saved plus the filler entries up to the table's size.
    ASSERT_EQ(loaded.mMedals.size(), 19u);
    EXPECT_EQ(loaded.mMedals[0], (Tavo::PlayerRecord::MedalEntry{4, 1}));
    // Fillers are numbered by position: index 18 gets id 19 and count 0, even though medal 4
    // occupies index 0.
    EXPECT_EQ(loaded.mMedals[18], (Tavo::PlayerRecord::MedalEntry{19, 0}));
}

TEST(PlayerRecordTest, OldRecordsFallBackToTheSocialIdAndIntegerSpend)
{
    Tavo::StructuredData doc;
    doc.BeginObject();
    // The id is present but empty, which must count as no id and let mFBID supply "123".
    doc.AddString("mId", "");
    doc.AddString("mFBID", "123");
    doc.AddInt64("mLifeTimeSpent", 7);
    doc.AddString("mXP", "lots");  // wrong type: keeps the current value
    doc.EndObject();
    Tavo::PlayerRecord record;
    record.mXP = 42;
    record.Load(doc.GetRoot());
    EXPECT_EQ(record.mId, "123");
    EXPECT_DOUBLE_EQ(record.mLifeTimeSpent, 7.0);
    EXPECT_EQ(record.mXP, 42);
    // Loading alone creates the medal entries, so "10M" is found as medal 19 without any medal in
    // the document. "2M" is not a known name and gives null.
    ASSERT_NE(record.FindMedal("10M"), nullptr);
    EXPECT_EQ(record.FindMedal("10M")->mId, 19);
    EXPECT_EQ(record.FindMedal("2M"), nullptr);
    EXPECT_EQ(Tavo::PlayerRecord().FindMedal("25K"), nullptr) << "a record never loaded has no entries";
}

TEST(PlayerRecordTest, LastScoreTakesTheReplayOnlyForANewBestOutsideTheTutorial)
{
    ReplayFileDouble replay;
    Tavo::PlayerRecord record("me");
    record.mHighScore = 500;
    // Equalling the best of 500 is not a new best, so the last score is set but no replay is
    // requested.
    record.SetLastScore(500, &replay, false);
    EXPECT_EQ(record.GetLastScore(), 500);
    EXPECT_EQ(replay.loads, 0);
    // A tutorial game may raise the best to 600, but it must not fetch a replay.
    record.SetLastScore(600, &replay, true);
    EXPECT_EQ(record.mHighScore, 600);
    EXPECT_EQ(replay.loads, 0);
    // 700 beats the 600 left by the tutorial game and the flag is off, so the double's replay is
    // loaded and stored in the record.
    record.SetLastScore(700, &replay, false);
    EXPECT_EQ(record.mHighScore, 700);
    EXPECT_EQ(record.GetReplayData().GetInt64("$.seed"), 77);
}

TEST(PlayerRecordTest, RankFollowsTheGrowingThresholds)
{
    // Rank n begins at 125000 * n * (n + 1) in these cases: 250000, 750000, 1500000 and 2500000,
    // each step 250000 wider than the one before. The pairs one below a threshold catch an
    // off-by-one, and UINT64_MAX checks that the calculation doesn't wrap at the top of the range.
    const std::pair<uint64_t, int32_t> cases[] = {
        {0, 0}, {249999, 0}, {250000, 1}, {749999, 1}, {750000, 2}, {1500000, 3}, {2500000, 4}, {UINT64_MAX, 12148001},
    };
    for (const auto& [xp, rank] : cases)
        EXPECT_EQ(Tavo::GetPlayerRankFromXP(xp), rank) << xp;
}

TEST(UserTrackerTest, LoginKindsFollowTheCurrentIdAndItsRecord)
{
    Tavo::PlayerDataCache cache(nullptr);
    Tavo::UserTracker tracker(cache);
    EXPECT_FALSE(tracker.PlayerIsLoggedIn());
    EXPECT_FALSE(tracker.PlayerIsAppleSignIn());
    // With no current user, the id passed in is returned unchanged.
    EXPECT_EQ(tracker.GetUserIdOrEmpty("ps-9"), "ps-9");

    cache.SetCurrentUserId("fb-1");
    EXPECT_FALSE(tracker.PlayerIsLoggedIn()) << "no record yet";
    // With false as its second argument the call just looks the user up, so it returns null and
    // the count stays 0. Passing true adds the record once, and a repeated call returns the same
    // pointer.
    EXPECT_EQ(tracker.FindOrAddUser("fb-1", false), nullptr);
    EXPECT_EQ(tracker.GetUserCount(), 0);
    Tavo::PlayerRecord* added = tracker.FindOrAddUser("fb-1", true);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(tracker.FindOrAddUser("fb-1", true), added);
    EXPECT_TRUE(tracker.PlayerIsLoggedIn());
    EXPECT_EQ(tracker.GetCurrentUser(), added);

    cache.SetCurrentUserId("apple-1");
    // Being recognised as an Apple user is set up from three parts: the current id, the matching
    // Apple id and the signed-in flag. The same id must then not count as a social login, even
    // after its record has been added.
    cache.mAppleUserId = "apple-1";
    cache.mCounters.mHasAppleSignedIn = true;
    tracker.FindOrAddUser("apple-1", true)->mRival = true;
    EXPECT_TRUE(tracker.PlayerIsAppleSignIn());
    EXPECT_FALSE(tracker.PlayerIsLoggedIn()) << "the Apple id is not a social login";
    EXPECT_EQ(tracker.CountRivals(), 1);
    // The flag chooses between the id passed in and the current user's id, here "apple-1".
    EXPECT_EQ(tracker.GetEffectiveUserId(true, "tour-user"), "tour-user");
    EXPECT_EQ(tracker.GetEffectiveUserId(false, "tour-user"), "apple-1");
}

}  // namespace
