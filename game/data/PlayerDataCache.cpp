/*
 * Keeps one user's game state in memory and moves it to and from that user's own file as a
 * structured document. Load resets the memory, points the store at the user's file and hands the
 * parsed root to ReadDocument; Save builds the same document with WriteDocument and passes it to
 * the store. Readers use the value already in memory as the fallback for many missing keys, so
 * they rely on the reset before them. Registered sections reset, read and write themselves
 * alongside the cache. Currency balances live in an attached store when there is one, otherwise in
 * the cache.
 */
#include "game/data/PlayerDataCache.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/UserReport.h"

namespace Tavo {

namespace {

using PdcNode = StructuredData::Node;

// A null container counts as empty, so a list that an older or partial file lacks simply leaves
// the defaults in place.
template <typename Each>
void PdcForEachChild(const PdcNode* container, Each each)
{
    if (container == nullptr)
        return;
    for (const PdcNode* child = container->ChildrenBegin(); child != container->ChildrenEnd(); child = child->Next())
        each(*child);
}

}  // namespace

// The position of a key is also the index into mAdsWatched, for both writing and reading.
// Reordering the table would load a saved count into another counter's slot.
const std::array<const char*, 10> PlayerDataCache::kAdCounterKeys = {
    "mAdsWatchedInDailyChallengeSpender", "mAdsWatchedInDailyChallengeNonSpender",
    "mAdsWatchedInDailySpinSpender",      "mAdsWatchedInDailySpinNonSpender",
    "mAdsWatchedInFreeCoinSpender",       "mAdsWatchedInFreeCoinNonSpender",
    "mAdsWatchedInGiftboxSpender",        "mAdsWatchedInGiftboxNonSpender",
    "mAdsWatchedInDoubleCoinsSpender",    "mAdsWatchedInDoubleCoinsNonSpender",
};

// Members are initialised in their declaration order, so mStore has to be declared before mReport:
// it takes `report`, which mReport's initialiser then moves from.
PlayerDataCache::PlayerDataCache(IFileDriver* driver, DataFileReport report)
    : mDriver(driver), mStore(driver, std::string(), report), mReport(std::move(report)),
      mUserReport(std::make_unique<UserReport>(this))
{
    // Registered before the reset below, so that the user report is reset along with the rest. The
    // list holds a plain pointer; mUserReport keeps the ownership.
    mSections.push_back(mUserReport.get());
    ResetToDefaults();
}

// Defined here, where UserReport.h is included, because destroying the unique_ptr needs the
// complete type.
PlayerDataCache::~PlayerDataCache() = default;

// Without a driver the folder is empty and the path becomes a relative one.
std::string PlayerDataCache::GetUserDataPath(const std::string& userId) const
{
    const std::string folder = mDriver != nullptr ? mDriver->GetDocumentsPath() : std::string();
    return folder + "userdata/CDsd_" + UserIdFileToken(userId) + ".dat";
}

// Puts the memory back to that of a new default user; the file on disk is not touched. Load
// depends on it, because the readers append to the lists and keep present values where a key is
// missing.
void PlayerDataCache::ResetToDefaults()
{
    mCurrentUserId = kDefaultUserId;
    mLoaded = false;
    mBaseTime = 0;
    mMaxLifeTime = 0;
    mRecords.clear();
    mRareGemMenus.Clear();
    mDailyChallengeScore = 0;
    mAccomplishments.clear();
    mCurrentChallengeGuid.clear();
    mLastPlayedDailyChallenge = -1;
    mDailyChallengeAttemptCounter = 0;
    mDailyChallengeNewStars.fill(false);
    mDailyChallengeEnds.clear();
    // A negative slot count would turn into a huge size_t, hence the clamp to 0. The stamp -1
    // fills every slot.
    mNotificationStamps.assign(static_cast<size_t>(std::max(mNotificationSlotCount, 0)), -1);
    mCounters = Counters();
    // The spin time starts at the present, so a file without that key leaves the time of the reset
    // rather than 0.
    mCounters.mOfflineDailySpinTime = static_cast<int32_t>(std::time(nullptr));
    mMedalsSeen.fill(false);
    mThrottles.clear();
    mMessageTimes.clear();
    mBoostLevels.clear();
    mBoostProgress.clear();
    mFreeProductClaims.clear();
    mAppleUserId.clear();
    mInventory.Clear();
    mNextRareGemOffer = -1;
    mGamesSinceRareGemOffer = 0;
    mPendingGrant = InventoryEntryKey();
    mGrantLock = true;
    // The sections first: the user report's reset takes the anticipated changes back out of the
    // balances, which the defaults then replace.
    for (IUserDataSection* section : mSections)
        section->ResetSection();
    // Goes through RestoreBalance so that an attached balance store is reset too. Type 0 starts
    // with kDefaultCoins, the other types with nothing.
    for (int type = 0; type < kCurrencyTypes; ++type)
        RestoreBalance(type, type == 0 ? kDefaultCoins : 0);
}

void PlayerDataCache::SetCurrencyBalances(ICurrencyBalances* balances)
{
    mBalances = balances;
    // The store takes over the balances kept so far.
    if (mBalances != nullptr)
        for (int type = 0; type < kCurrencyTypes; ++type)
            mBalances->SetBalance(type, mStoredBalances[static_cast<size_t>(type)]);
}

// An attached store is asked first, so Save writes its current amounts and not the copies kept
// here.
int64_t PlayerDataCache::BalanceOf(int type) const
{
    return mBalances != nullptr ? mBalances->GetBalance(type) : mStoredBalances[static_cast<size_t>(type)];
}

// The index may come straight from a file, so a type outside 0 to kCurrencyTypes - 1 is dropped
// before it can reach the array.
void PlayerDataCache::RestoreBalance(int type, int64_t amount)
{
    if (type < 0 || type >= kCurrencyTypes)
        return;
    mStoredBalances[static_cast<size_t>(type)] = amount;
    if (mBalances != nullptr)
        mBalances->SetBalance(type, amount);
}

// False means that no file was read, not that the cache is unusable: the memory then holds
// defaults under the new user id, with mLoaded set and no records. mLastLoad keeps the reason, and
// a deleted account is reported there as a missing file.
bool PlayerDataCache::Load(const std::string& userId)
{
    if (mReport)
        mReport("Load", "User Data Load", false);
    ResetToDefaults();
    mCurrentUserId = userId;
    // From here the memory is this user's, read from his file or started afresh without one.
    mLoaded = true;
    mStore.SetPath(GetUserDataPath(userId));
    StructuredData document;
    if (mAccountDeleted) {
        // The files of a deleted account are not used; they are not touched either.
        mLastLoad = DataFileLoad::Missing;
        return false;
    }
    mLastLoad = mStore.Read(document, "Load", "PLAYER DATA LOAD FAIL! BAD FORMAT");
    if (mLastLoad != DataFileLoad::Loaded)
        return false;
    ReadDocument(*document.GetRoot());
    // A readable file without any users still yields one record, made for the user being loaded.
    if (mRecords.empty()) {
        if (mReport)
            mReport("Load", "CREATING USER IN LOAD", false);
        mRecords.emplace_back(userId);
    }
    return true;
}

// Fills a section from another user's file without changing the cache. The section is reset only
// after the file has been read, so on failure it keeps what it held.
bool PlayerDataCache::ReadUserSection(const std::string& userId, IUserDataSection& section) const
{
    if (mAccountDeleted)
        return false;
    DataFileStore store(mDriver, GetUserDataPath(userId), mReport);
    StructuredData document;
    if (store.Read(document, "ReadUserSection", "PLAYER DATA LOAD FAIL! BAD FORMAT") != DataFileLoad::Loaded)
        return false;
    section.ResetSection();
    section.ReadSection(*document.GetRoot());
    return true;
}

// Works from the current user's file, so changes not yet saved are not seen. Records are appended
// without a check for ones already in memory; a caller that wants no duplicates has to clear them
// first, and can name the record it kept in `skipUserId`.
void PlayerDataCache::LoadUsersAndSpins(const std::string& skipUserId)
{
    DataFileStore store(mDriver, GetUserDataPath(mCurrentUserId), mReport);
    StructuredData document;
    if (store.Read(document, "LoadUsersAndSpins", "COMMON DATA LOAD FAIL! BAD FORMAT") != DataFileLoad::Loaded)
        return;
    PdcForEachChild(document.GetRoot()->GetMemberArray("users"), [this, &skipUserId](const PdcNode& element) {
        if (!element.IsObject())
            return;
        PlayerRecord record;
        record.Load(&element);
        if (record.mId == skipUserId)
            return;
        if (record.mId == "FBLOGIN") {
            // Without a current record there is no score to rank below: 0.
            int64_t best = 0;
            for (const PlayerRecord& own : mRecords)
                if (own.mId == mCurrentUserId) {
                    best = own.mHighScore;
                    break;
                }
            // Places this entry one point below the current user: a high score of 500 gives 499,
            // while 1 or 0 gives 0, so the result cannot go negative.
            record.mHighScore = best > 1 ? best - 1 : 0;
        }
        mRecords.push_back(std::move(record));
    });
}

// With `keepCurrent` the current user comes first and the "FBLOGIN" record second, whatever their
// order was before; without it the list ends up empty. Records move to new storage, so pointers to
// them do not survive the call.
void PlayerDataCache::ClearOtherUsers(bool keepCurrent)
{
    std::vector<PlayerRecord> kept;
    if (keepCurrent) {
        // The first record of each kind is kept, as a list walk would find it.
        auto current = std::find_if(mRecords.begin(), mRecords.end(),
                                    [this](const PlayerRecord& r) { return r.mId == mCurrentUserId; });
        auto placeholder = std::find_if(mRecords.begin(), mRecords.end(),
                                        [](const PlayerRecord& r) { return r.mId == "FBLOGIN"; });
        if (current != mRecords.end())
            kept.push_back(std::move(*current));
        // When the current user's id is itself "FBLOGIN", both searches find the same element. It
        // has been moved from by now, and without the second test its emptied remains would be
        // added again.
        if (placeholder != mRecords.end() && placeholder != current)
            kept.push_back(std::move(*placeholder));
    }
    mRecords = std::move(kept);
}

// `expiry` is a point in time on the clock of std::time, not a duration: HasFreshCatalogData
// compares it with the present.
void PlayerDataCache::SetCatalogLifetime(int32_t expiry)
{
    mMaxLifeTime = expiry;
    mBaseTime = static_cast<int32_t>(std::time(nullptr));
}

// A base time of 0 means that no lifetime was set. An expiry of 0 means no end; with an expiry of
// 1000 the data is fresh at time 1000 and stale at 1001.
bool PlayerDataCache::HasFreshCatalogData() const
{
    return mBaseTime != 0 && (mMaxLifeTime == 0 || mMaxLifeTime >= static_cast<int32_t>(std::time(nullptr)));
}

bool PlayerDataCache::Save(bool onDevice)
{
    if (mReport)
        mReport("Save", "User Data Save", false);
    // The path is set again because mCurrentUserId decides the file, and a reset may have changed
    // it since the last load.
    mStore.SetPath(GetUserDataPath(mCurrentUserId));
    StructuredData document;
    WriteDocument(document);
    return mStore.Write(document, "Save", onDevice);
}

// The keys here have to match those in ReadDocument, ReadCollections and ReadCounters; a key
// renamed on one side alone makes the saved value fall back to its default. Members are looked up
// by name, so their order within the object does not matter to these readers.
void PlayerDataCache::WriteDocument(StructuredData& doc) const
{
    doc.BeginObject();
    doc.BeginObject("life");
    doc.AddInt64("mBaseTime", mBaseTime);
    doc.AddInt64("mMaxLifeTime", mMaxLifeTime);
    doc.EndObject();
    if (mReport)
        mReport("Save", "Writing " + std::to_string(mRecords.size()) + " Users to disk", false);
    doc.BeginArray("users");
    for (const PlayerRecord& record : mRecords) {
        doc.BeginObject();
        record.Save(doc);
        doc.EndObject();
    }
    doc.EndArray();
    doc.BeginArray("Currency");
    for (int type = 0; type < kCurrencyTypes; ++type) {
        doc.BeginObject();
        // The type is written out, so totals are restored by index and not by their position in
        // the array.
        doc.AddInt64("mIndex", type);
        doc.AddInt64("mCurrencyTotal", BalanceOf(type));
        doc.EndObject();
    }
    doc.EndArray();
    doc.AddInt64("mDailyChallengeScore", mDailyChallengeScore);
    doc.BeginObject("DailyChallengeAccomplishments");
    for (const auto& [id, done] : mAccomplishments) {
        // ReadCollections ignores entries without a name, so one with an empty id could not be
        // restored.
        if (id.empty())
            continue;
        doc.BeginObject(id.c_str());
        doc.AddInt64("mMaxStarCats", done.mMaxStarCats);
        doc.AddInt64("mHighScore", done.mHighScore);
        doc.AddInt64("mAttemptsMade", done.mAttemptsMade);
        doc.EndObject();
    }
    doc.EndObject();
    doc.AddString("mCurrentChallengeGuid", mCurrentChallengeGuid.c_str());
    doc.AddInt64("mLastPlayedDailyChallenge", mLastPlayedDailyChallenge);
    doc.AddInt64("mDailyChallengeAttemptCounter", mDailyChallengeAttemptCounter);
    doc.BeginArray("LastSeenNotificationStamps");
    // No slot number is written: the position in the array is what ties a stamp to its slot.
    for (int64_t stamp : mNotificationStamps) {
        doc.BeginObject();
        doc.AddInt64("timeStamp", stamp);
        doc.EndObject();
    }
    doc.EndArray();
    doc.AddBool("false", false);
    const Counters& c = mCounters;
    doc.AddInt64("mGamesPlayed", c.mGamesPlayed);
    doc.AddInt64("mLastPurchaseTime", c.mLastPurchaseTime);
    for (size_t i = 0; i < kAdCounterKeys.size(); ++i)
        doc.AddInt64(kAdCounterKeys[i], c.mAdsWatched[i]);
    // Converting NaN, an infinity or a value beyond the int64 range is undefined in C++, so these
    // are saved as 0. The bound 9.0e18 lies just below the int64 maximum of about 9.22e18. A
    // fraction is cut off: 12.9 is saved as 12.
    const double start = c.mDoubleCoinsAdWatchedStartTime;
    doc.AddInt64("mDoubleCoinsAdWatchedStartTime",
                 std::isfinite(start) && std::fabs(start) < 9.0e18 ? static_cast<int64_t>(start) : 0);
    doc.AddString("mRecentlyPurchasedProductSku", c.mRecentlyPurchasedProductSku.c_str());
    doc.AddInt64("miOfflineDailySpinTime", c.mOfflineDailySpinTime);
    doc.AddInt64("mNumPurchases", c.mNumPurchases);
    doc.AddInt64("mOfflineLevel", c.mOfflineLevel);
    doc.AddBool("mAlreadyLeveled", c.mAlreadyLeveled);
    doc.AddInt64("mShownUnlockInc", c.mShownUnlockInc);
    doc.AddInt64("miOfflineHighScore", c.mOfflineHighScore);
    doc.AddInt64("miAppleHighScore", c.mAppleHighScore);
    doc.AddBool("mHasAppleSignedIn", c.mHasAppleSignedIn);
    doc.AddBool("mHasLoggedIn", c.mHasLoggedIn);
    doc.AddBool("mHasAskedPublishPermissions", c.mHasAskedPublishPermissions);
    doc.AddBool("mHasVisitedLTO", c.mHasVisitedLTO);
    doc.AddString("mPendingUrl", c.mPendingUrl.c_str());
    // Sections write into the same top-level object, so their keys must differ from the ones used
    // here.
    for (const IUserDataSection* section : mSections)
        section->WriteSection(doc);
    doc.BeginObject("rginfo");
    doc.AddInt64("mNextRGOffer", mNextRareGemOffer);
    doc.AddInt64("mNumGamesSinceOffer", mGamesSinceRareGemOffer);
    doc.EndObject();
    mRareGemMenus.Save(doc);
    doc.AddString("mHarvestedGem", c.mHarvestedGem.c_str());
    doc.BeginArray("playermedalsseen");
    for (bool seen : mMedalsSeen) {
        doc.BeginObject();
        doc.AddBool("seen", seen);
        doc.EndObject();
    }
    doc.EndArray();
    doc.BeginObject("throttles");
    for (const auto& [name, on] : mThrottles)
        doc.AddBool(name.c_str(), on);
    doc.EndObject();
    doc.BeginArray("MessageTimes");
    for (const MessageTime& entry : mMessageTimes) {
        doc.BeginObject();
        doc.AddInt64("ID", entry.mId);
        doc.AddInt64("time", entry.mTime);
        doc.EndObject();
    }
    doc.EndArray();
    doc.BeginObject("inventory");
    mInventory.Save(doc);
    doc.EndObject();
    doc.AddBool("mNewInventoryItemsAvailable", c.mNewInventoryItemsAvailable);
    doc.BeginObject("BoostLevelMap");
    for (const auto& [id, level] : mBoostLevels) {
        doc.BeginObject(id.c_str());
        doc.AddInt64("mLevel", level);
        doc.EndObject();
    }
    doc.EndObject();
    doc.BeginObject("BoostProgressMap");
    for (const auto& [id, counter] : mBoostProgress) {
        doc.BeginObject(id.c_str());
        doc.AddInt64("mCounter", counter);
        doc.EndObject();
    }
    doc.EndObject();
    doc.BeginArray("FreeProductClaimData");
    for (const FreeProductClaim& claim : mFreeProductClaims) {
        // A claim is saved only if it still blocks or has ads counted; others stay in memory but
        // are gone after the next load. With 2 ads watched and no block, the ad fields are written
        // and LastClaimedTime is left out, to be read back as 0. Without a policy no claim counts
        // as blocking.
        const bool blocking = mFreeProductPolicy != nullptr && mFreeProductPolicy->IsClaimBlocking(claim);
        const bool watched = claim.mAdsWatched > 0;
        if (!blocking && !watched)
            continue;
        doc.BeginObject();
        doc.AddString("skuId", claim.mSku.c_str());
        if (watched) {
            doc.AddInt64("AdsWatched", claim.mAdsWatched);
            doc.AddInt64("LastAdWatchedTime", claim.mLastAdWatchedTime);
        }
        if (blocking)
            doc.AddInt64("LastClaimedTime", claim.mLastClaimedTime);
        doc.EndObject();
    }
    doc.EndArray();
    doc.EndObject();
}

// Expects memory that has just been reset: users are appended, and a missing key leaves the value
// already there. The root is only read, so sections can look up their own keys in it.
void PlayerDataCache::ReadDocument(const PdcNode& root)
{
    if (const PdcNode* life = root.GetMemberObject("life")) {
        mBaseTime = ReadInt32Member(*life, "mBaseTime", mBaseTime);
        mMaxLifeTime = ReadInt32Member(*life, "mMaxLifeTime", mMaxLifeTime);
    }
    PdcForEachChild(root.GetMemberArray("users"), [this](const PdcNode& element) {
        if (!element.IsObject())
            return;
        PlayerRecord record;
        record.Load(&element);
        mRecords.push_back(std::move(record));
    });
    ReadCollections(root);
    for (IUserDataSection* section : mSections)
        section->ReadSection(root);
    // After the user report: the saved totals already hold the anticipated changes it restores.
    PdcForEachChild(root.GetMemberArray("Currency"), [this](const PdcNode& element) {
        // An element without "mIndex" counts as type 0, and one without a total sets its balance
        // to 0.
        RestoreBalance(ReadInt32Member(element, "mIndex", 0), element.GetMemberInt64("mCurrencyTotal", 0));
    });
    mRareGemMenus.Load(&root);
    ReadCounters(root);
}

// Lists are restored by position or by appending, maps by the name of each element. If a name
// occurs twice in a map, the later element wins.
void PlayerDataCache::ReadCollections(const PdcNode& root)
{
    mDailyChallengeScore = root.GetMemberInt64("mDailyChallengeScore", mDailyChallengeScore);
    PdcForEachChild(root.GetMemberObject("DailyChallengeAccomplishments"), [this](const PdcNode& element) {
        // The name becomes the map key, and building a std::string from a null pointer is
        // undefined, so nameless elements are skipped.
        if (!element.IsObject() || element.GetName() == nullptr || element.GetName()[0] == '\0')
            return;
        DailyChallengeAccomplishment& done = mAccomplishments[element.GetName()];
        done.mMaxStarCats = ReadInt32Member(element, "mMaxStarCats", 0);
        done.mHighScore = element.GetMemberInt64("mHighScore", 0);
        done.mAttemptsMade = ReadInt32Member(element, "mAttemptsMade", 0);
    });
    ReadStringMember(root, "mCurrentChallengeGuid", mCurrentChallengeGuid);
    mLastPlayedDailyChallenge = root.GetMemberInt64("mLastPlayedDailyChallenge", mLastPlayedDailyChallenge);
    mDailyChallengeAttemptCounter =
        ReadInt32Member(root, "mDailyChallengeAttemptCounter", mDailyChallengeAttemptCounter);
    size_t slot = 0;
    PdcForEachChild(root.GetMemberArray("LastSeenNotificationStamps"), [this, &slot](const PdcNode& element) {
        const int64_t stamp = element.GetMemberInt64("timeStamp", -1);
        // The configured slots are filled first and extra stamps are appended. With 3 slots, 5
        // saved stamps give 5 entries, while 2 saved stamps leave the third slot at -1.
        if (slot < mNotificationStamps.size())
            mNotificationStamps[slot] = stamp;
        else
            mNotificationStamps.push_back(stamp);
        ++slot;
    });
    size_t medal = 0;
    PdcForEachChild(root.GetMemberArray("playermedalsseen"), [this, &medal](const PdcNode& element) {
        // The medal array has a fixed size, so surplus elements are ignored instead of written
        // past its end.
        if (medal < mMedalsSeen.size()) {
            mMedalsSeen[medal] = element.GetMemberBool("seen", mMedalsSeen[medal]);
            ++medal;
        }
    });
    PdcForEachChild(root.GetMemberObject("throttles"), [this](const PdcNode& element) {
        // The type is checked as well, so a value that is not a bool creates no throttle at all,
        // rather than one that is off.
        if (element.IsBool() && element.GetName() != nullptr && element.GetName()[0] != '\0')
            mThrottles[element.GetName()] = element.GetBoolValue();
    });
    PdcForEachChild(root.GetMemberArray("MessageTimes"), [this](const PdcNode& element) {
        MessageTime entry;
        entry.mId = ReadInt32Member(element, "ID", -1);
        entry.mTime = element.GetMemberInt64("time", -1);
        // The id -1 is the fallback for a missing "ID", so such entries are dropped here.
        if (entry.mId != -1)
            mMessageTimes.push_back(entry);
    });
    PdcForEachChild(root.GetMemberObject("BoostLevelMap"), [this](const PdcNode& element) {
        if (element.GetName() != nullptr && element.GetName()[0] != '\0')
            mBoostLevels[element.GetName()] = ReadInt32Member(element, "mLevel", 0);
    });
    PdcForEachChild(root.GetMemberObject("BoostProgressMap"), [this](const PdcNode& element) {
        if (element.GetName() != nullptr && element.GetName()[0] != '\0')
            mBoostProgress[element.GetName()] = ReadInt32Member(element, "mCounter", 0);
    });
    PdcForEachChild(root.GetMemberArray("FreeProductClaimData"), [this](const PdcNode& element) {
        FreeProductClaim claim;
        ReadStringMember(element, "skuId", claim.mSku);
        claim.mAdsWatched = ReadInt32Member(element, "AdsWatched", 0);
        claim.mLastAdWatchedTime = element.GetMemberInt64("LastAdWatchedTime", 0);
        claim.mLastClaimedTime = element.GetMemberInt64("LastClaimedTime", 0);
        mFreeProductClaims.push_back(std::move(claim));
    });
}

// Each counter falls back to the value it has now, which after a reset is the default.
void PlayerDataCache::ReadCounters(const PdcNode& root)
{
    Counters& c = mCounters;
    c.mGamesPlayed = ReadInt32Member(root, "mGamesPlayed", c.mGamesPlayed);
    c.mLastPurchaseTime = root.GetMemberInt64("mLastPurchaseTime", c.mLastPurchaseTime);
    for (size_t i = 0; i < kAdCounterKeys.size(); ++i)
        c.mAdsWatched[i] = ReadInt32Member(root, kAdCounterKeys[i], c.mAdsWatched[i]);
    const PdcNode* start = root.FindMember("mDoubleCoinsAdWatchedStartTime");
    // The time is saved as an integer although the member is a double; a value of another type
    // leaves the member unchanged.
    if (start != nullptr && start->IsInt64())
        c.mDoubleCoinsAdWatchedStartTime = static_cast<double>(start->GetInt64Value());
    ReadStringMember(root, "mRecentlyPurchasedProductSku", c.mRecentlyPurchasedProductSku);
    c.mOfflineDailySpinTime = ReadInt32Member(root, "miOfflineDailySpinTime", c.mOfflineDailySpinTime);
    c.mNumPurchases = ReadInt32Member(root, "mNumPurchases", c.mNumPurchases);
    c.mOfflineLevel = ReadInt32Member(root, "mOfflineLevel", c.mOfflineLevel);
    c.mAlreadyLeveled = root.GetMemberBool("mAlreadyLeveled", c.mAlreadyLeveled);
    c.mShownUnlockInc = ReadInt32Member(root, "mShownUnlockInc", c.mShownUnlockInc);
    c.mOfflineHighScore = root.GetMemberInt64("miOfflineHighScore", c.mOfflineHighScore);
    c.mAppleHighScore = root.GetMemberInt64("miAppleHighScore", c.mAppleHighScore);
    c.mHasAppleSignedIn = root.GetMemberBool("mHasAppleSignedIn", c.mHasAppleSignedIn);
    c.mHasLoggedIn = root.GetMemberBool("mHasLoggedIn", c.mHasLoggedIn);
    c.mHasAskedPublishPermissions = root.GetMemberBool("mHasAskedPublishPermissions", c.mHasAskedPublishPermissions);
    c.mHasVisitedLTO = root.GetMemberBool("mHasVisitedLTO", c.mHasVisitedLTO);
    ReadStringMember(root, "mPendingUrl", c.mPendingUrl);
    ReadStringMember(root, "mHarvestedGem", c.mHarvestedGem);
    if (const PdcNode* offer = root.GetMemberObject("rginfo")) {
        mNextRareGemOffer = ReadInt32Member(*offer, "mNextRGOffer", mNextRareGemOffer);
        mGamesSinceRareGemOffer = ReadInt32Member(*offer, "mNumGamesSinceOffer", mGamesSinceRareGemOffer);
    }
    // Emptied here as well as in the reset, so that loaded items cannot mix with ones held before.
    mInventory.Clear();
    mInventory.Load(root.GetMemberObject("inventory"));
    c.mNewInventoryItemsAvailable = root.GetMemberBool("mNewInventoryItemsAvailable", c.mNewInventoryItemsAvailable);
}

}  // namespace Tavo
