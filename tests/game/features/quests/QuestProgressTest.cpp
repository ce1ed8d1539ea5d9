// The player's quest progress: server values capped with their change flags, the local file's
// claimed, unlock and shown values merged in, the file written and read back, and a damaged
// file kept aside and never overwritten.
#include <gtest/gtest.h>

#include "tests/game/features/quests/QuestTestSupport.h"

namespace {

using QuestTest::PageState;
using QuestTest::Progress;

// Drives the real controller with JSON replies built by the support helpers, then reads the
// outcome through P() and, where the record matters, from the file on disk. A test loads a full
// reply first, because the progress object is read without a null check. Calling MakeController in
// mid-test stands for a restart: memory is fresh, so a value that survives must have come from the
// file or the next reply.
class QuestProgressTest : public QuestTest::QuestWorld {
protected:
    // Looks the progress up through the controller on each call, so after MakeController it reads
    // the new controller's object; a reference kept from before would not.
    Tavo::VKQProgress& P() { return *controller->GetProgress(); }
    // Wraps the text as the questProgress member, so it must be one complete JSON value. The
    // result is the controller's state after the parse.
    bool Incremental(const std::string& progress)
    {
        const Tavo::StructuredData reply = QuestTest::Parse(R"({"questProgress":)" + progress + "}");
        controller->ParseQuestProgress(reply);
        return controller->GetState() == Tavo::kVKQReady;
    }
};

TEST_F(QuestProgressTest, ServerProgressIsCappedAndFlagged)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {0, 0, 0}}})));
    ASSERT_TRUE(Incremental(Progress("q1", {{false, {12, 4, 0}}})));
    EXPECT_EQ(P().GetTaskProgress(0, 0)->progress, 5);  // target 5
    // Bit 1 marks a value that changed and bit 2 one that is at its target. Task 0 went from 0 to
    // 5 of 5, giving 1 + 2 = 3; task 1 went from 0 to 4 of 10, giving 1.
    EXPECT_EQ(P().GetChangeFlags()[0], (std::vector<int32_t>{3, 1, 2 * 0}));
    EXPECT_FALSE(P().HasNoNewProgress());
    ASSERT_TRUE(Incremental(Progress("q1", {{false, {12, 4, 0}}})));
    // The same message again clears the change bit but keeps the target bit, so 3 becomes 2 and 1
    // becomes 0. The comparison must use the capped 5, as 12 against 5 would look like a change.
    EXPECT_EQ(P().GetChangeFlags()[0], (std::vector<int32_t>{2, 0, 0}));
    // A task entry without "progress" reads -1.
    ASSERT_TRUE(Incremental(R"({"id":"q1","pages":[{"id":0,"tasks":[{"id":1}]}]})"));
    EXPECT_EQ(P().GetTaskProgress(0, 1)->progress, -1);
}

TEST_F(QuestProgressTest, FileRoundTripsAndMergesWithTheServer)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{true, {5, 10, 15}}, {false, {2, 3, 0}}, {false, {0, 0, 0}}})));
    EXPECT_EQ(P().GetActivePageId(), 1);
    EXPECT_TRUE(P().GetPageProgress(0)->HasPlayedUnlockAnim());     // claimed on the server
    EXPECT_EQ(P().GetTaskProgress(0, 2)->GetShownProgress(), 15);   // and seen
    P().GetTaskProgress(1, 0)->MarkSeen();
    P().GetPageProgress(2)->SetClaimed();                           // claimed on the device only
    ASSERT_TRUE(P().WriteFile());
    // The file's "progress" is the shown value, not the server's: page 1 task 0 was marked seen
    // and saves 2, while task 1 stands at 3 on the server but saves 0.
    EXPECT_EQ(FileText(),
              R"({"quest_id":"q1","user_id":"p1","pages":[)"
              R"({"id":0,"hasPlayedUnlockAnim":true,"claimed":true,"tasks":[{"id":0,"progress":5},{"id":1,"progress":10},{"id":2,"progress":15}]},)"
              R"({"id":1,"hasPlayedUnlockAnim":false,"claimed":false,"tasks":[{"id":0,"progress":2},{"id":1,"progress":0},{"id":2,"progress":0}]},)"
              R"({"id":2,"hasPlayedUnlockAnim":false,"claimed":true,"tasks":[{"id":0,"progress":0},{"id":1,"progress":0},{"id":2,"progress":0}]}]})");
    EXPECT_EQ(Count(Tavo::kVKQProgressFileWritten), 1);

    // A new run: the server still says page 2 is open; the file keeps it claimed and shown.
    MakeController();
    ASSERT_TRUE(Fetch(Progress("q1", {{true, {5, 10, 15}}, {false, {4, 3, 0}}, {false, {0, 0, 0}}})));
    EXPECT_TRUE(P().GetPageProgress(2)->IsClaimed());
    EXPECT_EQ(P().GetTaskProgress(1, 0)->GetShownProgress(), 2);
    // The server's 4 less the 2 restored from the file leaves 2 still to show.
    EXPECT_EQ(P().GetTaskProgress(1, 0)->GetUnseenProgress(), 2);
    // Page 2 is claimed by now, yet page 1 stays active as the first page not claimed.
    EXPECT_EQ(P().GetActivePageId(), 1);
}

TEST_F(QuestProgressTest, ARecordOfAnotherPlayerChangesNothing)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {3, 0, 0}}})));
    // Puts a 3 in p1's record; without it the final check for 0 would pass even if that record
    // were merged for p2.
    P().GetTaskProgress(0, 0)->MarkSeen();
    ASSERT_TRUE(P().WriteFile());
    MakeController();
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {3, 0, 0}}}), "p2"));
    EXPECT_EQ(P().GetUserId(), "p2");
    EXPECT_EQ(P().GetTaskProgress(0, 0)->GetShownProgress(), 0);
}

TEST_F(QuestProgressTest, ADamagedFileIsKeptAsideAndNeverOverwritten)
{
    const std::string damaged = R"({"quest_id":"q1","user_id":"p1","pages":[{"id":0,)";
    // The temporary stream closes at the end of this statement, so the cut-off JSON is fully on
    // disk before Fetch runs.
    std::ofstream(FilePath(), std::ios::binary) << damaged;
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {1, 0, 0}}})));
    EXPECT_EQ(controller->GetState(), Tavo::kVKQReady);  // the server's progress still counts
    const std::string aside = file->GetAsidePath();
    ASSERT_FALSE(aside.empty());
    std::ifstream in(aside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), damaged);
    ASSERT_TRUE(P().WriteFile());  // the name is free again: a fresh record goes there
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(FileText().rfind(R"({"quest_id":"q1")", 0), 0u);
}

TEST_F(QuestProgressTest, ProgressOfAnUnknownQuestIsNotApplied)
{
    // The quests in the reply do not include q9, so its 4s must not land on q1, whose tasks sit at
    // the same page and task indices.
    ASSERT_TRUE(Fetch(Progress("q9", {{false, {4, 4, 4}}})));
    EXPECT_EQ(P().GetQuestId(), "q1");
    EXPECT_EQ(P().GetTaskProgress(0, 0)->progress, 0);
}

TEST_F(QuestProgressTest, AnEndedQuestStaysWhileItsChestWaits)
{
    // The two quests do not overlap: old ended 10 before kNow and new began 5 before it. By time
    // alone new would be chosen in both halves of the test.
    const std::string quests = QuestTest::Quest("old", kNow - 500, kNow - 10, 2) + "," +
                               QuestTest::Quest("new", kNow - 5, kNow + 500, 2);
    const Tavo::StructuredData waiting =
        QuestTest::Parse(QuestTest::Reply("p1", quests, Progress("old", {{false, {5, 10, 15}}})));
    controller->OnVKQDataFetched(&waiting);
    EXPECT_EQ(P().GetQuestId(), "old");

    MakeController();
    // Task 1 now stands at 1 of 10, so the page is incomplete and no chest is waiting; that one
    // number moves the choice to the new quest.
    const Tavo::StructuredData done =
        QuestTest::Parse(QuestTest::Reply("p1", quests, Progress("old", {{false, {5, 1, 15}}})));
    controller->OnVKQDataFetched(&done);
    EXPECT_EQ(P().GetQuestId(), "new");
    // Zero rather than 1 shows that the old quest's progress is not carried over to the new one.
    EXPECT_EQ(P().GetTaskProgress(0, 1)->progress, 0);
}

}  // namespace
