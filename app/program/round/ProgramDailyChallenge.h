#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "app/application/parts/AppGameSeams.h"
#include "game/features/dailychallenge/DailyChallenge.h"
#include "game/features/dailychallenge/DailyChallengeController.h"
#include "game/features/dailychallenge/DailyChallengeHost.h"
#include "game/features/dailychallenge/DailyChallengeReward.h"
#include "game/ingame/board/BoardServices.h"

namespace Tavo {

class CommonDataCache;
class PlayerDataCache;
class IInventoryMetricsServices;
class InventorySyncManager;
class StructuredData;
class WinJXApp;
struct DailyChallengeMetricsRecord;

// The program's daily challenge: the one challenge state of the process over the player's and the
// device's data, fed by the client configuration, with the game around it as its hosts (the
// app's states, the coin wallet, popups, the rules core), the board's view of it for a round, and
// the application's entry point. A retry is paid in coins, or won by a rewarded ad of the ad
// controller; a retry short of coins opens the out-of-currency view on the way to the store.
// A won rare gem goes into the player's inventory as a free grant, reported as a daily-challenge
// reward.
class ProgramDailyChallenge final : public IDailyChallengeHost,
                                    public IDailyChallengeControllerHost,
                                    public IDailyChallengeGrants,
                                    public IDailyChallengeService,
                                    public IDailyChallenge {
public:
    ProgramDailyChallenge(PlayerDataCache& player, CommonDataCache& common, IAppScreens& screens);
    ~ProgramDailyChallenge() override;
    ProgramDailyChallenge(const ProgramDailyChallenge&) = delete;
    ProgramDailyChallenge& operator=(const ProgramDailyChallenge&) = delete;

    // The one of the process while it lives (null otherwise).
    static ProgramDailyChallenge* GetInstance();
    void SetApp(WinJXApp* app) { mApp = app; }
    // Where a won rare gem goes, and who reports the inventory change. Without a manager the
    // process-wide one is used; without a reporter no gem can be granted.
    void SetInventory(InventorySyncManager* inventory, IInventoryMetricsServices* metrics)
    {
        mInventory = inventory;
        mInventoryMetrics = metrics;
    }
    // Who sends a result report (rare gem in the result, rare gem banked rather than played); without
    // one a result is only logged.
    void SetResultReporter(std::function<void(bool withRareGem, bool rareGemBanked)> reporter)
    {
        mResultReporter = std::move(reporter);
    }
    // The current challenge's part of a result report: each tier's prize, the stars the player
    // holds on it and the attempts made.
    void DescribeResult(DailyChallengeMetricsRecord& record) const;
    // The client configuration's reply while the server's "dailyChallenge" switch is on, else null.
    void LoadConfigs(const StructuredData* reply);
    // Reads the challenges the common data kept, once it has been loaded from the device.
    void ReadSavedEntries();

    // IDailyChallengeHost
    int64_t GetNow() const override;
    int64_t GetWallClock() const override;
    bool IsThrottleOn(const std::string& name) const override;
    DailyChallengeStore& GetStore() override { return mStore; }
    PlayerDataCache& GetPlayerData() override { return mPlayer; }
    CommonDataCache& GetCommonData() override { return mCommon; }
    void SaveCommonData() override;
    KruspCore::KruspLogic& GetLogic() override;
    IDailyChallengeGrants& GetGrants() override { return *this; }
    void PostModeMessage() override;
    void ShowError(const std::string& text) override;
    void Log(const std::string& text) override;

    // IDailyChallengeControllerHost
    DailyChallenge& GetDailyChallenge() override { return *mChallenge; }
    void SavePlayerData() override;
    void PlaySound(const char* event) override;
    int GetGameState() const override;
    int GetPreviousGameState() const override;
    void SetGameState(int state) override;
    void EnterNewChallenge() override;
    int64_t GetCoinBalance() const override;
    bool SpendCoins(int64_t amount, const std::string& attemptsText) override;
    void ShowOutOfCoins() override;
    // The ad retry: within the day's allowance of the player's class, with a rewarded ad of the
    // daily challenge ready and the server's ad switch on.
    bool CanShowRewardedAd() const override;
    void ShowRewardedAd(std::function<void(bool success)> done) override;
    void TrackAdRetry() override;
    double GetLifetimeSpend() const override;
    void ReportDailyChallengeResult(int value, bool flag) override;
    void PlayRareGemNow(const std::string& gemId) override;
    void UnloadAssets() override;

    // IDailyChallengeGrants
    void EarnCoins(int64_t amount, const std::string& source) override;
    void GrantRareGem(const std::string& gemId) override;

    // IDailyChallengeService (the board's view during a round)
    bool IsRunning() const override { return mChallenge->IsActive(); }
    std::string GetChallengeId() const override { return mChallenge->GetCurrentId(); }
    // The rare gem the current challenge plays with ("" for none).
    std::string GetChallengeRareGem() const override { return mChallenge->GetRareGem(); }
    int32_t GetAttempts() const override;
    // As its round starts: the attempt is on the device before the round plays, and the next user
    // report tells the server the attempts made (it keeps the most, so a report sent again counts
    // none twice).
    void RecordAttempt() override;
    void RecordScore(int64_t score) override { mChallenge->RecordScore(score); }
    int32_t GetStarsForScore(int64_t score) const override { return mChallenge->GetStarsForScore(score); }
    std::pair<std::string, int32_t> GetChallengeBoost(int slot) const override;

    // IDailyChallenge (the application's entry point)
    bool IsReady() const override { return mChallenge->IsChallengeLoaded(); }
    bool NeedsRefresh() const override { return mChallenge->NeedsRefresh(); }
    void Activate() override { mChallenge->Activate(); }
    void SetSelection(const std::string& name) override { mChallenge->SetSelectionCountdown(name); }
    void SelectCurrentChallenge() override { mChallenge->SelectCurrentChallenge(true); }
    std::string GetConfigValue(const std::string& key) const override;
    std::string GetProhibitedReason() const override { return mStore.prohibitedReason; }
    std::string GetCurrentChallengeId() const override { return mChallenge->GetCurrentId(); }
    std::vector<std::string> GetChallengeBoostNames() const override;
    // The server's "$.dailyChallengesProhibitedReason" of the last client configuration.
    void SetProhibitedReason(const std::string& reason) { mStore.prohibitedReason = reason; }

private:
    void SaveEntries();

    PlayerDataCache& mPlayer;
    CommonDataCache& mCommon;
    IAppScreens& mScreens;
    WinJXApp* mApp = nullptr;
    InventorySyncManager* mInventory = nullptr;
    IInventoryMetricsServices* mInventoryMetrics = nullptr;
    DailyChallengeStore mStore;
    std::unique_ptr<DailyChallenge> mChallenge;
    Seam<void(bool withRareGem, bool rareGemBanked)> mResultReporter{"ProgramDailyChallenge::resultReporter"};
    // The server sent its challenges with its switch on.
    bool mServerEnabled = false;
    // Whether the store holds the challenges of the common data as loaded from the device.
    bool mSavedRead = false;
};

} // namespace Tavo
