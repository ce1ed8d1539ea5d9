// The quest telemetry: task progress, quest complete, the snapshot on opening the scene and UI
// actions, with their slot texts.
#include <gtest/gtest.h>

#include "tests/game/features/quests/QuestTestSupport.h"

namespace {

using QuestTest::PageState;
using QuestTest::Progress;

class QuestTrackingTest : public QuestTest::QuestWorld {
protected:
    // Feeds progress alone, without quests, so changes are tracked, unlike with Fetch. Events pile
    // up across calls, so clear the list before checking what one call sends.
    void Sync(const std::vector<PageState>& pages)
    {
        controller->ParseQuestProgress(QuestTest::Parse(R"({"questProgress":)" + Progress("q1", pages) + "}"));
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (const auto& event : events)
            ids.push_back(event.first);
        return ids;
    }
};

TEST_F(QuestTrackingTest, ProgressAndCompletion)
{
    ASSERT_TRUE(Fetch(Progress("q1", {{false, {4, 0, 0}}, {false, {}}, {false, {}}})));
    EXPECT_TRUE(events.empty());  // a full refresh tracks nothing
    // Only task 0 of page 0 changes, from the fetched 4 to its target of 5, hence a single event.
    Sync({{false, {5, 0, 0}}, {false, {}}, {false, {}}});
    ASSERT_EQ(Ids(), std::vector<int>{Tavo::kVKQEventProgress});
    const Tavo::VKQEventSlots& slots = events[0].second;
    ASSERT_EQ(slots.size(), 10u);
    EXPECT_EQ(slots[0], std::make_pair(15, std::string("5|0")));
    EXPECT_EQ(slots[1].second, "Spins|play");
    EXPECT_EQ(slots[3].second, "q1");
    EXPECT_EQ(slots[4].second, "0|0");
    EXPECT_EQ(slots[5].second, std::to_string(kNow - 100) + "|" + std::to_string(kNow + 1000));
    // The clock is a double, so the expected text is made from a double too: "1700000000.000000",
    // not the bare integer.
    EXPECT_EQ(slots[6].second, std::to_string(static_cast<double>(kNow)));

    // Every reported task done, the last one just now: progress, then the quest is complete.
    events.clear();
    // Brings every task but the last to its target; the last stops at 14 of 15. The events of this
    // jump are dropped, so that the next call shows what one finishing task sends.
    Sync({{false, {5, 10, 15}}, {false, {5, 10, 15}}, {false, {5, 10, 14}}});
    events.clear();
    Sync({{false, {5, 10, 15}}, {false, {5, 10, 15}}, {false, {5, 10, 15}}});
    EXPECT_EQ(Ids(), (std::vector<int>{Tavo::kVKQEventProgress, Tavo::kVKQEventComplete}));
    EXPECT_EQ(events[1].second[1].second, "0|0|0");
    // Three pages of three tasks, all at their targets.
    EXPECT_EQ(events[1].second[2].second, "9");
    EXPECT_EQ(events[1].second[4].first, 0);
    events.clear();
    Sync({{false, {5, 10, 15}}, {false, {5, 10, 15}}, {false, {5, 10, 15}}});
    EXPECT_TRUE(events.empty());
}

TEST_F(QuestTrackingTest, SnapshotOnOpeningWithNewProgressAndActions)
{
    // Fetch gives only three pages, and five are needed here: the snapshot puts pages 0 and 1 in
    // its first slot, 2 and 3 in the second and page 4 in the third.
    const std::string quests = QuestTest::Quest("q1", kNow - 100, kNow + 1000, 5);
    const Tavo::StructuredData reply = QuestTest::Parse(QuestTest::Reply("p1", quests, Progress("q1", {})));
    ASSERT_TRUE(controller->OnVKQDataFetched(&reply));
    Sync({{true, {5, 10, 15}}, {false, {3, 5, 1}}, {false, {}}, {false, {}}, {false, {2, 0, 0}}});
    events.clear();
    ASSERT_FALSE(controller->GetProgress()->HasNoNewProgress());
    controller->ShowVKQScene();
    ASSERT_EQ(Ids(), std::vector<int>{Tavo::kVKQEventSnapshot});
    const Tavo::VKQEventSlots& slots = events[0].second;
    EXPECT_EQ(slots[0].second, "5:10:15|3:5:1");
    // Pages 2 and 3 were reported with empty task lists; their tasks still appear, as zeros.
    EXPECT_EQ(slots[1].second, "0:0:0|0:0:0");
    EXPECT_EQ(slots[2].second, "2:0:0");  // the last page alone
    EXPECT_EQ(slots[3], std::make_pair(15, std::string()));
    EXPECT_EQ(slots[4].second, "1|0|0|0|0");
    EXPECT_TRUE(controller->GetProgress()->HasNoNewProgress());
    events.clear();
    // The first opening left no new progress, so opening again sends no second snapshot.
    controller->ShowVKQScene();
    EXPECT_TRUE(events.empty());

    Tavo::VKQTrackingContext context;
    context.send = [this](int id, const Tavo::VKQEventSlots& s) { events.emplace_back(id, s); };
    bool unlocked = false;
    context.questUnlocked = [&unlocked] { return unlocked; };
    // With -1 for both numbers the fourth slot's first value is 0; with 2 and 1 below it is 15 and
    // the text is "2-1".
    Tavo::TrackQuestAction(context, "Quests Open", "MainMenu", -1, -1);
    // The flag is read as each event goes: the board unlocked meanwhile is told.
    unlocked = true;
    Tavo::TrackQuestAction(context, "Quests Task", "Quest Menu", 2, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].second[2].second, "Locked");
    EXPECT_EQ(events[1].second[2].second, "Unlocked");
    EXPECT_EQ(events[0].second[3].first, 0);
    EXPECT_EQ(events[1].second[3], std::make_pair(15, std::string("2-1")));
    EXPECT_EQ(events[1].second.size(), 10u);
}

}  // namespace
