#include "app/program/ProgramBoosts.h"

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
#include "game/features/boosts/BoostManager.h"
#include "game/features/boosts/BoostServices.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/boosts/CLInGameBoostConsole.h"

namespace Tavo {

namespace {

// The player's boost state for this run: no levels bought (the program's boosts are free) and a
// loadout that lasts as long as the program.
class ProgramBoostPlayer : public IBoostPlayer {
public:
    int32_t GetOwnedLevel(const std::string&) const override { return 0; }
    int32_t GetProgress(const std::string&) const override { return -1; }
    void ApplyBoostReply(const StructuredData&) override {}
    std::string GetLoadoutSlot(int32_t slot) const override { return mLoadout[static_cast<size_t>(slot)]; }
    void SetLoadoutSlot(int32_t slot, const std::string& id) override { mLoadout[static_cast<size_t>(slot)] = id; }
    void SetLoadoutGameMode(const std::string& id) override { mGameMode = id; }
    std::string GetLoadoutGameMode() const override { return mGameMode; }

private:
    std::array<std::string, BoostManager::kSlotCount> mLoadout;
    std::string mGameMode;
};

} // namespace

ProgramBoosts::ProgramBoosts(KruspCore::KruspLogic& engine, BoostManager& boosts, const std::string& documentsFolder)
    : mEngine(engine), mManager(boosts)
{
    static ProgramBoostPlayer player;
    // The display's boost console binds its slots to the manager's in-round slots.
    static BoostManagerRoundSource source(BoostManager::GetInstance());
    if (&mManager == &BoostManager::GetInstance())
        CLInGameBoostConsole::SetBoostSource(&source);
    if (mManager.GetServices().player == nullptr) {
        BoostManagerServices services;
        services.player = &player;
        services.documentsFolder = documentsFolder;
        services.readShippedConfig = ReadShippedBoostConfig;
        services.engine = &engine;
        mManager.SetServices(std::move(services));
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
    mManager.SeedFirstLoadout(tournaments != nullptr && tournaments->GetController().IsInTournamentMode());
}

ProgramBoosts::~ProgramBoosts()
{
    mManager.ReleaseInGameBoosts();
}

void ProgramBoosts::FireLog::OnBoostActivated(const std::string& boostId)
{
    ConnectionLog::LogInfo(__LINE__, "Round", "boost fired: " + boostId);
}

void ProgramBoosts::ListenToBoosts()
{
    // One log for the program's run: a boost the manager still holds after its round keeps a
    // listener that is never gone.
    static FireLog log;
    for (KruspCore::BoostV2* boost : mBoosts)
        if (!boost->HasFeedbackListener(&log))
            boost->AddFeedbackListener(&log);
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

std::vector<KruspCore::BoostV2*> ProgramBoosts::GetBoosts() const
{
    return mBoosts;
}

} // namespace Tavo
