/*
 * Feeds literal JSON to the static TournamentReplies readers, with no server, manager or task in
 * between. A text is parsed, handed over with a response header, and the check looks at what the
 * reader returned and at what it left in the reply struct.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/net/ReplyHeader.h"
#include "game/net/requests/TournamentReplies.h"
#include "tests/game/net/requests/RecordingConfigReceiver.h"

namespace {

using Tavo::TournamentReplies;

TEST(TournamentRepliesTest, ErrorRepliesAreNeverReadAsData)
{
    // The tournaments, user and leaderboard stand beside the error, so a reader that ignored the
    // error would have something to fill in.
    const auto reply = TavoTest::ParseJsonText(
        R"({"result":"error","error_code":101,"tournaments":[{"id":"t"}],"user_id":"x","leaderboard":[{}]})");
    // Both structs are kept through all three headers, so a record let in under one header would
    // still show under the next.
    Tavo::TourCatalogueReply catalogue;
    Tavo::TourProgressReply progress;
    for (int header : {Tavo::RESPONSE_ERROR_101, Tavo::RESPONSE_NO_RESULT, Tavo::RESPONSE_UPGRADE}) {
        EXPECT_FALSE(TournamentReplies::ReadCatalogue(reply, header, catalogue));
        EXPECT_TRUE(catalogue.tournamentIds.empty());
        EXPECT_FALSE(TournamentReplies::ReadProgress(reply, header, "me", progress));
        EXPECT_TRUE(progress.records.empty());
        EXPECT_EQ(TournamentReplies::LeaderboardEntries(reply, header), nullptr);
    }
}

TEST(TournamentRepliesTest, CatalogueTakesDefaultsAndKeepsIdentifiedTournaments)
{
    // Numbers may arrive as text: "3600" reads as 3600. Of the four entries, "t1" is kept, the
    // numeric 7 becomes "7", and the object without an id and the bare 3 are skipped. The grace
    // period and call frequency are absent and read as 10.
    const auto reply = TavoTest::ParseJsonText(
        R"({"result":"success","tournamentExpiry":"3600","tournaments":[{"id":"t1"},{"id":7},{"name":"x"},3]})");
    Tavo::TourCatalogueReply catalogue;
    ASSERT_TRUE(TournamentReplies::ReadCatalogue(reply, Tavo::RESPONSE_SUCCESS, catalogue));
    EXPECT_EQ(catalogue.expiry, 3600);
    EXPECT_EQ(catalogue.endGracePeriod, 10);
    EXPECT_EQ(catalogue.progressCallFrequency, 10);
    EXPECT_EQ(catalogue.tournamentIds, (std::vector<std::string>{"t1", "7"}));
}

TEST(TournamentRepliesTest, ProgressBelongsToTheRepliedUser)
{
    struct Case {
        const char* reply;
        const char* userId;
        std::vector<Tavo::TourProgressRecord> records;
    };
    // In the first case the reply's "u2" wins over the "me" passed in, and the entry without an id
    // is dropped. The second names no user, so "me" stands; id 4 becomes "4", the text "true"
    // counts as claimed, and absent numbers read as 0.
    const Case cases[] = {
        {R"({"result":"success","user_id":"u2","tournaments":[{"id":"t1","standing":"3","leaderboardSize":50,"score":900,"claimed":true,"status":"active","expectedDuration":"60"},{"standing":1}]})",
         "u2", {{"t1", 3, 50, 900, true, "active", 60}}},
        {R"({"result":"success","tournaments":[{"id":4,"claimed":"true"}]})", "me", {{"4", 0, 0, 0, true, "", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Tavo::TourProgressReply progress;
        ASSERT_TRUE(TournamentReplies::ReadProgress(TavoTest::ParseJsonText(c.reply), Tavo::RESPONSE_SUCCESS, "me",
                                                    progress));
        EXPECT_EQ(progress.userId, c.userId);
        EXPECT_EQ(progress.records, c.records);
    }
}

} // namespace
