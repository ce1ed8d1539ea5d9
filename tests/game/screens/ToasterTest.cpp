/*
 * Feeds toaster replies written as JSON to the toaster manager and checks what is queued, shown
 * and tracked. Small helpers build the reply text and parse it, and the fixture replaces the
 * feature services by lambdas that read its own fields, so a test changes a condition by assigning
 * a field. The plain tests add toasters and pop them by hand. The scene tests open the toaster
 * layer over a menu and advance frames, so that the ticking does the popping. A configuration has
 * to be read before toasters are added: until then each one is dropped, and a later one empties
 * the queues.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "engine/ui/Text.h"
#include "game/screens/common/FeatureServices.h"
#include "game/screens/common/ToasterManager.h"
#include "game/screens/common/ToasterViews.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace toaster_test {

using Tavo::ToasterManager;
using Tavo::ToasterPtr;

// The caller owns the tree. Where a test passes Json(...).get() straight into a call, the tree
// lives until that full expression ends; a test that needs nodes for longer keeps the result in a
// variable.
std::unique_ptr<Tavo::StructuredData> Json(const std::string& text)
{
    auto tree = std::make_unique<Tavo::StructuredData>();
    std::vector<char> bytes(text.begin(), text.end());
    // The terminator lies just past the end handed to the parser, which is counted from
    // text.size() and not from bytes.size().
    bytes.push_back('\0');
    Tavo::JsonReader reader;
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and this function
    // has to return a tree. Malformed text therefore fails the test, but the test runs on.
    EXPECT_TRUE(reader.Parse(bytes.data(), bytes.data() + text.size(), *tree, nullptr)) << text;
    return tree;
}

// Type priorities: missionCompleted before taskCompleted; groups: GE (priority 1, at most 2),
// VKQ (priority 0, at most 5), GEP shares GE's priority.
const char* const kConfig = R"({"toasterConfig":{
  "toasterTypes":[{"type":"taskCompleted","priority":2},{"type":"missionCompleted","priority":1},
                  {"type":"nonsense","priority":0}],
  "toasterGroups":[{"featureGroup":"GE","priority":1,"maxCount":2},{"featureGroup":"VKQ","priority":0,"maxCount":5},
                   {"featureGroup":"GEP","priority":1,"maxCount":9}]}})";

// Gives the entry a heading made from its id, since an entry without one is dropped. Toaster("a",
// "GE") gives id "a", heading "ha", group "GE" and type "taskCompleted". The values are pasted in
// unescaped, so a quote or backslash in them would break the JSON.
std::string Toaster(const std::string& id, const std::string& group, const std::string& type = "taskCompleted")
{
    return R"({"id":")" + id + R"(","heading":"h)" + id + R"(","featureGroup":")" + group + R"(","type":")" + type +
           "\"}";
}

// Joins values that are already JSON, so an element may also be the bare word null. The comma goes
// before each element but the first; an empty list gives {"toasters":[]}.
std::string Reply(const std::vector<std::string>& toasters)
{
    std::string text = R"({"toasters":[)";
    for (size_t i = 0; i < toasters.size(); ++i) text += (i ? "," : "") + toasters[i];
    return text + "]}";
}

// The service lambdas capture this fixture and the services are global, so they have to be cleared
// before the fixture is destroyed.
class ToasterTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        // Begins from empty services, so that no hook installed by an earlier test is still in
        // place.
        GetFeatureServices() = FeatureServices();
        // A key the fixture does not know answers false.
        GetFeatureServices().profileFlag = [this](const std::string& key) {
            if (key == "vkqUnlocked") return questsUnlocked;
            if (key == "enableToasters") return toastersOn;
            return false;
        };
        GetFeatureServices().isQuestsEnabled = [this] { return questsOn; };
        GetFeatureServices().gameState = [this] { return state; };
        GetFeatureServices().gameStateName = [] { return std::string("MAINMENU"); };
        GetFeatureServices().trackCustomEvent = [this](int type, const std::vector<std::pair<int, std::string>>& slots) {
            tracked.emplace_back(type, slots);
        };
        // The manager is a singleton. A fresh one for each test keeps the queues, blockers and
        // configuration of one test out of the next, and the pointer kept here is good until
        // TearDown resets it.
        ToasterManager::ResetInstance();
        manager = ToasterManager::GetInstance();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: first the manager, then the services whose lambdas read this
        // fixture, and the base last.
        ToasterManager::ResetInstance();
        GetFeatureServices() = FeatureServices();
        ScreenTest::TearDown();
    }
    // Collects the ids in the order in which the toasters would show and stops at the first null.
    // A toaster that has to wait, such as a quest toaster while quests are off, stays queued and
    // is missing from the list.
    std::vector<std::string> PopAll()
    {
        std::vector<std::string> ids;
        while (ToasterPtr t = manager->PopNextToaster()) ids.push_back(t->GetId());
        return ids;
    }

    ToasterManager* manager = nullptr;
    // All true at first, so that none of them holds a toaster back. The lambdas read them at each
    // call, so an assignment counts from the next question on.
    bool questsUnlocked = true, toastersOn = true, questsOn = true;
    // Toasters may show in state 6; in state 8 they may not.
    int state = 6;
    // One element per event: its type, then its slots as pairs of a number and a text.
    std::vector<std::pair<int, std::vector<std::pair<int, std::string>>>> tracked;
};

// Texts must match byte for byte. The spelling "threasholdProgressMet" is the one that is
// accepted, so correcting it here would turn the 3 into -1. The names given back are spelled in
// their own way and are no input for the parser: "TaskCompleted" gives -1.
TEST_F(ToasterTest, CodesParseWholeAndCaseSensitively)
{
    EXPECT_EQ(Tavo::ParseToasterType("threasholdProgressMet"), 3);
    EXPECT_EQ(Tavo::ParseToasterType("thresholdProgressMet"), -1);
    EXPECT_EQ(Tavo::ParseToasterType("TaskCompleted"), -1);
    EXPECT_EQ(Tavo::ToasterTypeName(3), "ThresholdProgressMet");
    EXPECT_EQ(Tavo::ParseToasterFeatureGroup("GEP"), 1);
    EXPECT_EQ(Tavo::ParseToasterFeatureGroup("GE "), -1);
    EXPECT_EQ(Tavo::ToasterFeatureGroupName(9), "Invalid");
}

// The result of AddToasters tells whether there was a reply to read, not whether anything was
// queued: this reply returns true although its only toaster is dropped, and a null tree returns
// false.
TEST_F(ToasterTest, BeforeAnyConfigurationEveryToasterIsDropped)
{
    EXPECT_TRUE(manager->AddToasters(Json(Reply({Toaster("a", "GE")})).get()));
    EXPECT_EQ(manager->QueuedCount(), 0u);
    EXPECT_FALSE(manager->AddToasters(nullptr));
    EXPECT_FALSE(manager->ReadToasterConfig(Json(R"({"other":1})").get()));
    EXPECT_FALSE(manager->ReadToasterConfig(Json(R"({"toasterConfig":null})").get()));
}

// A banner says what it has to say by its heading: a toaster without one (absent or empty) is
// dropped, the others of the same reply still queue.
TEST_F(ToasterTest, AToasterWithoutAHeadingIsDropped)
{
    ASSERT_TRUE(manager->ReadToasterConfig(Json(kConfig).get()));
    EXPECT_TRUE(manager->AddToasters(
        Json(Reply({R"({"id":"a","featureGroup":"GE","type":"taskCompleted"})",
                    R"({"id":"b","heading":"","featureGroup":"VKQ","type":"taskCompleted"})", Toaster("c", "GE")}))
            .get()));
    EXPECT_EQ(PopAll(), std::vector<std::string>{"c"});
}

// The unknown group "nope" and the null element are left out without harm to the others. Ids are
// compared as text: '9' is a greater byte than '1', so "9" comes before "10", where descending
// numbers would put 10 first.
TEST_F(ToasterTest, PopOrderFollowsGroupThenTypeThenDescendingIdBytes)
{
    ASSERT_TRUE(manager->ReadToasterConfig(Json(kConfig).get()));
    manager->AddToasters(Json(Reply({Toaster("10", "GEP"), Toaster("9", "GEP"), Toaster("q", "VKQ"),
                                     Toaster("m", "GEP", "missionCompleted"), Toaster("x", "nope"), "null"}))
                             .get());
    // VKQ (group priority 0) first; then in the shared priority-1 queue the mission (type
    // priority 1) before the tasks, whose ids go in descending byte order: "9" before "10".
    EXPECT_EQ(PopAll(), (std::vector<std::string>{"q", "m", "9", "10"}));
}

// The one given up is the last in show order among those held and the newcomer. In the first case
// "b" and "a" fill both places; with "c" the order is c, b, a, so "a" goes.
TEST_F(ToasterTest, AFullQueueGivesUpTheToasterThatWouldShowLast)
{
    // GE holds two; miscellaneous has maxCount 0 and still holds one. Ids rank in descending
    // byte order, so "c" shows first and "a" last.
    const struct {
        const char* group;
        std::vector<std::string> arriving;
        std::vector<std::string> shown;
    } cases[] = {
        {"GE", {"b", "a", "c"}, {"c", "b"}},  // "a" goes, not "b" that was about to show
        {"GE", {"c", "b", "a"}, {"c", "b"}},  // the newcomer ranks lowest: it is the one given up
        {"GE", {"a", "b"}, {"b", "a"}},       // not full: nothing goes
        {"miscellaneous", {"a", "b"}, {"b"}}, {"miscellaneous", {"b", "a"}, {"b"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.group) + " " + c.arriving.front() + c.arriving.back());
        // Reading a configuration empties the queues, so each case starts with nothing held. The
        // toasters of a case share one group and one type, which leaves the order to their ids.
        ASSERT_TRUE(manager->ReadToasterConfig(Json(R"({"toasterConfig":{"toasterGroups":[
            {"featureGroup":"GE","priority":1,"maxCount":2},{"featureGroup":"miscellaneous","priority":3,"maxCount":0}]}})")
                                                   .get()));
        std::vector<std::string> toasters;
        for (const std::string& id : c.arriving)
            toasters.push_back(Toaster(id, c.group));
        manager->AddToasters(Json(Reply(toasters)).get());
        EXPECT_EQ(PopAll(), c.shown);
    }
}

// Even the same text read a second time drops what was waiting, so toasters must be added after
// the configuration they are meant for.
TEST_F(ToasterTest, ANewConfigurationEmptiesTheQueues)
{
    ASSERT_TRUE(manager->ReadToasterConfig(Json(kConfig).get()));
    manager->AddToasters(Json(Reply({Toaster("a", "GE")})).get());
    ASSERT_TRUE(manager->ReadToasterConfig(Json(kConfig).get()));
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

TEST_F(ToasterTest, QuestToastersWaitForTheBoardUnlockedAndQuestsOn)
{
    ASSERT_TRUE(manager->ReadToasterConfig(Json(kConfig).get()));
    // Only this condition is taken away; questsUnlocked stays true throughout.
    questsOn = false;
    manager->AddToasters(Json(Reply({Toaster("q", "VKQ"), Toaster("g", "GE")})).get());
    // The quest toaster waits in its queue and the next queue's head comes in the same call; once
    // the quests are there, the quest toaster comes (the server gives each toaster once only).
    ToasterPtr next = manager->PopNextToaster();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetId(), "g");
    EXPECT_EQ(manager->QueuedCount(), 1u);
    // Null means that nothing may show now, not that the queues are empty: one toaster is still
    // counted.
    EXPECT_EQ(manager->PopNextToaster(), nullptr);
    questsOn = true;
    next = manager->PopNextToaster();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetId(), "q");
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

// Uses ToasterInfo directly, without the manager. A current value of 7 with a target of 5 is
// stored as 5 and 5. An unknown type is accepted as -1, whereas an unknown group makes Parse fail.
// As progress survives a second Parse, an info taken for another toaster needs Reset first.
TEST_F(ToasterTest, ProgressIsCappedAtItsTarget)
{
    Tavo::ToasterInfo info;
    auto element =
        Json(R"({"featureGroup":"GE","heading":"Counted","type":"what","taskProgress":{"curValue":7,"tarValue":5}})");
    ASSERT_TRUE(info.Parse(element->GetRoot(), {{0, 1, 2}}));
    EXPECT_EQ(info.GetTaskProgress(), (Tavo::ToasterInfo::Progress{5.0f, 5.0f}));
    EXPECT_EQ(info.GetType(), -1);
    EXPECT_EQ(info.GetLoadingBarProgress(), (Tavo::ToasterInfo::Progress{0.0f, 0.0f}));
    // A later entry without progress keeps the pairs; an unknown group is refused; Reset clears.
    auto next = Json(R"({"featureGroup":"GE","heading":"Hi","loadingBarProgress":null})");
    ASSERT_TRUE(info.Parse(next->GetRoot(), {{0, 1, 2}}));
    EXPECT_EQ(info.GetTaskProgress(), (Tavo::ToasterInfo::Progress{5.0f, 5.0f}));
    auto unknown = Json(R"({"featureGroup":"nope","type":"taskCompleted"})");
    EXPECT_FALSE(info.Parse(unknown->GetRoot(), {{0, 1, 2}}));
    // The group returns to -1, the code that an unknown group name also parses to.
    info.Reset();
    EXPECT_EQ(info.GetHeading(), "");
    EXPECT_EQ(info.GetGroup().group, -1);
    EXPECT_EQ(info.GetTaskProgress(), (Tavo::ToasterInfo::Progress{0.0f, 0.0f}));
}

// A lesson of the tutorial holds the toasters back while it runs; its end lets them show again.
TEST_F(ToasterTest, ALessonHoldsTheToastersUntilItEnds)
{
    bool lesson = true;
    GetFeatureServices().isTutorialFlowRunning = [&lesson] { return lesson; };
    StartManager(RegistryJson({ViewJson("Home", "Common/Scene_Blank.csb", "SplashState")}));
    ToasterManager::InstallScreenHooks();
    EXPECT_FALSE(manager->CanShowToasters());
    CocosSceneManager::GetInstance()->RefreshToasters();
    EXPECT_FALSE(manager->AreToastersActive());
    lesson = false;
    // The test itself asks for no refresh here. The message, heard once the screen hooks are
    // installed, makes the manager look at the conditions again.
    QZ::Messaging::GetDispatcher()->Send(ToasterManager::kMsgTutorialFlowEnded);
    EXPECT_TRUE(manager->AreToastersActive());
}

// 162 announces that toasters became active and 163 that they stopped, once per change: the second
// SetToastersActive(true) adds no 162, and blocking twice sends a single 163.
TEST_F(ToasterTest, ActiveNeedsStateSwitchAndNoBlockerAndIsAnnouncedOnChange)
{
    ScreenMessageLog log({162, 163});
    StartManager(RegistryJson({ViewJson("Home", "Common/Scene_Blank.csb", "SplashState")}));
    ToasterManager::InstallScreenHooks();
    EXPECT_TRUE(manager->CanShowToasters());
    manager->SetToastersActive(true);
    manager->SetToastersActive(true);
    EXPECT_EQ(log.Count(162), 1);
    manager->AddBlocker(0);
    manager->AddBlocker(0);
    EXPECT_FALSE(manager->AreToastersActive());
    // One removal undoes both additions. Two holders must therefore not share an id, or the first
    // to let go would release the toasters for the other as well.
    manager->RemoveBlocker(0);
    EXPECT_TRUE(manager->AreToastersActive()) << "the set holds an id once";
    EXPECT_EQ(log.Count(163), 1);
    state = 8;
    EXPECT_FALSE(manager->CanShowToasters());
    state = 10;
    toastersOn = false;
    // The toasters were last seen active, after the blocker went. On this message the manager
    // turns them off because the switch is off, without a call to SetToastersActive.
    QZ::Messaging::GetDispatcher()->Send(ToasterManager::kMsgSwitchChanged);
    EXPECT_FALSE(manager->IsEnabled());
    EXPECT_FALSE(manager->AreToastersActive());
}

// The toaster layer over a menu: intro, three ticks shown, outro, reported.
class ToasterSceneTest : public ToasterTest {
protected:
    // Opens the menu first, then installs the hooks, reads the configuration and refreshes the
    // toasters; the frames in between let the scenes open. The result can be null, so each test
    // asserts on it before use. No toaster is queued yet, so a test decides what the first tick
    // finds.
    Tavo::SceneToaster* Start()
    {
        StartManager(RegistryJson({ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
                                   ViewJson("SceneToaster", "Scene_Toaster/Scene_Toaster.csb", "CommonState",
                                            R"("zDepth":"Nearest","unloadOnClose":false)")}));
        CocosSceneManager::GetInstance()->GoToScene("Home", false);
        Frames(2);
        ToasterManager::InstallScreenHooks();
        EXPECT_TRUE(manager->ReadToasterConfig(Json(kConfig).get()));
        CocosSceneManager::GetInstance()->RefreshToasters();
        Frames(2);
        return Tavo::ToasterViewHandler::FindScene();
    }
};

// Ticks come about 60 frames apart: the toaster enters at about 60, stands from 70 and leaves from
// 240. Running on to 360 covers later ticks too, which must change nothing because the queue is
// empty.
TEST_F(ToasterSceneTest, AToasterCyclesIntroThreeTicksOutro)
{
    Tavo::SceneToaster* scene = Start();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(manager->GetViewHandler().IsTicking());
    manager->AddToasters(
        Json(Reply({R"({"id":"a","heading":"Quest done","featureGroup":"GE","type":"taskCompleted",
                     "taskProgress":{"curValue":3,"tarValue":5}})"}))
            .get());
    // Frame by frame: the states the scene passes through and when.
    std::vector<std::pair<int, int>> changes;  // frame, new state
    int last = scene->GetState();
    for (int frame = 1; frame <= 360; ++frame) {
        Frame();
        // The assignment inside the argument records the new state and updates last in one step. A
        // state that came and went within a single frame would not be noticed.
        if (scene->GetState() != last) changes.emplace_back(frame, last = scene->GetState());
        // By frame 70 the toaster has been brought in, and its outro is still far off, so the
        // children hold its content. It has task progress but no loading bar progress, hence the
        // icon without the bar.
        if (frame == 70) {
            auto* count = dynamic_cast<cocos2d::ui::Text*>(scene->getChildByName("Text_TaskCount"));
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->getString(), "3 / 5");
            EXPECT_TRUE(scene->getChildByName("Image_TaskIcon")->isVisible());
            EXPECT_FALSE(scene->getChildByName("Panel_ProgressBar")->isVisible());
            EXPECT_TRUE(scene->getChildByName("Text_Header_CenterAligned")->isVisible());
        }
    }
    // Tick 1 brings the toaster (intro, 10 frames), ticks 2 and 3 count, tick 4 starts the
    // outro (10 frames), after which the banner is empty again.
    ASSERT_EQ(changes.size(), 4u);
    // The states in order are 1 for the intro, 2 for standing, 3 for the outro and 0 for empty.
    // The lengths of the two animations are checked as differences, so a tick that comes a frame
    // early or late does not count against them.
    EXPECT_EQ(changes[0].second, 1);
    EXPECT_EQ(changes[1].second, 2);
    EXPECT_EQ(changes[2].second, 3);
    EXPECT_EQ(changes[3].second, 0);
    EXPECT_NEAR(changes[0].first, 60, 1);
    EXPECT_NEAR(changes[1].first - changes[0].first, 10, 1);
    EXPECT_NEAR(changes[2].first, 240, 1);
    EXPECT_NEAR(changes[3].first - changes[2].first, 10, 1);
    // The whole cycle gives one event. The slot at index 3 says whether the toaster was tapped:
    // "No" here, as it left by itself.
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].first, 4133);
    EXPECT_EQ(tracked[0].second[0].second, "VodUvudaruro - TaskCompleted");
    EXPECT_EQ(tracked[0].second[3].second, "No");
    EXPECT_EQ(tracked[0].second[5].first, 0);
}

// The progress is the reverse of the test before: a task target of 1 hides the task icon, while a
// loading bar at 2 of 4 shows its panel.
TEST_F(ToasterSceneTest, ACompletedToasterLeavesThroughItsOwnAnimations)
{
    Tavo::SceneToaster* scene = Start();
    ASSERT_NE(scene, nullptr);
    manager->AddToasters(
        Json(Reply({R"({"id":"a","heading":"Mission done","featureGroup":"GE","type":"missionCompleted",
        "taskProgress":{"curValue":1,"tarValue":1},"loadingBarProgress":{"curValue":2,"tarValue":4}})"}))
            .get());
    // The first tick comes at about frame 60, and one more frame allows for its tolerance.
    Frames(61);
    ASSERT_TRUE(scene->GetToasterView()->IsCompleted());
    EXPECT_FALSE(scene->getChildByName("Image_TaskIcon")->isVisible()) << "target 1: no task icon";
    EXPECT_TRUE(scene->getChildByName("Panel_ProgressBar")->isVisible());
    Frames(20);
    EXPECT_EQ(scene->GetState(), 2) << "the completed intro leads to state 2";
    // Starts the outro at once instead of waiting for the fourth tick. Only 101 frames have run by
    // the end, so the second tick, at about 120, plays no part.
    scene->SetState(3);
    Frames(20);
    EXPECT_EQ(scene->GetState(), 0) << "the completed outro leads to state 0";
}

// The server gives a toaster once: one a screen covers before its time is up goes back to its
// queue, untracked, to show whole when toasters may show again.
TEST_F(ToasterSceneTest, GoingInactiveTakesTheShownToasterBackToItsQueueUntracked)
{
    Tavo::SceneToaster* scene = Start();
    ASSERT_NE(scene, nullptr);
    manager->AddToasters(Json(Reply({Toaster("a", "GE")})).get());
    Frames(61);
    ASSERT_TRUE(scene->IsShowingToaster());
    // Taken while the toaster is still shown; the comparison at the end then proves that this very
    // object went back to the queue.
    const auto shown = scene->GetToasterView()->GetCurrentToaster();
    manager->SetToastersActive(false);
    EXPECT_FALSE(scene->IsShowingToaster());
    EXPECT_FALSE(manager->GetViewHandler().IsTicking());
    EXPECT_TRUE(tracked.empty()) << "not tracked as seen";
    ASSERT_EQ(manager->QueuedCount(), 1u);
    EXPECT_EQ(manager->PopNextToaster(), shown) << "the next to show";
}

// A tap dismisses the toaster whether or not its link is accepted. In the first round the link is
// refused: the outro starts and nothing runs. In the second it is accepted and runs once.
TEST_F(ToasterSceneTest, ATapOnALinkedToasterDismissesItAndRunsOnlyAnAcceptedLink)
{
    Tavo::SceneToaster* scene = Start();
    ASSERT_NE(scene, nullptr);
    std::vector<std::string> ran;
    bool accept = false;
    std::vector<std::string> asked;
    GetFeatureServices().canExecuteAction = [&accept, &asked](const std::string& link) {
        asked.push_back(link);
        return accept;
    };
    GetFeatureServices().executeAction = [&ran](const std::string& link) { ran.push_back(link); };
    manager->AddToasters(
        Json(
            Reply(
                {R"({"id":"a","heading":"To the store","featureGroup":"GE","type":"taskCompleted","deepLink":"store"})"}))
            .get());
    // 61 frames bring the toaster in and 15 more outlast its intro of about 10, so the tap falls
    // in state 2.
    Frames(61 + 15);
    ASSERT_EQ(scene->GetState(), 2);
    EXPECT_TRUE(scene->getChildByName("Image_Backer_Green")->isVisible());
    EXPECT_FALSE(scene->getChildByName("Image_Backer_Pink")->isVisible());
    scene->GetToasterView()->OnTap();
    EXPECT_EQ(scene->GetState(), 3);
    EXPECT_TRUE(ran.empty());
    // Outlasts the outro, after which the event has been tracked. It says "Yes" for the tap,
    // although the link did not run.
    Frames(15);
    ASSERT_EQ(tracked.size(), 1u);
    EXPECT_EQ(tracked[0].second[3].second, "Yes");
    accept = true;
    manager->AddToasters(
        Json(
            Reply(
                {R"({"id":"b","heading":"To the store","featureGroup":"GE","type":"taskCompleted","deepLink":"store"})"}))
            .get());
    // A tick is at most about 60 frames away and the intro takes about 10, so toaster "b" stands
    // when it is tapped, wherever the ticking was when it was added.
    Frames(61 + 15);
    scene->GetToasterView()->OnTap();
    EXPECT_EQ(ran, (std::vector<std::string>{"store"}));
    EXPECT_EQ(asked, (std::vector<std::string>{"store", "store"})) << "the registry is asked about the toaster's own link";
}

} // namespace toaster_test
