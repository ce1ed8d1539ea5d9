/*
 * Builds the callbacks through which the round reports, the currency flows and the gem characters
 * reach the rest of the program. Little is read while they are built: nearly every callback looks
 * up its value when called, so it follows a changed user, profile or gem. They hold their sources
 * by reference or pointer, so the connected data, the rare gems and the screens must outlive
 * whatever keeps the callbacks.
 */
#include "app/program/assembly/ProgramFeatureSources.h"

#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "app/application/WinJXApp.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/round/ProgramFinishers.h"
#include "app/program/raregems/ProgramRareGems.h"
#include "app/program/screens/ShellScreens.h"
#include "game/ads/metrics/MetricsWrapper.h"
#include "game/data/CommonDataCache.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/SessionData.h"
#include "game/data/UserTracker.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/ingame/finisher/CharacterManager.h"
#include "game/ingame/finisher/FinisherTracker.h"
#include "game/net/MetricsManager.h"

namespace Tavo {

ProgramRoundReports::Hooks MakeRoundReportHooks(ProgramConnectedData& connected)
{
    ProgramRoundReports::Hooks hooks;
    hooks.flushReport = [&connected] { connected.StartSequence("SEND_ROUND_REPORT"); };
    hooks.reportPending = [&connected] { return connected.HasPendingUserReport(); };
    hooks.saveCommonData = [&connected] {
        // A failed save is only logged; nothing is reported back to the caller.
        if (!connected.GetCommonData()->Save(connected.GetClientVersionCode()))
            ConnectionLog::LogInfo(__LINE__, "Round", "the common data could not be saved");
    };
    // Without a profile the events count as locked.
    hooks.eventsUnlocked = [&connected] {
        const GameProfileSetting* profile = connected.GetProfile();
        return profile != nullptr && profile->GetFlag(FtueKey::kEvents);
    };
    hooks.updateOfflineLevel = [&connected] { connected.UpdateOfflineLevel(); };
    return hooks;
}

ProgramCurrencyFlows::Sources MakeCurrencyFlowSources(ProgramConnectedData& connected, WinJXApp* const& application)
{
    ProgramCurrencyFlows::Sources sources;
    // The player data's pointer is taken once, but the current user's record is looked up at each
    // call. With no data or no current user the spend is 0.0.
    sources.lifetimeSpend = [player = connected.GetPlayerData()] {
        const PlayerRecord* record = player ? UserTracker(*player).GetCurrentUser() : nullptr;
        return record ? record->mLifeTimeSpent : 0.0;
    };
    sources.deviceId = [] { return MetricsManager::GetInstance().GetDeviceId(); };
    sources.userId = [&connected] { return connected.GetUserId(); };
    sources.sessionId = [] { return SessionData::GetInstance().GetSessionId(); };
    // Metrics leave only with the player's consent to usage sharing (the manager's own rule).
    sources.currencyReport = [&application](CurrencyMetricsEvent report) {
        // `application` refers to the caller's pointer variable, not to a copy of its value. It
        // may still be null when the sources are made, and a report is dropped until both it and
        // the metrics exist. The variable itself must live as long as this callback.
        MetricsWrapper* metrics = SystemGofer().GetMetrics();
        if (!metrics || !application)
            return;
        // The report is passed by value, so the label is filled in on this callback's own copy.
        report.environment = application->GetEnvironmentLabel();
        metrics->SendCurrencyEvent(report);
    };
    return sources;
}

void ConnectRareGemCharacters(ProgramRareGems& rareGems, const ShellScreens& screens)
{
    // Held by reference in the two hooks below, so the manager must stay in place as long as they
    // can be called.
    CharacterManager& characters = ProgramFinishers::Get().GetCharacters();
    characters.SetRareGemSource([&rareGems, &screens] {
        // A replay round plays the recorded round's gem, whichever the player has chosen.
        const TourFeature* tournaments = TourFeature::GetInstance();
        // No tournaments or no replay being played gives null, and the gem chosen on the screens
        // is used. With a replay recorded with gem A while the player has chosen B, both lookups
        // below ask for A.
        const ReplayHeader* replay = tournaments ? tournaments->GetPlayingReplay() : nullptr;
        const std::string gem = replay ? replay->rareGemName : screens.GetRareGem();
        return CharacterManager::ActiveRareGem{rareGems.GetLinkedCharacter(gem), rareGems.FindOwnedRareGem(gem)};
    });
    // The source is set before these hooks, so a refresh asked for through them already finds it.
    // The first hook tells whether a character is known, the second makes the manager read the
    // active gem again, and the third clears it with an empty name and no gem.
    rareGems.SetCharacterHooks(
        [](const std::string& character) {
            // A character is known when the tracker's configuration for the character channel has
            // a descriptor of that name. It is looked up at each call, so a configuration that
            // arrives later counts.
            return ProgramFinishers::Get()
                       .GetTracker()
                       .GetConfig(FinisherConfig::kCharacterChannel)
                       .FindDescriptor(character) != nullptr;
        },
        [&characters] { characters.RefreshFromActiveRareGem(); },
        [&characters] { characters.SetActiveRareGem(std::string(), nullptr); });
}

}  // namespace Tavo
