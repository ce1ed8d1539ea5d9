/*
 * Holds the device-wide settings in memory and moves them between that memory and one binary
 * document on disk. Load resets to defaults, lets mStore read and decode the file, then
 * ReadDocument copies the root's members out. Save builds a new document from the same members and
 * hands it to mStore, which decides whether bytes must be written. Several reads use the member's
 * current value as their fallback, and the group lists are appended to, so ReadDocument depends on
 * the Reset that Load runs first. Member names in ReadDocument and Save must match exactly, or a
 * value is lost at the next start.
 */
#include "game/data/CommonDataCache.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>

#include "TavoAppFramework/files/FileDriver.h"

namespace Tavo {

namespace {

using CdcNode = StructuredData::Node;

// Keeps the array member `name` of the root (only its object elements).
void CdcKeepObjects(const CdcNode& root, const char* name, StructuredData& list)
{
    // Starting from a fresh document drops what the list held before. When the root has no such
    // array, the result is still an empty array and not a document without a root.
    list = StructuredData();
    list.BeginArray();
    if (const CdcNode* array = root.GetMemberArray(name)) {
        for (const CdcNode* child = array->ChildrenBegin(); child != array->ChildrenEnd(); child = child->Next()) {
            // Elements that are not objects are dropped here, so the next Save no longer writes
            // them.
            if (child->IsObject())
                list.AddValue(nullptr, child);
        }
    }
    list.EndArray();
}

// Writes the array even when the list has no root or its root is no array; the file then holds an
// empty array under that name. The check matters because the lists are public members that their
// owners may replace.
void CdcWriteObjects(StructuredData& doc, const char* name, const StructuredData& list)
{
    doc.BeginArray(name);
    if (const CdcNode* array = list.GetRoot(); array != nullptr && array->IsArray()) {
        for (const CdcNode* child = array->ChildrenBegin(); child != array->ChildrenEnd(); child = child->Next())
            doc.AddValue(nullptr, child);
    }
    doc.EndArray();
}

// One group per object element of the root's array `name`, each read by the group, in the file's
// order. An element that is no object holds no group: it is left out rather than kept as an empty
// group the next save would write.
template <class Group>
void CdcReadGroups(const CdcNode& root, const char* name, std::vector<std::unique_ptr<Group>>& groups)
{
    // The groups are appended and the vector is not cleared here, so a caller that wants only the
    // file's groups must pass an empty one. A missing array adds nothing.
    const CdcNode* array = root.GetMemberArray(name);
    if (array == nullptr)
        return;
    for (const CdcNode* element = array->ChildrenBegin(); element != array->ChildrenEnd(); element = element->Next()) {
        if (!element->IsObject())
            continue;
        auto group = std::make_unique<Group>();
        group->Deserialize(element);
        groups.push_back(std::move(group));
    }
}

// The array `name` with one object per group, each written by the group.
template <class Group>
void CdcWriteGroups(StructuredData& doc, const char* name, const std::vector<std::unique_ptr<Group>>& groups)
{
    // The object around each group is opened and closed here, so a group's Serialize adds only its
    // own members. A group that writes no members still leaves an empty object, which reads back
    // as a group. The pointers must not be null.
    doc.BeginArray(name);
    for (const std::unique_ptr<Group>& group : groups) {
        doc.BeginObject();
        group->Serialize(doc);
        doc.EndObject();
    }
    doc.EndArray();
}

// Whole units between two times read from outside, clamped to 32 bits.
int32_t CdcElapsed(int64_t now, int64_t then, int64_t unit)
{
    // The subtraction is done in 128 bits because both times may be any 64-bit value and their
    // difference could overflow. `unit` must not be zero. Division truncates toward zero: with a
    // unit of 3600, a difference of 7300 gives 2, and both 3599 and -3599 give 0.
    const __int128 units = (static_cast<__int128>(now) - then) / unit;
    if (units > INT32_MAX)
        return INT32_MAX;
    if (units < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(units);
}

int64_t CdcNow()
{
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace

// The length check also keeps zero from reaching the division. With the default epoch 1233079200
// and length 604800, a time of 1234893605 lies 1814405 seconds after the epoch and gives number 3.
// Times before the epoch give 0 or a negative number.
int32_t TournamentClock::CurrentNumber(int64_t unixNow) const
{
    if (mLength <= 0)
        return 0;
    return CdcElapsed(unixNow, mEpoch, mLength);
}

// mStore is declared before mReport, so it takes its copy of `report` before the last initializer
// moves from it. Without a driver the store gets an empty path, and its reads and writes then do
// nothing to disk. Reset runs last because it needs mDriver and mRunning.
CommonDataCache::CommonDataCache(IFileDriver* driver, AppVersion running, DataFileReport report)
    : mDriver(driver),
      mRunning(std::move(running)),
      mStore(driver, driver != nullptr ? driver->GetDocumentsPath() + kFileName : std::string(), report),
      mReport(std::move(report))
{
    Reset();
}

// Takes the creation time of the documents folder as the install date, and the current time when
// there is no driver or the driver gives no positive time. It is only a default: an "installDate"
// in the file replaces it in ReadDocument.
int64_t CommonDataCache::DefaultInstallDate() const
{
    if (mDriver != nullptr) {
        const int64_t created = mDriver->GetFileCreationTime(mDriver->GetDocumentsPath());
        if (created > 0)
            return created;
    }
    return CdcNow();
}

// Puts the members back to their defaults, with the versions taken from the running app.
// mTournament, mMinVersionForContent and mSessionReportLimit are left alone, so they keep their
// values through a failed Load or a deleted file. A new persisted member normally belongs here as
// well as in ReadDocument and Save.
void CommonDataCache::Reset()
{
    mSendNotifications = true;
    mClientVersion = mRunning.mVersionCode;
    mProductVersion = mRunning.mProductVersion;
    mDefaultsOnly = true;
    mGiftBoxPlayed = false;
    mBaseTime = 0;
    mMaxLifeTime = 0;
    mLastTimePlayed = 0;
    mLastSavedTourStartTime = 0;
    mInstallDate = DefaultInstallDate();
    mLastVideoAdTime = -1;
    mMedalTable.clear();
    mDownloadedGroups.clear();
    mLastLoggedInSocialId.clear();
    mAdFinishedPendingAdRewards = false;
    mLastSignedInAppleId.clear();
    mGiftBoxPurchaseRewardPending = false;
    mPendingAdReward.reset();
    mHasFreeDailyChallenge = false;
    mProductMenus.clear();
    mBoostMenus.clear();
    // These lists begin as empty arrays, not as documents without a root, so readers find an array
    // from the start.
    for (StructuredData* list : {&mFeeds, &mServerMessages, &mDailyChallengeConfigs})
        *list = StructuredData(StructuredData::kEmptyArray);
}

bool CommonDataCache::Load()
{
    if (mReport)
        mReport("Load", "Config Data Load", false);
    // Must come before the read: it empties the group lists and the download map that ReadDocument
    // adds to, and sets the fallbacks for members the file lacks.
    Reset();
    StructuredData document;
    mLastLoad = mStore.Read(document, "Load", "COMMON DATA LOAD FAIL! BAD FORMAT");
    // Missing and Damaged both return false; GetLastLoad tells them apart. Since Reset leaves
    // mTournament alone, a nonzero week already in memory is kept here.
    if (mLastLoad != DataFileLoad::Loaded) {
        // Without the file the week last seen is unknown, not the first week ever: taking it
        // for one would count every week since as passed and wipe the player's weekly best.
        if (mTournament.mLastKnownTournamentId == 0)
            mTournament.mLastKnownTournamentId = mTournament.CurrentNumber(CdcNow());
        return false;
    }
    // Cleared only after a successful read. Save does not clear it, so a first run that saves
    // still reports defaults only until a later Load succeeds.
    mDefaultsOnly = false;
    // The root can be dereferenced because the store's decoders accept only documents whose root
    // is an object.
    ReadDocument(*document.GetRoot());
    return true;
}

void CommonDataCache::ReadDocument(const CdcNode& root)
{
    ReadStringMember(root, "LastLoggeinFBID", mLastLoggedInSocialId);
    mAdFinishedPendingAdRewards = root.GetMemberBool("IsAdFinishedToAwardPendingAdRewards", false);
    ReadStringMember(root, "LastSignedinAppleID", mLastSignedInAppleId);
    // A file without a version reads as 0, not as the running version that Reset has just set. The
    // product version is cleared below for the same reason: both should describe the file, not
    // this run.
    mClientVersion = ReadInt32Member(root, "ClientVersion", 0);
    mProductVersion.clear();
    ReadStringMember(root, "ProductVersion", mProductVersion);
    mMinVersionForContent = ReadInt32Member(root, "MinVersionForDrugsDLC", -1);
    if (const CdcNode* life = root.GetMemberObject("life")) {
        mBaseTime = ReadInt32Member(*life, "mBaseTime", mBaseTime);
        mMaxLifeTime = ReadInt32Member(*life, "mMaxLifeTime", mMaxLifeTime);
    }
    mLastTimePlayed = root.GetMemberInt64("LastTimePlayed", 0);
    mGiftBoxPlayed = root.GetMemberBool("giftBoxPlayed", false);
    CdcReadGroups(root, "boostmenus", mBoostMenus);
    CdcReadGroups(root, "productmenus", mProductMenus);
    mTournament.mEpoch = ReadInt32Member(root, "tournamentEpoch", 1233079200);
    mTournament.mLength = ReadInt32Member(root, "tournamentLength", 604800);
    mTournament.mLastKnownTournamentId = ReadInt32Member(root, "lastKnownTournamentId", 0);
    // A stored 0 counts as unknown and becomes the present week, as it does in Load when there is
    // no file.
    if (mTournament.mLastKnownTournamentId == 0)
        mTournament.mLastKnownTournamentId = mTournament.CurrentNumber(CdcNow());
    CdcKeepObjects(root, "feeds", mFeeds);
    CdcKeepObjects(root, "ServerMessages", mServerMessages);
    if (const CdcNode* groups = root.GetMemberArray("DownloadedGroups")) {
        for (const CdcNode* g = groups->ChildrenBegin(); g != groups->ChildrenEnd(); g = g->Next()) {
            std::string name;
            ReadStringMember(*g, "name", name);
            // Entries are keyed by name, so when a name appears twice the later entry overwrites
            // the state of the earlier one.
            DownloadedGroupState& state = mDownloadedGroups[name];
            state.mInstalled = g->GetMemberBool("installed", false);
            state.mPercent = ReadInt32Member(*g, "percent", 0);
        }
    }
    CdcKeepObjects(root, "dailyChallengeConfigs", mDailyChallengeConfigs);
    mSendNotifications = root.GetMemberBool("sendNotifications", mSendNotifications);
    mInstallDate = root.GetMemberInt64("installDate", mInstallDate);
    // Despite its key, this member holds the time of the last video ad, not a number of hours.
    // GetHoursSinceLastVideoAd works out the hours; -1 means no ad has been recorded.
    mLastVideoAdTime = root.GetMemberInt64("HoursSinceLastVideoAd", mLastVideoAdTime);
    if (const CdcNode* reward = root.GetMemberObject("adRewardInfo")) {
        auto pending = std::make_unique<PendingAdReward>();
        pending->mType = ReadInt32Member(*reward, "type", 0);
        pending->mReward = ReadInt32Member(*reward, "reward", 0);
        ReadStringMember(*reward, "user", pending->mUserId);
        // Save writes type -1 when no reward is pending, so a negative type leaves
        // mPendingAdReward null. Type 0 is a real pending reward, and also what an object without
        // a "type" gives.
        if (pending->mType >= 0)
            mPendingAdReward = std::move(pending);
    }
    mHasFreeDailyChallenge = root.GetMemberBool("mHasFreeDailyChallenge", mHasFreeDailyChallenge);
    mGiftBoxPurchaseRewardPending = root.GetMemberBool("GiftBoxIAPRewardPending", mGiftBoxPurchaseRewardPending);
    mLastSavedTourStartTime = root.GetMemberInt64("lastSavedTourStartTime", 0);
}

// Changes two members before writing: the last time played becomes now, and the minimum content
// version becomes the argument. They keep the new values even when the write fails. As the time is
// part of the document, saves made in different seconds differ in their bytes, and the store does
// not skip them as unchanged.
bool CommonDataCache::Save(int32_t clientVersionCode)
{
    if (mReport)
        mReport("Save", "Common Data Save", false);
    mLastTimePlayed = CdcNow();
    mMinVersionForContent = clientVersionCode;
    StructuredData doc;
    doc.BeginObject();
    doc.AddString("LastLoggeinFBID", mLastLoggedInSocialId.c_str());
    doc.AddBool("IsAdFinishedToAwardPendingAdRewards", mAdFinishedPendingAdRewards);
    doc.AddString("LastSignedinAppleID", mLastSignedInAppleId.c_str());
    doc.AddInt64("ClientVersion", mClientVersion);
    doc.AddString("ProductVersion", mProductVersion.c_str());
    doc.AddInt64("MinVersionForDrugsDLC", mMinVersionForContent);
    doc.BeginObject("life");
    doc.AddInt64("mBaseTime", mBaseTime);
    doc.AddInt64("mMaxLifeTime", mMaxLifeTime);
    doc.EndObject();
    doc.AddInt64("LastTimePlayed", mLastTimePlayed);
    CdcWriteGroups(doc, "boostmenus", mBoostMenus);
    CdcWriteGroups(doc, "productmenus", mProductMenus);
    doc.AddInt64("tournamentEpoch", mTournament.mEpoch);
    doc.AddInt64("tournamentLength", mTournament.mLength);
    doc.AddInt64("lastKnownTournamentId", mTournament.mLastKnownTournamentId);
    CdcWriteObjects(doc, "feeds", mFeeds);
    CdcWriteObjects(doc, "ServerMessages", mServerMessages);
    doc.BeginArray("DownloadedGroups");
    for (const auto& [name, state] : mDownloadedGroups) {
        doc.BeginObject();
        doc.AddString("name", name.c_str());
        doc.AddBool("installed", state.mInstalled);
        doc.AddInt64("percent", state.mPercent);
        doc.EndObject();
    }
    doc.EndArray();
    doc.AddBool("sendNotifications", mSendNotifications);
    doc.AddInt64("installDate", mInstallDate);
    CdcWriteObjects(doc, "dailyChallengeConfigs", mDailyChallengeConfigs);
    doc.AddBool("giftBoxPlayed", mGiftBoxPlayed);
    doc.AddInt64("HoursSinceLastVideoAd", mLastVideoAdTime);
    // The object is written even when no reward is pending; its type of -1 is what ReadDocument
    // takes as none.
    doc.BeginObject("adRewardInfo");
    doc.AddInt64("type", mPendingAdReward ? mPendingAdReward->mType : -1);
    doc.AddInt64("reward", mPendingAdReward ? mPendingAdReward->mReward : 0);
    doc.AddString("user", mPendingAdReward ? mPendingAdReward->mUserId.c_str() : "");
    doc.EndObject();
    doc.AddBool("mHasFreeDailyChallenge", mHasFreeDailyChallenge);
    doc.AddBool("GiftBoxIAPRewardPending", mGiftBoxPurchaseRewardPending);
    doc.AddInt64("lastSavedTourStartTime", mLastSavedTourStartTime);
    doc.EndObject();
    return mStore.Write(doc, "Save");
}

// The search works only if the list is already ordered latest start first. With starts 300, 200,
// 100 and a new 200, the first kept start below 200 is 100, so the group goes in just before it.
// `group` must not be null, as its start time is read before the insert.
void CommonDataCache::AddBoostMenuGroup(std::unique_ptr<BoostMenuGroup> group)
{
    // Later start first; a group starting with others already kept goes after them.
    auto later = std::upper_bound(
        mBoostMenus.begin(), mBoostMenus.end(), group->mStartTime,
        [](int64_t start, const std::unique_ptr<BoostMenuGroup>& kept) { return start > kept->mStartTime; });
    mBoostMenus.insert(later, std::move(group));
}

bool CommonDataCache::DeleteCommonDataFile()
{
    bool deleted = false;
    if (mDriver != nullptr) {
        deleted = mDriver->DeleteFile(mStore.GetPath());
        // The good copy must go too, or the next Load would recover the deleted data from it. Only
        // the result for the main file is returned.
        mDriver->DeleteFile(mStore.GetGoodCopyPath());
    }
    // Without this the store would still compare with the deleted file's bytes, and a save with
    // equal contents would write nothing.
    mStore.ForgetSavedBytes();
    Reset();
    return deleted;
}

int32_t CommonDataCache::GetHoursSinceLastVideoAd(int64_t unixNow) const
{
    // -1 must be caught before the division, where it would count as a time just before 1970 and
    // give a huge number of hours. With a recorded time, 7300 seconds later gives 2.
    if (mLastVideoAdTime == -1)
        return -1;
    return CdcElapsed(unixNow, mLastVideoAdTime, 3600);
}

// Counts full periods of 86400 seconds, not calendar dates: 23 hours after the install is still
// day 0, even past midnight. An install date in the future can give a negative count.
int32_t CommonDataCache::GetDaysSinceInstall(int64_t unixNow) const
{
    return CdcElapsed(unixNow, mInstallDate, 86400);
}

// Sets or overwrites this one key; other entries already in `params` stay.
void CommonDataCache::GetAdvertTargetingParams(std::map<std::string, std::string>& params, int64_t unixNow) const
{
    params["DaysSinceInstall"] = std::to_string(GetDaysSinceInstall(unixNow));
}

bool CommonDataCache::AreAllGroupsInstalled() const
{
    // Looks only at the installed flag; a group at 100 percent that is not marked installed still
    // makes this false.
    return std::all_of(mDownloadedGroups.begin(), mDownloadedGroups.end(),
                       [](const auto& entry) { return entry.second.mInstalled; });
}

}  // namespace Tavo
