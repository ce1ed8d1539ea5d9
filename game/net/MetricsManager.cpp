/*
 * Moves telemetry reports from a waiting queue to the metrics server and decides, from fetched
 * throttles and one sampling key, which report types are kept. A report waits in mQueue, moves to
 * mInFlight when its batch is posted, and is then dropped on an answer or put back at the front of
 * the queue on a failure. A non-empty mInFlight blocks the next batch, so one batch at most is
 * outstanding. The service callbacks sort replies by user value into ThrottleEnded or BatchEnded.
 * The device id and the metrics address must be set before the shared keychain item is applied,
 * because that step uses both.
 */
#include "game/net/MetricsManager.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/ExternalTrackingInterface.h"
#include "TavoAppFramework/core/hashing/SHA256.h"
#include "TavoAppFramework/core/WebAddress.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/reflection/data/Base64.h"
#include "game/net/MetricsStateFile.h"
#include "game/net/NetLog.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestParams.h"
#include "game/net/SharedKeychainItem.h"

namespace Tavo {

namespace {

// Every entry of "Throttles" is checked: an object with a numeric "value" and, when present, a
// boolean "admin".
const char* const kMetricsWelkSchema =
    R"({"type":"object","properties":{"Throttles":{"type":"object","required":true,"additionalProperties":)"
    R"({"type":"object","properties":)"
    R"({"value":{"type":"number","required":true},"admin":{"type":"boolean","required":false}}}}}})";

} // namespace

const char* MetricsManager::GetThrottleSchemaText()
{
    return kMetricsWelkSchema;
}

namespace {
std::unique_ptr<MetricsManager> gMetricsManager;
// Read only in the constructor, so setting it later does not change a manager that already exists.
MetricsManager::TrackerFactory gTrackerFactory;
} // namespace

MetricsManager::MetricsManager()
{
    std::random_device device;
    // The key lies in [0, 1) and stays fixed between explicit changes, so a type is consistently
    // in or out: key 0.3 passes a probability of 0.5 but not one of 0.25. A restored state file or
    // the shared keychain item can replace it.
    mSamplingKey = std::uniform_real_distribution<double>(0.0, 1.0)(device);
    if (NotificationManager* notifications = NotificationManager::GetInstance()) {
        notifications->AddListener(this);
        // Remembered so that the destructor can compare it with the current instance and not call
        // into one that has been replaced or destroyed.
        mNotifications = notifications;
    }
    if (TavoAppBase* app = TavoAppBase::GetInstance())
        mAppDriver = app->GetAppDriver();
    if (mAppDriver) {
        // The destructor removes these listeners by building equal delegates, so object and method
        // must match in both places.
        mAppDriver->mOpenUrlListeners.Add(Delegate1wRet<bool, const TavoURL&>(this, &MetricsManager::HandleOpenUrlEvent));
        mAppDriver->mBecomeActiveListeners.Add(Delegate0(this, &MetricsManager::OnAppBecameActive));
        mAppDriver->mBackgroundListeners.Add(Delegate0(this, &MetricsManager::OnAppEnteredBackground));
    }
    if (gTrackerFactory) {
        // mOwnTracker holds the ownership while the rest of the code uses mTracker, which
        // SetAttributionTracker may point elsewhere without freeing this one.
        mOwnTracker = gTrackerFactory("_DEFAULTUSER_");
        mTracker = mOwnTracker.get();
    }
}

void MetricsManager::SetTrackerFactory(TrackerFactory factory)
{
    gTrackerFactory = std::move(factory);
}

void MetricsManager::SetAttributionAppId(const std::string& id)
{
    if (mTracker)
        mTracker->SetFacebookAppId(id);
}

void MetricsManager::ListenToNetworkStatus(IHttpDriver* driver)
{
    if (!driver || driver == mStatusDriver)
        return;
    // Leaving the earlier driver first means that at most one driver holds this manager as a
    // listener. A null driver returns above and keeps the current registration.
    if (mStatusDriver)
        mStatusDriver->RemoveNetworkStatusListener(this);
    mStatusDriver = driver;
    driver->AddNetworkStatusListener(this);
}

uint32_t MetricsManager::RestoreState(const std::string& path)
{
    // Set before loading, so that later saves go to this path even when nothing could be restored.
    mStatePath = path;
    const uint32_t version = LoadState(path);
    if (version != 0) {
        NetLogInfo("Metrics", "MetricsManager (1.9) state restored (" + std::to_string(version) + ").");
    } else {
        NetLogInfo("Metrics", "MetricsManager (1.9) state initialized (2).");
        // Writes the freshly drawn sampling key at once, so the next start finds the same key
        // instead of drawing another.
        SaveState(path);
    }
    return version;
}

bool MetricsManager::HandleOpenUrlEvent(const TavoURL& url)
{
    return HandleOpenUrl(url.GetUrl());
}

MetricsManager& MetricsManager::GetInstance()
{
    if (!gMetricsManager)
        gMetricsManager = std::make_unique<MetricsManager>();
    return *gMetricsManager;
}

bool MetricsManager::HasInstance()
{
    return gMetricsManager != nullptr;
}

void MetricsManager::DestroyInstance()
{
    gMetricsManager.reset();
}

void MetricsManager::OnAppBecameActive()
{
    CheckThrottleRefresh(true);
    SendQueuedReports();
}

MetricsManager::~MetricsManager()
{
    // Saving comes first, while mInFlight still holds the unanswered batch, so those reports are
    // written as well.
    if (!mStatePath.empty())
        SaveState(mStatePath);
    if (mStatusDriver)
        mStatusDriver->RemoveNetworkStatusListener(this);
    if (mNotifications && NotificationManager::GetInstance() == mNotifications)
        mNotifications->RemoveListener(this);
    // The driver may have gone before a manager that outlived its application.
    TavoAppBase* app = TavoAppBase::GetInstance();
    if (mAppDriver && app && app->GetAppDriver() == mAppDriver) {
        mAppDriver->mOpenUrlListeners.Remove(
            Delegate1wRet<bool, const TavoURL&>(this, &MetricsManager::HandleOpenUrlEvent));
        mAppDriver->mBecomeActiveListeners.Remove(Delegate0(this, &MetricsManager::OnAppBecameActive));
        mAppDriver->mBackgroundListeners.Remove(Delegate0(this, &MetricsManager::OnAppEnteredBackground));
    }
    if (mService && !mInFlight.empty()) {
        // The batch's request may still call back: nobody must hear it.
        mService->CancelChannel(mChannel);
    }
}

int64_t MetricsManager::Now() const
{
    if (mClock) {
        return mClock();
    }
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool MetricsManager::NetworkUp() const
{
    return !mNetworkStatus || mNetworkStatus() != 0;
}

void MetricsManager::SetNetworkService(INetworkServiceManager* service, const std::string& channel)
{
    mService = service;
    mChannel = channel;
    if (mService) {
        // RequestThrottles refers to the schema by name only, so it has to be registered with the
        // service before the first throttle request.
        mService->RegisterSchemaFromString(kSchemaName, kMetricsWelkSchema, nullptr);
    }
}

bool MetricsManager::IsAcceptableMetricsUrl(const std::string& url)
{
    if (!NetworkServiceManager::CanHandleUrlRequest(url)) {
        return false;
    }
    // https, or plain http only to this machine, where nothing travels on a network (the
    // driver refuses anything else too, debug builds included).
    return IsAllowedWebAddress(url);
}

bool MetricsManager::SetMetricsServerUrl(const std::string& url)
{
    // A refused address leaves the previous one in place.
    if (!IsAcceptableMetricsUrl(url)) {
        NetLogWarning("SetMetricsServerUrl", "metrics server address refused");
        return false;
    }
    mMetricsServerUrl = url;
    return true;
}

void MetricsManager::MakeDeviceId(const std::string& identifier)
{
    if (identifier.empty()) {
        mDeviceId.clear();
    } else {
        std::string salt = GetRequestSalt();
        // The zero byte is added as a one-character string because the literal "\0" would count as
        // empty and append nothing.
        std::string input = salt + std::string(1, '\0') + identifier;
        Sha256Context context;
        Sha256Init(context);
        Sha256Update(context, input.data(), static_cast<uint32_t>(input.size()));
        uint8_t digest[32];
        Sha256Final(context, digest);
        Base64 codec(Base64::kStandard);
        std::string text(Base64::EncodedLength(sizeof(digest)), '\0');
        // Standard Base64 turns the 32 digest bytes into 44 characters including padding; the
        // resize cuts the buffer to the length Encode reports.
        text.resize(codec.Encode(text.data(), digest, sizeof(digest)));
        mDeviceId = text;
    }
    // Runs for an empty identifier too, so that an earlier id does not stay in the request
    // parameters.
    SetRequestDeviceId(mDeviceId);
}

double MetricsManager::GetSamplingProbability(const std::string& type, double defaultProbability)
{
    if (mThrottles.IsEmpty()) {
        return defaultProbability;
    }
    const StructuredData::Node* throttles = mThrottles.GetObject("$.Throttles");
    const StructuredData::Node* entry = throttles ? throttles->GetMemberObject(type.c_str()) : nullptr;
    if (!entry) {
        return defaultProbability;
    }
    const StructuredData::Node* value = entry->FindMember("value");
    double probability = 0.0;
    // A JSON number may be held as a double (0.25) or as an integer (1), so both are read. The 0.0
    // left otherwise samples the type out, since no key in [0, 1) is below it.
    if (value && value->IsDouble()) {
        probability = value->GetDoubleValue();
    } else if (value && value->IsInt64()) {
        probability = static_cast<double>(value->GetInt64Value());
    }
    CheckThrottleRefresh();
    return probability;
}

void MetricsManager::CheckThrottleRefresh(bool appBecameActive)
{
    int64_t now = Now();
    // A clock set back would leave the last success in the future and hold off refreshes until
    // time caught up. With now 5000 and a success at 9000, the stamp becomes 5000 and the next
    // refresh is due at 5301.
    if (appBecameActive && mLastThrottleSuccess > now) {
        mLastThrottleSuccess = now;
    }
    if (mThrottlePending || !NetworkUp()) {
        return;
    }
    // Both stamps must be old enough: a success at 1000 and a failure at 1200 allow the next
    // request at 1501. Both start at 0, so the first check of a run is due.
    if (now - mLastThrottleSuccess >= kThrottleIntervalSeconds && now - mLastThrottleFailure >= kThrottleIntervalSeconds) {
        RequestThrottles();
    }
}

void MetricsManager::RequestThrottles()
{
    if (!mService) {
        SetNetworkService(&NetworkServiceManager::GetInstance(), "");
    }
    StructuredData description;
    description.BeginObject();
    description.AddString("url", mServerUrl.c_str());
    description.AddString("path", kThrottlePath);
    description.BeginObject("params");
    description.AddString("client_version", mClientVersion.c_str());
    description.EndObject();
    description.AddString("channel", mChannel.c_str());
    description.AddString("schema", kSchemaName);
    description.EndObject();
    // Set before the send, so that an ending reported from inside SendRequest clears the flag and
    // is not overwritten afterwards.
    mThrottlePending = true;
    mService->SendRequest(description, this, kThrottleRequest);
}

void MetricsManager::TrimQueue()
{
    while (mQueue.size() > kQueueLimit) {
        // The oldest reports go first: with 1003 queued, the first three are dropped.
        mQueue.erase(mQueue.begin());
    }
}

void MetricsManager::SubmitReport(std::unique_ptr<Report> report)
{
    // A report that may not be sent is destroyed when this method returns; the queue is still
    // tried below.
    if (report && MaySend()) {
        mQueue.push_back(std::move(report));
    }
    SendQueuedReports();
}

void MetricsManager::SendQueuedReports()
{
    // Trimming comes before the early return, so the queue stays bounded while the network is down
    // or a batch is outstanding.
    TrimQueue();
    if (!MaySend() || !NetworkUp() || !mInFlight.empty() || mQueue.empty() || mMetricsServerUrl.empty()) {
        return;
    }
    if (!mService) {
        SetNetworkService(&NetworkServiceManager::GetInstance(), "");
    }
    StructuredData description;
    description.BeginObject();
    description.AddString("url", mMetricsServerUrl.c_str());
    description.AddString("channel", mChannel.c_str());
    description.BeginObject("postData");
    description.BeginObject("meta");
    description.AddInt64("posttime", Now());
    description.EndObject();
    description.BeginArray("payloads");
    size_t appended = 0;
    ReportQueue taken;
    // Emptying mQueue before the loop means that a report queued while the batch is being built
    // joins the next batch and does not disturb the iteration.
    taken.swap(mQueue);
    for (auto& report : taken) {
        const StructuredData& payload = report->GetDocument();
        // A skipped report is not moved to mInFlight, so it is destroyed with the local queue and
        // is not tried again.
        if (!payload.IsFinished() || !payload.GetRoot() || !payload.GetRoot()->IsObject()) {
            NetLogInfo("SendQueuedReports", "MetricsManager: Not sending empty report");
            continue;
        }
        description.AddValue(nullptr, payload.GetRoot());
        ++appended;
        // The attribution tracker follows the device each report was made for.
        if (mTracker)
            mTracker->SetUserId(report->GetDeviceId());
        else
            NetLogInfo("SendQueuedReports", "MetricsManager: Nanigans is null for some reason");
        // The user id has to be set before this call, because reports in one batch may carry
        // different device ids. The tracker passed here may be null.
        report->OnSent(mTracker);
        // The manager keeps the report until BatchEnded, which needs it to queue a failed batch
        // again.
        mInFlight.push_back(std::move(report));
    }
    description.EndArray();
    description.EndObject();
    description.EndObject();
    // When every report was skipped nothing is posted, and mInFlight is still empty, so the next
    // send is not blocked.
    if (appended > 0) {
        mService->SendRequest(description, this, kReportBatch);
    }
}

// Looks only at waiting reports; a batch already posted is left alone. The kept reports stay in
// order, and the result is true when at least one was removed.
bool MetricsManager::RemoveQueuedReports(const std::function<bool(const Report&)>& predicate)
{
    size_t before = mQueue.size();
    ReportQueue kept;
    for (auto& report : mQueue) {
        if (!predicate(*report)) {
            kept.push_back(std::move(report));
        }
    }
    mQueue.swap(kept);
    return mQueue.size() != before;
}

void MetricsManager::OnNetworkStatusChanged(int status)
{
    if (status != 0) {
        SendQueuedReports();
    }
}

// A failure changes only the pending flag and the failure stamp, so the throttles already held
// stay in force.
void MetricsManager::ThrottleEnded(bool success, const StructuredData* reply, const char* message)
{
    mThrottlePending = false;
    if (success && reply) {
        mLastThrottleSuccess = Now();
        mThrottles = *reply;
        return;
    }
    mLastThrottleFailure = Now();
    NetLogInfo("Throttles", message);
}

void MetricsManager::BatchEnded(bool delivered)
{
    if (delivered) {
        // Must be cleared before the send below, which does nothing while mInFlight holds reports.
        mInFlight.clear();
        // What was queued while the batch was on its way goes now: waiting for the next report
        // would leave a session's last reports unsent until a later start.
        SendQueuedReports();
        return;
    }
    // Back to the front, ahead of the reports queued meanwhile.
    for (auto& report : mQueue) {
        // With A and B in flight and C queued, mInFlight becomes A, B, C and the swap makes that
        // the queue. The clear then removes the emptied slots the swap left behind.
        mInFlight.push_back(std::move(report));
    }
    mQueue.swap(mInFlight);
    mInFlight.clear();
    // The limit can drop the oldest reports of the failed batch. No send starts here, so a failure
    // does not lead straight into another attempt; a later report, activation or network change
    // triggers it.
    TrimQueue();
}

void MetricsManager::ServiceRequestValidated(StructuredData& reply, uint64_t userValue)
{
    // This is the one callback that accepts throttles; each other ending of the throttle request
    // goes to ThrottleEnded as a failure.
    if (userValue == kThrottleRequest) {
        ThrottleEnded(true, &reply, "");
    } else if (userValue == kReportBatch) {
        BatchEnded(true);
    }
}

void MetricsManager::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    if (userValue == kThrottleRequest) {
        ThrottleEnded(false, nullptr, "MetricsManager recieved invalid WELK response.\n");
    } else if (userValue == kReportBatch) {
        // For a batch, an answer of whatever form counts as delivery and its content is not
        // examined; only a failure or a cancel queues the reports again.
        BatchEnded(true);
    }
}

void MetricsManager::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    if (userValue == kThrottleRequest) {
        ThrottleEnded(false, nullptr, "MetricsManager recieved a pretty picture from WELK.  O_o\n");
    } else if (userValue == kReportBatch) {
        BatchEnded(true);
    }
}

void MetricsManager::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    if (userValue == kThrottleRequest) {
        ThrottleEnded(false, nullptr, "MetricsManager received unrecognized WELK response.\n");
    } else if (userValue == kReportBatch) {
        BatchEnded(true);
    }
}

void MetricsManager::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    if (userValue == kThrottleRequest) {
        ThrottleEnded(false, nullptr, "MetricsManager received no WELK response.\n");
    } else if (userValue == kReportBatch) {
        BatchEnded(false);
    }
}

void MetricsManager::ServiceRequestCancelled(uint64_t userValue)
{
    StructuredData none;
    // ServiceRequestFailed does not read its error argument, so an empty one is enough.
    ServiceRequestFailed(none, userValue);
}

namespace {

std::vector<unsigned char> MetricsKeyBytes(double key)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &key, sizeof(bits));
    std::vector<unsigned char> bytes(8);
    for (int i = 0; i < 8; ++i) {
        // Lowest byte first, whatever the byte order of the processor: 0.5 has the bits
        // 0x3FE0000000000000 and is stored as six zero bytes, then 0xE0 and 0x3F.
        bytes[static_cast<size_t>(i)] = static_cast<unsigned char>(bits >> (8 * i));
    }
    return bytes;
}

} // namespace

void MetricsManager::AddTrustedMetricsHost(const std::string& host)
{
    // Lower-cased here because ApplySharedKeychainItem compares hosts as plain strings.
    mTrustedMetricsHosts.push_back(LowercaseString(host));
}

void MetricsManager::ApplySharedKeychainItem(ISharedKeychainItem& item)
{
    if (!item.IsAvailable()) {
        return;
    }
    // Taken once, before an address from the item can replace mMetricsServerUrl, so the comparison
    // is with the configured host.
    const std::string ownHost = TavoURL(mMetricsServerUrl).GetHost();
    auto trusted = [&](const std::string& url) {
        TavoURL parsed(url);
        std::string host = parsed.GetHost();
        // The empty-host test also matters when no metrics address is configured: ownHost is then
        // empty and would match. Addresses with a user part are refused because the text before
        // the @ can look like a host name.
        if (host.empty() || !parsed.GetUser().empty()) {
            return false;
        }
        return host == ownHost ||
               std::find(mTrustedMetricsHosts.begin(), mTrustedMetricsHosts.end(), host) != mTrustedMetricsHosts.end();
    };
    std::string url;
    std::vector<unsigned char> data;
    bool haveUrl = false;
    bool haveKey = false;
    if (item.Read(mDeviceId, url, data)) {
        if (!url.empty() && trusted(url)) {
            // A known host is not enough: SetMetricsServerUrl can still refuse the address, and
            // then the item counts as having none.
            haveUrl = SetMetricsServerUrl(url);
        }
        if (data.size() == 8) {
            uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                // The inverse of MetricsKeyBytes. Each byte is widened before the shift, because
                // shifting a 32-bit value by up to 56 would be undefined.
                bits |= static_cast<uint64_t>(data[static_cast<size_t>(i)]) << (8 * i);
            }
            double key = 0.0;
            std::memcpy(&key, &bits, sizeof(key));
            // NaN fails both comparisons, so it is turned down here too.
            haveKey = key >= 0.0 && key < 1.0;  // a key outside [0, 1) is not a sampling key
            if (haveKey) {
                mSamplingKey = key;
            }
        }
    }
    // The two parts are judged separately: with a good key and a refused address, the key is taken
    // and the item is rewritten with that key and this app's own address.
    if (!haveUrl || !haveKey) {
        item.Write(mDeviceId, mMetricsServerUrl, MetricsKeyBytes(mSamplingKey));
    }
}

void MetricsManager::SetSamplingKey(double key, ISharedKeychainItem* item)
{
    mSamplingKey = key;
    if (item && item->IsAvailable()) {
        item->Write(mDeviceId, mMetricsServerUrl, MetricsKeyBytes(mSamplingKey));
    }
}

bool MetricsManager::SaveState(const std::string& path)
{
    MetricsState state;
    state.samplingKey = mSamplingKey;
    state.lastClientVersion = mLastClientVersion;
    state.throttles = mThrottles;
    // A batch on its way is not delivered until the server answered it: its reports are kept too,
    // ahead of the queue in the order they were sent, so that a quit (whose last report sends
    // everything queued) or a crash before the answer sends them again at the next start instead
    // of losing them. A batch answered after this save goes again only if no later save follows.
    const size_t inFlight = mInFlight.size();
    state.reports.reserve(inFlight + mQueue.size());
    // Reports are held by unique_ptr and cannot be copied, so they are lent to the state and moved
    // back after the write. The emptied slots stay in both queues to receive them.
    for (auto& report : mInFlight)
        state.reports.push_back(std::move(report));
    for (auto& report : mQueue)
        state.reports.push_back(std::move(report));
    bool saved = state.SaveToFile(path);
    // Goes by position, so the state's reports must keep their order: with two in flight and three
    // queued, indexes 0 and 1 return to mInFlight and index 2 to mQueue[0].
    for (size_t i = 0; i < state.reports.size(); ++i)
        (i < inFlight ? mInFlight[i] : mQueue[i - inFlight]) = std::move(state.reports[i]);
    return saved;
}

uint32_t MetricsManager::LoadState(const std::string& path)
{
    MetricsState state;
    uint32_t version = state.LoadFromFile(path);
    // Happens before the version is tested, so a load that returns 0 also empties the queue, while
    // key, client version and throttles keep their values.
    mQueue.clear();
    if (version == 0) {
        return 0;
    }
    mSamplingKey = state.samplingKey;
    mLastClientVersion = state.lastClientVersion;
    mThrottles = state.throttles;
    // Reports saved while in flight come back as ordinary queued ones, at the front, and go out
    // with the next batch.
    mQueue.swap(state.reports);
    return version;
}

} // namespace Tavo
