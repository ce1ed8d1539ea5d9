/*
 * Builds quest replies as JSON text and feeds them to a real controller whose surroundings are
 * plain members of the harness. The text grows from the inside out: tasks go into pages, pages
 * into a quest, and the quest with a progress object into a reply, which is parsed into the
 * structured data the controller takes. The controller's services are lambdas that read the
 * harness's switches and fill its records, so a test sets a member, drives the controller and
 * compares the records. Init must run first.
 */
#pragma once

// A quest reply made to measure (quests with pages of tasks and chest rewards, the player's
// progress) and a controller whose services record what it posts, shows and tracks, with the
// progress file in a fresh folder.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/DataFileStore.h"
#include "game/features/quests/board/VKQController.h"

namespace QuestTest {

// One task: {"taskId":id,"target":target,"deeplink":link,"description":text}.
inline std::string Task(int id, int target, const std::string& link = "Spins", const std::string& text = "Do it")
{
    // Link and text are spliced in unescaped, so neither may hold a quote or a backslash. The
    // category type is fixed, so a task with the default link is tracked as "Spins|play".
    return R"({"taskId":)" + std::to_string(id) + R"(,"target":)" + std::to_string(target) + R"(,"deeplink":")" +
           link + R"(","description":")" + text + R"(","iconurl":"i.png","category":{"type":"play","value":""}})";
}

// A page of `tasks` tasks (targets 5, 10, 15, 20) with a chest of 100 coins.
inline std::string Page(int tasks)
{
    std::string list;
    for (int i = 0; i < tasks; ++i)
        list += (i ? "," : "") + Task(i, 5 * (i + 1));
    return R"({"reward":{"sku":"chest.quest","tier":"2","rewards":{"guaranteed":[{"type":"coins","amount":100}]}},"tasks":[)" + list + "]}";
}

// Task ids start at 0 again on each page, so a task is known by page and id together: with the
// default count each page has ids 0 to 2 and targets 5, 10 and 15.
inline std::string Quest(const std::string& id, int64_t start, int64_t end, int pages, int tasksPerPage = 3)
{
    std::string list;
    for (int i = 0; i < pages; ++i)
        list += (i ? "," : "") + Page(tasksPerPage);
    return R"({"questId":")" + id + R"(","description":"Quest )" + id + R"(","startTime":)" + std::to_string(start) +
           R"(,"endTime":)" + std::to_string(end) + R"(,"pages":[)" + list + "]}";
}

// {"id":quest,"pages":[{"id":p,"claimed":c,"tasks":[{"id":t,"progress":v}...]}...]}; each page
// lists its claimed flag and task progress values.
struct PageState {
    bool claimed = false;
    std::vector<int> progress;
};
// Ids are positions in the lists, so a page in the middle can't be left out, only given no tasks:
// {{true, {5}}, {false, {}}} gives page 0 claimed with task 0 at 5, then an empty page 1.
inline std::string Progress(const std::string& questId, const std::vector<PageState>& pages)
{
    std::string list;
    for (size_t p = 0; p < pages.size(); ++p) {
        std::string tasks;
        for (size_t t = 0; t < pages[p].progress.size(); ++t)
            tasks += (t ? "," : "") + std::string(R"({"id":)") + std::to_string(t) + R"(,"progress":)" +
                     std::to_string(pages[p].progress[t]) + "}";
        list += (p ? "," : "") + std::string(R"({"id":)") + std::to_string(p) + R"(,"claimed":)" +
                (pages[p].claimed ? "true" : "false") + R"(,"tasks":[)" + tasks + "]}";
    }
    return R"({"id":")" + questId + R"(","pages":[)" + list + "]}";
}

// The quests argument is a comma-separated run of quest objects without brackets, while progress
// must be a whole JSON value: an empty string there would leave "questProgress" with nothing after
// its colon.
inline std::string Reply(const std::string& userId, const std::string& quests, const std::string& progress)
{
    return R"({"result":"success","user_id":")" + userId + R"(","quests":[)" + quests + R"(],"questProgress":)" +
           progress + "}";
}

inline Tavo::StructuredData Parse(std::string text)
{
    Tavo::StructuredData data;
    // EXPECT and not ASSERT, because a failed ASSERT can return only from a void function. After a
    // failed parse the caller goes on with whatever data holds.
    EXPECT_TRUE(Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), data, nullptr)) << text;
    return data;
}

// The controller with every service recorded; the clock stands at `now`.
class QuestHarness {
public:
    static constexpr int64_t kNow = 1'700'000'000;

    void Init()
    {
        static std::atomic<int> counter{0};
        // The process id separates test programs running at the same time and the counter
        // separates harnesses within one, so they don't share a progress file.
        root = ::testing::TempDir() + "/quest-test-" + std::to_string(::getpid()) + "-" +
               std::to_string(counter++) + "/";
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        driver = std::make_unique<Tavo::DiskFileDriver>(Tavo::AppFolderLayout::UnderRoot(root));
        ASSERT_TRUE(driver->Init());
        // FilePath asks the driver for its folder, so the driver must be there first;
        // MakeController in turn takes a raw pointer to this store.
        file = std::make_unique<Tavo::DataFileStore>(driver.get(), FilePath());
        file->SetFormat(Tavo::DataFileFormat::CompactJson);
        MakeController();
    }
    void Cleanup()
    {
        controller.reset();
        std::filesystem::remove_all(root);
    }

    std::string FilePath() const { return driver->GetDocumentsPath() + Tavo::VKQProgress::kFileName; }
    std::string FileText() const
    {
        // A file that was never written reads as an empty string, since a stream that failed to
        // open yields no characters.
        std::ifstream in(FilePath(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The lambdas capture this harness, so it must stay in place while the controller lives. They
    // read the members when called, so a switch flipped in mid-test counts from the next call.
    // Calling this again makes a fresh controller on the same file store and keeps the earlier
    // records.
    void MakeController()
    {
        Tavo::VKQServices s;
        s.clock = [this] { return now; };
        s.post = [this](int id, int64_t payload) { posts.emplace_back(id, payload); };
        s.questsEnabled = [this] { return enabled; };
        s.networkAvailable = [this] { return online; };
        s.clientConfigReceived = [this] { return configReceived; };
        s.questResourcesPresent = [] { return true; };
        s.questSceneVisible = [this] { return sceneVisible; };
        s.trackerUserId = [] { return std::string("_DEFAULTUSER_"); };
        s.platformId = [] { return std::string("platform-1"); };
        s.sendQuestRequest = [this](const Tavo::VKQFetchRequest& request) {
            requests.push_back(request);
            return true;
        };
        s.showPopup = [this](const std::string& title, const std::string& text) { popups.push_back(title + "|" + text); };
        s.showQuestScene = [this] { ++scenesShown; };
        s.userReportPending = [this] { return reportPending; };
        s.flushUserReport = [this] { ++reportsFlushed; };
        s.showLoader = [this](const std::string& text) { loader = text; };
        s.hideLoader = [this] { loader.clear(); };
        s.storeLastSeen = [this](int64_t t) { lastSeen = t; };
        s.lastSeen = [this] { return lastSeen; };
        s.questUnlocked = [this] { return unlocked; };
        s.crashValue = [this](const std::string& k, const std::string& v) { crashes.push_back(k + "=" + v); };
        s.tracking.send = [this](int id, const Tavo::VKQEventSlots& slots) { events.emplace_back(id, slots); };
        s.tracking.serverTime = [this] { return now; };
        s.progressFile = file.get();
        controller = std::make_unique<Tavo::VKQController>(std::move(s));
    }

    int Count(int messageId) const
    {
        int n = 0;
        for (const auto& post : posts)
            n += post.first == messageId ? 1 : 0;
        return n;
    }

    // A reply for player "p1" with quest "q1" (three pages) running now.
    bool Fetch(const std::string& progress, const std::string& user = "p1")
    {
        // The quest runs from 1,699,999,900 to 1,700,001,000, tied to kNow and not to the movable
        // clock, so adding 2000 to now puts it past its end.
        const std::string quests = Quest("q1", kNow - 100, kNow + 1000, 3);
        const Tavo::StructuredData reply = Parse(Reply(user, quests, progress));
        return controller->OnVKQDataFetched(&reply);
    }

    double now = static_cast<double>(kNow);
    bool enabled = true;
    bool online = true;
    bool configReceived = true;
    bool sceneVisible = false;
    bool reportPending = false;
    bool unlocked = true;
    int scenesShown = 0;
    int reportsFlushed = 0;
    int64_t lastSeen = 0;
    std::string loader;
    std::vector<std::pair<int, int64_t>> posts;
    std::vector<Tavo::VKQFetchRequest> requests;
    std::vector<std::string> popups;
    std::vector<std::string> crashes;
    std::vector<std::pair<int, Tavo::VKQEventSlots>> events;
    std::string root;
    std::unique_ptr<Tavo::DiskFileDriver> driver;
    std::unique_ptr<Tavo::DataFileStore> file;
    // Declared after the driver and the store, so that it is destroyed before them.
    std::unique_ptr<Tavo::VKQController> controller;
};

class QuestWorld : public ::testing::Test, public QuestHarness {
protected:
    void SetUp() override { Init(); }
    void TearDown() override { Cleanup(); }
};

}  // namespace QuestTest
