/*
 * Loads small HTML pages into a live engine page and checks what it draws, which navigations it
 * asks about and how its loads end. The page's callbacks append to lists in the fixture, and a
 * test acts, calls waitFor, then reads those lists or the pixels of the drawn frame. waitFor is
 * what turns the engine and runs the work the page posted, so a check made without it may see the
 * state from before the action. The last test needs no page: it posts from several threads
 * straight to the engine's own queue.
 */
#include "platform/linux/web/EngineWebPage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <thread>

#include <unistd.h>

namespace Tavo {

namespace {

// pixel() computes its offsets from kWidth, so the page has to be created at this size.
constexpr int kWidth = 320;
constexpr int kHeight = 480;

// The pages run in the engine's own process: the fixture turns the engine and the posted work
// until what it waits for has come (or a generous limit has passed, which fails the test).
class EngineWebPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // Posted work is only queued here; waitFor runs it later on the test's thread.
        page = EngineWebPage::create([this](std::function<void()> work) { queue.push_back(std::move(work)); },
                                     kWidth, kHeight, &error);
        ASSERT_TRUE(page) << error;
        EngineWebPage::Events events;
        // The question is recorded before it is answered, so refused navigations appear in asked
        // too.
        events.decideNavigation = [this](const std::string& url, const std::string& document, bool mainFrame) {
            asked.push_back({url, document, mainFrame});
            return allow(url);
        };
        events.finished = [this](const std::string& url) { finished.push_back(url); };
        events.failed = [this](const std::string& error) { failures.push_back(error); };
        page->setEvents(std::move(events));
    }

    // Each turn pumps, then runs the queue until it is empty, then tests the condition, so done()
    // sees the effects of work posted during that same pump.
    bool waitFor(const std::function<bool()>& done)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < limit) {
            EngineWebPage::pump();
            while (!queue.empty()) {
                // Taken off the queue before it runs: work that posts more work only lengthens the
                // queue, and the inner loop gets to that in the same turn.
                auto work = std::move(queue.front());
                queue.pop_front();
                work();
            }
            if (done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The drawn pixel at (x, y), RGB.
    std::array<int, 3> pixel(int x, int y) const
    {
        const auto& frame = page->frame();
        // Four bytes a pixel, row after row: (160, 120) starts at (120 * 320 + 160) * 4 = 154240.
        // The frame must not be empty.
        const std::size_t at = (static_cast<std::size_t>(y) * kWidth + x) * 4;
        return {frame[at], frame[at + 1], frame[at + 2]};
    }

    // Tests for an empty frame first, since pixel() would index into nothing before the first
    // paint. The colour has to match exactly.
    bool drawn(int x, int y, std::array<int, 3> rgb)
    {
        return waitFor([&] { return !page->frame().empty() && pixel(x, y) == rgb; });
    }

    void tap(int x, int y)
    {
        page->pointer(EngineWebPage::Press::kDown, x, y);
        page->pointer(EngineWebPage::Press::kUp, x, y);
    }

    std::string writePage(const std::string& name, const std::string& text)
    {
        const std::filesystem::path path = std::filesystem::current_path() / name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the URL is handed out.
        std::ofstream(path) << text;
        return "file://" + path.string();
    }

    struct Asked {
        std::string url, document;
        bool mainFrame;
    };
    // Declared before page and so destroyed after the fixture's reference to it, as the callback
    // given to create() pushes here.
    std::deque<std::function<void()>> queue;
    std::shared_ptr<EngineWebPage> page;
    // Refuses everything unless a test replaces it, which keeps the loaded page in place while its
    // links are tried.
    std::function<bool(const std::string&)> allow = [](const std::string&) { return false; };
    std::vector<Asked> asked;
    std::vector<std::string> finished;
    std::vector<std::string> failures;
};

// The engine's processes this test process started that still run.
int EngineChildren()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        long parent = 0;
        // A stat line begins like "812 (WPEWebProcess) S 640", where the fourth field is the
        // parent. Entries of /proc that are no process fail to read and are skipped. An ended
        // child counts until it is reaped.
        if (stat >> pid >> name >> state >> parent && parent == ::getpid() && name.find("WPE") != std::string::npos)
            ++count;
    }
    return count;
}

constexpr std::array<int, 3> kRed{255, 0, 0};
// The CSS keyword green is (0, 128, 0), not full green.
constexpr std::array<int, 3> kGreen{0, 128, 0};

} // namespace

// A page counts as painted only with what it shows once loaded: this one turns green as its load
// ends, and a still page paints no frame after its load.
TEST_F(EngineWebPageTest, APageIsPaintedWithWhatItShowsOnceLoaded)
{
    page->loadHTML("<html><body style='margin:0;background:red' "
                   "onload=\"document.body.style.background='green'\"></body></html>",
                   "file:///");
    ASSERT_TRUE(waitFor([&] { return page->isPainted(); }));
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kGreen);

    page->loadHTML("<html><body style='margin:0;background:red'></body></html>", "file:///");
    // Both loads report to finished, so its second entry ties the wait to the second page;
    // isPainted alone would not say which load it speaks of.
    ASSERT_TRUE(waitFor([&] { return finished.size() == 2 && page->isPainted(); }));
    EXPECT_EQ(pixel(kWidth / 2, kHeight / 2), kRed);
}

TEST_F(EngineWebPageTest, ThePageIsDrawnAndItsLinksGoThroughTheViewsPolicy)
{
    const std::string next = writePage("engine-next.html", "<html><body style='margin:0;background:green'></body></html>");
    // Top half: a link the game handles; bottom half: a page the policy lets through.
    const std::string html = "<html><body style='margin:0;background:red'>"
                             "<a href='action://openStore?item=gems' style='position:absolute;left:0;top:0;"
                             "width:100%;height:50%'></a><a href='" + next + "' style='position:absolute;left:0;"
                             "top:50%;width:100%;height:50%'></a></body></html>";
    allow = [next](const std::string& url) { return url == next; };
    page->loadHTML(html, "file:///");
    ASSERT_TRUE(drawn(kWidth / 2, kHeight / 4, kRed));
    ASSERT_TRUE(waitFor([&] { return !finished.empty(); }));
    EXPECT_EQ(finished.front(), "file:///");
    EXPECT_TRUE(asked.empty()) << "the host's own load is not asked about";

    // The policy refuses this link, so the page stays and the next tap, at y = 360, can still hit
    // the lower one.
    tap(kWidth / 2, kHeight / 4);
    ASSERT_TRUE(waitFor([&] { return !asked.empty(); }));
    EXPECT_EQ(asked[0].url, "action://openStore?item=gems");
    EXPECT_EQ(asked[0].document, "file:///");
    EXPECT_TRUE(asked[0].mainFrame);

    tap(kWidth / 2, kHeight * 3 / 4);
    // Looks at the same point that was red before, so green there means a new page.
    ASSERT_TRUE(drawn(kWidth / 2, kHeight / 4, kGreen)) << "the allowed page is drawn";
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[1].url, next);
    // The engine may paint the page before it says the load has finished.
    EXPECT_TRUE(waitFor([&] { return finished.back() == next; })) << finished.back();
    EXPECT_TRUE(failures.empty());
}

TEST_F(EngineWebPageTest, ScriptsNewWindowsAndTypedKeysAskThePolicyToo)
{
    page->loadHTML("<html><body style='margin:0;background:red'>"
                   "<a target='_blank' href='https://elsewhere.test/' style='display:block;height:100px'></a>"
                   "<input id='f' style='display:block;height:100px' onfocus=\"location='consent://page?focused'\" "
                   "onkeyup=\"if(event.key=='Enter')location='consent://page?typed='+this.value\"></body></html>",
                   "file:///");
    // The link fills rows 0 to 99 and the field starts at row 100, so row 470 shows bare
    // background; the taps below use rows 50 and 150.
    ASSERT_TRUE(drawn(kWidth / 2, kHeight - 10, kRed));
    page->evaluateScript("location.href = 'consent://page?action=load_complete'");
    ASSERT_TRUE(waitFor([&] { return asked.size() == 1; }));
    EXPECT_EQ(asked[0].url, "consent://page?action=load_complete");

    tap(kWidth / 2, 50);
    ASSERT_TRUE(waitFor([&] { return asked.size() == 2; }));
    EXPECT_EQ(asked[1].url, "https://elsewhere.test/");
    EXPECT_FALSE(asked[1].mainFrame) << "a new window's link";

    tap(kWidth / 2, 150);
    ASSERT_TRUE(waitFor([&] { return asked.size() == 3; }));
    EXPECT_EQ(asked[2].url, "consent://page?focused") << "the tap put the keyboard in the field";
    for (const char c : std::string("ok7"))
        page->key(static_cast<std::uint32_t>(c));
    // Has to reach the page as Enter: onkeyup navigates for that key alone, so the three letters
    // ask nothing and their text arrives in one question.
    page->key(0xff0d);
    ASSERT_TRUE(waitFor([&] { return asked.size() == 4; }));
    EXPECT_EQ(asked[3].url, "consent://page?typed=ok7");
    EXPECT_TRUE(failures.empty());
}

TEST_F(EngineWebPageTest, APageThatCannotBeOpenedFails)
{
    page->loadURL("file:///nonexistent/engine-page.html");
    ASSERT_TRUE(waitFor([&] { return !failures.empty(); }));
    EXPECT_TRUE(finished.empty());
}

TEST_F(EngineWebPageTest, ThePageInFrontIsTheShownOne)
{
    // SetUp has already created a page, but creating one does not put it in front.
    EXPECT_EQ(EngineWebPage::front(), nullptr);
    page->present();
    EXPECT_EQ(EngineWebPage::front(), page);
    bool gone = false;
    page->dismiss([&] { gone = true; });
    // The page leaves the front at once, before the callback has been waited for.
    EXPECT_EQ(EngineWebPage::front(), nullptr);
    ASSERT_TRUE(waitFor([&] { return gone; }));
}

TEST_F(EngineWebPageTest, TheEnginesProcessesEndWithThePage)
{
    page->loadHTML("<html><body style='margin:0;background:red'></body></html>", "file:///");
    // Waiting for a drawn pixel makes sure the engine's processes have started before they are
    // counted.
    ASSERT_TRUE(drawn(kWidth / 2, kHeight / 2, kRed));
    EXPECT_GT(EngineChildren(), 0);
    // From here on only waitFor may be used; drawn, pixel and tap go through page.
    page.reset();
    EXPECT_TRUE(waitFor([] { return EngineChildren() == 0; })) << "no process of the engine is left behind";
}

// The services' views post to the engine from their own threads: each thread's work runs on the
// thread that pumps, in a pump (never inside the post), in the order that thread posted it.
TEST(EnginePostTest, WorkPostedFromOtherThreadsRunsOnThePumpingThreadInItsOrder)
{
    constexpr int kThreads = 4;
    constexpr int kPosts = 200;
    const std::thread::id pumping = std::this_thread::get_id();
    // Written only by the posted work: the pumping thread owns them.
    std::vector<std::vector<int>> ran(kThreads);
    int elsewhere = 0;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < kPosts; ++i) {
                // A payload made on the posting thread, read on the pumping one.
                auto payload = std::make_shared<std::vector<int>>(3, i);
                // t, pumping and payload are copied, since the work may run after the loop turn
                // that made them has ended. For i = 7 the payload is {7, 7, 7} and 7 is recorded.
                EngineWebPage::postToEngine([&, t, pumping, payload] {
                    if (std::this_thread::get_id() != pumping)
                        ++elsewhere;
                    ran[t].push_back(payload->back());
                });
            }
        });
    // The pumping thread turns while the others post.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::size_t count = 0;
    while (count < static_cast<std::size_t>(kThreads * kPosts) && std::chrono::steady_clock::now() < limit) {
        EngineWebPage::pump();
        // Counted afresh after each pump until all 800 have run. No lock is needed while the work
        // runs on this same thread.
        count = 0;
        for (const auto& each : ran)
            count += each.size();
    }
    // A std::thread destroyed while still joinable ends the process, so the posters are joined
    // even when the time limit stopped the loop.
    for (auto& poster : posters)
        poster.join();
    std::vector<int> order(kPosts);
    std::iota(order.begin(), order.end(), 0);
    // Each list must be exactly 0 to 199, which also catches work that was lost or ran twice.
    EXPECT_EQ(ran, std::vector<std::vector<int>>(kThreads, order));
    EXPECT_EQ(elsewhere, 0);
}

} // namespace Tavo
