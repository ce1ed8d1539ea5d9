// The program's listener on the SDKs' event bus, on a bus of its own: an event nobody takes and a
// refused call each come back as a line, the error also for the support log, and its
// subscription ends with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/program/analytics/ProgramBusMonitor.h"
#include "sdk/vokcentralservices/eventbus/EventBus.h"

namespace {

using Tavo::ProgramBusMonitor;

struct Lines {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> lines;
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(line);
        changed.notify_all();
    }
    // Waits until `count` lines came (a generous bound against a hang, not a measure of speed).
    std::vector<std::string> AtLeast(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(30), [&] { return lines.size() >= count; });
        return lines;
    }
};

class ProgramBusMonitorTest : public ::testing::Test {
protected:
    void SetUp() override { mBus = vokcentralservices::createEventBus(7105, "EventBus-monitor-test"); }
    void TearDown() override { vokcentralservices::destroyEventBus(mBus); }
    vokeventbus_EventBus mBus = nullptr;
};

TEST_F(ProgramBusMonitorTest, AnEventNobodyTakesAndARefusedCallAreWrittenAndTheErrorKeptForTheSupportLog)
{
    auto lines = std::make_shared<Lines>();
    auto monitor = std::make_unique<ProgramBusMonitor>(mBus, [lines](const std::string& line) { lines->Add(line); });

    const MinEvent lost{"#csdk.vokMarketing", "setUserConsentAttributes", nullptr, R"({"teen":false})"};
    vokeventbus_publish(mBus, TOKEN_GLOBAL, kMinEventSize, &lost);
    const MinEvent refused{"#csdk.vokAds", "", nullptr, nullptr};
    vokeventbus_publish(mBus, TOKEN_GLOBAL, kMinEventSize, &refused);

    // The refusal is published by the calling thread, the dead letter by the bus when it
    // delivers: either may come first.
    std::vector<std::string> got = lines->AtLeast(2);
    std::sort(got.begin(), got.end());
    const std::string error = "event bus error badArgs: evt->action can't be empty (vokeventbus_publish)";
    EXPECT_EQ(got,
              (std::vector<std::string>{error, "event bus: nobody takes #csdk.vokMarketing setUserConsentAttributes"}));
    EXPECT_EQ(monitor->TakeErrors(), std::vector<std::string>{error}) << "the error is kept for the support log";
    EXPECT_TRUE(monitor->TakeErrors().empty()) << "and handed over once";

    // Gone, it hears nothing more: the bus drops what nobody takes.
    monitor.reset();
    const MinEvent marker{"#after", "marker", nullptr, nullptr};
    auto after = std::make_shared<Lines>();
    // A later listener of the same id sees only what came after its own subscription.
    ProgramBusMonitor next(mBus, [after](const std::string& line) { after->Add(line); });
    vokeventbus_publish(mBus, TOKEN_GLOBAL, kMinEventSize, &marker);
    EXPECT_EQ(after->AtLeast(1), std::vector<std::string>{"event bus: nobody takes #after marker"});
    // The marker came after everything published before it, so the first listener is done.
    std::lock_guard<std::mutex> lock(lines->mutex);
    EXPECT_EQ(lines->lines.size(), 2u) << "the first listener heard nothing after it went";
}

// What each kind of event becomes: a module's own report of an unreadable event names the module.
TEST(ProgramBusMonitorLineTest, EachKindOfErrorAndDeadLetterHasItsLine)
{
    struct Case {
        const char* channel;
        const char* action;
        const char* sender;
        const char* data;
        const char* line;
    };
    const Case cases[] = {
        {"#eb.dead", "handle", "@csdk.vokAds", R"({"event":{"channel":"#csdk.vokIAP","action":"revenueID"}})",
         "event bus: nobody takes #csdk.vokIAP revenueID from @csdk.vokAds"},
        {"#eb.dead", "publish", "", R"({"event":{"channel":"#csdk.vokAds","action":"show"}})",
         "event bus: an unknown publisher's #csdk.vokAds show was dropped"},
        {"#eb.dead", "subscribe", "", R"({"id":"@x","channels":null})",
         "event bus: an unknown caller's subscription @x was dropped"},
        {"#eb.error", "error", "@eb.logic",
         R"({"t":"badEvent","m":"parse error","event":{"channel":"#csdk.vokAds.evt","action":"configRequested"}})",
         "event bus error badEvent: parse error about #csdk.vokAds.evt configRequested from @eb.logic"},
        {"#eb.error", "error", "@eb", "", "event bus error"},
        {"#csdk.vokAds", "show", "", "{}", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramBusMonitor::LineFor(c.channel, c.action, c.sender, c.data), c.line)
            << c.channel << " " << c.action;
}

}  // namespace
