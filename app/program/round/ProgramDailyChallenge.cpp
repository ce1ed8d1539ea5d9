#include "app/program/round/ProgramDailyChallenge.h"

#include <cstdio>
#include <ctime>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "game/ads/controller/AdController.h"
#include "game/ads/metrics/MetricsWrapper.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/core/api/KruspLogic.h"
#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"
#include "game/data/sync/SyncSeams.h"
#include "game/features/dailychallenge/DailyChallengeUserState.h"
#include "game/features/raregems/RareGemSoundCues.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/InventoryMetricsReporter.h"
#include "game/features/store/PurchaseRewardDialogHelper.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

namespace {

ProgramDailyChallenge* gProgramDailyChallenge = nullptr;
// Message 131: the daily-challenge mode was set again.
constexpr int kMsgDailyChallengeMode = 131;
// The tracking events of a retry won by an ad: a coin flow and an ad action.
constexpr int kCoinFlowEvent = 3648;
constexpr int kAdActionEvent = 3730;

} // namespace

ProgramDailyChallenge::ProgramDailyChallenge(PlayerDataCache& player, CommonDataCache& common, IAppScreens& screens)
    : mPlayer(player), mCommon(common), mScreens(screens)
{
    // The challenges the last run kept, until the server sends today's.
    ReadSavedEntries();
    mChallenge = std::make_unique<DailyChallenge>(*this);
    mChallenge->SelectCurrentChallenge(false);
    gProgramDailyChallenge = this;
}

ProgramDailyChallenge::~ProgramDailyChallenge()
{
    if (gProgramDailyChallenge == this)
        gProgramDailyChallenge = nullptr;
    mChallenge->SetActive(false);
}

ProgramDailyChallenge* ProgramDailyChallenge::GetInstance()
{
    return gProgramDailyChallenge;
}

void ProgramDailyChallenge::ReadSavedEntries()
{
    // The common data is loaded from the device only once the player is set up, after this was
    // made: its challenges are read when the first reply comes, before it is applied, so that a
    // reply that cannot be read (or a switched-off challenge) keeps the stored challenge and with
    // it the player's attempts and stars.
    if (mSavedRead || mCommon.IsDefaultsOnly())
        return;
    mSavedRead = true;
    DailyChallengeReadProblems problems;
    mStore.LoadSaved(mCommon.mDailyChallengeConfigs.GetRoot(), &problems);
    for (const std::string& problem : problems)
        Log("saved challenge: " + problem);
}

void ProgramDailyChallenge::LoadConfigs(const StructuredData* reply)
{
    ReadSavedEntries();
    mServerEnabled = mServerEnabled || reply != nullptr;
    mChallenge->LoadConfigs(reply ? reply->GetRoot() : nullptr);
    SaveEntries();
    Log("current challenge \"" + mChallenge->GetCurrentId() + "\"");
}

void ProgramDailyChallenge::SaveEntries()
{
    mStore.Save(mCommon.mDailyChallengeConfigs, GetNow());
    SaveCommonData();
}

// The challenges' windows are the server's: the server clock.
int64_t ProgramDailyChallenge::GetNow() const
{
    return SystemGofer().GetCurrentTime();
}

int64_t ProgramDailyChallenge::GetWallClock() const
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool ProgramDailyChallenge::IsThrottleOn(const std::string& name) const
{
    if (name == "dailyChallenge" && mServerEnabled)
        return true;
    auto found = mPlayer.mThrottles.find(name);
    return found != mPlayer.mThrottles.end() && found->second;
}

void ProgramDailyChallenge::SaveCommonData()
{
    mCommon.Save(mCommon.mClientVersion);
}

KruspCore::KruspLogic& ProgramDailyChallenge::GetLogic()
{
    return KruspCore::KruspLogic::GetInstance();
}

void ProgramDailyChallenge::PostModeMessage()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Post(kMsgDailyChallengeMode);
}

void ProgramDailyChallenge::ShowError(const std::string& text)
{
    GenericPopupInfo popup;
    popup.title = "ERROR";
    popup.message = text;
    popup.positiveText = "OK";
    popup.positiveId = "OK";
    mScreens.QueueGenericPopup(popup);
}

void ProgramDailyChallenge::Log(const std::string& text)
{
    ConnectionLog::LogInfo(__LINE__, "DailyChallenge", text);
}

void ProgramDailyChallenge::SavePlayerData()
{
    mPlayer.Save();
}

void ProgramDailyChallenge::PlaySound(const char* event)
{
    if (mApp && mApp->GetSoundManager())
        mApp->GetSoundManager()->PostEvent(event);
}

int ProgramDailyChallenge::GetGameState() const
{
    return mApp ? mApp->GetGameState() : 0;
}

int ProgramDailyChallenge::GetPreviousGameState() const
{
    return mApp ? mApp->GetSceneState().previousState : 0;
}

void ProgramDailyChallenge::SetGameState(int state)
{
    if (mApp)
        mApp->SetGameState(state);
}

void ProgramDailyChallenge::EnterNewChallenge()
{
    if (mApp)
        mApp->EnterNewDailyChallenge();
}

int64_t ProgramDailyChallenge::GetCoinBalance() const
{
    return CurrencyManager::GetInstance().GetBalance(0);
}

bool ProgramDailyChallenge::SpendCoins(int64_t amount, const std::string& attemptsText)
{
    return CurrencyManager::GetInstance().Spend(0, amount, "DailyChallengeRetry", "1", attemptsText, "", true);
}

// The common out-of-currency view: it names the coins and offers the store on its coins, the
// retry told as where the player came from.
void ProgramDailyChallenge::ShowOutOfCoins()
{
    Log("retry refused: not enough coins");
    if (CocosSceneManager* scenes = CocosSceneManager::GetInstance())
        scenes->ShowPopup("OutofCurrency", std::make_shared<OutOfCurrencyViewData>("coins", "DAILY_CHALLENGE"));
}

double ProgramDailyChallenge::GetLifetimeSpend() const
{
    const PlayerRecord* player = UserTracker(mPlayer).GetCurrentUser();
    return player ? player->mLifeTimeSpent : 0.0;
}

bool ProgramDailyChallenge::CanShowRewardedAd() const
{
    const bool spender = GetLifetimeSpend() != 0.0;
    // The player data's daily-challenge counters: the spender's first, the non-spender's next.
    const int64_t watched = mPlayer.mCounters.mAdsWatched[spender ? 0 : 1];
    if (watched >= static_cast<int64_t>(mPlayer.GetAdLimit(PlayerDataCache::AdPlacement::DailyChallenge, spender)))
        return false;
    AdController& ads = AdController::GetInstance();
    // Not while another ad is under way: the retry's pending reward would replace that ad's.
    return !ads.IsAdUnderWay() && ads.IsRewardedAdAvailable(kRewardDailyChallenge) && ads.IsAdFrequencyEnabled();
}

void ProgramDailyChallenge::ShowRewardedAd(std::function<void(bool success)> done)
{
    AdController::GetInstance().RequestRewardedAd(kRewardDailyChallenge, "DailyChallenge",
                                                  [done = std::move(done)](bool granted, int) {
                                                      if (done)
                                                          done(granted);
                                                  });
}

void ProgramDailyChallenge::TrackAdRetry()
{
    char spend[64];
    std::snprintf(spend, sizeof spend, "%lf", GetLifetimeSpend());
    const std::string balance = std::to_string(GetCoinBalance());
    // The retry as a coin inflow of one free attempt, then as a watched video.
    TrackingPairs inflow = TextPairs({"Inflow", "QZ2", "DailyChallenge", "1", "", spend, balance, FeatureCalls::DeviceId(),
                                      FeatureCalls::UserId(), ""});
    inflow[4].keyType = 0;
    TrackCustomEvent(kCoinFlowEvent, inflow);
    TrackCustomEvent(kAdActionEvent, TextPairs({"DailyChallenge", "", "DailyChallenge", "1 DailyChallenge",
                                                "Video Completed", spend, "retry_dc", FeatureCalls::DeviceId(),
                                                FeatureCalls::UserId(), FeatureCalls::SessionId()}));
    // And to the metrics server, as the coin inflow of one free attempt.
    MetricsWrapper* metrics = SystemGofer().GetMetrics();
    if (!metrics || !mApp)
        return;
    CurrencyMetricsEvent report;
    report.environment = mApp->GetEnvironmentLabel();
    report.userId = FeatureCalls::UserId();
    report.source = "QZ2";
    report.subtype = "Daily Challenge";
    report.amount = 1;
    report.balance = GetCoinBalance();
    metrics->SendCurrencyEvent(report);
}

void ProgramDailyChallenge::ReportDailyChallengeResult(int value, bool flag)
{
    Log("result of \"" + mChallenge->GetCurrentId() + "\" reported (" + std::to_string(value) + ", " +
        (flag ? "banked" : "played") + ")");
    // A value of 1 is a result with a rare gem; the flag then tells it was banked, not played.
    mResultReporter(value != 0, flag);
}

void ProgramDailyChallenge::DescribeResult(DailyChallengeMetricsRecord& record) const
{
    DailyChallengeEntry& entry = mChallenge->GetCurrentEntry();
    for (std::size_t tier = 0; tier < entry.rewards.size() && tier < 3; ++tier) {
        if (const DailyChallengeReward* reward = entry.rewards[tier].get()) {
            record.mPayouts[tier].mType = reward->GetType();
            record.mPayouts[tier].mAmount = reward->GetAmount();
        }
    }
    DailyChallengeUserState user(mPlayer);
    const std::string id = user.GetCurrentChallengeGuid();
    record.mStarsEarned = user.GetMaxStarCats(id);
    record.mAttemptNumber = user.GetAttemptsMade(id);
}

void ProgramDailyChallenge::PlayRareGemNow(const std::string& gemId)
{
    IRareGemFlow* gems = mApp ? mApp->GetServices().rareGems : nullptr;
    if (!gems) {
        Log("rare gem " + gemId + " won but not played: no rare gems in this program");
        return;
    }
    const std::string harvest = RareGemSoundCues(gemId).GetAcceptSound();
    if (!harvest.empty())
        PlaySound(harvest.c_str());
    // The prize went into the inventory's grants as it was won: the round it is played in uses up
    // that entry, nothing is paid.
    gems->EquipGrantedRareGem(gemId, InventorySyncManager::GetGrantKey(gemId));
    Log("rare gem " + gemId + " equipped for a normal round");
    mApp->ShowBoostLoadout("DailyChallenge");
}

void ProgramDailyChallenge::EarnCoins(int64_t amount, const std::string& source)
{
    CurrencyManager::GetInstance().Earn(0, amount, source, "", "", "", true);
}

void ProgramDailyChallenge::GrantRareGem(const std::string& gemId)
{
    InventorySyncManager* inventory = mInventory ? mInventory : InventorySyncManager::GetInstance();
    if (!inventory || !mInventoryMetrics || gemId.empty()) {
        Log("rare gem \"" + gemId + "\" won but not granted: no inventory to put it in");
        return;
    }
    std::unique_ptr<InventoryMetricsReporter> report = InventoryMetricsReporter::Create(
        *mInventoryMetrics, "Reward", "DailyChallenge", "RareGem", gemId, InventoryMetricsReporter::kFreeSlot);
    inventory->AddGrant(gemId, *report);
    SavePlayerData();
}

void ProgramDailyChallenge::RecordAttempt()
{
    mChallenge->RecordAttempt();
    mPlayer.GetUserReport().AddChallengeAttempt();
    // Written through before the round goes on: a program that ends in the round starts again with
    // the attempt used, and its report (sent as the round ends, or at the next start) carries it.
    const bool saved = mPlayer.Save();
    BackgroundFileWriter* writer = BackgroundFileWriter::Installed();
    const bool onDevice = saved && (writer == nullptr || writer->Flush());
    Log("attempt " + std::to_string(GetAttempts()) + " of \"" + mChallenge->GetCurrentId() + "\" " +
        (onDevice ? "saved" : "not saved on the device"));
}

int32_t ProgramDailyChallenge::GetAttempts() const
{
    DailyChallengeUserState user(mPlayer);
    return user.GetAttemptsMade(user.GetCurrentChallengeGuid());
}

std::pair<std::string, int32_t> ProgramDailyChallenge::GetChallengeBoost(int slot) const
{
    const DailyChallengeBoost* boost = slot < 0 ? nullptr : mChallenge->GetBoost(static_cast<unsigned>(slot));
    return boost ? std::make_pair(boost->type, boost->level) : std::pair<std::string, int32_t>();
}

std::vector<std::string> ProgramDailyChallenge::GetChallengeBoostNames() const
{
    std::vector<std::string> names;
    for (const DailyChallengeBoost& boost : mChallenge->GetBoosts())
        names.push_back(boost.type);
    return names;
}

void ProgramDailyChallenge::UnloadAssets()
{
    if (mApp)
        mApp->UnloadDailyChallengeAssets();
}

std::string ProgramDailyChallenge::GetConfigValue(const std::string& key) const
{
    const DailyChallengeEntry& entry = mChallenge->GetCurrentEntry();
    if (key == "title")
        return entry.challengeTitle;
    if (key == "body")
        return entry.challengeBody;
    return std::string();
}

} // namespace Tavo
