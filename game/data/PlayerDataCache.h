#pragma once

// The in-memory copy of what the game keeps per player on the device, and the
// user data file it is persisted in ("userdata/CDsd_<id>.dat" under the
// documents folder). Records owned by other features (user report, profile,
// rare-gem state, inventory, notification rewards, last monetization date)
// plug in as sections; the currency balances come from a balance store.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/core/raregems/catalogue/RareGemCatalogue.h"
#include "game/data/DataFileStore.h"
#include "game/data/PlayerRecord.h"
#include "game/data/RareGemInventory.h"

namespace Tavo {

class IFileDriver;
class UserReport;

// A part of the user data file written and read by its owner.
class IUserDataSection {
public:
    virtual ~IUserDataSection() = default;
    virtual void ResetSection() = 0;
    // Appends its members to the open root object.
    virtual void WriteSection(StructuredData& document) const = 0;
    virtual void ReadSection(const StructuredData::Node& root) = 0;
};

// Where the balances live; the cache only stores and restores them.
class ICurrencyBalances {
public:
    virtual ~ICurrencyBalances() = default;
    virtual int64_t GetBalance(int type) const = 0;
    virtual void SetBalance(int type, int64_t amount) = 0;
};

struct DailyChallengeAccomplishment {
    int64_t mHighScore = 0;
    int32_t mMaxStarCats = 0;
    int32_t mAttemptsMade = 0;
    bool operator==(const DailyChallengeAccomplishment&) const = default;
};

struct MessageTime {
    int32_t mId = -1;
    int64_t mTime = -1;
    bool operator==(const MessageTime&) const = default;
};

struct FreeProductClaim {
    std::string mSku;
    int64_t mLastClaimedTime = 0;
    int64_t mLastAdWatchedTime = 0;
    int32_t mAdsWatched = 0;
    bool operator==(const FreeProductClaim&) const = default;
};

// Whether a claim still blocks its product (the store knows the activation periods).
class IFreeProductPolicy {
public:
    virtual ~IFreeProductPolicy() = default;
    virtual bool IsClaimBlocking(const FreeProductClaim& claim) const = 0;
};

class PlayerDataCache {
public:
    static constexpr const char* kDefaultUserId = "_DEFAULTUSER_";
    static constexpr int kCurrencyTypes = 4;
    static constexpr int64_t kDefaultCoins = 50000;
    static constexpr int kMedalCount = 19;

    // Every plain member of the file, by the name it is stored under.
    struct Counters {
        int32_t mGamesPlayed = 0;
        int64_t mLastPurchaseTime = -1;
        std::array<int32_t, 10> mAdsWatched{};  // see kAdCounterKeys
        double mDoubleCoinsAdWatchedStartTime = 0;
        std::string mRecentlyPurchasedProductSku;
        int32_t mOfflineDailySpinTime = 0;
        int32_t mNumPurchases = 0;
        int32_t mOfflineLevel = 0;
        bool mAlreadyLeveled = false;
        int32_t mShownUnlockInc = 0;
        int64_t mOfflineHighScore = 0;
        int64_t mAppleHighScore = 0;
        bool mHasAppleSignedIn = false;
        bool mHasLoggedIn = false;
        bool mHasAskedPublishPermissions = false;
        bool mHasVisitedLTO = false;
        std::string mPendingUrl;
        std::string mHarvestedGem;
        bool mNewInventoryItemsAvailable = false;
    };
    static const std::array<const char*, 10> kAdCounterKeys;

    PlayerDataCache(IFileDriver* driver, DataFileReport report = {});
    ~PlayerDataCache();
    PlayerDataCache(const PlayerDataCache&) = delete;
    PlayerDataCache& operator=(const PlayerDataCache&) = delete;

    void ResetToDefaults();
    // Makes userId current and loads its file. False when there was no usable
    // file (missing or damaged): the defaults stay, with no player record.
    bool Load(const std::string& userId);
    // Whether the memory holds the current user's data: his file as Load read it, or the fresh
    // start Load gave him without one, and what play has changed since. Until then (and after a
    // reset or the account's deletion) it holds no one's, and writing it would put defaults over
    // a player's file.
    bool IsLoaded() const { return mLoaded; }
    // Writes the current user's file (`onDevice`: before it returns); false when it was not
    // written.
    bool Save(bool onDevice = false);
    DataFileLoad GetLastLoad() const { return mLastLoad; }
    const DataFileStore& GetStore() const { return mStore; }

    // Appends the records stored in the current user's file whose id is not
    // skipUserId (no reset). The placeholder record ranks just below the
    // current user's best score.
    void LoadUsersAndSpins(const std::string& skipUserId);
    // Reads another user's saved file into a section that is not the cache's own (reset first),
    // touching neither the current user nor his records. False when that user has no usable file
    // or the account was deleted.
    bool ReadUserSection(const std::string& userId, IUserDataSection& section) const;
    std::string GetUserDataPath(const std::string& userId) const;

    // Drops every record, or, when keepCurrent, every record but the current
    // user's and the "FBLOGIN" placeholder (in that order).
    void ClearOtherUsers(bool keepCurrent);
    // The server catalogue's lifetime: expiry in Unix seconds (0: none); the
    // data counts from now.
    void SetCatalogLifetime(int32_t expiry);
    bool HasFreshCatalogData() const;
    void ClearMedalsSeen() { mMedalsSeen.fill(false); }

    // ---- ads ------------------------------------------------------------------------
    enum class AdPlacement { DailyChallenge = 0, DailySpin = 1, FreeCoins = 2, FreeStore = 3, DoubleCoins = 4 };
    // The server's daily limits of a placement, for spenders and for the others.
    void SetAdLimits(AdPlacement placement, uint32_t spender, uint32_t nonSpender);
    void SetDoubleCoinsAdLimits(uint32_t spender, int32_t rewardCapSpender, uint32_t nonSpender,
                                int32_t rewardCapNonSpender);
    uint32_t GetAdLimit(AdPlacement placement, bool isSpender) const;
    int32_t GetDoubleCoinsRewardCap(bool isSpender) const { return mDoubleCoinsRewardCaps[isSpender ? 0 : 1]; }
    // Both free-coin counters (spender and non-spender) become the count.
    void SetFreeCoinAdsWatched(int32_t count);

    // ---- purchases --------------------------------------------------------------------
    // Told the application clock (whole seconds) of every recorded purchase: the
    // store keeps the last monetization date with it.
    using PurchaseRecorded = std::function<void(int64_t appClock)>;
    void SetPurchaseRecordedHook(PurchaseRecorded hook) { mPurchaseRecorded = std::move(hook); }
    // Counts a purchase and tells the hook.
    void RecordPurchase(int64_t appClock);
    void StampLastPurchaseTime(int64_t unixNow) { mCounters.mLastPurchaseTime = unixNow; }
    int64_t GetLastPurchaseTime() const { return mCounters.mLastPurchaseTime; }
    // Whole days since the last purchase; -1 when there was none.
    int32_t GetDaysSinceLastPurchase(int64_t unixNow) const;

    // ---- boosts ----------------------------------------------------------------------
    // "$.boostsV2" replaces the levels (and then the progress); without it nothing changes.
    void ReadBoostsV2(const StructuredData& reply);
    // Merges "$.user_boostsV2_progress" and "$.boostsV2._progress" into the progress.
    void ReadBoostsV2Progress(const StructuredData& reply);
    int32_t GetBoostLevel(const std::string& boostId) const;
    // -1 when no progress is known.
    int32_t GetBoostProgress(const std::string& boostId) const;

    // ---- free products ----------------------------------------------------------------
    FreeProductClaim* FindFreeProductClaim(const std::string& sku);
    FreeProductClaim& FindOrAddFreeProductClaim(const std::string& sku);
    // Times are the application clock in whole seconds.
    void MarkFreeProductClaimed(const std::string& sku, int64_t appClock);
    void RecordFreeProductAdWatched(const std::string& sku, int64_t appClock);

    // ---- message-center stamps and small flags --------------------------------------------
    // Both grow the list with -1 entries up to the index first.
    int64_t GetNotificationStamp(size_t index);
    void SetNotificationStamp(size_t index, int64_t value);
    bool GetStoreNoticeFlag() const { return mCounters.mHasVisitedLTO; }
    void SetStoreNoticeFlag(bool visited) { mCounters.mHasVisitedLTO = visited; }
    // Counts a shown unlock of the offline player who has levelled up.
    void IncrementShownUnlock();

    // ---- wiping ---------------------------------------------------------------------
    // Deletes the downloaded pictures and the old "CD_" user files, then resets.
    void DeleteAllUserFiles();
    // Deletes another user's saved file and its last good copy; the memory is untouched. False
    // when there was no file.
    bool DeleteUserFile(const std::string& userId);
    // The local part of deleting the account: every file of the documents folder,
    // the pictures and the user files go; from now on Load ignores any file it
    // finds (the caller also records this for the next run). The memory is kept.
    void DeleteAccountData();
    bool IsAccountDeleted() const { return mAccountDeleted; }

    // Seams for the other owners of the file.
    void AddSection(IUserDataSection* section) { mSections.push_back(section); }
    // An owner that goes before the cache takes its section out first.
    void RemoveSection(IUserDataSection* section) { std::erase(mSections, section); }
    // The balances restored so far go to the store; from then on it holds them.
    void SetCurrencyBalances(ICurrencyBalances* balances);
    void SetFreeProductPolicy(const IFreeProductPolicy* policy) { mFreeProductPolicy = policy; }
    // When set, Load ignores every file (the account was deleted in the last session).
    void SetAccountDeleted(bool deleted) { mAccountDeleted = deleted; }

    const std::string& GetCurrentUserId() const { return mCurrentUserId; }
    // Makes the id current without loading anything.
    void SetCurrentUserId(const std::string& userId) { mCurrentUserId = userId; }
    bool HasUserId() const { return !mCurrentUserId.empty(); }
    bool IsUserIdAppleId() const { return mCurrentUserId == mAppleUserId; }

    // The report of what the server has not been told yet; saved in this file.
    UserReport& GetUserReport() { return *mUserReport; }
    const UserReport& GetUserReport() const { return *mUserReport; }

    // Members; owners read and write them directly.
    int32_t mBaseTime = 0;
    int32_t mMaxLifeTime = 0;
    std::vector<PlayerRecord> mRecords;
    std::string mAppleUserId;
    int64_t mDailyChallengeScore = 0;
    std::map<std::string, DailyChallengeAccomplishment> mAccomplishments;
    std::string mCurrentChallengeGuid;
    int64_t mLastPlayedDailyChallenge = -1;
    // The daily-challenge rounds begun since the last one that ran to its end (a round left from
    // the pause screen counts; the next finished one sets it back to 0).
    int32_t mDailyChallengeAttemptCounter = 0;
    // Only in memory: the star tiers first reached in the last daily-challenge round, and each
    // challenge's end as the server last sent it.
    std::array<bool, 3> mDailyChallengeNewStars{};
    std::map<std::string, int64_t> mDailyChallengeEnds;
    std::vector<int64_t> mNotificationStamps;
    int32_t mNotificationSlotCount = 0;
    Counters mCounters;
    std::array<bool, kMedalCount> mMedalsSeen{};
    std::map<std::string, bool> mThrottles;
    // Only in memory, from the client configuration: the server bars the player from
    // tournaments; an Apple-only player the server has no wallet for; the server's first-spin
    // flag and its second copy, taken once (later replies do not change them).
    bool mTournamentBan = false;
    bool mNoWallet = false;
    bool mFirstSpin = false;
    bool mFirstSpinSecond = false;
    std::vector<MessageTime> mMessageTimes;
    std::map<std::string, int32_t> mBoostLevels;
    std::map<std::string, int32_t> mBoostProgress;
    std::vector<FreeProductClaim> mFreeProductClaims;
    // Kept here while no balance store is attached.
    std::array<int64_t, kCurrencyTypes> mStoredBalances{};
    RareGemInventory mInventory;  // "inventory"
    int32_t mNextRareGemOffer = -1;     // "rginfo"
    RareGemCatalogue mRareGemMenus;     // "rgmenus"
    int32_t mGamesSinceRareGemOffer = 0;
    // Only in memory: the grant waiting for the next round and its lock
    // (locked after a reset until a grant is set).
    InventoryEntryKey mPendingGrant;
    bool mGrantLock = true;
    // Only in memory: the tutorial's texts for the user report, whether the
    // events are unlocked (games before are tutorial games), the server's
    // one-off request to report a zero coin total, and the shards the rare gem
    // of the last round paid out.
    std::string mTutorialFlags;
    bool mTutorialNewUser = false;
    bool mEventsUnlocked = false;
    bool mZeroCoinsPending = false;
    int64_t mRareGemShardPayout = 0;
    // Only in memory: the server's targeting parameters of the player.
    std::string mSocialConnectedText;
    std::string mLastSku;
    int32_t mDaysSinceLastPurchase = 0;
    double mAverageRevenuePerUser = 0;
    int32_t mDaysSinceLastOpen = 0;

    // Only in memory: the server's ad limits (kept across resets).
    std::array<uint32_t, 10> mAdLimits{};
    std::array<int32_t, 2> mDoubleCoinsRewardCaps{};

private:
    // Deletes the files of a folder whose names contain `needle` ("" for all).
    void DeleteFilesIn(const std::string& folder, const std::string& needle);
    void WriteDocument(StructuredData& document) const;
    void ReadDocument(const StructuredData::Node& root);
    void ReadCounters(const StructuredData::Node& root);
    void ReadCollections(const StructuredData::Node& root);
    int64_t BalanceOf(int type) const;
    void RestoreBalance(int type, int64_t amount);

    IFileDriver* mDriver;
    DataFileStore mStore;
    DataFileReport mReport;
    std::string mCurrentUserId = kDefaultUserId;
    std::vector<IUserDataSection*> mSections;
    ICurrencyBalances* mBalances = nullptr;
    const IFreeProductPolicy* mFreeProductPolicy = nullptr;
    PurchaseRecorded mPurchaseRecorded;
    bool mAccountDeleted = false;
    DataFileLoad mLastLoad = DataFileLoad::Missing;
    bool mLoaded = false;
    std::unique_ptr<UserReport> mUserReport;
};

}  // namespace Tavo
