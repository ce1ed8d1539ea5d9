#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/WinJXApp.h"
#include "app/application/parts/SharedReplyParts.h"
#include "app/program/round/ProgramDailyChallenge.h"
#include "app/program/round/ProgramFinishers.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "game/features/liveops/actions/WebViewAction.h"
#include "game/features/meta/RateMyAppManager.h"
#include "game/features/store/CurrencyAccount.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/tournaments/TourCatalogue.h"
#include "game/features/tournaments/TourController.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourInfo.h"
#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherOfferPopup.h"
#include "game/net/RequestSpec.h"
#include "game/net/requests/VXSendUserReportTask.h"
#include "app/program/round/ProgramUserReport.h"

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

    // A report with nothing the server has not heard of is not sent (its request answers done).
    bool ReportNeedsFlush() const override { return mPlayer.GetUserReport().NeedsFlush(); }
    void WriteReportParams(RequestSpec& spec, bool notConnected) const override
    {
        ForEachProgramReportField(
            mPlayer, notConnected, ProgramReportIdentity(mPlayer, !notConnected, mPlatformId(), mSyntheticId()),
            [&spec](const std::string& name, const std::string& value) { spec.Add(name, value); });
    }
    StructuredData ReportPostData() const override { return ProgramReportPostData(mPlayer); }
    std::string ReportTransactionId() const override { return ProgramReportTransactionId(mPlayer); }
    void OnReportSent() override { AcceptProgramReport(mPlayer); }
    void SavePlayerData() override { mPlayer.Save(); }
    // The refused currency changes leave the accounts' balances at once (the user report takes
    // them back), so the accounts show the server's totals with the changes made since; the
    // refused changes are not told again.
    void DropRefusedReport() override
    {
        DropRefusedProgramReport(mPlayer);
        mPlayer.Save();
    }
    void KeepReportOnDevice() override
    {
        mPlayer.Save();
        BackgroundFileWriter* writer = BackgroundFileWriter::Installed();
        if (writer != nullptr && !writer->Flush())
            ConnectionLog::LogInfo(__LINE__, "UserReport", "the report leaves before its save reached the device");
    }
    std::string CachedIdentityId() const override { return mPlatformId(); }
    // The server's switches of the last client configuration; one it did not send is off.
    bool IsThrottleEnabled(const std::string& name) const override
    {
        const auto found = mPlayer.mThrottles.find(name);
        return found != mPlayer.mThrottles.end() && found->second;
    }
    bool SyncingOnLaunch() const override { return mSyncingOnLaunch(); }
    // The finisher offer over the round while the report goes out: its finisher and price.
    FinisherOfferInfo CurrentFinisherOffer() const override
    {
        FinisherOfferInfo info;
        const FinisherPopupWidget* popup = ProgramFinishers::Get().GetShownOffer();
        const FinisherDescriptor* offered = popup != nullptr ? popup->GetDescriptor() : nullptr;
        if (offered == nullptr)
            return info;
        info.state = kOffered;
        info.finisherId = offered->id;
        info.costValue = offered->cost.value;
        info.costType = offered->cost.type;
        return info;
    }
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
    void SetSpinReportFlag(bool on) override
    {
        if (WinJXApp* app = WinJXApp::GetInstance())
            app->SetSpinReportFlag(on);
    }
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
            player->mXP = xp + mPlayer.GetUserReport().GetXPEarned();  // and what it has not heard of yet
    }
    void SetHighScore(int64_t score) override { SetProgramReportHighScore(mPlayer, score); }
    void SetShowRateMyApp(bool show) override { RateMyAppManager::GetInstance().SetPending(show); }
    void SetInventoryFromServer(const StructuredData::Node* inventory) override
    {
        ApplyProgramServerInventory(mPlayer, inventory);
    }
    bool HasDailyChallenge() const override { return ProgramDailyChallenge::GetInstance() != nullptr; }
    // The server's stars on the player's current challenge (another device may have earned more);
    // the page reads them from the player data. Above the three tiers is no star more.
    void RaiseMaxStarCats(int64_t stars) override
    {
        DailyChallengeUserState user(mPlayer);
        const std::string current = user.GetCurrentChallengeGuid();
        if (current.empty())
            return;
        user.RaiseMaxStarCats(current, static_cast<int32_t>(std::clamp<int64_t>(stars, -1, kStarTiers)));
    }
    // The events page to reopen after the next round. It is the server's text: only a path below
    // the events pages' own address is taken, never an address of its own.
    void SetEventPageUrl(const std::string& url) override
    {
        WinJXApp* app = WinJXApp::GetInstance();
        EventsWebView* events = app != nullptr ? app->GetEventsWebView() : nullptr;
        if (events != nullptr && WebViewAction::IsSafeReturnPath(url))
            events->SetReturn(url, std::string());
    }
    // What the reported tournament entry cost: the retry's price once the player had joined it.
    TourEntryCost TourCost(const std::string& tourId) const override
    {
        TourEntryCost cost;
        TourFeature* tournaments = TourFeature::GetInstance();
        if (tournaments == nullptr)
            return cost;
        TourController& controller = tournaments->GetController();
        const std::shared_ptr<TourInfo> tour = controller.GetTourCatalogue().GetTourInfo(tourId);
        if (tour == nullptr)
            return cost;
        cost.known = true;
        cost.joined = controller.HasJoinedTour(tourId);
        std::tie(cost.joinCurrency, cost.joinValue) = tour->GetJoiningCost();
        std::tie(cost.retryCurrency, cost.retryValue) = tour->GetRetryCost();
        return cost;
    }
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
    static constexpr int kOffered = 2;
    static constexpr int64_t kStarTiers = 3;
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
