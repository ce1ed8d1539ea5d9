/*
 * Keeps track of downloadable content while the app runs. One part changes the content state
 * through pointers into a shared ContentRuntimeValues and announces it through the dispatcher.
 * Another records per-group progress in the common data, which the two Mark methods save at once.
 * Process-wide switches, held in one static object, decide whether a download may start, and a
 * separate meter turns progress calls into a speed. The reference classes own nothing, so the
 * values and the common data must outlive them.
 */
#include "game/data/sync/ContentState.h"

#include <cmath>
#include <limits>

#include "game/data/CommonDataCache.h"
#include "game/data/sync/SyncSeams.h"
#include "game/net/NetworkStatusTracker.h"

namespace Tavo {

namespace {

struct ContentSwitches {
    std::string lastVersion;
    bool allowCellular = false;
    std::string currentFile;
};

ContentSwitches& ContentSwitchValues()
{
    static ContentSwitches switches;
    return switches;
}

} // namespace

ContentStateRef::ContentStateRef(ContentRuntimeValues& values, QZ::Messaging::Dispatcher* dispatcher)
    : mState(&values.mState), mPercent(&values.mPercent), mExtra(&values.mExtra), mDispatcher(dispatcher)
{
}

void ContentStateRef::Set(int32_t state)
{
    *mState = state;
    // The value is stored first, so a handler that reads through the pointer sees the new state.
    // Without a dispatcher the state still changes, silently.
    if (mDispatcher) {
        mDispatcher->Send(SyncMessage::kContentStateSet, mState);
    }
}

std::string StripGroupExtension(const std::string& name)
{
    // Cuts at the first match, so "Intro.rsg.tmp" and "Intro.rsg" both become the key "Intro".
    size_t at = name.find(".rsg");
    return at == std::string::npos ? name : name.substr(0, at);
}

DownloadStateRefs::DownloadStateRefs(CommonDataCache& common, ContentRuntimeValues& values,
                                     int32_t clientVersionCode)
    : mCommon(&common), mGroups(&common.mDownloadedGroups), mState(&values.mState),
      mClientVersionCode(clientVersionCode)
{
}

void DownloadStateRefs::ClearDownloadedGroups()
{
    // Empties the map in memory only; unlike the Mark methods, no save follows here.
    mGroups->clear();
}

void DownloadStateRefs::MarkGroupsListed(const UpdatePackage& package)
{
    for (const std::string& name : package.mListedGroups) {
        (*mGroups)[StripGroupExtension(name)].mPercent = 0;
    }
    // Runs after the listed groups so that a group in both sets ends at 100, not 0. Indexing
    // creates entries that do not exist yet.
    for (const std::string& name : package.mUpdatedGroups) {
        (*mGroups)[StripGroupExtension(name)].mPercent = 100;
    }
    mCommon->Save(mClientVersionCode);
}

void DownloadStateRefs::MarkGroupsInstalled(const UpdatePackage& package)
{
    for (const std::string& name : package.mUpdatedGroups) {
        (*mGroups)[StripGroupExtension(name)].mInstalled = true;
    }
    mCommon->Save(mClientVersionCode);
}

namespace ContentState {

void SetLastContentVersion(const std::string& version)
{
    ContentSwitchValues().lastVersion = version;
}

const std::string& GetLastContentVersion()
{
    return ContentSwitchValues().lastVersion;
}

void SetCurrentDownloadFile(const std::string& file)
{
    ContentSwitchValues().currentFile = file;
}

const std::string& GetCurrentDownloadFile()
{
    return ContentSwitchValues().currentFile;
}

void AllowCellularDownloads()
{
    ContentSwitchValues().allowCellular = true;
}

bool IsCellularAllowed()
{
    return ContentSwitchValues().allowCellular;
}

bool CanDownloadNow(const NetworkStatusTracker& tracker)
{
    NetworkStatusTracker::NetworkStatus status = tracker.GetNetworkStatus();
    // Every status other than these two refuses the download.
    return status == NetworkStatusTracker::WiFi ||
           (status == NetworkStatusTracker::Cellular && ContentSwitchValues().allowCellular);
}

void ResetForTesting()
{
    // Assigns into the existing object, so the current file name is cleared too and references
    // handed out earlier stay valid.
    ContentSwitchValues() = ContentSwitches{};
}

}  // namespace ContentState

void DownloadSpeedMeter::Reset()
{
    // Leaves mTotal and mCount alone, so the average continues across resets until ResetAverage.
    mLastReceived = 0;
    mLastSize = 0;
    mAccumulated = 0;
    mSampleStart = 0;
    mLastSample = 0;
}

void DownloadSpeedMeter::Sample(int32_t received, int32_t size, double nowSeconds)
{
    // Zero means no measuring window is open: the first call only sets the baseline, and bytes
    // received before it are not counted.
    if (mSampleStart == 0) {
        mSampleStart = static_cast<int64_t>(nowSeconds);
    } else {
        uint32_t got = static_cast<uint32_t>(received);
        uint32_t last = static_cast<uint32_t>(mLastReceived);
        // Going from 800 to 900 of 1000 adds 100; going from 800 of 1000 to 300 of 5000 adds 300 +
        // 1000 - 800 = 500.
        if (received > mLastReceived && size == mLastSize) {
            mAccumulated += got - last;
        } else {
            // A new transfer: the rest of the previous one counts as received.
            mAccumulated += got + static_cast<uint32_t>(mLastSize) - last;
        }
        double elapsed = nowSeconds - static_cast<double>(mSampleStart);
        if (elapsed >= 3.0) {
            // Bytes per millisecond equal kilobytes per second: 6000000 bytes in 4 seconds give
            // 1500.
            double rate = static_cast<double>(mAccumulated) / (elapsed * 1000.0);
            double limit = static_cast<double>(std::numeric_limits<int32_t>::max());
            mLastSample = static_cast<int32_t>(std::fmin(std::trunc(rate), limit));
            mAccumulated = 0;
            mSampleStart = static_cast<int64_t>(nowSeconds);
            // The running total saturates rather than wrapping on a very long session.
            int64_t total = static_cast<int64_t>(mTotal) + mLastSample;
            mTotal = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
            ++mCount;
        }
    }
    mLastReceived = received;
    mLastSize = size;
}

void DownloadSpeedMeter::ResetAverage()
{
    mTotal = 0;
    mCount = 0;
}

int32_t DownloadSpeedMeter::GetAverage() const
{
    // Whole-number division; -1 keeps "no samples" apart from a measured speed of 0.
    return mCount == 0 ? -1 : mTotal / mCount;
}

DownloadSpeedMeter& DownloadSpeedMeter::GetInstance()
{
    static DownloadSpeedMeter meter;
    return meter;
}

}  // namespace Tavo
