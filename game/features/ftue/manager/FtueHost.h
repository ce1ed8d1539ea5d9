#pragma once

// What the FTUE manager needs of the application: the flow files of the resource packs, the
// current player's profile keys, the registry, the game state and the tutorial flags of the
// application, the screen manager's state, the network, tracking and the features whose flows it
// runs. The application implements it. An operation it leaves out reports itself unwired, then
// answers as an absent feature would (its flow does not start), so that a flow never waits on a
// feature this build lacks and nothing the program forgot fails in silence.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/UnwiredReport.h"

namespace Tavo {

class IFtueHost {
public:
    virtual ~IFtueHost() = default;

    // A file of the resource packs by name ("FTUE_NewUser.json"); false when it cannot be read.
    virtual bool ReadResourceText(const std::string& name, std::string& text) = 0;

    // The current player's profile ("ftueflags", "isftuenewuser", "gamesPlayedFTUE", unlock flags).
    virtual std::string GetProfileString(const std::string& key) = 0;
    virtual void SetProfileString(const std::string& key, const std::string& value) = 0;
    virtual bool GetProfileBool(const std::string& key, bool defaultValue) = 0;
    virtual void SetProfileBool(const std::string& key, bool value) = 0;
    virtual int32_t GetProfileInt(const std::string& key, int32_t defaultValue) = 0;
    virtual void SetProfileInt(const std::string& key, int32_t value) = 0;
    virtual void SavePlayerData() = 0;
    // The saved "ftueflags" and "isftuenewuser" of the default (not signed-in) player; false when
    // there is none.
    virtual bool ReadDefaultPlayerFlags(std::string& /*flags*/, bool& /*isNewUser*/) { ReportUnwired("IFtueHost::ReadDefaultPlayerFlags"); return false; }
    virtual int64_t GetGamesPlayed() { ReportUnwired("IFtueHost::GetGamesPlayed"); return 0; }

    virtual bool RegistryReadBoolean(const std::string& key, bool defaultValue) = 0;
    virtual void RegistryWriteBoolean(const std::string& key, bool value) = 0;

    virtual int32_t GetGameState() = 0;
    virtual void SetGameState(int32_t state) = 0;
    virtual bool GetSeenTutorial() = 0;
    virtual void SetSeenTutorial(bool seen) = 0;
    virtual void SetTutorialRound(bool tutorialRound) = 0;

    // Screen manager.
    virtual std::string GetTopViewName() = 0;
    virtual bool HasPopupQueued() = 0;
    virtual std::string GetFrontPopupName() { ReportUnwired("IFtueHost::GetFrontPopupName"); return {}; }
    virtual bool IsReplayPlaying() { ReportUnwired("IFtueHost::IsReplayPlaying"); return false; }
    virtual bool IsSceneTransitionBusy() { ReportUnwired("IFtueHost::IsSceneTransitionBusy"); return false; }
    virtual bool IsModalDialogOpen() { ReportUnwired("IFtueHost::IsModalDialogOpen"); return false; }
    virtual bool IsNetworkLoaderShowing() { ReportUnwired("IFtueHost::IsNetworkLoaderShowing"); return false; }
    // The pause menu's button of that name enabled or not (absent: nothing).
    virtual void SetPauseButtonEnabled(const std::string& /*button*/, bool /*enabled*/) { ReportUnwired("IFtueHost::SetPauseButtonEnabled"); }

    virtual bool IsNetworkReachable() = 0;
    // Custom tracking event with string values (key type 15).
    virtual void TrackCustomEvent(int32_t /*eventId*/, const std::vector<std::string>& /*values*/) { ReportUnwired("IFtueHost::TrackCustomEvent"); }
    virtual int64_t GetUnixTime() { ReportUnwired("IFtueHost::GetUnixTime"); return 0; }
    virtual std::string GetDeviceId() { ReportUnwired("IFtueHost::GetDeviceId"); return {}; }
    virtual std::string GetUserId() { ReportUnwired("IFtueHost::GetUserId"); return {}; }
    virtual std::string GetSessionId() { ReportUnwired("IFtueHost::GetSessionId"); return {}; }
    virtual int32_t GetPlayerPlatformUpgradeState() { ReportUnwired("IFtueHost::GetPlayerPlatformUpgradeState"); return 0; }

    // Currencies: earns locally (telemetry texts go with the grant), and the displayed amount.
    virtual void EarnCurrency(int32_t /*currency*/, int64_t /*amount*/, const std::string& /*reason*/) { ReportUnwired("IFtueHost::EarnCurrency"); }
    virtual int64_t GetDisplayedCurrency(int32_t /*currency*/) { ReportUnwired("IFtueHost::GetDisplayedCurrency"); return 0; }

    // Features the flow rules ask about; absent features answer so that their flows wait.
    virtual std::string GetNextRoundRareGem() { ReportUnwired("IFtueHost::GetNextRoundRareGem"); return {}; }
    virtual int64_t GetLastRoundRareGemPayout() { ReportUnwired("IFtueHost::GetLastRoundRareGemPayout"); return 0; }
    virtual bool IsBoostEquipped(const std::string& /*boost*/) { ReportUnwired("IFtueHost::IsBoostEquipped"); return false; }
    virtual void ClearEquippedBoosts() { ReportUnwired("IFtueHost::ClearEquippedBoosts"); }
    virtual bool AreTournamentsEnabled() { ReportUnwired("IFtueHost::AreTournamentsEnabled"); return false; }
    virtual bool IsQuestBoardAvailable() { ReportUnwired("IFtueHost::IsQuestBoardAvailable"); return false; }
    virtual bool IsFreeChestAvailable() { ReportUnwired("IFtueHost::IsFreeChestAvailable"); return false; }
    virtual bool IsOpenCardUpgradeInCurrency2() { ReportUnwired("IFtueHost::IsOpenCardUpgradeInCurrency2"); return false; }
    virtual int32_t GetMainMenuPlayMode() { ReportUnwired("IFtueHost::GetMainMenuPlayMode"); return 0; }
    virtual bool HasView(const std::string& /*view*/) { ReportUnwired("IFtueHost::HasView"); return false; }
    virtual void MarkCurrentVersionSeen() { ReportUnwired("IFtueHost::MarkCurrentVersionSeen"); }
    virtual void SetFtueSpins(int32_t /*spins*/) { ReportUnwired("IFtueHost::SetFtueSpins"); }
    // The spin-board tutorial rules; absent spin board: the flow is completed unseen.
    virtual bool SelectActiveSpinBoard() { ReportUnwired("IFtueHost::SelectActiveSpinBoard"); return false; }
    virtual bool IsSpinBoardUnderWay() { ReportUnwired("IFtueHost::IsSpinBoardUnderWay"); return false; }
    virtual int32_t StartRegularSpinBoardTutorial() { ReportUnwired("IFtueHost::StartRegularSpinBoardTutorial"); return -1; }  // 1 may start, 0 complete unseen, -1 complete unseen
    virtual int32_t StartPremiumSpinBoardTutorial() { ReportUnwired("IFtueHost::StartPremiumSpinBoardTutorial"); return 0; }   // 1 may start, 0 complete unseen, -1 wait
    virtual void SendLoadOutBoostAnimation() { ReportUnwired("IFtueHost::SendLoadOutBoostAnimation"); }

    // The spin-board tutorial's view of the player's boards: cells claimed on the regular board,
    // the spin total (paid balance plus the tutorial's spins), the catalogue's tutorial spin
    // reward and the minutes of the premium board offered next to the regular one (-1: none).
    virtual int32_t GetRegularBoardClaimedCells() { ReportUnwired("IFtueHost::GetRegularBoardClaimedCells"); return 0; }
    virtual int32_t GetSpinTotal() { ReportUnwired("IFtueHost::GetSpinTotal"); return 0; }
    virtual int32_t GetFtueSpinReward() { ReportUnwired("IFtueHost::GetFtueSpinReward"); return 0; }
    virtual int32_t GetPremiumBoardMinutes() { ReportUnwired("IFtueHost::GetPremiumBoardMinutes"); return -1; }

    // The rare-gem and boost tutorials. GrantTutorialRareGem puts the player's rare-gem inventory
    // on a temporary copy that holds one grant of the gem, and grants it; UseTemporaryInventory
    // switches that copy on or off; EquipTutorialRareGem equips the gem without taking coins.
    virtual void GrantTutorialRareGem(const std::string& /*gem*/) { ReportUnwired("IFtueHost::GrantTutorialRareGem"); }
    virtual void UseTemporaryInventory(bool /*use*/) { ReportUnwired("IFtueHost::UseTemporaryInventory"); }
    virtual void EquipTutorialRareGem(const std::string& /*gem*/) { ReportUnwired("IFtueHost::EquipTutorialRareGem"); }
    virtual void UnequipBoost(const std::string& /*boost*/) { ReportUnwired("IFtueHost::UnequipBoost"); }
    // Makes room for `boost` in the load-out's first slot: it leaves any slot it is in, and the
    // boost in the first slot goes back to the player's boosts.
    virtual void ClearFirstBoostSlotFor(const std::string& /*boost*/)
    {
        ReportUnwired("IFtueHost::ClearFirstBoostSlotFor");
    }
    // The application's spin-board auto-open flag (cleared while a tutorial shows the main menu).
    virtual void SetSpinBoardAutoOpen(bool /*open*/) { ReportUnwired("IFtueHost::SetSpinBoardAutoOpen"); }
    virtual void TrackTourAction(const std::string& /*action*/, const std::string& /*screen*/) { ReportUnwired("IFtueHost::TrackTourAction"); }
};

} // namespace Tavo
