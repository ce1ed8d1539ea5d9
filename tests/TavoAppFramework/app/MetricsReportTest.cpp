/*
 * Checks what happens when a metrics report is finished: its JSON-like document is closed with a
 * time stamp as the last root member, the external tracker may be told, and the report moves into
 * the upload queue. Finish takes ownership of the report, so it ends up either in the queue or
 * destroyed. The kind of report decides which tracker call is made and whether it is queued at
 * all. The helpers build a half-written document and examine the finished one.
 */
#include "TavoAppFramework/app/MetricsReport.h"
#include "TavoAppFramework/core/ExternalTrackingInterface.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

using ::testing::StrictMock;
using Tavo::Report;
using Tavo::ReportQueue;
using Tavo::StructuredData;

// Used through StrictMock, so a call that no test announced is a failure. That is what gives
// weight to the kinds that must stay silent.
class MockTracker : public Tavo::ExternalTrackingInterface {
public:
    MOCK_METHOD(void, TrackInstall, (bool), (override));
    MOCK_METHOD(void, TrackVisit, (bool), (override));
    MOCK_METHOD(void, TrackFacebookConnect, (), (override));
    MOCK_METHOD(void, TrackTutorialComplete, (), (override));
    MOCK_METHOD(void, TrackPurchase, (const std::string&, double), (override));
    MOCK_METHOD(void, SetUserId, (const std::string&), (override));
    MOCK_METHOD(void, SetFacebookAppId, (const std::string&), (override));
};

int64_t Now()
{
    using namespace std::chrono;
    // Whole seconds since the epoch, the same unit as the stamp, so the two can be compared
    // directly.
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Opens the document the way the metrics manager does.
template <class R>
std::unique_ptr<R> Opened()
{
    auto report = std::make_unique<R>();
    StructuredData& doc = report->GetDocument();
    // The root object is left open on purpose: closing it is part of what Finish has to do.
    doc.BeginObject();
    doc.AddString("MetricsType", "Test");
    doc.AddString("MetricsVersion", "1.0");
    doc.AddDouble("SamplingProb", 1.0);
    return report;
}

std::vector<std::string> RootMemberNames(const StructuredData& doc)
{
    std::vector<std::string> names;
    const StructuredData::Node* root = doc.GetRoot();
    // A document that was never written to has no root and gives an empty list.
    if (!root)
        return names;
    for (auto* c = root->ChildrenBegin(); c != root->ChildrenEnd(); c = c->Next())
        names.push_back(c->GetName() ? c->GetName() : "");
    return names;
}

// The document of a queued report: finished, stamped once, stamp last and current.
void ExpectStamped(const Report& report, int64_t before, int64_t after)
{
    const StructuredData& doc = report.GetDocument();
    EXPECT_TRUE(doc.IsFinished());
    const auto names = RootMemberNames(doc);
    // Stops this helper before back() is called on an empty list, which would be undefined.
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "UnixTime");
    EXPECT_EQ(std::count(names.begin(), names.end(), "UnixTime"), 1);
    // The fallback of -1 lies below any current time, so a missing or unreadable stamp fails the
    // lower bound.
    const int64_t stamp = doc.GetInt64("$.UnixTime", -1);
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
}

TEST(MetricsReportTest, NewReportsStartEmptyWithDefaults)
{
    Tavo::PurchaseReport purchase;
    EXPECT_EQ(purchase.GetDeviceId(), "_DEFAULTUSER_");
    EXPECT_EQ(purchase.GetSocialUserId(), "");
    EXPECT_EQ(purchase.GetHoldUntil(), 0);
    EXPECT_TRUE(purchase.GetDocument().IsEmpty());
    EXPECT_EQ(purchase.GetCurrency(), "NONE");
    EXPECT_EQ(purchase.GetAmount(), 0.0);
    EXPECT_TRUE(purchase.IsUploadable());
    EXPECT_FALSE(Tavo::SessionReport().IsInstalled());
    EXPECT_FALSE(Tavo::TutorialReport().GetFlag());
    // The record's own names read the same fields.
    EXPECT_EQ(purchase.GetUserId(), "_DEFAULTUSER_");
    EXPECT_EQ(purchase.GetEarliestSendTime(), 0);
    EXPECT_TRUE(purchase.ShouldSend());
    purchase.SetSocialUserId("sns-7");
    purchase.SetHoldUntil(12);
    // The social id takes precedence over the device id once it is set; until then the user id
    // falls back to the default device name.
    EXPECT_EQ(purchase.GetUserId(), "sns-7");
    EXPECT_EQ(purchase.GetEarliestSendTime(), 12);
    EXPECT_TRUE(Tavo::FBDisconnectReport().ShouldSend());  // it is never queued, yet would be sent
}

TEST(MetricsReportTest, FinishingStampsClosesAndQueuesInOrder)
{
    ReportQueue queue;
    // A report already in the queue shows that the finished one is added at the back and doesn't
    // replace anything.
    queue.push_back(std::make_unique<Report>());  // already waiting
    const int64_t before = Now();
    auto report = Opened<Report>();
    // Finish takes the unique_ptr, so the raw pointer is kept to recognise the report. It stays
    // valid because the queue now owns the object.
    Report* raw = report.get();
    Report::Finish(std::move(report), nullptr, queue);
    // Times taken before and after the call bracket the stamp, which allows for the second
    // changing in between.
    const int64_t after = Now();

    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue.back().get(), raw);
    ExpectStamped(*raw, before, after);
    EXPECT_EQ(RootMemberNames(raw->GetDocument()),
              (std::vector<std::string>{"MetricsType", "MetricsVersion", "SamplingProb", "UnixTime"}));
}

TEST(MetricsReportTest, KindsTellTheTrackerWhatHappened)
{
    StrictMock<MockTracker> tracker;
    ReportQueue queue;
    {
        ::testing::InSequence order;
        // A purchase without an amount is still reported, with its defaults. Likewise a session
        // that isn't an install makes the call with false, so filtering is left to the tracker.
        EXPECT_CALL(tracker, TrackPurchase("NONE", 0.0));
        EXPECT_CALL(tracker, TrackPurchase("USD", 4.99));
        EXPECT_CALL(tracker, TrackInstall(false));
        EXPECT_CALL(tracker, TrackInstall(true));
        EXPECT_CALL(tracker, TrackFacebookConnect());
    }
    Report::Finish(Opened<Tavo::PurchaseReport>(), &tracker, queue);  // amount never set
    auto paid = Opened<Tavo::PurchaseReport>();
    paid->SetAmount(4.99, "USD");
    Report::Finish(std::move(paid), &tracker, queue);
    Report::Finish(Opened<Tavo::SessionReport>(), &tracker, queue);  // the tracker decides to record nothing
    auto installed = Opened<Tavo::SessionReport>();
    installed->SetInstalled(true);
    Report::Finish(std::move(installed), &tracker, queue);
    Report::Finish(Opened<Tavo::FBConnectReport>(), &tracker, queue);
    Report::Finish(Opened<Tavo::TutorialReport>(), &tracker, queue);  // no tracker call
    Report::Finish(Opened<Report>(), &tracker, queue);

    // Seven reports were finished but only five made a tracker call: whether a report is queued
    // doesn't depend on the tracker.
    ASSERT_EQ(queue.size(), 7u);
    for (const auto& r : queue)
        EXPECT_EQ(RootMemberNames(r->GetDocument()).back(), "UnixTime");
}

TEST(MetricsReportTest, MissingTrackerOnlySkipsTheTrackerCall)
{
    ReportQueue queue;
    const int64_t before = Now();
    Report::Finish(Opened<Tavo::PurchaseReport>(), nullptr, queue);
    Report::Finish(Opened<Tavo::SessionReport>(), nullptr, queue);
    Report::Finish(Opened<Tavo::FBConnectReport>(), nullptr, queue);
    const int64_t after = Now();
    ASSERT_EQ(queue.size(), 3u);
    for (const auto& r : queue)
        ExpectStamped(*r, before, after);
}

// Sets the caller's flag when it is destroyed, so the flag must outlive the report.
struct ProbedDisconnect : Tavo::FBDisconnectReport {
    explicit ProbedDisconnect(bool& destroyed) : m_destroyed(destroyed) {}
    ~ProbedDisconnect() override { m_destroyed = true; }
    bool& m_destroyed;
};

TEST(MetricsReportTest, DisconnectReportIsDiscardedUnsent)
{
    StrictMock<MockTracker> tracker;  // no call expected
    ReportQueue queue;
    bool destroyed = false;
    auto report = std::make_unique<ProbedDisconnect>(destroyed);
    report->GetDocument().BeginObject();
    Report::Finish(std::move(report), &tracker, queue);
    EXPECT_TRUE(queue.empty());
    // An empty queue alone could also mean a leak; the flag shows that Finish destroyed the report
    // it didn't queue.
    EXPECT_TRUE(destroyed);

    // A null report is accepted and ignored: no tracker call and no queue entry.
    Report::Finish(nullptr, &tracker, queue);  // nothing to finish
    EXPECT_TRUE(queue.empty());
}

TEST(MetricsReportTest, StampLandsInTheRootEvenWhenMembersWereLeftOpen)
{
    ReportQueue queue;
    const int64_t before = Now();

    auto nested = Opened<Report>();
    // The object and the array inside it are both left open. Finish has to close them before it
    // adds the stamp, or UnixTime would land in the list instead of the root.
    nested->GetDocument().BeginObject("Extra");
    nested->GetDocument().BeginArray("List");
    // Array elements carry no name, so null is passed and the value is later read by its index.
    nested->GetDocument().AddInt64(nullptr, 3);
    Report::Finish(std::move(nested), nullptr, queue);

    // With no root to close, Finish has to create one itself, and the stamp is then its only
    // member.
    Report::Finish(std::make_unique<Report>(), nullptr, queue);  // never opened
    const int64_t after = Now();

    ASSERT_EQ(queue.size(), 2u);
    ExpectStamped(*queue[0], before, after);
    EXPECT_EQ(queue[0]->GetDocument().GetInt64("$.Extra.List[0]"), 3);
    ExpectStamped(*queue[1], before, after);
    EXPECT_EQ(RootMemberNames(queue[1]->GetDocument()), (std::vector<std::string>{"UnixTime"}));
}

} // namespace
