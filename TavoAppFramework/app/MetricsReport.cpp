#include "TavoAppFramework/app/MetricsReport.h"

#include "TavoAppFramework/core/ExternalTrackingInterface.h"

#include <chrono>

namespace Tavo {

namespace {

int64_t NowSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

void Report::OnBatched(ExternalTrackingInterface* /*tracker*/) {}

void Report::StampAndClose()
{
    StructuredData& doc = m_document;
    if (doc.IsEmpty())
        doc.BeginObject();
    if (doc.GetOpenContainerCount() == 0)
        return;  // already closed: nothing can be added any more
    // Close anything left open inside the root so that the stamp lands in the
    // root object and the document ends complete.
    while (doc.GetOpenContainerCount() > 1)
        doc.EndObject();
    doc.AddInt64("UnixTime", NowSeconds());
    doc.EndObject();
}

void Report::Finish(std::unique_ptr<Report> report, ExternalTrackingInterface* tracker, ReportQueue& queue)
{
    if (!report || !report->IsSentWhenFinished())
        return;  // a report that is never sent dies here
    if (tracker)
        report->NotifyTracker(*tracker);
    report->StampAndClose();
    queue.push_back(std::move(report));
}

void PurchaseReport::NotifyTracker(ExternalTrackingInterface& tracker)
{
    tracker.TrackPurchase(m_currency, m_amount);
}

void SessionReport::NotifyTracker(ExternalTrackingInterface& tracker)
{
    tracker.TrackInstall(m_installed);
}

void FBConnectReport::NotifyTracker(ExternalTrackingInterface& tracker)
{
    tracker.TrackFacebookConnect();
}

} // namespace Tavo
