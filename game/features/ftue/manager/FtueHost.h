#pragma once

// What the FTUE manager needs of the application: the flow files of the resource packs, the
// current player's profile keys, the registry, the game state and the tutorial flags of the
// application, the screen manager's state, the network, tracking and the features whose flows it
// runs. The application implements it; the feature answers have safe defaults (feature absent:
// its flow does not start) so that a flow never waits on a feature this build lacks.

#include <cstdint>
#include <string>
#include <vector>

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
    virtual bool ReadDefaultPlayerFlags(std::string& /*flags*/, bool& /*isNewUser*/) { return false; }
    virtual int64_t GetGamesPlayed() { return 0; }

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
    virtual std::string GetFrontPopupName() { return {}; }
    virtual bool IsReplayPlaying() { return false; }
    virtual bool IsSceneTransitionBusy() { return false; }
    virtual bool IsModalDialogOpen() { return false; }
    virtual bool IsNetworkLoaderShowing() { return false; }
    // The pause menu's button of that name enabled or not (absent: nothing).
    virtual void SetPauseButtonEnabled(const std::string& /*button*/, bool /*enabled*/) {}

    virtual bool IsNetworkReachable() = 0;
    // Custom tracking event with string values (key type 15).
    virtual void TrackCustomEvent(int32_t /*eventId*/, const std::vector<std::string>& /*values*/) {}
    virtual int64_t GetUnixTime() { return 0; }
    virtual std::string GetDeviceId() { return {}; }
    virtual std::string GetUserId() { return {}; }
    virtual std::string GetSessionId() { return {}; }
    virtual int32_t GetPlayerPlatformUpgradeState() { return 0; }

    // Currencies: earns locally (telemetry texts go with the grant), and the displayed amount.
    virtual void EarnCurrency(int32_t /*currency*/, int64_t /*amount*/, const std::string& /*reason*/) {}
    virtual int64_t GetDisplayedCurrency(int32_t /*currency*/) { return 0; }

    // Features the flow rules ask about; absent features answer so that their flows wait.
    virtual std::string GetNextRoundRareGem() { return {}; }
    virtual int64_t GetLastRoundRareGemPayout() { return 0; }
    virtual bool IsBoostEquipped(const std::string& /*boost*/) { return false; }
    virtual void ClearEquippedBoosts() {}
    virtual bool AreTournamentsEnabled() { return false; }
    virtual bool IsQuestBoardAvailable() { return false; }
    virtual bool IsFreeChestAvailable() { return false; }
    virtual bool IsOpenCardUpgradeInCurrency2() { return false; }
    virtual int32_t GetMainMenuPlayMode() { return 0; }
    virtual bool HasView(const std::string& /*view*/) { return false; }
    virtual void MarkCurrentVersionSeen() {}
    virtual void SetFtueSpins(int32_t /*spins*/) {}
    // The spin-board tutorial rules; absent spin board: the flow is completed unseen.
    virtual bool SelectActiveSpinBoard() { return false; }
    virtual bool IsSpinBoardUnderWay() { return false; }
    virtual int32_t StartRegularSpinBoardTutorial() { return -1; }  // 1 may start, 0 complete unseen, -1 complete unseen
    virtual int32_t StartPremiumSpinBoardTutorial() { return 0; }   // 1 may start, 0 complete unseen, -1 wait
    virtual void SendLoadOutBoostAnimation() {}

    // The spin-board tutorial's view of the player's boards: cells claimed on the regular board,
    // the spin total (paid balance plus the tutorial's spins), the catalogue's tutorial spin
    // reward and the minutes of the premium board offered next to the regular one (-1: none).
    virtual int32_t GetRegularBoardClaimedCells() { return 0; }
    virtual int32_t GetSpinTotal() { return 0; }
    virtual int32_t GetFtueSpinReward() { return 0; }
    virtual int32_t GetPremiumBoardMinutes() { return -1; }

    // The rare-gem and boost tutorials. GrantTutorialRareGem puts the player's rare-gem inventory
    // on a temporary copy that holds one grant of the gem, and grants it; UseTemporaryInventory
    // switches that copy on or off; EquipTutorialRareGem equips the gem without taking coins.
    virtual void GrantTutorialRareGem(const std::string& /*gem*/) {}
    virtual void UseTemporaryInventory(bool /*use*/) {}
    virtual void EquipTutorialRareGem(const std::string& /*gem*/) {}
    virtual void UnequipBoost(const std::string& /*boost*/) {}
    // The application's spin-board auto-open flag (cleared while a tutorial shows the main menu).
    virtual void SetSpinBoardAutoOpen(bool /*open*/) {}
    virtual void TrackTourAction(const std::string& /*action*/, const std::string& /*screen*/) {}
};

} // namespace Tavo
