#pragma once

// The owner of the quest board's client state: the catalogue and the player's progress from
// the quest reply, the quest running now, the state the quest icon and the tutorial watch
// (message 164), the icon's badge state (message 166), the hidden secret treasure, and opening
// the quest scene with the popups that explain every case in which it cannot open.
//
// The application holds one controller for the whole run (main thread only). It is the quest
// request's host: the request reports its reply, failure or cancellation here.

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "game/features/quests/board/VKQCatalogue.h"
#include "game/features/quests/board/VKQProgress.h"
#include "game/features/quests/board/VKQTracking.h"
#include "game/net/requests/QuestTasks.h"

namespace Tavo {

enum VKQState : int32_t { kVKQIdle = 1, kVKQFetching = 2, kVKQReady = 3, kVKQNoQuest = 4, kVKQUnavailable = 5 };

enum VKQMessage : int {
    kVKQMsgUserReportAnswered = 116,  // payload: 2 accepted, 3 failed
    kVKQMsgStateChanged = 164,        // payload: the new state
    kVKQMsgBadgeChanged = 166,
    kVKQMsgCloseBoard = 168,
    // Sent by others; the main menu's quest icon refreshes on them.
    kVKQMsgFeatureUnlocked = 66,    // a tutorial flow unlocked a feature (the quest board among them)
    kVKQMsgContentInstalled = 33,   // downloaded content was installed
};

// How a quest fetch is sent: inside the caller's task sequence, or on its own (then with the
// busy dialog) in a new sequence "GetVKQDataTask".
struct VKQFetchRequest {
    bool inSequence = false;
    bool busyDialog = true;
};

struct VKQServices {
    Tavo::Seam<double()> clock{"VKQServices::clock"};                // the application clock (server time), seconds
    Tavo::Seam<void(int, int64_t)> post{"VKQServices::post"};        // numbered message with its payload word
    Tavo::Seam<bool()> questsEnabled{"VKQServices::questsEnabled"};  // "enableQuests"
    Tavo::Seam<bool()> networkAvailable{"VKQServices::networkAvailable"};
    Tavo::Seam<bool()> clientConfigReceived{"VKQServices::clientConfigReceived"};
    Tavo::Seam<bool()> questResourcesPresent{"VKQServices::questResourcesPresent"};  // the three quest resource groups
    Tavo::Seam<bool()> questSceneVisible{"VKQServices::questSceneVisible"};
    Tavo::Seam<std::string()> trackerUserId{"VKQServices::trackerUserId"};  // "_DEFAULTUSER_" while none
    Tavo::Seam<std::string()> platformId{"VKQServices::platformId"};
    Tavo::Seam<bool(const VKQFetchRequest&)> sendQuestRequest{"VKQServices::sendQuestRequest"};
    Tavo::Seam<void(const std::string& title, const std::string& message)> showPopup{
        "VKQServices::showPopup"};                                     // one "OK"
    Tavo::Seam<void()> showQuestScene{"VKQServices::showQuestScene"};  // shows the view "VKQScene"
    Tavo::Seam<void()> closeTooltips{"VKQServices::closeTooltips"};
    // True when play data is still to reach the server (no report queued and something to send).
    Tavo::Seam<bool()> userReportPending{"VKQServices::userReportPending"};
    Tavo::Seam<void()> flushUserReport{"VKQServices::flushUserReport"};  // blocking; answers with message 116
    // The full-screen network loader with its text, over the wait for the play data's report, and
    // its end; the feature sets them.
    Tavo::Seam<void(const std::string& text)> showLoader{"VKQServices::showLoader"};
    Tavo::Seam<void()> hideLoader{"VKQServices::hideLoader"};
    Tavo::Seam<void(int64_t)> storeLastSeen{"VKQServices::storeLastSeen"};  // "LastSeenVKQTimestamp"
    Tavo::Seam<int64_t()> lastSeen{"VKQServices::lastSeen"};
    Tavo::Seam<bool()> questUnlocked{"VKQServices::questUnlocked"};  // the player record's "vkqUnlocked"
    RareGemNameLookup rareGemName;
    VKQCrashValue crashValue;
    VKQTrackingContext tracking;
    DataFileStore* progressFile = nullptr;            // "VKQClientProgress.json"; not owned
    uint32_t randomSeed = 5489u;
};

class VKQController : public IQuestBoardHost, public IVKQProgressOwner {
public:
    static constexpr const char* kDefaultUserId = "_DEFAULTUSER_";
    static constexpr int64_t kAutoOpenSeconds = 86400;

    explicit VKQController(VKQServices services);
    ~VKQController() override = default;
    VKQController(const VKQController&) = delete;
    VKQController& operator=(const VKQController&) = delete;

    bool IsQuestsEnabled() const { return m_services.questsEnabled.CallOr(false); }
    bool HasQuestResources() const { return m_services.questResourcesPresent.CallOr(false); }
    // withSequence: the caller adds the request to its task sequence, which fetches the client
    // configuration too when sequenceFetchesConfig.
    void FetchQuestData(bool withSequence = false, bool sequenceFetchesConfig = false);
    bool OnVKQDataFetched(const StructuredData* reply);
    void ParseQuestProgress(const StructuredData& reply);
    void ResetProgress();
    void SetUnavailable() { SetState(kVKQUnavailable); }
    void ResetState() { SetState(kVKQIdle); }
    bool SelectQuest(const std::string& questId);
    void SelectActiveQuest();
    std::shared_ptr<VKQInfo> GetQuestInfo() const { return m_currentQuest; }
    std::shared_ptr<VKQInfo> GetQuest(const std::string& questId) const { return m_catalogue.GetQuest(questId); }
    const VKQCatalogue& GetCatalogue() const { return m_catalogue; }
    std::shared_ptr<VKQProgress> GetProgress() const { return m_progress; }
    bool IsQuestAvailable() const;
    bool OpenVKQScene();
    void ShowVKQScene();
    bool TryOpenFromMainMenu();
    bool IsAutoOpenDue() const;
    // Whether the board may still open by itself once the data on its way is in: the main menu's
    // later offers wait for it, so a slow reply does not put them in front of the board that is due.
    bool IsAutoOpenAwaited() const;

    int32_t GetState() const { return m_state; }
    int32_t GetBadgeState() const { return m_badgeState; }
    void SetBadgeState(int32_t state);
    void RecomputeBadgeState();
    void SetEasterEgg(const std::string& product, bool claimed);
    void SetEasterEggPage(int32_t page) { m_easterEggPage = page; }
    const std::string& GetEasterEggProduct() const { return m_easterEggProduct; }
    bool IsEasterEggClaimed() const { return m_easterEggClaimed; }
    int32_t GetEasterEggPage() const { return m_easterEggPage; }
    int32_t GetEasterEggPercent() const { return m_easterEggPercent; }
    int32_t GetRequiredTaps() const { return m_requiredTaps; }
    bool IsWaitingForUserReport() const { return m_waitingForReport; }
    const VKQTrackingContext& GetTrackingContext() const { return m_services.tracking; }

    // 165 recomputes the badge; 116 ends a wait for the user report. Always true.
    bool HandleMessage(int messageId, int64_t payload);

    // IQuestBoardHost
    std::string QuestPlayerId() const override { return GetPlayerId(); }
    void OnQuestDataFetched(const StructuredData& reply) override { OnVKQDataFetched(&reply); }
    void SetFetchFailed() override { SetUnavailable(); }
    void SetIdle() override { ResetState(); }

    // IVKQProgressOwner
    std::string GetPlayerId() const override;
    void UpdateActiveQuest() override { SelectActiveQuest(); }
    bool SetCurrentQuest(const std::string& questId) override { return SelectQuest(questId); }
    std::shared_ptr<VKQInfo> GetCurrentQuest() const override { return m_currentQuest; }
    // The current quest's end has passed (server time); false without a quest.
    bool IsCurrentQuestOver() const { return m_currentQuest && m_currentQuest->HasEnded(Now()); }
    void PostProgressMessage(int messageId) override;
    void TrackProgress(const std::shared_ptr<VKQInfo>& quest, const std::shared_ptr<VKQProgress>& progress,
                       const VKQChangeFlags& flags) override;

private:
    void SetState(int32_t state);
    void Post(int messageId, int64_t payload) const;
    void Popup(const char* title, const char* message) const;
    double Now() const { return m_services.clock.CallOr(0.0); }
    // The board opens by itself at most once a day since the player last saw it.
    bool IsADaySinceLastSeen() const;
    bool Has(const std::function<bool()>& query) const { return query && query(); }

    VKQServices m_services;
    std::string m_playerId;
    std::shared_ptr<VKQInfo> m_currentQuest;
    VKQCatalogue m_catalogue;
    std::shared_ptr<VKQProgress> m_progress;
    int32_t m_state = kVKQIdle;
    int32_t m_badgeState = 0;
    bool m_easterEggClaimed = false;
    int32_t m_requiredTaps = 15;
    std::string m_easterEggProduct;
    int32_t m_easterEggPage = 0;
    int32_t m_easterEggPercent = 50;
    bool m_waitingForReport = false;
};

}  // namespace Tavo
