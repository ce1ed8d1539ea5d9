// The quest records and the catalogue: validation words, deep links and features, the rare-gem
// token, and which quests the catalogue keeps and calls active.
#include <gtest/gtest.h>

#include "game/features/quests/board/VKQCatalogue.h"
#include "tests/game/features/quests/QuestTestSupport.h"

namespace {

using QuestTest::Page;
using QuestTest::Parse;
using QuestTest::Quest;
using QuestTest::Task;

// Feeds small JSON texts to the quest, task and catalogue parsers and checks the records that come
// out, with no controller or file involved. Gem names come from a stand-alone lookup that knows
// just "ruby" and answers an empty string for other ids. The parsed JSON is local to the helpers
// here and is gone when they return, so a record must own all it keeps. Validation is a separate
// step after parsing for a single quest, whereas the catalogue applies it while it parses.
Tavo::VKQInfo ParseQuest(const std::string& text)
{
    const Tavo::StructuredData data = Parse(text);
    Tavo::VKQInfo quest;
    quest.Parse(data.GetRoot(), [](const std::string& id) { return id == "ruby" ? std::string("RUBY") : ""; });
    return quest;
}

TEST(QuestRecords, ValidationReportsTheFirstFault)
{
    const std::string ok3 = Page(3);
    // Task 1 has target 0 and task 2 an empty last argument. In its case this page sits between a
    // good page and one with two tasks, and the target word must win: pages and their tasks are
    // checked in order, so a later page's wrong task count is not reached.
    const std::string badTarget = R"({"tasks":[)" + Task(0, 5) + "," + Task(1, 0) + "," + Task(2, 5, "Spins", "") + "]}";
    struct Case {
        std::string json;
        std::string error;
    } cases[] = {
        {R"({"pages":[1]})", "INVALID_ID"},
        {R"({"questId":"q","pages":[]})", "INVALID_PAGESIZE"},
        {R"({"questId":"q","pages":[)" + Page(2) + "]}", "INVALID_PAGEINFO_TASKCOUNT"},
        {R"({"questId":"q","pages":[)" + Page(5) + "]}", "INVALID_PAGEINFO_TASKCOUNT"},
        {R"({"questId":"q","pages":[7]})", "INVALID_PAGEINFO_TASKCOUNT"},
        {R"({"questId":"q","pages":[)" + ok3 + "," + badTarget + "," + Page(2) + "]}", "INVALID_PAGEINFO_TASKINFO_TARGET"},
        {R"({"questId":"q","pages":[{"tasks":[1,2,3]}]})", "INVALID_PAGEINFO_TASKINFO_FEATURE"},
        {R"({"questId":"q","pages":[)" + Page(4) + "]}", ""},
        {R"({"questId":"q","pages":[{"tasks":[)" + Task(0, 5) + "," + Task(1, 5) + "," + Task(2, 5) + "]}]}", ""},
    };
    for (const Case& c : cases) {
        Tavo::VKQInfo quest = ParseQuest(c.json);
        // An empty word stands for a valid quest, so one column gives both the expected result and
        // the expected word. Three or four tasks a page pass; two or five do not.
        EXPECT_EQ(quest.Validate(), c.error.empty()) << c.json;
        EXPECT_EQ(quest.GetValidationError(), c.error) << c.json;
    }
}

TEST(QuestRecords, DeepLinksMapToCommandsAndFeatures)
{
    struct Case {
        const char* link;
        const char* command;
        int feature;
        const char* shortName;
    } cases[] = {
        {"KruspChampions", "opentournament", 0, "KC"}, {"WeeklyLeaderBoard", "openweeklylb", 1, "WL"},
        {"WebEvents", "openeventspage", 2, "Events"},   {"DailyChallenges", "dailychallenge", 3, "DC"},
        {"Spins", "openspinboard", 4, "Spins"},         {"Chest", "openstore=chest", 5, "Chest"},
        {"openstore=chest", "openstore=chest", 6, "Misc"}, {"spins", "spins", 6, "Misc"},
        {"", "", 6, "Misc"},
    };
    for (const Case& c : cases) {
        const Tavo::StructuredData data = Parse(Task(1, 5, c.link));
        Tavo::VKQTaskInfo task;
        task.Parse(data.GetRoot());
        // Matching is exact and respects case: "spins" passes through unchanged as Misc. The
        // feature comes from the link as sent, not from the command it maps to, so "Chest" gives 5
        // while a ready-made "openstore=chest" gives 6.
        EXPECT_EQ(task.deeplink, c.command) << c.link;
        EXPECT_EQ(task.feature, c.feature) << c.link;
        EXPECT_STREQ(Tavo::VKQFeatureShortName(task.feature), c.shortName) << c.link;
    }
}

TEST(QuestRecords, TaskReadsIdsTokensAndCategories)
{
    auto parse = [](const std::string& text) {
        const Tavo::StructuredData data = Parse(text);
        Tavo::VKQTaskInfo task;
        task.Parse(data.GetRoot(), [](const std::string& id) { return id == "ruby" ? std::string("RUBY") : ""; });
        return task;
    };
    const Tavo::VKQTaskInfo known =
        parse(R"({"taskId":4294967297,"target":3,"deeplink":"Spins","description":"Play [CR] then [CR]","category":{"type":"raregem","value":"ruby"}})");
    // 4294967297 is 2^32 + 1, and keeping the low 32 bits leaves 1.
    EXPECT_EQ(known.taskId, 1);
    // One token is replaced per description, so the second [CR] stays.
    EXPECT_EQ(known.description, "Play RUBY then [CR]");
    EXPECT_EQ(known.categoryType, "raregem");
    const Tavo::VKQTaskInfo unknown = parse(R"({"description":"Play [CR]!","category":{"type":"raregem","value":"x"}})");
    // A raregem category with an id the lookup does not know still uses up the token, replacing it
    // with nothing. Without a category the text is left alone, as the last parse shows.
    EXPECT_EQ(unknown.description, "Play !");
    EXPECT_EQ(unknown.taskId, -1);
    EXPECT_EQ(parse(R"({"description":"Play [CR]"})").description, "Play [CR]");

    Tavo::VKQInfo quest = ParseQuest(Quest("q", 0, 10, 1, 4));
    // The quest has one page of four tasks, so 3 is the last valid task index. Indices outside the
    // range, negative ones included, give an empty result.
    EXPECT_TRUE(quest.GetTaskInfo(0, 3));
    EXPECT_FALSE(quest.GetTaskInfo(0, 4));
    EXPECT_FALSE(quest.GetTaskInfo(-1, 0));
    EXPECT_FALSE(quest.GetTaskInfo(1, 0));
    EXPECT_EQ(quest.GetPages()[0]->GetTotalTarget(), 5u + 10u + 15u + 20u);
    EXPECT_EQ(quest.GetPages()[0]->GetReward()->GetProductType(), "chest");
    // The end time itself already counts as ended, which agrees with the catalogue treating the
    // end as outside the running period.
    EXPECT_TRUE(quest.HasEnded(10.0));
    EXPECT_FALSE(quest.HasEnded(9.5));
}

TEST(QuestRecords, CatalogueKeepsFirstValidQuestsAndPicksTheRunningOne)
{
    Tavo::VKQCatalogue catalogue;
    std::vector<std::string> crashes;
    auto crash = [&](const std::string& k, const std::string& v) { crashes.push_back(k + "=" + v); };
    EXPECT_FALSE(catalogue.Parse(nullptr));
    // Of five entries two are kept: the second q1 is a duplicate, "bad" has no pages and the last
    // has an empty id.
    const Tavo::StructuredData first =
        Parse("[" + Quest("q1", 100, 200, 1) + "," + Quest("q1", 300, 400, 1) + "," + Quest("q2", 150, 250, 1) +
              R"(,{"questId":"bad","pages":[]},{"questId":""}])");
    EXPECT_TRUE(catalogue.Parse(first.GetRoot(), {}, crash));
    EXPECT_EQ(catalogue.GetQuests().size(), 2u);
    // A start of 100, not 300, shows that the first q1 won over the later one.
    EXPECT_EQ(catalogue.GetQuest("q1")->startTime, 100);
    // Just the quest that failed validation is reported; the duplicate and the entry with an empty
    // id are dropped silently, and the parse as a whole still succeeds.
    EXPECT_EQ(crashes, std::vector<std::string>{"InvalidVKQInfo=INVALID_PAGESIZE"});
    // At 175 both q1 (100 to 200) and q2 (150 to 250) are running.
    EXPECT_EQ(catalogue.GetActiveQuest(175.0)->questId, "q2");  // both run: the greatest id
    EXPECT_EQ(catalogue.GetActiveQuest(100.0)->questId, "q1");  // start is inside
    EXPECT_FALSE(catalogue.GetActiveQuest(250.0));              // end is outside

    const Tavo::StructuredData second = Parse("[" + Quest("q3", 500, 600, 1) + "]");
    // Parsing into the same catalogue adds to it, so 2 + 1 = 3. Both callbacks may be left out.
    EXPECT_TRUE(catalogue.Parse(second.GetRoot()));
    EXPECT_EQ(catalogue.GetQuests().size(), 3u);  // earlier quests stay
}

}  // namespace
