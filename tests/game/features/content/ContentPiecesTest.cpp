#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "game/data/PlayerRecord.h"
#include "game/features/content/DownloadDialogs.h"
#include "game/features/content/ScoreAdvertTargetingProvider.h"
#include "game/features/content/download/BackgroundTaskQueueLogic.h"
#include "tests/support/BelowFramesProbe.h"

namespace {

TEST(ContentPieces, DownloadDialogsCarryTheirTextsAndOneOkButton)
{
    struct Case {
        std::shared_ptr<Tavo::NotificationDialog> dialog;
        const char* title;
    };
    const Case cases[] = {
        {Tavo::MakeContentNotReadyDialog(7), "CONTENT DOWNLOAD FAILED"},
        {Tavo::MakeContentNotReadyDialog(3), "DOWNLOAD IN PROGRESS"},
        {Tavo::MakeContentNotReadyDialog(5), "DOWNLOAD INCOMPLETE"},
        {std::make_shared<Tavo::ContentDownloadSuccessDialog>(), "Success!"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.dialog->Title(), c.title);
        EXPECT_EQ(c.dialog->PositiveLabel(), "OK");
        EXPECT_TRUE(c.dialog->NegativeLabel().empty());
    }
    EXPECT_EQ(Tavo::ContentDownloadSuccessDialog().Message(), "Content updated successfully. You're ready to play!");
    EXPECT_EQ(Tavo::DownloadIncomplete_Offline_Dialog().Message(),
              "Please connect to internet and refresh inventory to resume download.");
}

TEST(ContentPieces, ScoreProviderAddsTheLastScoreOfTheCurrentPlayer)
{
    Tavo::ScoreAdvertTargetingProvider provider;
    Tavo::AdvertTargetingParams params;
    provider.SetCurrentUser([] { return static_cast<const Tavo::PlayerRecord*>(nullptr); });
    provider.GetAdvertTargetingParams(params);
    EXPECT_TRUE(params.empty());

    Tavo::PlayerRecord record;
    provider.SetCurrentUser([&record] { return &record; });
    for (const int64_t score : {int64_t{0}, int64_t{-12}, int64_t{4500}}) {
        record.SetLastScore(score, nullptr, true);
        provider.GetAdvertTargetingParams(params);
        EXPECT_EQ(params.size(), 1u);
        EXPECT_EQ(params["MostRecentGameScore"], std::to_string(score));
    }
}

TEST(ContentPieces, BackgroundTasksAreReportedOnUpdateInQueueOrder)
{
    // The threads the queue starts count themselves out once their whole body has run (the task's
    // work and its being marked finished), so the test knows what the next Update must find
    // whatever the machine's load: a count kept by the work alone runs ahead of the mark.
    std::atomic<int> bodiesDone{0};
    Tavo::BackgroundTaskQueueLogic queue([&bodiesDone](std::function<void()> body) {
        return std::thread([body = std::move(body), &bodiesDone] {
            body();
            ++bodiesDone;
        });
    });
    std::atomic<int> release{0};
    std::vector<std::string> heard;
    const auto waitFor = [](const std::atomic<int>& counter, int n) {
        while (counter.load() < n)
            std::this_thread::yield();
    };
    queue.Enqueue([&] { waitFor(release, 2); }, [&] { heard.push_back("A"); });
    queue.Enqueue([&] { waitFor(release, 2); }, [&] { heard.push_back("B"); });
    queue.Enqueue([] {},
                  [&] {
                      heard.push_back("C");
                      // An answer that queues more work loses and repeats nothing.
                      queue.Enqueue([] {}, [&] { heard.push_back("D"); });
                  });
    waitFor(bodiesDone, 1);
    queue.Update();
    EXPECT_EQ(heard, (std::vector<std::string>{"C"}));
    release = 2;
    waitFor(bodiesDone, 4);
    queue.Update();
    EXPECT_EQ(heard, (std::vector<std::string>{"C", "A", "B", "D"}));
    queue.Update();
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_EQ(queue.GetRunningCount(), 0u);
}

TEST(ContentPieces, DestroyingTheQueueWaitsForTheWorkStillRunning)
{
    // A plain flag: read after the queue is gone, it races with the work's thread unless that
    // thread was joined (ThreadSanitizer reports the race; without the join it is mostly unset).
    bool workEnded = false;
    std::atomic<bool> started{false}, go{false};
    {
        Tavo::BackgroundTaskQueueLogic queue;
        queue.Enqueue(
            [&] {
                started = true;
                while (!go.load())
                    std::this_thread::yield();
                workEnded = true;
            },
            [] {});
        while (!started.load())
            std::this_thread::yield();
        go = true;
    }
    EXPECT_TRUE(workEnded);
}

TEST(ContentPieces, ABackgroundTasksThreadRunsBelowTheFrames)
{
    Tavo::test::BelowFramesProbe probe;
    {
        Tavo::BackgroundTaskQueueLogic queue;
        queue.Enqueue([] {}, [] {});
    }
    EXPECT_EQ(probe.Nices(), std::vector<int>{Tavo::test::BelowFramesProbe::Expected()});
}

TEST(ContentPieces, ABackgroundTaskWithoutAThreadStillRunsAndIsReported)
{
    int starts = 0;
    Tavo::BackgroundTaskQueueLogic queue([&starts](std::function<void()>) -> std::thread {
        ++starts;
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    bool worked = false;
    int answers = 0;
    queue.Enqueue([&worked] { worked = true; }, [&answers] { ++answers; });
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(worked);
    // Answered on the main thread's next update, as a task with a thread of its own is.
    EXPECT_EQ(answers, 0);
    queue.Update();
    EXPECT_EQ(answers, 1);
    queue.Update();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(queue.GetRunningCount(), 0u);
}

} // namespace
