#pragma once

// Decides which tutorial flow runs and when. It holds the flow tables of the flow files, keeps the
// player's completion flags (one character per flow in the profile's "ftueflags"), applies the
// feature unlocks and start conditions of each flow, builds the chosen flow and hands it to the
// flow controller. Flows start at trigger points: the name of a view or popup that the screen
// manager has just shown (messages 54 and 56), or of the view on top when something else happens.
//
// Two sets of flows exist, one per user type (0 new player, 1 returning player); exactly one is
// active. The manager lives for the process; everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/ftue/controller/FTUEFlowController.h"
#include "game/features/ftue/flows/FTUEFlow.h"
#include "game/features/ftue/flows/FtueFlowData.h"
#include "game/features/ftue/manager/FtueFlowScreens.h"
#include "game/features/ftue/manager/FtueHost.h"

namespace Tavo {

namespace FtueKey {
inline constexpr const char* kFlags = "ftueflags";
inline constexpr const char* kIsNewUser = "isftuenewuser";
inline constexpr const char* kGamesPlayed = "gamesPlayedFTUE";
inline constexpr const char* kHarvestAndInventory = "harvestAndInventoryUnlocked";
inline constexpr const char* kRareGemsUnlocked = "rgunlocked";
inline constexpr const char* kFirstTime = "firsttime";
inline constexpr const char* kFirstUseComplete = "fucomplete";
inline constexpr const char* kDailySpin = "dailyspinunlocked";
inline constexpr const char* kDailyChallenge = "dailychallengeunlocked";
inline constexpr const char* kEvents = "eventsunlocked";
inline constexpr const char* kTournaments = "tournamentsunlocked";
inline constexpr const char* kRegularBoard = "regularBoardFTUECompleted";
inline constexpr const char* kQuestBoard = "vkqUnlocked";
// Set once the boost-upgrade reward has been paid, so that a flow replayed after a lost save or a
// second completion never pays it twice.
inline constexpr const char* kBoostUpgradeRewardPaid = "ftueBoostUpgradeRewardPaid";
inline constexpr const char* kSeenTutorial = "SeenTutorial";  // registry value
} // namespace FtueKey

inline constexpr const char* kFtueNewUserFile = "FTUE_NewUser.json";
inline constexpr const char* kFtueExistingUserFile = "FTUE_ExistingUser.json";
inline constexpr const char* kFtuePersistentFile = "FTUE_Persistent.json";
inline constexpr int32_t kBoostUpgradeRewardCurrency = 3;
inline constexpr int64_t kBoostUpgradeRewardAmount = 3000;

class FTUEManager : public QZ::Messaging::IHandler {
public:
    enum FlowEvent : int32_t { kDisplayed = 0, kSkipped = 1, kCompleted = 2 };

    FTUEManager(IFtueHost& host, IFtueViews& views, IFtueFlowScreens& screens, QZ::Messaging::Dispatcher& dispatcher);
    ~FTUEManager() override;

    // The process-wide manager: set by Install (the application), null before.
    static FTUEManager* GetInstance();
    static void Install(FTUEManager* manager);

    bool HandleMessage(int32_t messageId, void* payload) override;
    void OnViewsLoaded();
    void AbortCurrentFlow();
    // Ends the running flow and starts none for the rest of the run (the client must be updated
    // before it is played: a flow's overlay would draw above the update prompt).
    void HoldFlows();
    void OnFlowFinished();
    void CompleteAllFlows();
    bool IsFlowRunning() const { return m_currentFlow != nullptr; }
    void OnGamePlayed();
    void TryStartFlow(const std::string& trigger);
    void RebuildPendingFlows();

    // Server flags and sync.
    void ParseServerFtueData(const FtueNode* ftue, const FtueNode* ftueV2Data);
    void MergeFlags(int32_t mode);
    void EnableFlagSync() { m_flagSyncEnabled = true; }
    bool NeedsFlagSync();
    bool HasIncompleteFlows();

    // Queries of other features.
    bool IsFreeMysteryChestFlowPending();
    // The flow last taken from the pending list is the free chest's (running or left unfinished).
    bool IsFreeMysteryChestFlowCurrent() const;
    bool IsPremiumSpinBoardFlowCompleted();
    bool IsDailySpinFlowCompleted();
    const std::string& GetFreeChestSku() const { return m_freeChestSku; }
    std::vector<std::string> GetPendingRareGemIds();
    std::string GetFlowForBoost(const std::string& boostName);
    bool IsBoostFlowCompleted(const std::string& boostName);
    // The rounds the flow that unlocks the boost waits for (its minGamesRequired); 0 without one.
    int32_t GetBoostFlowMinGames(const std::string& boostName);
    bool WasBoostCardOpened(const std::string& boostName) const;
    // The rounds counted for the tutorial's flows ("gamesPlayedFTUE"), the count their
    // minGamesRequired is compared with.
    int32_t GetTutorialRoundsPlayed();
    // The rounds the player still has to play, counting the one that opens it, before the flow
    // that sets the profile's unlock flag (FtueKey::kDailySpin, kDailyChallenge, kEvents,
    // kTournaments, kHarvestAndInventory) opens its feature: a main-menu flow after the rounds it
    // waits for, a flow that starts at the load-out or in a round within the round after them.
    // 0 once it may open at its next trigger, -1 when no pending flow of the active user type sets
    // that flag. The tutorial's own first rounds are not counted (GetTutorialRoundsPlayed).
    int32_t GetRoundsToUnlock(const std::string& unlockFlag);

    void ReportFlowEvent(int32_t kind, const std::string& flowName);
    // Built by the flow builders; never null (unknown names give a flow without steps).
    std::unique_ptr<FTUEFlow> CreateFTUEFlowForFlowName(const std::string& flowName);

    // Read and written by the flows.
    std::string pendingFlowName;
    bool boostUpgradeRewardGranted = false;
    int32_t premiumBoardStepCount = 0;
    std::string tutorialRareGemId;

    int32_t GetUserType() const { return m_userType; }
    int32_t GetMaxFtueGames() const { return m_maxFtueGames; }
    const std::vector<int32_t>& GetPendingFlows() const { return m_pendingFlows; }
    const std::vector<std::unique_ptr<FTUEFlowInfo>>& GetFlowInfos(int32_t userType) const;
    FTUEFlow* GetCurrentFlow() const { return m_currentFlow.get(); }
    FTUEFlowController* GetController() const { return m_controller.get(); }
    const std::string& GetLastFinishedFlowName() const { return m_lastFinishedFlowName; }
    const FtueStepConfigList* GetStepConfigs(const std::string& flowName) const;
    // The flag character of a flow of the active user type; '0' when it lies beyond the string.
    char GetFlowFlag(const std::string& flowName);
    IFtueHost& Host() { return m_host; }
    IFtueFlowScreens& Screens() { return m_screens; }
    QZ::Messaging::Dispatcher& Dispatcher() { return m_dispatcher; }

private:
    bool LoadConfiguration();
    void ClearFlows();
    bool LoadFlowFile(const char* file, int32_t userType);
    bool SelectUserTypeAndLoadSteps();
    void LoadPersistentFlows();
    void SetFlowFlag(const std::string& flowName, char value);
    int32_t FlagPosition(const std::string& flowName) const;
    void RecomputeMaxFtueGames();
    void DeleteCurrentFlow();
    void CancelFlowOnView(const std::string& trigger);
    void RestrictPauseMenu(const std::string& trigger);
    void OnPopupClosed(const std::string& name);
    void OnSpinCatalogueState(const int32_t* state);
    void OnQuestBoardState();
    void OnStoreCatalogueState();
    // Starts the main menu's next flow when it is the one named (or its returning-player twin)
    // and what it needs (`available`) has come while the menu is free.
    void StartMenuFlowIfNext(bool available, const char* flowName, const char* existingName);
    void PayBoostUpgradeRewardOnce();

    // Flow rules and feature unlocks.
    bool PrepareFlow(const FTUEFlowInfo& flow, bool restoring);
    void LockFlowFeature(const std::string& name);
    void ApplyCompletionEffects(const std::string& name, int32_t index);
    void OnAppUpdated();
    void OnAppNotUpdated();
    void OnLoadOutCardOpened();
    bool CanStartRegularSpinBoardFlow();
    bool CanStartPremiumSpinBoardFlow();
    void CompleteFlowUnseen(const std::string& newUserName, const std::string& existingName);
    void Send(int32_t id, void* payload = nullptr);
    int32_t IndexOfFlow(const std::string& name) const;

    IFtueHost& m_host;
    IFtueViews& m_views;
    IFtueFlowScreens& m_screens;
    QZ::Messaging::Dispatcher& m_dispatcher;

    std::vector<std::unique_ptr<FTUEFlowInfo>> m_flowInfos[2];
    std::unordered_map<std::string, int32_t> m_flagIndex[2];
    std::unordered_map<std::string, std::string> m_trackingNumbers[2];
    std::unordered_map<int32_t, int32_t> m_newToReturningFlagIndex;
    std::unordered_map<std::string, FtueStepConfigList> m_stepConfigs;
    int32_t m_maxFtueGames = 0;
    int32_t m_userType = -1;
    std::vector<int32_t> m_pendingFlows;
    std::vector<std::string> m_openedBoostCards;
    int32_t m_currentFlowIndex = -1;
    std::string m_lastFinishedFlowName;
    std::unique_ptr<FTUEFlow> m_currentFlow;
    std::unique_ptr<FTUEFlowController> m_controller;
    std::string m_serverFlags;
    bool m_serverIsNewUser = true;
    bool m_serverFlagsPending = false;
    bool m_flagSyncEnabled = false;
    bool m_whatsNewPending = false;
    // An update was told to a returning player whose page has not been shown since: a copy of
    // the flags that says it was seen (the last version's) does not take it away.
    bool m_whatsNewAfterUpdate = false;
    // CompleteAllFlows is ending the running flow: no flow starts meanwhile.
    bool m_completingAll = false;
    bool m_flowsHeld = false;
    std::string m_freeChestSku;
    std::string m_lastStartedFlowName;
};

} // namespace Tavo
