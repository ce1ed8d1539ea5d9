
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/SharedReplyParts.h"
#include "app/application/WinJXApp.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserReport.h"
#include "game/data/UserTracker.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostConfig.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/screens/CSBoostLoadOut.h"
#include "game/core/raregems/catalogue/RareGemDescriptor.h"
#include "game/features/raregems/RareGemTracker.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/features/store/StoreController.h"
#include "game/features/tournaments/TourEpoch.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/TourReplay.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/net/NetAppServices.h"
#include "game/net/NetworkServiceManager.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {

void WinJXApp::PrepareTournamentController()
{
    // The data layer's start-up may have made the feature already.
    if (!mTournaments)
        mServices.makeTournaments(*this, mTournaments);
}

bool WinJXApp::AreTournamentsEnabled() const
{
    return mTournaments && mTournaments->GetController().IsTournamentsEnabled();
}

void WinJXApp::RefreshTournaments()
{
    if (mTournaments)
        mTournaments->RefreshFromClientConfig();
}

void WinJXApp::EnterCurrentTourRound()
{
    const auto tour = mTournaments ? mTournaments->GetController().GetCurrentTourInfo() : nullptr;
    const auto criteria = tour ? tour->GetCriteria() : nullptr;
    const auto gem = criteria ? criteria->GetRGCriterion() : nullptr;
    if (gem && !gem->IsRareGemAllowed()) {
        ShowBoostLoadout("");
        return;
    }
    // A contest that names its gem offers that one (free on the first entry when it says so);
    // one that names none offers what the player would be offered anyway.
    if (gem && (gem->IsSpecificRareGem() || !gem->GetDefaultRgUpSell()) && !gem->GetRareGemName().empty()) {
        const bool retry = mTournaments->GetController().HasJoinedTour(tour->GetTourId());
        const bool free = gem->IsFirstRareGemFree() && !retry;
        if (OfferRareGem(gem->GetRareGemName(), RareGemOfferRecord(), free ? kFreeTourRareGemOffer : 0))
            return;
        ShowBoostLoadout("");
        return;
    }
    ProceedToPreGame(0);
}

bool WinJXApp::PlayRecordReplay(const PlayerRecord& player)
{
    if (!mTournaments)
        return false;
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    TourReplay replay;
    std::string error;
    int result = TourReplay::kNoHeader;
    if (TourReplay::ReadTree(player.GetReplayData().GetRoot(), replay, error))
        result = mTournaments->PlayReplay(replay, KruspCore::KruspLogic::GetInstance(), error);
    if (result != TourReplay::kPlayable)
        ConnectionLog::LogInfo(__LINE__, "Replay",
                               "a leaderboard replay was not played (" + std::to_string(result) + "): " + error);
    return result == TourReplay::kPlayable;
}

void WinJXApp::PlayLastGameReplay()
{
    if (!mTournaments)
        return;
    KruspCore::DeletionHelperManager::Global().SetHelper(&LogicDeletionHelper::GetInstance());
    std::string error;
    const int result = mTournaments->PlayLastGameReplay(KruspCore::KruspLogic::GetInstance(), error);
    if (!error.empty())
        ConnectionLog::LogInfo(__LINE__, "Replay",
                               "the last game's replay was not played (" + std::to_string(result) + "): " + error);
}

} // namespace Tavo
