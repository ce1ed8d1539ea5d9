// The background workers run below the frames' threads: a thread that asks is lowered by the
// background steps (the kernel's own figure for that thread), and the saver and the network
// service's worker ask as they start.

#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/BelowFramesProbe.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "game/net/AsyncTaskManager.h"
#include "platform/linux/shell/ThreadPriority.h"

namespace {

// The nice value the kernel shows for a thread of this process (the stat line's 19th field).
int KernelNiceOf(pid_t tid)
{
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(in, line);
    // The name in parentheses may hold spaces; the fields after it are plain.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 19 && rest >> field; ++i) {
    }
    int nice = 1000;
    rest >> nice;
    return nice;
}

TEST(ThreadPriorityTest, AThreadThatAsksIsLoweredOnceAndTheOneThatStartedItIsNot)
{
    const pid_t self = ::gettid();
    const int before = KernelNiceOf(self);
    const int expected = Tavo::test::BelowFramesProbe::Expected();
    int first = 1000, second = 1000;
    std::thread worker([&] {
        ASSERT_TRUE(Tavo::LowerCurrentThreadBelowFrames());
        first = KernelNiceOf(::gettid());
        ASSERT_TRUE(Tavo::LowerCurrentThreadBelowFrames());
        second = KernelNiceOf(::gettid());
    });
    worker.join();
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected);
    EXPECT_EQ(KernelNiceOf(self), before);
}

TEST(ThreadPriorityTest, TheSaverAndTheNetworkWorkerRunBelowTheFrames)
{
    const struct {
        const char* worker;
        std::function<std::shared_ptr<void>()> start;
    } cases[] = {
        {"the saver", [] { return std::make_shared<Tavo::BackgroundFileWriter>(); }},
        {"the network service's worker", [] { return std::make_shared<Tavo::AsyncTaskManager>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.worker);
        Tavo::test::BelowFramesProbe probe;
        // Ended at once: its thread asks as it starts, before anything else it does.
        c.start().reset();
        EXPECT_EQ(probe.Nices(), std::vector<int>{Tavo::test::BelowFramesProbe::Expected()});
    }
}

}  // namespace
