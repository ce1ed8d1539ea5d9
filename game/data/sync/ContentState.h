#pragma once

// The few values the downloadable-content code, the inventory list, the
// configuration reply and the application share about content: the content
// state and download percent, the downloaded resource groups kept in the
// common data, whether downloads may run now, and a download-speed meter.

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"

class NetworkStatusTracker;

namespace Tavo {

class CommonDataCache;
struct DownloadedGroupState;

// The values that live only while the app runs (never saved).
struct ContentRuntimeValues {
    int32_t mState = 0;
    int32_t mPercent = 0;
    int32_t mExtra = 0;
};

// Pointers to the content state, the download percent and the third value.
class ContentStateRef {
public:
    ContentStateRef(ContentRuntimeValues& values, QZ::Messaging::Dispatcher* dispatcher);
    // Stores the state and sends message 98 with a pointer to it, also when unchanged.
    void Set(int32_t state);
    int32_t Get() const { return *mState; }
    void SetPercent(int32_t percent) { *mPercent = percent; }
    int32_t GetPercent() const { return *mPercent; }
    int32_t* Extra() const { return mExtra; }

private:
    int32_t* mState;
    int32_t* mPercent;
    int32_t* mExtra;
    QZ::Messaging::Dispatcher* mDispatcher;
};

// One content update as the content system describes it.
struct UpdatePackage {
    std::string mName;
    std::string mVersion;
    // Group files of the update, and the groups listed but not part of it.
    std::set<std::string> mUpdatedGroups;
    std::set<std::string> mListedGroups;
};

// The part of a group file name before its first ".rsg"; the whole name without one.
std::string StripGroupExtension(const std::string& name);

// The common data's downloaded groups and the content state.
class DownloadStateRefs {
public:
    DownloadStateRefs(CommonDataCache& common, ContentRuntimeValues& values, int32_t clientVersionCode);
    void ClearDownloadedGroups();
    // Listed groups get percent 0, then updated groups percent 100; then saved.
    void MarkGroupsListed(const UpdatePackage& package);
    // Updated groups are marked installed; then saved.
    void MarkGroupsInstalled(const UpdatePackage& package);
    int32_t* ContentState() const { return mState; }

private:
    CommonDataCache* mCommon;
    std::map<std::string, DownloadedGroupState>* mGroups;
    int32_t* mState;
    int32_t mClientVersionCode;
};

// Process-wide content switches.
namespace ContentState {
void SetLastContentVersion(const std::string& version);
const std::string& GetLastContentVersion();
// The content file last delivered by the download in progress ("" between batches).
void SetCurrentDownloadFile(const std::string& file);
const std::string& GetCurrentDownloadFile();
void AllowCellularDownloads();
bool IsCellularAllowed();
// Wi-Fi, or a cellular network once cellular downloads are allowed.
bool CanDownloadNow(const NetworkStatusTracker& tracker);
// For tests: clears the cellular switch and the version.
void ResetForTesting();
}  // namespace ContentState

// Kilobytes per second over samples of at least three seconds.
class DownloadSpeedMeter {
public:
    void Reset();
    // `nowSeconds` is the application clock.
    void Sample(int32_t received, int32_t size, double nowSeconds);
    void ResetAverage();
    // Running average of the samples; -1 without any.
    int32_t GetAverage() const;
    int32_t GetLastSample() const { return mLastSample; }

    static DownloadSpeedMeter& GetInstance();

private:
    int32_t mLastReceived = 0;
    int32_t mLastSize = 0;
    uint32_t mAccumulated = 0;
    int64_t mSampleStart = 0;
    int32_t mLastSample = 0;
    int32_t mTotal = 0;
    int32_t mCount = 0;
};

}  // namespace Tavo
