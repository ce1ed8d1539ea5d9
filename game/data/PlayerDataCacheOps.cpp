// The player data's small operations: ad limits, purchase times, boost levels
// from server replies, free-product claims, message-center stamps and wiping.

#include <algorithm>
#include <memory>

#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/PlayerDataCache.h"

namespace Tavo {

namespace {

// Lays the limits out in pairs, spender on the even slot and non-spender on the odd one. A
// DailySpin non-spender gets 1 * 2 + 1 = 3, and DoubleCoins takes 8 and 9, the last two of
// mAdLimits' ten entries, so a further placement needs a larger array.
size_t AdLimitSlot(PlayerDataCache::AdPlacement placement, bool isSpender)
{
    return static_cast<size_t>(placement) * 2 + (isSpender ? 0 : 1);
}

// Calls `each` with every named member of an object node.
template <typename Each>
void ForEachNamedMember(const StructuredData::Node* object, Each each)
{
    // A missing object counts as an empty one, so callers can pass the result of GetObject
    // unchecked.
    if (object == nullptr || !object->IsObject())
        return;
    for (const StructuredData::Node* child = object->ChildrenBegin(); child != object->ChildrenEnd();
         child = child->Next()) {
        // Building a std::string from a null name is undefined behaviour, so the null test has to
        // come first.
        if (child->GetName() != nullptr && child->GetName()[0] != '\0')
            each(std::string(child->GetName()), *child);
    }
}

// Clamps before narrowing, so 3,000,000,000 becomes 2,147,483,647 instead of wrapping to a
// negative number.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

void PlayerDataCache::SetAdLimits(AdPlacement placement, uint32_t spender, uint32_t nonSpender)
{
    mAdLimits[AdLimitSlot(placement, true)] = spender;
    mAdLimits[AdLimitSlot(placement, false)] = nonSpender;
}

void PlayerDataCache::SetDoubleCoinsAdLimits(uint32_t spender, int32_t rewardCapSpender, uint32_t nonSpender,
                                             int32_t rewardCapNonSpender)
{
    SetAdLimits(AdPlacement::DoubleCoins, spender, nonSpender);
    // Index 0 is the spender, the order GetDoubleCoinsRewardCap reads.
    mDoubleCoinsRewardCaps = {rewardCapSpender, rewardCapNonSpender};
}

uint32_t PlayerDataCache::GetAdLimit(AdPlacement placement, bool isSpender) const
{
    return mAdLimits[AdLimitSlot(placement, isSpender)];
}

void PlayerDataCache::SetFreeCoinAdsWatched(int32_t count)
{
    // The counters follow kAdCounterKeys: free coins are slots 4 and 5.
    mCounters.mAdsWatched[4] = count;
    mCounters.mAdsWatched[5] = count;
}

void PlayerDataCache::RecordPurchase(int64_t appClock)
{
    ++mCounters.mNumPurchases;
    // Calling an empty std::function throws, so the hook stays optional. It runs after the count
    // has gone up and sees the new total.
    if (mPurchaseRecorded)
        mPurchaseRecorded(appClock);
}

int32_t PlayerDataCache::GetDaysSinceLastPurchase(int64_t unixNow) const
{
    // -1 is the stored mark for "no purchase" and must not enter the subtraction as if it were a
    // time.
    if (mCounters.mLastPurchaseTime == -1)
        return -1;
    // The division drops the started day: 172,799 seconds give 1, 172,800 give 2.
    return ClampToInt32((unixNow - mCounters.mLastPurchaseTime) / 86400);
}

void PlayerDataCache::ReadBoostsV2(const StructuredData& reply)
{
    const StructuredData::Node* levels = reply.GetObject("$.boostsV2");
    if (levels == nullptr)
        return;
    // Cleared only once the reply is known to carry levels; a boost absent from it then reads as
    // level 0.
    mBoostLevels.clear();
    ForEachNamedMember(levels, [this](const std::string& name, const StructuredData::Node& value) {
        // The integer test also keeps the nested "_progress" object from becoming a boost level.
        if (value.IsInt64())
            mBoostLevels[name] = ClampToInt32(value.GetInt64Value());
    });
    mBoostProgress.clear();
    ReadBoostsV2Progress(reply);
}

// Adds to what is already known, so ids the reply leaves out keep their progress.
// "$.boostsV2._progress" is read second and wins when both objects name the same boost.
void PlayerDataCache::ReadBoostsV2Progress(const StructuredData& reply)
{
    ForEachNamedMember(reply.GetObject("$.user_boostsV2_progress"),
                       [this](const std::string& name, const StructuredData::Node& value) {
                           if (value.IsInt64())
                               mBoostProgress[name] = ClampToInt32(value.GetInt64Value());
                       });
    ForEachNamedMember(reply.GetObject("$.boostsV2._progress"),
                       [this](const std::string& name, const StructuredData::Node& value) {
                           const StructuredData::Node* counter =
                               value.IsObject() ? value.FindMember("counter") : nullptr;
                           // An entry without an integer counter is stored as 0, which
                           // GetBoostProgress tells apart from the -1 of an unknown boost. If the
                           // first object gave 7 and this one holds an empty entry for the same
                           // id, the result is 0.
                           mBoostProgress[name] =
                               counter != nullptr && counter->IsInt64() ? ClampToInt32(counter->GetInt64Value()) : 0;
                       });
}

int32_t PlayerDataCache::GetBoostLevel(const std::string& boostId) const
{
    auto found = mBoostLevels.find(boostId);
    return found == mBoostLevels.end() ? 0 : found->second;
}

int32_t PlayerDataCache::GetBoostProgress(const std::string& boostId) const
{
    auto found = mBoostProgress.find(boostId);
    return found == mBoostProgress.end() ? -1 : found->second;
}

// The pointer leads into the vector, so it must not be kept across a call that may add or remove
// claims.
FreeProductClaim* PlayerDataCache::FindFreeProductClaim(const std::string& sku)
{
    auto found = std::find_if(mFreeProductClaims.begin(), mFreeProductClaims.end(),
                              [&sku](const FreeProductClaim& claim) { return claim.mSku == sku; });
    return found == mFreeProductClaims.end() ? nullptr : &*found;
}

FreeProductClaim& PlayerDataCache::FindOrAddFreeProductClaim(const std::string& sku)
{
    if (FreeProductClaim* claim = FindFreeProductClaim(sku))
        return *claim;
    FreeProductClaim claim;
    claim.mSku = sku;
    mFreeProductClaims.push_back(claim);
    return mFreeProductClaims.back();
}

void PlayerDataCache::MarkFreeProductClaimed(const std::string& sku, int64_t appClock)
{
    FindOrAddFreeProductClaim(sku).mLastClaimedTime = appClock;
}

void PlayerDataCache::RecordFreeProductAdWatched(const std::string& sku, int64_t appClock)
{
    // Both changes go through one reference, which stays valid because nothing is added to the
    // list in between.
    FreeProductClaim& claim = FindOrAddFreeProductClaim(sku);
    ++claim.mAdsWatched;
    claim.mLastAdWatchedTime = appClock;
}

int64_t PlayerDataCache::GetNotificationStamp(size_t index)
{
    if (index >= mNotificationStamps.size())
        mNotificationStamps.resize(index + 1, -1);
    return mNotificationStamps[index];
}

void PlayerDataCache::SetNotificationStamp(size_t index, int64_t value)
{
    if (index >= mNotificationStamps.size())
        mNotificationStamps.resize(index + 1, -1);
    mNotificationStamps[index] = value;
}

void PlayerDataCache::IncrementShownUnlock()
{
    if (mCurrentUserId == kDefaultUserId && mCounters.mAlreadyLeveled)
        ++mCounters.mShownUnlockInc;
}

// Names are joined to the folder as they are, so it must end in a slash. Subfolders are neither
// entered nor deleted.
void PlayerDataCache::DeleteFilesIn(const std::string& folder, const std::string& needle)
{
    if (mDriver == nullptr)
        return;
    FileInfo info;
    std::vector<std::string> names;
    // The first match is already in info when the search opens, hence the do-while below. Deleting
    // waits until the search is closed, so the folder does not change while it is being listed.
    std::unique_ptr<IFileSearch> search = mDriver->FindFirstFile(folder + "*.*", info, false);
    if (search) {
        do {
            if (info.mName != "." && info.mName != ".." && !info.mIsDirectory &&
                info.mName.find(needle) != std::string::npos)
                names.push_back(info.mName);
        } while (mDriver->FindNextFile(search.get(), info));
        mDriver->FindClose(std::move(search));
    }
    // Deletions that fail (a file already gone) are ignored.
    for (const std::string& name : names)
        mDriver->DeleteFile(folder + name);
}

bool PlayerDataCache::DeleteUserFile(const std::string& userId)
{
    if (mDriver == nullptr)
        return false;
    const std::string path = GetUserDataPath(userId);
    // Only this result is returned; whether a good copy existed does not affect it.
    const bool deleted = mDriver->DeleteFile(path);
    mDriver->DeleteFile(path + DataFileStore::kGoodCopySuffix);
    // A later save under that name writes, whatever the store last wrote there.
    mStore.ForgetSavedBytes();
    return deleted;
}

void PlayerDataCache::DeleteAllUserFiles()
{
    if (mDriver != nullptr) {
        DeleteFilesIn(mDriver->GetCachesPath() + "pics/", "");
        // A current file such as "CDsd_42.dat" does not contain "CD_" and stays.
        DeleteFilesIn(mDriver->GetDocumentsPath() + "userdata/", "CD_");
    }
    mStore.ForgetSavedBytes();
    ResetToDefaults();
}

void PlayerDataCache::DeleteAccountData()
{
    if (mDriver != nullptr) {
        DeleteFilesIn(mDriver->GetDocumentsPath(), "");
        DeleteFilesIn(mDriver->GetCachesPath() + "pics/", "");
        // Needs its own call, because the pass over the documents folder skips directories.
        DeleteFilesIn(mDriver->GetDocumentsPath() + "userdata/", "");
    }
    mStore.ForgetSavedBytes();
    // Set even without a driver, so later loads are refused whether or not files could be deleted.
    mAccountDeleted = true;
    // What memory still holds is the deleted account's: no switch may keep or write it as a
    // player's data.
    mLoaded = false;
}

}  // namespace Tavo
