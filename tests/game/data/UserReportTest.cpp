/*
 * Follows the report of unsent player changes from collecting them, through writing them into a
 * request with a salted checksum, to the server's answer. Writing a request marks what it carried:
 * an acceptance then removes just that part and leaves later changes for the next report, while an
 * acceptance with no request written removes everything. The currency amounts live outside the
 * report in a deltas object, and the host supplies spins, replay, challenge and flags; doubles
 * stand for both. The file tests save and reload the report through the player data cache.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "DataTestSupport.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "UserReportTestSupport.h"
#include "game/data/CommonDataCache.h"
#include "game/data/GameRoundStats.h"
#include "game/data/UserReport.h"

namespace {

// The tests set this salt themselves, so they can work out the expected checksum with the same
// ending.
constexpr const char* kUserReportTestSalt = "TestSaltSeventeen";

// The tournament id decides where the round is filed: an empty one puts it with the game reports,
// any other with the tournament reports.
Tavo::GameRoundStats ReportRound(int64_t score, const std::string& tourId = {})
{
    Tavo::GameRoundStats stats;
    stats.mScore = score;
    stats.mTourId = tourId;
    stats.mCoinsCollected = 10;
    return stats;
}

class UserReportTest : public ::testing::Test {
protected:
    UserReportTest() : mCommon(nullptr, {}), mCache(nullptr), mReport(mCache.GetUserReport())
    {
        mReport.SetCurrencyDeltas(&mDeltas);
        mReport.SetHost(&mHost);
        mReport.SetChecksumSalt(kUserReportTestSalt);
        mHost.common = &mCommon;
    }

    // A report holding something of every kind.
    void FillEverything()
    {
        // Gains, spends and an unchanged currency together, so the checksum text has to show a
        // sign and a zero: "120", "-5", "0", "3".
        mDeltas.deltas = {120, -5, 0, 3};
        // Two of medal 3 and one of medal 7 are counted per medal and written "3:2,7:1".
        mReport.AddEarnedMedal(3);
        mReport.AddEarnedMedal(3);
        mReport.AddEarnedMedal(7);
        // The sunstone payout comes between two moonstone ones on purpose. Payouts are grouped by
        // gem, so the text is "100-0,250-5,40-0" and not the order of the calls.
        mReport.AddRareGemPayout("moonstone", 100, 0);
        mReport.AddRareGemPayout("sunstone", 40, 0);
        mReport.AddRareGemPayout("moonstone", 250, 5);
        mReport.AddExperience(900);
        // The round's score comes first, the player's best second. A score of 1 did not make the
        // best of 7, so no replay is taken, and 7 is too low for the new_score field.
        mReport.UpdateHighScore(1, 7);
        mReport.GetInventoryDelta().mGrants["moon"] = 2;
        mReport.GetInventoryDelta().mGifts["sun"] = 1;
        mReport.GetInventoryDelta().mShares["ash"] = -1;
        mReport.RecordGameSession(ReportRound(5000), true);
        mReport.RecordGameSession(ReportRound(6000, "tour-3"), true);
    }

    // A request's field names in order: those it starts with, then the ones every request ends with.
    static std::vector<std::string> Fields(std::vector<std::string> first)
    {
        for (const char* name : {"first_spin", "medals", "new_score", "tournament", "xp", "call_id", "rare_gem_payouts",
                                 "starCats", "challengeID", "challengeAttempts", "inventory"})
            first.push_back(name);
        return first;
    }

    // Gives null for a missing name. The node is part of params and may be used only while they
    // live; a temporary passed in lasts until the end of its statement.
    static const Tavo::StructuredData::Node* Field(const Tavo::StructuredData& params, const char* name)
    {
        return params.GetRoot()->FindMember(name);
    }

    // WriteRequestFields only adds members, so the object is opened and closed around it. The call
    // also changes the report: it marks what was carried, which decides what the next acceptance
    // or refusal removes. Some tests call this for that effect alone and drop the result.
    Tavo::StructuredData WriteParams(bool anonymous, const std::string& identity)
    {
        Tavo::StructuredData params;
        params.BeginObject();
        mReport.WriteRequestFields(params, anonymous, identity);
        params.EndObject();
        return params;
    }

    // The report keeps pointers to these two doubles. Declared ahead of the cache that owns the
    // report, they are destroyed after it.
    DataTest::CurrencyDeltasDouble mDeltas;
    DataTest::UserReportHostDouble mHost;
    Tavo::CommonDataCache mCommon;
    Tavo::PlayerDataCache mCache;
    // Refers to the report inside mCache, so it has to be declared after the cache.
    Tavo::UserReport& mReport;
};

TEST_F(UserReportTest, RequestFieldsComeInOrderWithTheSaltedChecksum)
{
    FillEverything();
    mHost.spinReport = true;
    mHost.spins = 4;
    mHost.tutorialFlags = true;
    // The fields are the challenge id, the star cats and the attempts. With the attempts at zero
    // the request sends a blank id but still sends the 3 star cats.
    mHost.challenge = {"dc-9", 3, 0};
    mCache.mCounters.mGamesPlayed = 12;
    mCache.mZeroCoinsPending = true;
    mCache.mTutorialFlags = "1,4";
    // While the zero is pending the request sends a coin total of 0, whatever the balance is;
    // writing it clears the mark, so the second request below sends 777.
    mDeltas.balances[0] = 777;

    Tavo::StructuredData params = WriteParams(true, "ps-id");
    const std::vector<std::string> order =
        Fields({"spins", "gamesPlayed", "coinsTotal", "checksum", "ftueV2Flags", "ftueV2NewUser", "coins", "currency1",
                "currency2", "currency3", "GameSessionReports", "GameSessionTournamentReports"});
    EXPECT_EQ(DataTest::MemberNames(params.GetRoot()), order);

    const std::string tournamentJson = mReport.GetTournamentReportsJson();
    ASSERT_NE(tournamentJson.find("\"tourId\":\"tour-3\""), std::string::npos);
    // The parts are joined without separators, in this order: inventory names with their counts
    // (grants, gifts, shares), identity, best score, four currency changes, tournament reports,
    // experience, medals, payouts, call id and salt. The best score goes in as 7 even though the
    // new_score field sends 0.
    const std::string expected = Tavo::MD5ToHexString(std::string("moon2sun1ash-1") + "ps-id" + "7" + "120" + "-5" +
                                                      "0" + "3" + tournamentJson + "900" + "3:2,7:1" +
                                                      "100-0,250-5,40-0" + "1" + kUserReportTestSalt);
    EXPECT_STREQ(Field(params, "checksum")->GetStringValue(), expected.c_str());
    EXPECT_EQ(Field(params, "spins")->GetInt64Value(), 4);
    EXPECT_STREQ(Field(params, "gamesPlayed")->GetStringValue(), "12");
    EXPECT_EQ(Field(params, "coinsTotal")->GetInt64Value(), 0);
    EXPECT_FALSE(mCache.mZeroCoinsPending) << "the zero total is sent once";
    EXPECT_STREQ(Field(params, "ftueV2Flags")->GetStringValue(), "1,4");
    EXPECT_EQ(Field(params, "currency1")->GetInt64Value(), -5);
    // The field and the checksum have to use the very same JSON text; a difference in spacing or
    // member order would already give another digest.
    EXPECT_STREQ(Field(params, "GameSessionTournamentReports")->GetStringValue(), tournamentJson.c_str());
    EXPECT_STREQ(Field(params, "medals")->GetStringValue(), "3:2,7:1");
    EXPECT_STREQ(Field(params, "rare_gem_payouts")->GetStringValue(), "100-0,250-5,40-0");
    EXPECT_EQ(Field(params, "new_score")->GetInt64Value(), 0) << "7 is not worth reporting";
    EXPECT_EQ(Field(params, "tournament")->GetInt64Value(), mCommon.mTournament.CurrentNumber(mHost.now));
    EXPECT_EQ(Field(params, "xp")->GetInt64Value(), 900);
    EXPECT_EQ(Field(params, "starCats")->GetInt64Value(), 3);
    EXPECT_STREQ(Field(params, "challengeID")->GetStringValue(), "") << "no attempts: no challenge id";
    EXPECT_EQ(Field(params, "challengeAttempts")->GetInt64Value(), 0);
    // Shares stand between grants and gifts here, while the checksum takes them last. The two
    // orders are independent, and changing either one changes what is sent.
    EXPECT_STREQ(Field(params, "inventory")->GetStringValue(),
                 "{\"uberGemGrants\":{\"moon\":2},\"dadeVevIrezes\":{\"ash\":-1},\"uberGemGifts\":{\"sun\":1}}");

    // The second request reports the real coin total.
    Tavo::StructuredData again = WriteParams(true, "ps-id");
    EXPECT_EQ(Field(again, "coinsTotal")->GetInt64Value(), 777);
}

TEST_F(UserReportTest, EmptyReportStillSendsItsFixedFields)
{
    mHost.spinReport = true;
    mHost.challenge = {"dc-1", 2, 5};
    Tavo::StructuredData params = WriteParams(false, "fb-1");
    // The tournament reports are left out when there are none, but the game reports are always
    // present and read "[]" when empty.
    const std::vector<std::string> order =
        Fields({"coinsTotal", "checksum", "coins", "currency1", "currency2", "currency3", "GameSessionReports"});
    EXPECT_EQ(DataTest::MemberNames(params.GetRoot()), order) << "logged in: no spins, no games played";
    EXPECT_STREQ(Field(params, "GameSessionReports")->GetStringValue(), "[]");
    EXPECT_STREQ(Field(params, "medals")->GetStringValue(), "");
    EXPECT_STREQ(Field(params, "challengeID")->GetStringValue(), "dc-1");
    EXPECT_EQ(Field(params, "challengeAttempts")->GetInt64Value(), 5);
    EXPECT_STREQ(Field(params, "inventory")->GetStringValue(),
                 "{\"uberGemGrants\":{},\"dadeVevIrezes\":{},\"uberGemGifts\":{}}");

    Tavo::StructuredData post;
    post.BeginObject();
    mReport.WritePostData(post);
    post.EndObject();
    // The post data holds the high score's replay only. Without one, nothing at all is written.
    EXPECT_TRUE(DataTest::MemberNames(post.GetRoot()).empty());
}

TEST_F(UserReportTest, ChecksumCoversEveryReportedValue)
{
    FillEverything();
    // Identity, medal text, payout text and best score are handed in, while inventory, currency,
    // tournament reports, experience and call id are read from the report. That is why the loop
    // below changes the report and the checks after it change the arguments.
    const std::string base = mReport.ComputeChecksum("id", mReport.MedalText(), mReport.PayoutText(), 7);
    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"inventory", [this] { mReport.GetInventoryDelta().mGrants["moon"] = 3; }},
        {"currency", [this] { mDeltas.deltas[3] = 4; }},
        {"tournament reports", [this] { mReport.AddDummyTournamentReport("tour-4"); }},
        {"experience", [this] { mReport.AddExperience(1); }},
        {"call id", [this] { mReport.OnReportAccepted(); }},
    };
    for (const auto& [what, change] : changes) {
        FillEverything();
        change();
        EXPECT_NE(mReport.ComputeChecksum("id", "3:2,7:1", "100-0,250-5,40-0", 7), base) << what;
        mReport.Reset();
    }
    FillEverything();
    EXPECT_NE(mReport.ComputeChecksum("id2", "3:2,7:1", "100-0,250-5,40-0", 7), base);
    EXPECT_NE(mReport.ComputeChecksum("id", "3:3,7:1", "100-0,250-5,40-0", 7), base);
    EXPECT_NE(mReport.ComputeChecksum("id", "3:2,7:1", "100-0,250-5,40-1", 7), base);
    EXPECT_NE(mReport.ComputeChecksum("id", "3:2,7:1", "100-0,250-5,40-0", 8), base);
}

TEST_F(UserReportTest, NeedsFlushOnlyForReportableContent)
{
    // Amounts count in either direction, so a spend of 40 or an experience of -3 makes a report
    // due, while an entry of zero does not. A best score has to be above 10. Spins and games
    // played count only together with the host's spin flag, and that flag alone is not enough.
    const std::vector<std::tuple<const char*, std::function<void()>, bool>> cases{
        {"nothing", [] {}, false},
        {"spent currency only", [this] { mDeltas.deltas[1] = -40; }, true},
        {"earned currency", [this] { mDeltas.deltas[2] = 1; }, true},
        {"first spin", [this] { mReport.SetFirstSpinMarker(1); }, true},
        {"high score 10", [this] { mReport.SetHighScore(10); }, false},
        {"high score 11", [this] { mReport.SetHighScore(11); }, true},
        {"experience", [this] { mReport.AddExperience(-3); }, true},
        {"medal", [this] { mReport.AddEarnedMedal(1); }, true},
        {"zero inventory entry", [this] { mReport.GetInventoryDelta().mGifts["x"] = 0; }, false},
        {"inventory", [this] { mReport.GetInventoryDelta().mGifts["x"] = -1; }, true},
        {"gift", [this] { mReport.SetRareGemGift(true); }, true},
        {"empty rare-gem payout", [this] { mReport.AddRareGemPayout("moonstone", 0, 0); }, false},
        {"rare-gem payout", [this] { mReport.AddRareGemPayout("moonstone", 0, 5); }, true},
        {"tutorial flags", [this] { mHost.tutorialFlags = true; }, true},
        {"game", [this] { mReport.RecordGameSession(ReportRound(1), true); }, true},
        {"dummy tournament", [this] { mReport.AddDummyTournamentReport("t"); }, true},
        {"spin flag, nothing played", [this] { mHost.spinReport = true; }, false},
        {"spin flag and spins", [this] { mHost.spinReport = true; mHost.spins = 2; }, true},
        {"spin flag and games", [this] { mHost.spinReport = true; mCache.mCounters.mGamesPlayed = 1; }, true},
        {"games without the spin flag", [this] { mCache.mCounters.mGamesPlayed = 1; }, false},
    };
    for (const auto& [what, setup, expected] : cases) {
        // The reset has to reach the currency deltas too: the case with a high score of 10 runs
        // after two that set them and still expects false.
        mReport.Reset();
        mHost = DataTest::UserReportHostDouble();
        // Replacing the double dropped its pointer to the common data, so it is set again.
        mHost.common = &mCommon;
        // The games-played counter belongs to the cache, and resetting the report does not stand
        // in for clearing it.
        mCache.mCounters.mGamesPlayed = 0;
        setup();
        EXPECT_EQ(mReport.NeedsFlush(), expected) << what;
    }

    mReport.Reset();
    mHost.accountDeleted = true;
    // Asking has a side effect here: the first call reports the deletion as due and clears the
    // host's flag, so the second call finds nothing to send.
    EXPECT_TRUE(mReport.NeedsFlush());
    EXPECT_FALSE(mHost.accountDeleted) << "the registry flag is cleared";
    EXPECT_FALSE(mReport.NeedsFlush());
}

TEST_F(UserReportTest, SessionRecordsAreCappedAndTournamentRecordsKeepTheirReplay)
{
    for (int i = 1; i <= 6; ++i)
        mReport.RecordGameSession(ReportRound(i), true);
    EXPECT_EQ(mReport.GetGameReports().size(), 6u);
    mReport.RecordGameSession(ReportRound(7), true);
    ASSERT_EQ(mReport.GetGameReports().size(), 6u);
    // Six plain sessions are the limit. The seventh pushed out the oldest, score 1, so the list
    // now starts at 2.
    EXPECT_EQ(mReport.GetGameReports().front()->score, 2);
    EXPECT_FALSE(mReport.GetGameReports().back()->isDummy);

    mReport.AddDummyTournamentReport("tour-1");
    mReport.RecordGameSession(ReportRound(90, "tour-1"), true);
    mReport.AddDummyTournamentReport("tour-2");
    // Only dummies of the named tournament are removed: the real record of tour-1 and the dummy of
    // tour-2 both stay.
    mReport.RemoveDummyTournamentReports("tour-1");
    ASSERT_EQ(mReport.GetTournamentReports().size(), 2u);
    EXPECT_EQ(mReport.GetTournamentReports()[0]->score, 90) << "the real record of tour-1 stays";
    EXPECT_EQ(mReport.GetTournamentReports()[1]->tourId, "tour-2");
    // There are two records but one replay, because a dummy has no replay. The host likewise hears
    // of the real round only.
    ASSERT_EQ(mReport.GetTournamentReplays().size(), 1u);
    EXPECT_EQ(mReport.GetTournamentReplays()[0].mReplay->GetInt64("$.seed"), 31);
    EXPECT_EQ(mHost.recordedTours, std::vector<std::string>{"tour-1"});
}

TEST_F(UserReportTest, PayoutsGroupByRareGemAndSkipEmptyOnes)
{
    // A payout without a gem name is dropped even though its amounts are not zero; a named one is
    // dropped only when both amounts are zero.
    mReport.AddRareGemPayout("", 10, 1);
    mReport.AddRareGemPayout("moonstone", 0, 0);
    EXPECT_TRUE(mReport.GetPayoutGroups().empty());
    mReport.AddRareGemPayout("moonstone", 100, 0);
    mReport.AddRareGemPayout("sunstone", 40, 2);
    // One amount above zero is enough to be kept. This payout joins the moonstone group from
    // before the sunstone one, which gives "100-0,0-5,40-2".
    mReport.AddRareGemPayout("moonstone", 0, 5);
    ASSERT_EQ(mReport.GetPayoutGroups().size(), 2u);
    EXPECT_EQ(mReport.GetPayoutGroups()[0].mPayouts.size(), 2u);
    EXPECT_EQ(mReport.PayoutText(), "100-0,0-5,40-2");
}

TEST_F(UserReportTest, HighScoreTakesTheReplayWhenTheGameMadeIt)
{
    // The best is raised to 900 even though this round made only 800, but the round's replay would
    // not show that best and is not loaded.
    mReport.UpdateHighScore(800, 900);
    EXPECT_EQ(mReport.GetHighScore(), 900);
    EXPECT_EQ(mHost.replay.loads, 0) << "the game did not make the best";
    mHost.tutorialGame = true;
    mReport.UpdateHighScore(900, 900);
    EXPECT_EQ(mHost.replay.loads, 0);
    mHost.tutorialGame = false;
    // The report already holds 900 and the replay is taken all the same. What counts is that the
    // round's score equals the best, not that the report's value rises.
    mReport.UpdateHighScore(900, 900);
    EXPECT_EQ(mReport.GetReplayData().GetInt64("$.seed"), 31);

    Tavo::StructuredData post;
    post.BeginObject();
    mReport.WritePostData(post);
    post.EndObject();
    // The replay is sent as JSON text inside a string member, not as a nested object.
    EXPECT_STREQ(post.GetString("$.replay_data"), "{\"seed\":31}");
}

TEST_F(UserReportTest, AcceptedReportStartsOverWithTheNextCallAndANewTransaction)
{
    FillEverything();
    const std::string before = mReport.GetTransactionId();
    ASSERT_EQ(before.size(), 32u);
    EXPECT_EQ(before.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    mReport.OnReportAccepted();
    // Call ids start at 1 and go up by one with each accepted report. No request was written in
    // this test, so the acceptance clears the whole report.
    EXPECT_EQ(mReport.GetCallId(), 2);
    EXPECT_NE(mReport.GetTransactionId(), before);
    EXPECT_EQ(mDeltas.deltas, (std::array<int64_t, 4>{}));
    EXPECT_FALSE(mReport.NeedsFlush());
}

// Coins and experience earned while the report was on its way are not part of what the server
// confirmed: they stay unreported for the next report, and the anticipated changes are cleared.
TEST_F(UserReportTest, ChangesMadeAfterTheRequestWasWrittenStayForTheNextReport)
{
    mDeltas.deltas = {120, -100, 0, 3};
    mDeltas.anticipated = {0, -7, 0, 0};
    mReport.AddExperience(5250);
    // From here on the report knows what it sent: 120 coins, -100 and 3 of two other currencies,
    // and 5250 experience.
    const Tavo::StructuredData sent = WriteParams(true, "id");
    EXPECT_EQ(Field(sent, "coins")->GetInt64Value(), 120);
    EXPECT_EQ(Field(sent, "currency1")->GetInt64Value(), -100);
    EXPECT_EQ(Field(sent, "xp")->GetInt64Value(), 5250);
    mDeltas.deltas[0] += 40;
    mDeltas.deltas[1] -= 25;
    mReport.AddExperience(3250);
    mReport.OnReportAccepted();
    // What was sent is subtracted from what is there now: 160 - 120 = 40 and -125 + 100 = -25.
    // Clearing to zero would lose the 40 coins, and leaving the amounts alone would send the 120
    // twice.
    EXPECT_EQ(mDeltas.deltas, (std::array<int64_t, 4>{40, -25, 0, 0}));
    EXPECT_EQ(mDeltas.anticipated, (std::array<int64_t, 4>{}));
    // The same subtraction: 8500 collected less 5250 sent leaves 3250.
    EXPECT_EQ(mReport.GetXPEarned(), 3250);
    EXPECT_TRUE(mReport.NeedsFlush());
    // Accepted again without a request written: nothing of it is left.
    mReport.OnReportAccepted();
    EXPECT_EQ(mDeltas.deltas, (std::array<int64_t, 4>{}));
    EXPECT_EQ(mReport.GetXPEarned(), 0);
}

// A round that ended while the report was on its way (its session record, replay, medals, payouts
// and best score) is not part of what the server confirmed: it stays for the next report.
TEST_F(UserReportTest, ARoundRecordedAfterTheRequestWasWrittenStaysForTheNextReport)
{
    mReport.RecordGameSession(ReportRound(5000), true);
    mReport.RecordGameSession(ReportRound(6000, "tour-3"), true);
    mReport.AddEarnedMedal(3);
    mReport.AddRareGemPayout("moonstone", 100, 0);
    mReport.UpdateHighScore(1, 700);
    // Called to mark what the request carried; the fields themselves are not looked at here.
    WriteParams(true, "id");
    mReport.RecordGameSession(ReportRound(7000), true);
    mReport.RecordGameSession(ReportRound(8000, "tour-3"), true);
    mReport.AddEarnedMedal(3);
    mReport.AddEarnedMedal(9);
    mReport.AddRareGemPayout("moonstone", 250, 5);
    mReport.UpdateHighScore(1, 900);
    mReport.OnReportAccepted();
    ASSERT_EQ(mReport.GetGameReports().size(), 1u);
    EXPECT_EQ(mReport.GetGameReports()[0]->score, 7000);
    ASSERT_EQ(mReport.GetTournamentReports().size(), 1u);
    EXPECT_EQ(mReport.GetTournamentReports()[0]->score, 8000);
    EXPECT_EQ(mReport.GetTournamentReplays().size(), 1u);
    // Medal 3 stood at one when the request was written and at two when it was accepted, so one
    // remains. Medal 9 came later and stays whole.
    EXPECT_EQ(mReport.GetEarnedMedals(), (std::vector<std::pair<uint32_t, uint32_t>>{{3, 1}, {9, 1}}));
    EXPECT_EQ(mReport.PayoutText(), "250-5");
    // The request carried 700. The best has risen to 900 since then, so it stays to be sent; an
    // unchanged one is cleared, as the second pass shows.
    EXPECT_EQ(mReport.GetHighScore(), 900);
    EXPECT_TRUE(mReport.NeedsFlush());

    WriteParams(true, "id");
    mReport.OnReportAccepted();
    EXPECT_TRUE(mReport.GetGameReports().empty());
    EXPECT_TRUE(mReport.GetTournamentReports().empty());
    EXPECT_TRUE(mReport.GetEarnedMedals().empty());
    EXPECT_TRUE(mReport.GetPayoutGroups().empty());
    EXPECT_EQ(mReport.GetHighScore(), 0);
    EXPECT_FALSE(mReport.NeedsFlush());

    // At the session limit a round that ends meanwhile pushes out a carried one and is kept itself.
    for (int i = 1; i <= 6; ++i)
        mReport.RecordGameSession(ReportRound(i), true);
    WriteParams(true, "id");
    // All six records were carried. This one pushes out the oldest, so five carried records are
    // left in front of it, and the acceptance has to remove five: removing six would lose the
    // round just played.
    mReport.RecordGameSession(ReportRound(99), true);
    mReport.OnReportAccepted();
    ASSERT_EQ(mReport.GetGameReports().size(), 1u);
    EXPECT_EQ(mReport.GetGameReports()[0]->score, 99);
}

// A games-played count a cheat set goes in the report until a report that carried it is answered;
// one set again while that report was on its way is the next report's.
TEST_F(UserReportTest, ASetGamesPlayedCountIsCarriedUntilAReportWithItIsAnswered)
{
    // No count has been set yet, so the member is missing altogether rather than sent as zero.
    EXPECT_EQ(Field(WriteParams(true, "id"), "gamesPlayedSet"), nullptr);
    mReport.SetGamesPlayed(7);
    EXPECT_TRUE(mReport.NeedsFlush());
    EXPECT_STREQ(Field(WriteParams(true, "id"), "gamesPlayedSet")->GetStringValue(), "7");
    // Written again (a resend), the same count.
    EXPECT_STREQ(Field(WriteParams(true, "id"), "gamesPlayedSet")->GetStringValue(), "7");
    mReport.OnReportAccepted();
    EXPECT_FALSE(mReport.GetGamesPlayedSet().has_value());
    EXPECT_FALSE(mReport.NeedsFlush());
    mReport.SetGamesPlayed(3);
    WriteParams(true, "id");
    // The request carried 3. The answer to it may clear only that count, so the 12 set here has to
    // survive.
    mReport.SetGamesPlayed(12);
    mReport.OnReportAccepted();
    EXPECT_EQ(mReport.GetGamesPlayedSet(), 12);
    // No request was written since the last answer, so this acceptance clears the 12 as well.
    mReport.OnReportAccepted();
    EXPECT_FALSE(mReport.GetGamesPlayedSet().has_value());
}

// A daily challenge's attempt makes a report due until a report written after it is answered; one
// started while a report was on its way keeps the next one due, and the request carries the
// challenge's attempts made as the host counts them.
TEST_F(UserReportTest, AChallengesAttemptIsDueUntilAReportWrittenAfterItIsAnswered)
{
    EXPECT_FALSE(mReport.NeedsFlush());
    // The number sent comes from the host's total, while the report's own count only tells whether
    // a report is due. An attempt therefore has to be added in both places, as the test does each
    // time.
    mHost.challenge = {"dc-4", 0, 1};
    mReport.AddChallengeAttempt();
    EXPECT_TRUE(mReport.NeedsFlush());
    const Tavo::StructuredData first = WriteParams(true, "id");
    EXPECT_STREQ(Field(first, "challengeID")->GetStringValue(), "dc-4");
    EXPECT_EQ(Field(first, "challengeAttempts")->GetInt64Value(), 1);
    mHost.challenge = {"dc-4", 0, 2};
    mReport.AddChallengeAttempt();
    mReport.OnReportAccepted();
    EXPECT_TRUE(mReport.NeedsFlush()) << "the second attempt came after the request was written";
    EXPECT_EQ(Field(WriteParams(true, "id"), "challengeAttempts")->GetInt64Value(), 2);
    // The request just written covered the second attempt, so this answer leaves nothing due.
    mReport.OnReportAccepted();
    EXPECT_FALSE(mReport.NeedsFlush());
    EXPECT_EQ(mReport.GetChallengeAttempts(), 0);
}

// Rare gems used and granted while the report was on its way stay for the next report: the server
// confirmed the counts the request carried, not these.
TEST_F(UserReportTest, InventoryChangesMadeAfterTheRequestWasWrittenStayForTheNextReport)
{
    Tavo::RareGemInventory& delta = mReport.GetInventoryDelta();
    delta.AddGrant("phoenix");
    // Using up a share the report has no entry for takes the count to -1: the inventory holds
    // changes, not stock, and may go below zero.
    delta.ConsumeOne(Tavo::RareGemInventory::MakeShareKey("kraken"));
    const Tavo::StructuredData sent = WriteParams(true, "id");
    EXPECT_NE(std::string(Field(sent, "inventory")->GetStringValue()).find("phoenix"), std::string::npos);
    delta.AddGrant("phoenix");
    delta.AddGrant("lotus");
    delta.ConsumeOne(Tavo::RareGemInventory::MakeGrantKey("phoenix"));
    delta.ConsumeOne(Tavo::RareGemInventory::MakeShareKey("kraken"));
    mReport.OnReportAccepted();
    const Tavo::RareGemInventory& later = mReport.GetInventoryDelta();
    // One phoenix was sent; one more was granted and one used afterwards, which cancels out, so
    // its entry disappears instead of staying at zero. Only the lotus is left.
    EXPECT_EQ(later.mGrants, (Tavo::RareGemInventory::CountMap{{"lotus", 1}}));
    // The count reached -2 and the request carried -1, so -1 is still to be reported.
    EXPECT_EQ(later.mShares, (Tavo::RareGemInventory::CountMap{{"kraken", -1}}));
    EXPECT_TRUE(later.mGifts.empty());
    EXPECT_TRUE(mReport.NeedsFlush());
    // Accepted again without a request written: nothing of it is left.
    mReport.OnReportAccepted();
    EXPECT_TRUE(mReport.GetInventoryDelta().IsEmpty());
}

// A report the server refused for good takes what it carried out of the balances (a gain goes, a
// spend comes back: the server counted neither); the changes made after it was written stay in
// the balances and for the next report. Refused without a request written, it takes back all.
TEST_F(UserReportTest, ARefusedReportTakesItsCurrencyChangesOutOfTheBalances)
{
    // The balances already include the unsent changes, so they stand at 1120, -50, 7 and 3.
    mDeltas.balances = {1000 + 120, 50 - 100, 7, 3};
    mDeltas.deltas = {120, -100, 0, 3};
    const std::string before = mReport.GetTransactionId();
    WriteParams(true, "id");
    // Earning moves the balance and the delta together. The test does both by hand, because a
    // refusal undoes an amount in both.
    mDeltas.balances[0] += 40;
    mDeltas.deltas[0] += 40;
    mReport.OnReportRefused();
    // Coins go from 1160 down by the 120 sent to 1040, the spend of 100 comes back (-50 to 50),
    // and the 3 are taken away again. The 40 coins earned later stay.
    EXPECT_EQ(mDeltas.balances, (std::array<int64_t, 4>{1040, 50, 7, 0}));
    EXPECT_EQ(mDeltas.deltas, (std::array<int64_t, 4>{40, 0, 0, 0}));
    EXPECT_NE(mReport.GetTransactionId(), before);
    EXPECT_TRUE(mReport.NeedsFlush());
    mReport.OnReportRefused();
    // With no new request written, the remaining 40 are taken back too, which leaves the 1000 from
    // before all changes.
    EXPECT_EQ(mDeltas.balances, (std::array<int64_t, 4>{1000, 50, 7, 0}));
    EXPECT_EQ(mDeltas.deltas, (std::array<int64_t, 4>{}));
}

// Rounds of tournaments played while the server cannot be reached are kept within a bound: over
// it the lowest round of a tournament that keeps another goes, so every tournament keeps its best.
TEST_F(UserReportTest, TournamentRoundsKeptOfflineStayWithinTheBoundAndKeepEachBest)
{
    mReport.AddDummyTournamentReport("tour-a");
    // The multiplier scatters the scores, so the best round is not simply the last one: tour-a
    // peaks at 1481 in round 13 and tour-b at 1499 in round 27. Keeping only the newest records
    // could lose a best.
    for (int round = 1; round <= 30; ++round)
        mReport.RecordGameSession(ReportRound(1000 + (round * 37) % 500, round % 3 == 0 ? "tour-b" : "tour-a"), true);
    // This tournament has a dummy and no round. The list is over its bound by now, but the dummy
    // is the tournament's only record and has to be kept.
    mReport.AddDummyTournamentReport("tour-c");
    ASSERT_EQ(mReport.GetTournamentReports().size(), 20u);
    // One of the 20 records is tour-c's dummy, which has no replay, so records and replays do not
    // pair up one to one here.
    EXPECT_EQ(mReport.GetTournamentReplays().size(), 20u);
    for (const char* tour : {"tour-a", "tour-b", "tour-c"}) {
        // Starting kept at -1 tells a tournament that lost all its records from one that keeps a
        // dummy, which counts as 0.
        int64_t played = -1, kept = -1;
        for (int round = 1; round <= 30; ++round)
            if ((round % 3 == 0 ? "tour-b" : "tour-a") == std::string(tour))
                played = std::max<int64_t>(played, 1000 + (round * 37) % 500);
        for (const auto& report : mReport.GetTournamentReports())
            if (report->tourId == tour)
                kept = std::max(kept, report->isDummy ? 0 : report->score);
        // For tour-c no round was played, so 0 is expected, and that value is reached only if its
        // dummy is still in the list.
        EXPECT_EQ(kept, played < 0 ? 0 : played) << tour;
    }
    // Joins alone do not grow it past the bound either.
    for (int round = 0; round < 5; ++round)
        mReport.AddDummyTournamentReport("tour-d");
    EXPECT_EQ(mReport.GetTournamentReports().size(), 20u);
}

class UserReportFileTest : public DataTest::DataFolder {};

TEST_F(UserReportFileTest, ReportSurvivesTheUserDataFileExceptTemporaryAnticipations)
{
    DataTest::CurrencyDeltasDouble deltas;
    DataTest::UserReportHostDouble host;
    std::string savedTransaction;
    {
        // This cache lives only inside the block, so the one made afterwards can get the values
        // from nowhere but the saved file.
        Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
        Tavo::UserReport& report = cache.GetUserReport();
        // Deltas and host are set before Load, here and below, because the restored currency
        // amounts are put into the deltas object and not into the report.
        report.SetCurrencyDeltas(&deltas);
        report.SetHost(&host);
        cache.Load("p");
        deltas.deltas = {15, 0, -2, 0};
        deltas.anticipated = {-100, -7, 0, 0};
        // Only the first currency is marked temporary: its anticipated -100 is dropped on loading,
        // while the -7 of the next one comes back.
        deltas.temporary = {true, false, false, false};
        report.AddEarnedMedal(5);
        report.AddRareGemPayout("moonstone", 30, 1);
        report.AddExperience(444);
        report.UpdateHighScore(5000, 5000);
        report.RecordGameSession(ReportRound(5000), true);
        report.RecordGameSession(ReportRound(6000, "tour-8"), true);
        report.GetInventoryDelta().mGrants["moon"] = 1;
        report.SetFirstSpinMarker(2);
        report.SetGamesPlayed(9);
        report.AddChallengeAttempt();
        savedTransaction = report.GetTransactionId();
        ASSERT_TRUE(cache.Save());
    }
    // Fresh deltas make sure the amounts checked below were read from the file and did not simply
    // stay in memory.
    deltas = DataTest::CurrencyDeltasDouble();
    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    Tavo::UserReport& report = cache.GetUserReport();
    report.SetCurrencyDeltas(&deltas);
    report.SetHost(&host);
    ASSERT_TRUE(cache.Load("p"));
    EXPECT_EQ(deltas.deltas, (std::array<int64_t, 4>{15, 0, -2, 0}));
    EXPECT_EQ(deltas.anticipated, (std::array<int64_t, 4>{0, -7, 0, 0})) << "temporary ones are not restored";
    EXPECT_EQ(report.MedalText(), "5:1");
    EXPECT_EQ(report.PayoutText(), "30-1");
    EXPECT_EQ(report.GetXPEarned(), 444);
    EXPECT_EQ(report.GetHighScore(), 5000);
    EXPECT_EQ(report.GetReplayData().GetInt64("$.seed"), 31);
    ASSERT_EQ(report.GetGameReports().size(), 1u);
    EXPECT_EQ(report.GetGameReports()[0]->score, 5000);
    ASSERT_EQ(report.GetTournamentReports().size(), 1u);
    EXPECT_EQ(report.GetTournamentReports()[0]->tourId, "tour-8");
    ASSERT_EQ(report.GetTournamentReplays().size(), 1u);
    EXPECT_EQ(report.GetTournamentReplays()[0].mTourId, "tour-8");
    EXPECT_EQ(report.GetInventoryDelta().mGrants.at("moon"), 1);
    EXPECT_EQ(report.GetFirstSpinMarker(), 2);
    EXPECT_EQ(report.GetGamesPlayedSet(), 9);
    EXPECT_EQ(report.GetChallengeAttempts(), 1);
    // The changes are sent again as the transaction they were made under.
    EXPECT_EQ(report.GetTransactionId(), savedTransaction);
}

// After an account's deletion the files found are not used until the report that tells the server
// of it is due; from then on the player's files (all written after the wipe) are read again.
TEST_F(UserReportFileTest, FilesAreReadAgainOnceTheReportTellsOfTheDeletion)
{
    DataTest::UserReportHostDouble host;
    Tavo::PlayerDataCache cache(mDriver.get(), Reporter());
    cache.GetUserReport().SetHost(&host);
    cache.Load("p");
    cache.mCounters.mGamesPlayed = 3;
    ASSERT_TRUE(cache.Save());
    cache.DeleteAccountData();
    host.accountDeleted = true;
    // While the deletion flag is up the load is refused, even though a file was saved under this
    // name earlier.
    EXPECT_FALSE(cache.Load("p"));
    cache.mCounters.mGamesPlayed = 2;
    ASSERT_TRUE(cache.Save());
    EXPECT_FALSE(cache.Load("p")) << "not before the report is due";
    // The refused load leaves the counter at zero rather than at the 2 that was just saved.
    EXPECT_EQ(cache.mCounters.mGamesPlayed, 0);

    // This call is what opens the files again: it finds the report due and clears the host's flag.
    // Without it the next load would be refused as well.
    EXPECT_TRUE(cache.GetUserReport().NeedsFlush());
    EXPECT_FALSE(host.accountDeleted);
    ASSERT_TRUE(cache.Load("p"));
    EXPECT_EQ(cache.mCounters.mGamesPlayed, 2) << "the file written after the wipe";
}

// A saved transaction id of another form (an edited or damaged file) is not sent: the report keeps
// the fresh id it was made with.
TEST(UserReportTransactionTest, OnlyAnIdOfTheMadeFormIsTaken)
{
    EXPECT_TRUE(Tavo::UserReport::IsTransactionId(Tavo::UserReport::NewTransactionId()));
    // The wrong forms are an empty text, a short one, 31 digits, 33 characters, and two of the
    // right length that hold an X and a space. Length and digits are both checked.
    for (const char* text : {"", "abc", "0123456789ABCDEF0123456789ABCDE", "0123456789ABCDEF0123456789ABCDEFG",
                             "0123456789ABCDEF0123456789ABCDEX", "0123456789ABCDEF 123456789ABCDEF"})
        EXPECT_FALSE(Tavo::UserReport::IsTransactionId(text)) << text;
    // Lower-case digits are accepted too, although the ids the report makes itself are written in
    // upper case.
    EXPECT_TRUE(Tavo::UserReport::IsTransactionId("0123456789abcdef0123456789ABCDEF"));
}

}  // namespace
