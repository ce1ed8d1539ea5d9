#include "app/program/round/ProgramBoosts.h"

#include <algorithm>
#include <array>
#include <map>
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/actions/ActionGraphBuilder.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/actions/ParameterNodes.h"
#include "game/core/api/KruspLogic.h"
#include "game/features/boosts/BoostAssets.h"
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/boosts/CLInGameBoostConsole.h"

namespace Tavo {

ProgramBoosts::ProgramBoosts(KruspCore::KruspLogic& engine, BoostManager& boosts) : mEngine(engine), mManager(boosts)
{
    // The display's boost console binds its slots to the manager's in-round slots.
    static BoostManagerRoundSource source(BoostManager::GetInstance());
    if (&mManager == &BoostManager::GetInstance())
        CLInGameBoostConsole::SetBoostSource(&source);
    // The player's levels, progress and loadout are the application's player data (its boost
    // services, set at start-up): a round without them would play levels nobody owns.
    if (mManager.GetServices().player == nullptr) {
        mError = "no boost player";
        return;
    }
    // Between rounds: a configuration cached meanwhile is read now.
    mManager.LoadCachedConfig();
    if (mManager.GetConfigs().empty()) {
        mError = "no boost configuration";
        return;
    }
    if (mManager.GetSkippedConfigCount() > 0)
        mError = std::to_string(mManager.GetSkippedConfigCount()) + " boosts left out of the configuration";
    // A new player's first loadout (the loadout screen usually filled it already); an emptied
    // loadout stays empty.
    TourFeature* tournaments = TourFeature::GetInstance();
    const IBoostTutorial* tutorial = GetBoostScreenServices().tutorial();
    mManager.SeedFirstLoadout(
        tournaments != nullptr && tournaments->GetController().IsInTournamentMode(),
        [tutorial](const boostV2::BoostConfig& config) { return IsHeldByTutorial(config, tutorial); });
}

ProgramBoosts::~ProgramBoosts()
{
    mManager.ReleaseInGameBoosts();
}

void ProgramBoosts::FireLog::OnBoostActivated(const std::string& boostId)
{
    ConnectionLog::LogInfo(__LINE__, "Round", "boost fired: " + boostId);
}

void ProgramBoosts::FireLog::OnMultiplierChanged(int multiplier)
{
    ConnectionLog::LogInfo(__LINE__, "Round", "boost multiplier: " + std::to_string(multiplier));
}

void ProgramBoosts::ListenToBoosts()
{
    // The slots draw each boost's looks from its own game package, loaded now that the in-round
    // slots name the round's boosts; the game over lets them go.
    BoostAssets::GetInstance().LoadEquippedGameArt(mManager);
    // One log for the program's run: a boost the manager still holds after its round keeps a
    // listener that is never gone.
    static FireLog log;
    for (KruspCore::BoostV2* boost : mBoosts)
        if (!boost->HasFeedbackListener(&log))
            boost->AddFeedbackListener(&log);
    if (KruspCore::BoostV2Logic* logic = mEngine.GetBoostLogic()) {
        const std::vector<KruspCore::IBoostV2Handler*>& heard = logic->GetHandlers();
        if (std::find(heard.begin(), heard.end(), &log) == heard.end())
            logic->AddHandler(&log);
    }
}

void ProgramBoosts::Equip(bool replay)
{
    mBoosts.clear();
    // A replay plays the boosts and levels of the round it replays: the in-round slots that round
    // left behind.
    const std::vector<std::pair<std::string, int32_t>> recorded = mManager.GetEquippedBoosts();
    for (BoostV2InGame* boost : mManager.AssembleRoundBoosts(replay ? &recorded : nullptr))
        mBoosts.push_back(boost);
    ListenToBoosts();
}

void ProgramBoosts::EquipFixed(const std::vector<std::pair<std::string, int32_t>>& slots)
{
    mBoosts.clear();
    for (BoostV2InGame* boost : mManager.AssembleRoundBoosts(&slots))
        mBoosts.push_back(boost);
    ListenToBoosts();
}

} // namespace Tavo
