#pragma once

// The manager's view of the player's data answered by the real player data
// cache and its user tracker, so the sync sequences switch, load, save and
// reset the data the rest of the game reads.

#include "game/data/PlayerDataCache.h"
#include "game/data/sync/SyncSeams.h"

namespace Tavo {

class PlayerDataCacheAdapter final : public ISyncPlayerData {
public:
    // The cache is not owned and must outlive the adapter.
    explicit PlayerDataCacheAdapter(PlayerDataCache& cache) : mCache(cache) {}

    std::string GetCurrentUserId() const override { return mCache.GetCurrentUserId(); }
    void SetCurrentUserId(const std::string& userId) override { mCache.SetCurrentUserId(userId); }
    bool Load(const std::string& userId) override { return mCache.Load(userId); }
    bool IsLoaded() const override { return mCache.IsLoaded(); }
    bool Save() override { return mCache.Save(); }
    void DeleteSavedFile(const std::string& userId) override { mCache.DeleteUserFile(userId); }
    // The current user's stored friends, without the current user's own record again.
    void ReloadUsersAndSpins() override { mCache.LoadUsersAndSpins(mCache.GetCurrentUserId()); }
    PlayerDataCache::Counters& Counters() override { return mCache.mCounters; }
    std::string GetAppleUserId() const override { return mCache.mAppleUserId; }
    void SetAppleUserId(const std::string& appleUserId) override { mCache.mAppleUserId = appleUserId; }
    bool HasFreshCatalogData() const override { return mCache.HasFreshCatalogData(); }
    SyncDailyChallengeState GetDailyChallengeState() const override;
    void SetDailyChallengeState(const SyncDailyChallengeState& state) override;
    void ClearMedalsSeen() override { mCache.ClearMedalsSeen(); }

    void KeepOnlyCurrentRecord() override { mCache.ClearOtherUsers(true); }
    PlayerRecord* CurrentRecord() override;
    PlayerRecord& FindOrCreateCurrentRecord() override;
    std::vector<PlayerRecord*> AllRecords() override;
    const RareGemCatalogue* GetRareGemMenus() const override { return &mCache.mRareGemMenus; }

    bool PlayerIsLoggedIn() const override;
    bool PlayerIsAppleSignIn() const override;

private:
    PlayerDataCache& mCache;
};

}  // namespace Tavo
