// The metrics manager's report interface and launch-source bookkeeping.

#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetLog.h"
#include "game/net/UsageConsent.h"

namespace Tavo {

// HandleOpenUrl compares with this value exactly, so the scheme is kept in lower case. While it is
// empty, no URL counts as the app's own.
void MetricsManager::SetAppUrlScheme(const std::string& scheme)
{
    mAppUrlScheme = LowercaseString(scheme);
}

// Switching off after the player has answered drops the open report and the queue whatever the
// answer was, since the test is IsAnswered and not IsGiven. Switching on clears nothing.
void MetricsManager::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    // Before the player's answer is known (a start switches the metrics off until it has read the
    // profile), what an earlier run kept under the player's consent waits: nothing leaves without
    // the answer, and a refusal drops it.
    if (!enabled && UsageConsent::IsAnswered()) {
        // What was kept describes the player, who no longer lets it go out.
        mOpenReport.reset();
        mQueue.clear();
    }
}

// Both the switch and the consent are needed. BeginReport asks this before it opens a report.
bool MetricsManager::MaySend() const
{
    return mEnabled && UsageConsent::IsGiven();
}

// Opens the one report that the Add and Report calls fill until SubmitReport. Sampling compares
// the stored key with the probability: a key of 0.25 passes at 0.5, a key of 0.5 does not, and a
// probability of 0 refuses even a key of 0. The returned document belongs to mOpenReport, so the
// pointer must not be used once another report is begun or this one is submitted. Callers have to
// expect null.
StructuredData* MetricsManager::BeginReport(const std::string& type, const std::string& version,
                                            std::unique_ptr<Report> report, double probability)
{
    // Dropped before the checks, so a refused report leaves none open. Otherwise the caller's next
    // Add calls would write into the previous, unsubmitted report.
    mOpenReport.reset();
    if (!report || !MaySend() || !(mSamplingKey < probability)) {
        return nullptr;
    }
    mOpenReport = std::move(report);
    StructuredData& document = mOpenReport->GetDocument();
    document.Clear();
    // The root object stays open on return, so that later fields land beside these common ones.
    document.BeginObject();
    document.AddString("MetricsType", type.c_str());
    document.AddString("MetricsVersion", version.c_str());
    document.AddString("ClientVersion", mClientVersion.c_str());
    document.AddString("PlatformName", mPlatformName.c_str());
    document.AddString("ProductName", mProductName.c_str());
    document.AddDouble("SamplingProb", probability);
    return &document;
}

StructuredData* MetricsManager::CreateReport(const std::string& type, const std::string& version)
{
    // Types the throttles do not name are never kept (default probability 0).
    return BeginReport(type, version, std::make_unique<Report>(), GetSamplingProbability(type, 0.0));
}

// The fixed probability of 1.0 bypasses the throttles, but MaySend still applies and the sampling
// key must be below 1.0. The creators below work the same way and differ only in the report class,
// which ReportInstalled and ReportPurchaseAmount later test for.
StructuredData* MetricsManager::CreateUnsampledReport(const std::string& type, const std::string& version)
{
    return BeginReport(type, version, std::make_unique<Report>(), 1.0);
}

StructuredData* MetricsManager::CreatePurchaseReport(const std::string& type, const std::string& version)
{
    return BeginReport(type, version, std::make_unique<PurchaseReport>(), 1.0);
}

StructuredData* MetricsManager::CreateSessionReport(const std::string& type, const std::string& version)
{
    return BeginReport(type, version, std::make_unique<SessionReport>(), 1.0);
}

StructuredData* MetricsManager::CreateFacebookConnectReport(const std::string& type, const std::string& version)
{
    return BeginReport(type, version, std::make_unique<FBConnectReport>(), 1.0);
}

StructuredData* MetricsManager::CreateFacebookDisconnectReport(const std::string& type, const std::string& version)
{
    return BeginReport(type, version, std::make_unique<FBDisconnectReport>(), 1.0);
}

void MetricsManager::AddReportString(const std::string& name, const std::string& value)
{
    if (mOpenReport) {
        mOpenReport->GetDocument().AddString(name.c_str(), value.c_str());
    }
}

void MetricsManager::AddReportDouble(const std::string& name, double value)
{
    if (mOpenReport) {
        mOpenReport->GetDocument().AddDouble(name.c_str(), value);
    }
}

void MetricsManager::AddReportInt64(const std::string& name, int64_t value)
{
    if (mOpenReport) {
        mOpenReport->GetDocument().AddInt64(name.c_str(), value);
    }
}

void MetricsManager::AddReportBool(const std::string& name, bool value)
{
    if (mOpenReport) {
        mOpenReport->GetDocument().AddBool(name.c_str(), value);
    }
}

// The id goes both into the document and onto the report object, which SetSnsUserId does for the
// social id too.
void MetricsManager::AddDeviceId(const std::string& name)
{
    if (mOpenReport) {
        AddReportString(name, mDeviceId);
        mOpenReport->SetDeviceId(mDeviceId);
    }
}

void MetricsManager::SetSnsUserId(const std::string& id)
{
    if (mOpenReport) {
        AddReportString("SNSUserID", id);
        mOpenReport->SetSocialUserId(id);
    }
}

void MetricsManager::ReportInstalled(bool installed)
{
    if (!mOpenReport) {
        return;
    }
    // Written before the type is checked, so a report of another kind still carries the field and
    // only the SetInstalled step is replaced by a warning.
    AddReportBool("NewUser", installed);
    if (auto* session = dynamic_cast<SessionReport*>(mOpenReport.get())) {
        session->SetInstalled(installed);
    } else {
        NetLogWarning("ReportInstalled", "Calling ReportInstalled with an incompatable report");
    }
}

void MetricsManager::ReportPurchaseAmount(const std::string& currency, double amount)
{
    if (!mOpenReport) {
        return;
    }
    // The document gets the amount alone. The currency reaches only a PurchaseReport, through
    // SetAmount.
    AddReportDouble("DollarAmount", amount);
    if (auto* purchase = dynamic_cast<PurchaseReport*>(mOpenReport.get())) {
        purchase->SetAmount(amount, currency);
    } else {
        NetLogWarning("ReportPurchaseAmount", "Calling ReportPurchaseAmount with an incompatable report");
    }
}

void MetricsManager::AddCountry()
{
    // mCountry is a callable that may be unset, in which case the field is written empty.
    AddReportString("Country", mCountry ? mCountry() : std::string());
}

void MetricsManager::AddLoggedIn(bool loggedIn)
{
    AddReportBool("LoggedIn", loggedIn);
    AddReportBool("FBConn", loggedIn);
}

// Works out the launch type and uses up the state behind it, so a second call gives another
// answer. With last version "1.0" and client version "1.1" the first call reports "Upgrade" and
// the next "Foreground". The state is used up even when no report is open, because only the Add
// calls depend on one.
void MetricsManager::AddLaunchInfo()
{
    const char* launchType;
    if (mLastClientVersion.empty()) {
        launchType = "Install";
    } else if (mLastClientVersion != mClientVersion) {
        launchType = "Upgrade";
    } else {
        launchType = mColdStart ? "Standard" : "Foreground";
    }
    // Both are updated only after the type is chosen, since the choice reads their old values.
    mColdStart = false;
    mLastClientVersion = mClientVersion;
    AddReportString("LaunchType", launchType);
    AddReportString("SourceType", mLaunchSource[0]);
    AddReportString("SourceSubtype1", mLaunchSource[1]);
    AddReportString("SourceSubtype2", mLaunchSource[2]);
    AddReportString("SourceSubtype3", mLaunchSource[3]);
    AddReportBool("SKUCode", false);  // no launch ever carries a SKU code
    // Cleared once reported, so that a later launch without a source is not credited to this one.
    for (std::string& part : mLaunchSource) {
        part.clear();
    }
}

// Also sends what is already queued when no report is open. Finish is handed the queue first, so
// anything it adds there can go out in the same call.
void MetricsManager::SubmitReport()
{
    if (mOpenReport) {
        Report::Finish(std::move(mOpenReport), mTracker, mQueue);
    }
    SendQueuedReports();
}

// Returns true when the URL is recognised. Only the app's own scheme sets the launch source; other
// URLs leave it untouched.
bool MetricsManager::HandleOpenUrl(const std::string& text)
{
    TavoURL url(text);
    std::string scheme = url.GetScheme();
    // Without the test for empty, a URL with no scheme would match while no app scheme is set.
    if (!mAppUrlScheme.empty() && scheme == mAppUrlScheme) {
        NetLogInfo("HandleOpenUrl", "MetricsManager handling URL");
        mLaunchSource[0] = url.GetQueryParameter("st");
        mLaunchSource[1] = url.GetQueryParameter("sst1");
        mLaunchSource[2] = url.GetQueryParameter("sst2");
        mLaunchSource[3] = url.GetQueryParameter("sst3");
        return true;
    }
    return scheme.rfind("fb", 0) == 0 && url.GetHost() == "authorize";
}

// Overwrites all four parts, with the three sst entries moving up one place because the first part
// holds the kind of launch.
void MetricsManager::OnLaunchedFromRemoteNotification(const StructuredData& data)
{
    mLaunchSource[0] = "PN";
    mLaunchSource[1] = data.GetString("$.sst[0]", "");
    mLaunchSource[2] = data.GetString("$.sst[1]", "");
    mLaunchSource[3] = data.GetString("$.sst[2]", "");
}

void MetricsManager::OnLaunchedFromLocalNotification(const StructuredData* data)
{
    mLaunchSource[0] = "LN";
    if (data) {
        // The second part comes from uid here, where a remote notification uses the first sst
        // entry. The other two line up with the remote form.
        mLaunchSource[1] = data->GetString("$.uid", "");
        mLaunchSource[2] = data->GetString("$.sst[1]", "");
        mLaunchSource[3] = data->GetString("$.sst[2]", "");
    }
}

// A source not yet reported by AddLaunchInfo is dropped here, so it does not count for the next
// return to the foreground. An empty state path means nothing is saved.
void MetricsManager::OnAppEnteredBackground()
{
    for (std::string& part : mLaunchSource) {
        part.clear();
    }
    if (!mStatePath.empty()) {
        SaveState(mStatePath);
    }
}

} // namespace Tavo
