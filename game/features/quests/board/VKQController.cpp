/*
 * Drives the quest board through its states: a fetch that was sent moves it to fetching, and a
 * readable reply to ready or no quest. The reply fills the catalogue first and the progress
 * second, and the quest picked in between is the one the scene opens with. Opening can pause while
 * play data is sent; m_waitingForReport then carries the wait over to HandleMessage, which opens
 * the scene or reports the failure.
 */
#include "game/features/quests/board/VKQController.h"

#include "game/features/quests/board/VKQRules.h"

namespace Tavo {

namespace {

constexpr const char* kVKQLoadingText = "Hang on. Krusp Quest is loading...";
constexpr const char* kVKQBackSoonText = "Krusp Quest will be back soon!";
constexpr const char* kVKQWentWrongText =
    "Something went wrong while trying to access Krusp Quest. Please try again in a few seconds.";

}  // namespace

VKQController::VKQController(VKQServices services) : m_services(std::move(services))
{
    m_progress = std::make_shared<VKQProgress>(*this, m_services.progressFile);
    // Drawn once for the whole run from the controller's own generator.
    std::mt19937 random(m_services.randomSeed);
    // The remainder gives 15 to 24 taps: a draw of 37 leaves 7, so 22. The percentage takes the
    // next draw and lands in 50 to 98. The same seed gives the same pair, as long as the two draws
    // keep their order.
    m_requiredTaps = 15 + static_cast<int32_t>(random() % 10u);
    m_easterEggPercent = 50 + static_cast<int32_t>(random() % 49u);
}

void VKQController::Post(int messageId, int64_t payload) const { m_services.post(messageId, payload); }

void VKQController::Popup(const char* title, const char* message) const { m_services.showPopup(title, message); }

void VKQController::SetState(int32_t state)
{
    // Repeated outcomes, such as two fetches in a row refused for want of a client configuration,
    // are announced once.
    if (state == m_state)
        return;
    m_state = state;
    Post(kVKQMsgStateChanged, state);
}

std::string VKQController::GetPlayerId() const
{
    // The id from the last quest reply wins, then the tracker's; the platform id serves only while
    // the tracker still answers with the default user.
    if (!m_playerId.empty())
        return m_playerId;
    const std::string tracked = m_services.trackerUserId.CallOr(std::string(kDefaultUserId));
    if (tracked == kDefaultUserId)
        return m_services.platformId.CallOr(std::string());
    return tracked;
}

void VKQController::FetchQuestData(bool withSequence, bool sequenceFetchesConfig)
{
    if (!IsQuestsEnabled() || !Has(m_services.networkAvailable))
        return;
    // A missing configuration is tolerated only when the caller's own sequence will fetch it; the
    // flag counts for nothing without withSequence.
    if (!Has(m_services.clientConfigReceived) && !(withSequence && sequenceFetchesConfig)) {
        SetState(kVKQUnavailable);
        return;
    }
    if (m_state == kVKQFetching) {
        // A request is on its way already: the state is announced again, nothing is sent.
        m_state = kVKQReady;
        Post(kVKQMsgStateChanged, m_state);
        return;
    }
    VKQFetchRequest request;
    request.inSequence = withSequence;
    request.busyDialog = !withSequence;
    if (!m_services.sendQuestRequest.CallOr(true, request)) {
        SetState(kVKQUnavailable);
        return;
    }
    m_state = kVKQFetching;
    Post(kVKQMsgStateChanged, m_state);
}

bool VKQController::OnVKQDataFetched(const StructuredData* reply)
{
    if (reply == nullptr || reply->GetRoot() == nullptr)
        return true;
    const char* userId = reply->GetString("$.user_id", "");
    // A reply without a user id clears the stored one, which sends GetPlayerId back to the tracker
    // and platform ids.
    m_playerId = userId != nullptr ? userId : "";
    const bool catalogueRead = m_catalogue.Parse(reply->GetArray("$.quests"), m_services.rareGemName,
                                                 m_services.crashValue);
    if (catalogueRead)
        m_currentQuest = m_catalogue.GetActiveQuest(Now());
    // Runs even when the quests could not be read. The current quest is tested only afterwards,
    // because the progress can change it through the owner interface.
    const bool progressRead = m_progress->Sync(reply->GetObject("$.questProgress"), true);
    if (catalogueRead && progressRead && m_currentQuest) {
        SetState(kVKQReady);
        return true;
    }
    m_currentQuest.reset();
    SetState(kVKQNoQuest);
    return false;
}

void VKQController::ParseQuestProgress(const StructuredData& reply)
{
    if (Has(m_services.questSceneVisible))
        return;  // the open scene owns the progress until it closes
    const StructuredData::Node* json = reply.GetObject("$.questProgress");
    if (json == nullptr || json->IsNull())
        return;
    // Progress alone can take the board to no quest but never to ready; only a full quest reply
    // does that.
    if (!m_progress->Sync(json, false) || !m_currentQuest)
        SetState(kVKQNoQuest);
}

void VKQController::ResetProgress()
{
    m_progress->Sync(nullptr, true);
    if (!m_currentQuest)
        SetState(kVKQNoQuest);
}

bool VKQController::SelectQuest(const std::string& questId)
{
    // An unknown id leaves the current quest as it was, unlike SelectActiveQuest, which clears it
    // when nothing is running.
    std::shared_ptr<VKQInfo> quest = m_catalogue.GetQuest(questId);
    if (!quest)
        return false;
    m_currentQuest = std::move(quest);
    return true;
}

void VKQController::SelectActiveQuest()
{
    m_currentQuest = m_catalogue.GetActiveQuest(Now());
}

bool VKQController::IsQuestAvailable() const
{
    // Asks the catalogue again instead of trusting m_currentQuest, so a quest that ended after the
    // reply no longer counts although the state is still ready.
    return IsQuestsEnabled() && HasQuestResources() && m_state == kVKQReady && m_catalogue.GetActiveQuest(Now());
}

bool VKQController::OpenVKQScene()
{
    if (!Has(m_services.networkAvailable)) {
        Popup("No Internet", "Please make sure you are connected to the internet to access Krusp Quest.");
        return false;
    }
    if (!IsQuestsEnabled()) {
        Popup("Oops!", kVKQBackSoonText);
        return false;
    }
    // The no-quest state passes too: ShowVKQScene then explains it with the milder "back soon"
    // text.
    if (m_state != kVKQReady && m_state != kVKQNoQuest) {
        Popup("Oops!", kVKQWentWrongText);
        return false;
    }
    if (!Has(m_services.userReportPending) || !Has(m_services.clientConfigReceived)) {
        // A wait whose answer went unheard ends here.
        if (m_waitingForReport) {
            m_waitingForReport = false;
            m_services.hideLoader();
        }
        ShowVKQScene();
    } else if (m_waitingForReport) {
        // Asked again while the report it sent is on its way: the board opens at that report's
        // answer. Another report now would keep one pending at every answer, and it would never open.
    } else {
        // The last rounds' play data must reach the server first, so their progress counts.
        m_services.flushUserReport();
        m_services.showLoader(kVKQLoadingText);
        m_waitingForReport = true;
    }
    // Tells whether there is a quest to show, not that the scene is up: it is also true while the
    // report's answer is awaited.
    return m_currentQuest != nullptr;
}

void VKQController::ShowVKQScene()
{
    if (!m_currentQuest) {
        Popup("Oops!", kVKQBackSoonText);
        return;
    }
    m_services.closeTooltips();
    // Stored only past the quest check, so a popup in place of the board does not use up the day's
    // automatic opening.
    m_services.storeLastSeen(static_cast<int64_t>(Now()));
    if (!m_progress->HasNoNewProgress())
        TrackQuestSnapshot(m_services.tracking, m_currentQuest, m_progress);
    m_services.showQuestScene();
}

bool VKQController::IsADaySinceLastSeen() const
{
    const int64_t last = m_services.lastSeen.CallOr(0);
    // Fractions of a second are cut off first: last seen at 1000000, a clock of 1086399.9 gives
    // 86399 and is too early, while 1086400 is due.
    return static_cast<int64_t>(Now()) - last >= kAutoOpenSeconds;
}

bool VKQController::IsAutoOpenDue() const
{
    return IsADaySinceLastSeen() && m_currentQuest && HasUnfinishedVKQTask(m_progress, m_currentQuest);
}

bool VKQController::IsAutoOpenAwaited() const
{
    // Unfinished tasks are not asked about here, since the data that would tell is still on its
    // way.
    return m_state == kVKQFetching && IsQuestsEnabled() && Has(m_services.networkAvailable) &&
           Has(m_services.questUnlocked) && IsADaySinceLastSeen();
}

bool VKQController::TryOpenFromMainMenu()
{
    if (!Has(m_services.networkAvailable) || !IsQuestAvailable() || !Has(m_services.questUnlocked) ||
        !IsAutoOpenDue())
        return false;
    return OpenVKQScene();
}

void VKQController::SetBadgeState(int32_t state)
{
    if (state == m_badgeState)
        return;
    m_badgeState = state;
    Post(kVKQMsgBadgeChanged, 0);
}

void VKQController::RecomputeBadgeState()
{
    // Uses the quest the progress belongs to, which may differ from the current one or be absent
    // from the catalogue; the quest passed on is then null.
    SetBadgeState(ComputeVKQIconState(m_progress, m_catalogue.GetQuest(m_progress->GetQuestId())));
}

void VKQController::SetEasterEgg(const std::string& product, bool claimed)
{
    m_easterEggProduct = product;
    m_easterEggClaimed = claimed;
}

bool VKQController::HandleMessage(int messageId, int64_t payload)
{
    if (messageId == kVKQProgressChanged) {
        RecomputeBadgeState();
    } else if (messageId == kVKQMsgUserReportAnswered && m_waitingForReport) {
        // The loader goes away after the scene is shown, so it covers the switch. On a failure it
        // goes first, before the popup. Other payloads leave the wait running.
        if (payload == 2) {
            m_waitingForReport = false;
            ShowVKQScene();
            m_services.hideLoader();
        } else if (payload == 3) {
            m_waitingForReport = false;
            m_services.hideLoader();
            Popup("OOPS!", kVKQWentWrongText);
        }
    }
    return true;
}

void VKQController::PostProgressMessage(int messageId)
{
    // The message is posted before the badge is recomputed. Should it also come back through
    // HandleMessage, an unchanged badge posts nothing more.
    Post(messageId, 0);
    // The controller is subscribed to its own progress message.
    if (messageId == kVKQProgressChanged)
        HandleMessage(messageId, 0);
}

void VKQController::TrackProgress(const std::shared_ptr<VKQInfo>& quest, const std::shared_ptr<VKQProgress>& progress,
                                  const VKQChangeFlags& flags)
{
    TrackQuestProgress(m_services.tracking, quest, progress, flags);
}

}  // namespace Tavo
