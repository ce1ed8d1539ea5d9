#pragma once

// The data that belongs to the device rather than to one player, persisted in
// "cdata_sd.dat" under the documents folder. The store's product menu groups
// and the boost menu groups are held as groups; lists owned by other features
// (share feeds, server messages, daily-challenge configurations) are kept as
// the objects those features wrote until their owners read them.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/data/BoostMenuGroup.h"
#include "game/data/DataFileStore.h"
#include "game/data/ProductMenuGroup.h"

namespace Tavo {

class IFileDriver;

struct DownloadedGroupState {
    int32_t mPercent = 0;
    bool mInstalled = false;
    bool operator==(const DownloadedGroupState&) const = default;
};

struct PendingAdReward {
    int32_t mType = 0;
    int32_t mReward = 0;
    std::string mUserId;
    bool operator==(const PendingAdReward&) const = default;
};

// The weekly tournament clock.
struct TournamentClock {
    int32_t mEpoch = 1233079200;
    int32_t mLength = 604800;
    int32_t mLastKnownTournamentId = 0;
    // (now - epoch) / length; 0 when the length is not positive.
    int32_t CurrentNumber(int64_t unixNow) const;
};

// One medal of the server's medal table: the score range that earns it.
struct MedalRange {
    int32_t mId = 0;
    std::string mName;
    int64_t mMinScore = 0;
    int64_t mMaxScore = -1;  // -1: no upper bound
};

class CommonDataCache {
public:
    static constexpr const char* kFileName = "cdata_sd.dat";

    struct AppVersion {
        int32_t mVersionCode = 0;
        std::string mProductVersion;
    };

    CommonDataCache(IFileDriver* driver, AppVersion running, DataFileReport report = {});

    void Reset();
    // False when there was no usable file (missing or damaged); the defaults stay.
    bool Load();
    // Writes the file; false when it was not written. `clientVersionCode` is
    // stored as the minimum version for content.
    bool Save(int32_t clientVersionCode);
    bool DeleteCommonDataFile();
    DataFileLoad GetLastLoad() const { return mLastLoad; }
    const DataFileStore& GetStore() const { return mStore; }

    void UpdateProductVersion() { mProductVersion = mRunning.mProductVersion; }
    const std::string& GetRunningProductVersion() const { return mRunning.mProductVersion; }
    void MarkVideoAdWatched(int64_t unixNow) { mLastVideoAdTime = unixNow; }
    int32_t GetHoursSinceLastVideoAd(int64_t unixNow) const;
    int32_t GetDaysSinceInstall(int64_t unixNow) const;
    void GetAdvertTargetingParams(std::map<std::string, std::string>& params, int64_t unixNow) const;
    // True when every downloaded group is installed (also when there are none).
    bool AreAllGroupsInstalled() const;
    bool IsDefaultsOnly() const { return mDefaultsOnly; }
    // Destroys every boost menu group (a client configuration brings the whole list anew).
    void ClearBoostMenus() { mBoostMenus.clear(); }
    // Keeps the group in the list ordered by start time, later start first; equal starts keep
    // their arrival order.
    void AddBoostMenuGroup(std::unique_ptr<BoostMenuGroup> group);
    const std::vector<std::unique_ptr<BoostMenuGroup>>& GetBoostMenus() const { return mBoostMenus; }

    // Members; owners read and write them directly.
    bool mSendNotifications = true;
    int32_t mClientVersion = 0;
    int32_t mMinVersionForContent = -1;
    std::string mProductVersion;
    bool mGiftBoxPlayed = false;
    int32_t mBaseTime = 0;
    int32_t mMaxLifeTime = 0;
    int64_t mLastTimePlayed = 0;
    int64_t mLastSavedTourStartTime = 0;
    TournamentClock mTournament;
    int64_t mInstallDate = 0;
    int64_t mLastVideoAdTime = -1;
    std::map<std::string, DownloadedGroupState> mDownloadedGroups;
    std::string mLastLoggedInSocialId;
    bool mAdFinishedPendingAdRewards = false;
    std::string mLastSignedInAppleId;
    bool mGiftBoxPurchaseRewardPending = false;
    std::unique_ptr<PendingAdReward> mPendingAdReward;
    bool mHasFreeDailyChallenge = false;
    // The store's product menu groups, in the file's order; each reads and writes its own element.
    std::vector<std::unique_ptr<ProductMenuGroup>> mProductMenus;
    // The lists of other features, each an array of the objects they write.
    StructuredData mFeeds{StructuredData::kEmptyArray};
    StructuredData mServerMessages{StructuredData::kEmptyArray};
    StructuredData mDailyChallengeConfigs{StructuredData::kEmptyArray};
    // Only in memory: the medal table of the client configuration (emptied by
    // Reset) and how many finished games the user report keeps (kept by Reset).
    std::vector<MedalRange> mMedalTable;
    uint32_t mSessionReportLimit = 5;

private:
    void ReadDocument(const StructuredData::Node& root);
    int64_t DefaultInstallDate() const;

    IFileDriver* mDriver;
    AppVersion mRunning;
    DataFileStore mStore;
    DataFileReport mReport;
    bool mDefaultsOnly = true;
    DataFileLoad mLastLoad = DataFileLoad::Missing;
    // The boost menu groups, in the file's order or latest start first as the server's arrive;
    // each reads and writes its own element.
    std::vector<std::unique_ptr<BoostMenuGroup>> mBoostMenus;
};

}  // namespace Tavo
