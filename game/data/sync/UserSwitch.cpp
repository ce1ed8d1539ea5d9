// Makes a given user the current user of the player data: saves the outgoing
// user's file, loads the incoming one, and decides which device-level values
// survive the switch (offline progress, profile settings, daily challenge, the
// Apple link, a pending address).

#include <algorithm>

#include "game/data/sync/ConnectedDataManager.h"

namespace Tavo {

namespace {

struct SwitchCarriedValues {
    bool alreadyLeveled = false;
    int32_t shownUnlockInc = 0;
    int32_t offlineLevel = 0;
    int32_t offlineDailySpinTime = 0;
    std::any profile;
    std::string pendingUrl;
    SyncDailyChallengeState dailyChallenge;
};

void PutBackSwitchCounters(PlayerDataCache::Counters& counters, const SwitchCarriedValues& carried)
{
    counters.mAlreadyLeveled = carried.alreadyLeveled;
    counters.mShownUnlockInc = carried.shownUnlockInc;
    counters.mOfflineLevel = carried.offlineLevel;
    counters.mOfflineDailySpinTime = carried.offlineDailySpinTime;
}

} // namespace

void ConnectedDataManager::SetupForUser(std::string userId, bool keepLoadedState)
{
    if (!mPlayerData) {
        return;
    }
    const std::string defaultUser = ISyncPlayerData::kDefaultUserId;
    std::string suffix = "(" + mPlayerData->GetCurrentUserId() + ")";
    mHost->LeaveBreadcrumb("SetupForUser started(" + userId + ")" + suffix);

    PlayerDataCache::Counters& counters = mPlayerData->Counters();
    std::string outgoingUser = mPlayerData->GetCurrentUserId();
    SwitchCarriedValues carried;
    carried.alreadyLeveled = counters.mAlreadyLeveled;
    carried.shownUnlockInc = counters.mShownUnlockInc;
    carried.offlineLevel = counters.mOfflineLevel;
    carried.offlineDailySpinTime = counters.mOfflineDailySpinTime;
    carried.profile = mHost->CaptureProfileSetting();
    carried.pendingUrl = counters.mPendingUrl;
    counters.mPendingUrl.clear();

    bool hasApple = false;
    std::string appleId;
    if (userId == mPlayerData->GetAppleUserId() || mAppleSignInState == EAppleSignInState::SIGNED_IN) {
        hasApple = counters.mHasAppleSignedIn;
        appleId = mPlayerData->GetAppleUserId();
    }
    if (!userId.empty() && userId[0] == 'A') {
        userId.erase(0, 1);
        appleId = userId;
        hasApple = true;
    }
    carried.dailyChallenge = mPlayerData->GetDailyChallengeState();
    if (userId.empty()) {
        userId = defaultUser;
    }
    // The guest's own progress, which a social account the guest becomes takes along.
    const bool guestWithRecord = outgoingUser == defaultUser && mPlayerData->CurrentRecord() != nullptr;
    PlayerRecord guestProgress;
    int32_t guestGamesPlayed = 0;
    if (guestWithRecord) {
        guestProgress = *mPlayerData->CurrentRecord();
        guestGamesPlayed = counters.mGamesPlayed;
    }
    // The memory is the outgoing user's only once it was loaded: before that it holds defaults,
    // which must not be written over anyone's file. Loaded, it is newer than his file: a switch
    // to another user writes it first, and a switch to the same user keeps it instead of reading
    // the file again (which would drop what a failed save has not yet put on the device, and
    // what is kept in memory only).
    const bool sameUser = mPlayerData->GetCurrentUserId() == userId;
    const bool keepLoaded = sameUser && mPlayerData->IsLoaded();
    if (!sameUser && mPlayerData->IsLoaded()) {
        mPlayerData->Save();
    }

    if (userId == defaultUser && mLoginState == ELoginState::LOGGED_IN) {
        // Logging out: the device keeps its own progress under the default user.
        mPlayerData->KeepOnlyCurrentRecord();
        if (PlayerRecord* record = mPlayerData->CurrentRecord()) {
            record->mId = defaultUser;
        }
        mPlayerData->SetCurrentUserId(defaultUser);
        mPlayerData->ReloadUsersAndSpins();
        PlayerDataCache::Counters& now = mPlayerData->Counters();
        PutBackSwitchCounters(now, carried);
        mHost->RestoreProfileSetting(carried.profile);
        now.mNewInventoryItemsAvailable = false;
        mPlayerData->SetDailyChallengeState(carried.dailyChallenge);
        if (PlayerRecord* record = mPlayerData->CurrentRecord()) {
            int64_t best = record->mHighScore;
            for (const auto& score : record->mScores) {
                best = std::max(best, score.mScore);
            }
            int64_t& offline = mPlayerData->PlayerIsAppleSignIn() ? now.mAppleHighScore : now.mOfflineHighScore;
            offline = std::max(offline, best);
        }
        now.mHasAppleSignedIn = hasApple;
        mPlayerData->SetAppleUserId(appleId);
        mPlayerData->Save();
    } else {
        if (keepLoaded) {
            mHost->LeaveBreadcrumb("mPlayerData kept(" + userId + ")" + suffix);
        } else {
            mHost->LeaveBreadcrumb("mPlayerData.Load started(" + userId + "," + (hasApple ? "true" : "false") + ")" +
                                   suffix);
        }
        // The guest who logs in is the account's player: one player, not a new one beside the
        // guest. So is the device's copy of the last account, which a start plays as the guest
        // until the kept session is open again (and which may hold rounds of that time).
        const bool socialFromGuest = guestWithRecord && userId != defaultUser && userId != appleId;
        const bool loaded = keepLoaded || mPlayerData->Load(userId);
        bool guestCarried = false;
        if (!loaded && socialFromGuest) {
            // An account this device has no file of takes the guest's file as it is: the rank,
            // experience, games played and unlocks the guest earned.
            guestCarried = mPlayerData->Load(defaultUser) && mPlayerData->CurrentRecord() != nullptr;
            if (guestCarried) {
                mPlayerData->KeepOnlyCurrentRecord();
                mPlayerData->CurrentRecord()->mId = userId;
                mPlayerData->SetCurrentUserId(userId);
                mPlayerData->Save();
                mHost->LeaveBreadcrumb("the guest's progress is the social account's" + suffix);
            } else {
                // The guest's file could not be read again: the account starts as it would.
                mPlayerData->Load(userId);
            }
        } else if (loaded && socialFromGuest) {
            // An account this device already keeps a file of (logged in here before, then out, or
            // the start's copy of it): the guest's progress began as a copy of the account's, so
            // the larger of each total holds both, and the guest's unlocks are restored below. The
            // server keeps one record for this device's player, which the account's reports name
            // too; its replies' experience and high score stay the last word, as for every player.
            PlayerRecord& record = mPlayerData->FindOrCreateCurrentRecord();
            record.mXP = std::max(record.mXP, guestProgress.mXP);
            record.mHighScore = std::max(record.mHighScore, guestProgress.mHighScore);
            PlayerDataCache::Counters& accountCounters = mPlayerData->Counters();
            accountCounters.mGamesPlayed = std::max(accountCounters.mGamesPlayed, guestGamesPlayed);
            mPlayerData->Save();
            guestCarried = true;
            mHost->LeaveBreadcrumb("the guest's progress is kept in the social account's" + suffix);
        }
        // The guest's file is the account's now: none is left beside it (a log-out, or a login
        // that fails after this, writes the device's own again from the account's).
        if (guestCarried)
            mPlayerData->DeleteSavedFile(defaultUser);
        if (!loaded && !guestCarried) {
            PlayerRecord& record = mPlayerData->FindOrCreateCurrentRecord();
            if (userId == defaultUser || (mLoginState != ELoginState::LOGGED_IN && userId == appleId)) {
                for (int32_t medal = 1; medal <= PlayerDataCache::kMedalCount; ++medal) {
                    record.mMedals.push_back({medal, 0});
                }
            }
            mHost->ReplaceWithOfflineOpponents();
        }
        if (!keepLoaded) {
            mHost->LeaveBreadcrumb("mPlayerData.Load finished" + suffix);
        }
        PlayerDataCache::Counters& now = mPlayerData->Counters();
        if (userId != defaultUser && !keepLoadedState) {
            PutBackSwitchCounters(now, carried);
            mHost->RestoreProfileSetting(carried.profile);
            now.mHasAppleSignedIn = hasApple;
            mPlayerData->SetAppleUserId(appleId);
            bool firstSocialLogin = mPlayerData->PlayerIsLoggedIn() && !hasApple;
            if (outgoingUser != defaultUser || firstSocialLogin) {
                mPlayerData->SetDailyChallengeState(carried.dailyChallenge);
            }
        }
        if (keepLoadedState && mAppleSignInState != EAppleSignInState::SIGNED_IN) {
            now.mHasAppleSignedIn = hasApple;
            mPlayerData->SetAppleUserId(appleId);
        }
        // A link still to be acted on goes along to the player now current; one his own file kept
        // from an earlier start came first and stays.
        if (now.mPendingUrl.empty())
            now.mPendingUrl = carried.pendingUrl;
    }

    ApplyStatsSetting();
    mHost->ApplyProfileVolumes();
    if (outgoingUser == defaultUser && mPlayerData->GetCurrentUserId() != defaultUser) {
        mHost->NotifyTutorialPlayerChanged();
    }
}

} // namespace Tavo
