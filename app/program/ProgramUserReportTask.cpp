#include <cstdint>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "app/application/WinJXApp.h"
#include "app/application/SharedReplyParts.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/meta/RateMyAppManager.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/net/RequestSpec.h"
#include "game/net/requests/VXSendUserReportTask.h"
#include "app/program/ProgramUserReport.h"

namespace Tavo {

// The player's user report as the report request sends it and applies its answer.
class ProgramUserReports::Host final : public IUserReportSendHost {
public:
    Host(PlayerDataCache& player, std::function<std::string()> platformId, std::function<std::string()> syntheticId,
         std::function<bool()> syncingOnLaunch)
        : mPlayer(player),
          mPlatformId(std::move(platformId)),
          mSyntheticId(std::move(syntheticId)),
          mSyncingOnLaunch(std::move(syncingOnLaunch))
    {
    }

    bool ReportNeedsFlush() const override { return true; }
    void WriteReportParams(RequestSpec& spec, bool notConnected) const override
    {
        ForEachProgramReportField(mPlayer, notConnected, ProgramReportIdentity(mPlayer, mPlatformId(), mSyntheticId()),
                                  [&spec](const std::string& name, const std::string& value) { spec.Add(name, value); });
    }
    StructuredData ReportPostData() const override { return ProgramReportPostData(mPlayer); }
    std::string ReportTransactionId() const override { return ProgramReportTransactionId(mPlayer); }
    void OnReportSent() override { AcceptProgramReport(mPlayer); }
    void SavePlayerData() override { mPlayer.Save(); }
    std::string CachedIdentityId() const override { return mPlatformId(); }
    bool IsThrottleEnabled(const std::string&) const override { return true; }
    bool SyncingOnLaunch() const override { return mSyncingOnLaunch(); }
    FinisherOfferInfo CurrentFinisherOffer() const override { return {}; }
    std::string CurrentUserId() const override { return mPlayer.GetCurrentUserId(); }
    // The report's end ends the loader the application put up for it, with its touch lock (and
    // no other caller's loader).
    void HideFullScreenLoader() override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->EndUserReportLoader();
    }
    void PostMessage(int messageId, int value) override
    {
        (void)value;
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }
    void SetSpinReportFlag(bool) override {}
    // The server's totals, with the changes made since the report was written, become the
    // accounts' balances (which the player data saves).
    void UpdateBalancesFromServer(const StructuredData& reply) override
    {
        CurrencyManager::GetInstance().UpdateBalancesFromServerJson(reply.GetRoot(), "Server sync", "UserReport", "", "",
                                                                    false);
    }
    // The boosts' progress the reported rounds made.
    void ReadBoosts(const StructuredData& reply) override { mPlayer.ReadBoostsV2(reply); }
    void SetXp(int64_t xp) override
    {
        if (PlayerRecord* player = UserTracker(mPlayer).GetCurrentUser())
            player->mXP = xp;
    }
    void SetHighScore(int64_t score) override { SetProgramReportHighScore(mPlayer, score); }
    void SetShowRateMyApp(bool show) override { RateMyAppManager::GetInstance().SetPending(show); }
    void SetInventoryFromServer(const StructuredData::Node* inventory) override
    {
        ApplyProgramServerInventory(mPlayer, inventory);
    }
    bool HasDailyChallenge() const override { return false; }
    void RaiseMaxStarCats(int64_t) override {}
    void SetEventPageUrl(const std::string&) override {}
    TourEntryCost TourCost(const std::string&) const override { return {}; }
    // A reported tournament entry's cost, told as a spend (the wallet came with the reply).
    void TrackCurrencyFlow(const std::string& currency, int64_t amount, const std::string& source,
                           const std::string& item) override
    {
        const int32_t type = CurrencyAccount::GetCurrencyTypeFromString(currency);
        if (type >= 0)
            CurrencyManager::GetInstance().TrackCurrencyFlow(type, amount, source, item, "", "");
    }
    // The server's verdict on a reported tournament score, with the list it answered.
    void SetTourScorePost(const std::string& tourId, int state, const std::string& reason,
                          const StructuredData::Node* leaderboard) override
    {
        if (TourFeature* tournaments = TourFeature::GetInstance())
            tournaments->GetLeaderboards().ApplyScoreVerdict(tourId, state == kRejectedVerdict, reason, leaderboard);
    }
    // The quest progress the reported rounds made (the quest board reads it while it is closed),
    // and the toasters that tell the player of it.
    void ReadSharedReplyParts(const StructuredData& reply) override
    {
        ReadQuestProgressAndToasters(reply);
    }

private:
    static constexpr int kRejectedVerdict = 2;
    PlayerDataCache& mPlayer;
    std::function<std::string()> mPlatformId;
    std::function<std::string()> mSyntheticId;
    std::function<bool()> mSyncingOnLaunch;
};

ProgramUserReports::ProgramUserReports(PlayerDataCache& player, std::function<std::string()> platformId,
                                       std::function<std::string()> syntheticId, std::function<bool()> syncingOnLaunch)
    : mHost(std::make_unique<Host>(player, std::move(platformId), std::move(syntheticId), std::move(syncingOnLaunch)))
{
}

ProgramUserReports::~ProgramUserReports() = default;

std::unique_ptr<IDataTask> ProgramUserReports::MakeTask(INetworkServiceManager* network,
                                                        std::shared_ptr<URLManager> urls)
{
    auto task = std::make_unique<VXSendUserReportTask>(network, std::move(urls), *mHost);
    task->SetCapturedUserId(mHost->CurrentUserId());
    return task;
}

} // namespace Tavo
