/*
 * Checks that a worker runs its jobs in the order queued, finishes what is queued when it stops,
 * and may be deleted by one of its own jobs. Atomic flags hold jobs back until the queue is in the
 * state a case needs, so the outcome doesn't hang on timing.
 */
#include "sdk/vokcentralservices/core/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace vokcentralservices::test {

TEST(WorkerThread, RunsJobsInOrderAndDrainsTheQueueWhenStopped)
{
    std::vector<int> order;
    std::mutex mutex;
    std::atomic<bool> nestedQueued{false};
    std::atomic<bool> allQueued{false};
    {
        WorkerThread worker("VCS");
        worker.start();
        for (int i = 0; i < 50; ++i) {
            worker.run([&, i] {
                std::lock_guard lock(mutex);
                order.push_back(i);
                if (i == 0) {
                    // The nested job joins the queue behind all fifty only once they are queued.
                    while (!allQueued)
                        std::this_thread::yield();
                    // The outer job still holds the mutex, so run must queue this job; calling it
                    // in place would lock the same mutex twice.
                    worker.run([&] {
                        std::lock_guard inner(mutex);
                        order.push_back(100);
                    });
                    nestedQueued = true;
                }
            });
        }
        allQueued = true;
        // After a stop run refuses jobs, so stopping earlier could lose the nested one and leave
        // 50 entries instead of 51.
        while (!nestedQueued)
            std::this_thread::yield();
        worker.stopOnce();
        EXPECT_FALSE(worker.run([&] { order.push_back(-1); }));
        // An owner stopping the worker before the worker's own end: a second stop does nothing.
        worker.stopOnce();
        EXPECT_FALSE(worker.run([&] { order.push_back(-1); }));
    }
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(order.back(), 100);
}

TEST(WorkerThread, AWorkerDestroyedFromItsOwnJobFinishesItsQueue)
{
    std::atomic<int> ran{0};
    std::atomic<bool> done{false};
    auto* worker = new WorkerThread("self");
    worker->start();
    std::atomic<bool> queued{false};
    worker->run([&] {
        while (!queued)
            std::this_thread::yield();
        ++ran;
    });
    // The job after this one was queued before the deletion and must still run, which makes ran 2.
    worker->run([worker] { delete worker; });
    worker->run([&] {
        ++ran;
        done = true;
    });
    queued = true;
    while (!done)
        std::this_thread::yield();
    EXPECT_EQ(ran, 2);
    WorkerThread neverStarted("idle");
}

} // namespace vokcentralservices::test
