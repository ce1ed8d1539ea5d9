/*
 * Decides which tutorial flow runs when, and keeps its completion in the profile.
 * LoadConfiguration reads the flow files and picks the user type; RebuildPendingFlows walks that
 * type's flows into m_pendingFlows, and view messages reach TryStartFlow, which starts one
 * eligible flow on the controller. The controller's callback, OnFlowFinished, records the flag,
 * rebuilds the list and may start the next flow. m_pendingFlows and m_currentFlowIndex hold
 * positions in m_flowInfos[m_userType], so a change of user type makes them stale. Server flags
 * that arrive during a flow wait for a later rebuild.
 */
#include "game/features/ftue/manager/FTUEManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/features/ftue/flows/FtueFlags.h"
#include "game/features/ftue/flows/FtueMessages.h"

namespace Tavo {

namespace {

FTUEManager* g_ftueManager = nullptr;

constexpr int32_t kGameStateMainMenu = 6;
constexpr int32_t kCatalogueLoaded = 2;
constexpr size_t kMaxServerFlags = 256;

} // namespace

FTUEManager* FTUEManager::GetInstance()
{
    return g_ftueManager;
}

// The pointer is only borrowed: nothing here deletes the manager, and its destructor takes it out
// again.
void FTUEManager::Install(FTUEManager* manager)
{
    g_ftueManager = manager;
}

FTUEManager::FTUEManager(IFtueHost& host, IFtueViews& views, IFtueFlowScreens& screens,
                         QZ::Messaging::Dispatcher& dispatcher)
    : m_host(host), m_views(views), m_screens(screens), m_dispatcher(dispatcher)
{
    // A failed load leaves m_controller null and none of the subscriptions below made.
    // OnViewsLoaded and TryStartFlow test the pointer for this case.
    if (!LoadConfiguration())
        return;  // without the returning-player flows no flow ever starts
    for (int32_t id :
         {FtueMessage::kSceneAttached, FtueMessage::kPopupClosedUnhandled, FtueMessage::kPopupShown,
          FtueMessage::kPopupAttached, FtueMessage::kAppUpdated, FtueMessage::kAppNotUpdated,
          FtueMessage::kBoostCardOpenEnded, FtueMessage::kBoostCardOpened, FtueMessage::kSpinCatalogueState,
          FtueMessage::kQuestBoardState, FtueMessage::kStoreCatalogueState})
        if (!m_dispatcher.IsSubscribed(this, id)) m_dispatcher.Subscribe(this, id, 0);
    if (!m_dispatcher.IsSubscribed(this, FtueMessage::kSceneShown))
        m_dispatcher.Subscribe(this, FtueMessage::kSceneShown, 1000);
    m_controller = std::make_unique<FTUEFlowController>(m_dispatcher, m_views, [this] { OnFlowFinished(); });
}

FTUEManager::~FTUEManager()
{
    // Another manager may have been installed meanwhile, so the global is cleared only while it
    // still points here.
    if (g_ftueManager == this) g_ftueManager = nullptr;
    // The controller was given a raw pointer to the current flow and a callback into this object,
    // so it goes before the members both rely on.
    m_controller.reset();
}

// ---- Flow files and user type -------------------------------------------------------------------

void FTUEManager::ClearFlows()
{
    for (auto& list : m_flowInfos) list.clear();
    m_stepConfigs.clear();
    for (auto& table : m_flagIndex) table.clear();
    // -1 means that no type is chosen. It must not reach an array index, which is why the methods
    // below test for a negative type first.
    m_userType = -1;
}

bool FTUEManager::LoadConfiguration()
{
    ClearFlows();
    // The index tables come before the files: LoadFlowFile keeps only flows whose names are in
    // them, and with empty tables it would keep none.
    m_flagIndex[kFtueNewUser] = BuildFlagIndexTable(kFtueNewUser);
    m_flagIndex[kFtueExistingUser] = BuildFlagIndexTable(kFtueExistingUser);
    m_newToReturningFlagIndex = BuildNewToReturningFlagIndex();
    m_trackingNumbers[kFtueNewUser] = BuildTrackingNumbers(kFtueNewUser);
    m_trackingNumbers[kFtueExistingUser] = BuildTrackingNumbers(kFtueExistingUser);
    LoadFlowFile(kFtueNewUserFile, kFtueNewUser);
    // Only this file decides the result. A new-player file that fails just leaves that type
    // without flows.
    const bool existingLoaded = LoadFlowFile(kFtueExistingUserFile, kFtueExistingUser);
    ConnectionLog::LogInfo(__LINE__, "FTUE",
                           "flows: " + std::to_string(m_flowInfos[kFtueNewUser].size()) + " new-player, " +
                               std::to_string(m_flowInfos[kFtueExistingUser].size()) + " returning-player");
    SelectUserTypeAndLoadSteps();
    m_host.SavePlayerData();
    return existingLoaded;
}

// The list is emptied first, so a file that cannot be read or parsed leaves the type without flows
// rather than with old ones.
bool FTUEManager::LoadFlowFile(const char* file, int32_t userType)
{
    m_flowInfos[userType].clear();
    std::string text;
    StructuredData document;
    if (!m_host.ReadResourceText(file, text) || !ParseFtueDocument(text, document))
        return false;
    for (auto& flow : ReadFlowList(document.GetRoot())) {
        // A flow without a flag position cannot record its completion: it is refused here rather
        // than sharing position 0 with another flow.
        if (m_flagIndex[userType].count(flow->name) == 0) continue;
        m_flowInfos[userType].push_back(std::move(flow));
    }
    return true;
}

bool FTUEManager::SelectUserTypeAndLoadSteps()
{
    m_stepConfigs.clear();
    m_maxFtueGames = 0;
    std::string flags = m_host.GetProfileString(FtueKey::kFlags);
    // The device's mark decides only while the profile has no flags. The padding below then stores
    // 23 or 14 characters of '0', so from the next call on the stored kIsNewUser decides alone.
    if (flags.empty()) {
        if (m_host.RegistryReadBoolean(FtueKey::kSeenTutorial, false)) {
            m_host.SetProfileBool(FtueKey::kIsNewUser, false);
            m_host.SetProfileBool(FtueKey::kFirstTime, false);
            m_host.SetProfileBool(FtueKey::kFirstUseComplete, true);
        } else {
            m_host.SetProfileBool(FtueKey::kIsNewUser, true);
        }
    }
    m_userType = m_host.GetProfileBool(FtueKey::kIsNewUser, true) ? kFtueNewUser : kFtueExistingUser;
    std::string text;
    StructuredData document;
    const bool loaded = m_host.ReadResourceText(m_userType == kFtueNewUser ? kFtueNewUserFile : kFtueExistingUserFile, text) &&
                        ParseFtueDocument(text, document);
    if (loaded) {
        std::vector<std::string> names;
        for (const auto& flow : m_flowInfos[m_userType]) names.push_back(flow->name);
        ReadFlowsData(document.GetRoot(), names, m_stepConfigs);
        RecomputeMaxFtueGames();
        PadFtueFlags(flags, m_flagIndex[m_userType].size());
        m_host.SetProfileString(FtueKey::kFlags, flags);
    }
    // Comes after ReadFlowsData because it appends to the same map, and runs even when the flow
    // file failed, since the persistent steps have a file of their own.
    LoadPersistentFlows();
    m_host.SavePlayerData();
    return loaded;
}

void FTUEManager::LoadPersistentFlows()
{
    tutorialRareGemId.clear();
    std::string text;
    StructuredData document;
    if (m_host.ReadResourceText(kFtuePersistentFile, text) && ParseFtueDocument(text, document))
        tutorialRareGemId = ReadPersistentFlows(document.GetRoot(), m_stepConfigs);
}

// Finds the highest game count that a flow of the current type mentions, where OnGamePlayed stops
// counting. Flows with required and forced counts of 3, -1 and 5, 8 give 8; the default of -1
// never beats the starting 0.
void FTUEManager::RecomputeMaxFtueGames()
{
    m_maxFtueGames = 0;
    if (m_userType < 0) return;
    for (const auto& flow : m_flowInfos[m_userType])
        m_maxFtueGames = std::max({m_maxFtueGames, flow->minGamesRequired, flow->forceCompleteAfterGames});
}

// Any value but kFtueExistingUser, -1 included, gives the new-player list, so the index stays in
// range.
const std::vector<std::unique_ptr<FTUEFlowInfo>>& FTUEManager::GetFlowInfos(int32_t userType) const
{
    return m_flowInfos[userType == kFtueExistingUser ? 1 : 0];
}

// The pointer is good only until m_stepConfigs is cleared, which SelectUserTypeAndLoadSteps does
// each time it runs.
const FtueStepConfigList* FTUEManager::GetStepConfigs(const std::string& flowName) const
{
    auto it = m_stepConfigs.find(flowName);
    return it == m_stepConfigs.end() ? nullptr : &it->second;
}

// ---- Flags --------------------------------------------------------------------------------------

int32_t FTUEManager::FlagPosition(const std::string& flowName) const
{
    if (m_userType < 0) return -1;
    auto it = m_flagIndex[m_userType].find(flowName);
    return it == m_flagIndex[m_userType].end() ? -1 : it->second;
}

char FTUEManager::GetFlowFlag(const std::string& flowName)
{
    return FtueFlowFlag(m_host.GetProfileString(FtueKey::kFlags), m_userType, flowName);
}

// Leaves saving to the caller. A short string is padded up to the position first: "11" with
// position 5 becomes "110000", then "110001". A name without a position is ignored, so it can
// never overwrite another flow's flag.
void FTUEManager::SetFlowFlag(const std::string& flowName, char value)
{
    const int32_t position = FlagPosition(flowName);
    if (position < 0) return;
    std::string flags = m_host.GetProfileString(FtueKey::kFlags);
    PadFtueFlags(flags, static_cast<size_t>(position) + 1);
    flags[static_cast<size_t>(position)] = value;
    m_host.SetProfileString(FtueKey::kFlags, flags);
}

// An empty string counts as incomplete, because no flow has been recorded in it yet.
bool FTUEManager::HasIncompleteFlows()
{
    const std::string flags = m_host.GetProfileString(FtueKey::kFlags);
    return flags.empty() || flags.find('0') != std::string::npos;
}

// While a received copy waits to be merged the two sides may well differ, so no sync is asked for
// until MergeFlags has run. After that a difference in either the new-player mark or the flags is
// enough.
bool FTUEManager::NeedsFlagSync()
{
    if (!m_flagSyncEnabled || m_serverFlagsPending || m_host.GetPlayerPlatformUpgradeState() != 1) return false;
    return m_host.GetProfileBool(FtueKey::kIsNewUser, true) != m_serverIsNewUser ||
           m_host.GetProfileString(FtueKey::kFlags) != m_serverFlags;
}

// Either block may be absent. Overrides edit the flow records in place, so the positions held in
// m_pendingFlows stay right.
void FTUEManager::ParseServerFtueData(const FtueNode* ftue, const FtueNode* ftueV2Data)
{
    if (ftue && ftue->IsObject()) {
        const char* lists[2] = {"NewUser", "ExistingUser"};
        for (int32_t type = 0; type < 2; ++type) {
            const FtueNode* list = ftue->GetMemberArray(lists[type]);
            if (!list) continue;
            for (const FtueNode* entry = list->ChildrenBegin(); entry != list->ChildrenEnd(); entry = entry->Next())
                ApplyServerFlowOverride(entry, m_flowInfos[type]);
        }
        // Cleared before reading, so a block without the key forgets the chest of an earlier
        // reply.
        m_freeChestSku.clear();
        ReadFtueString(ftue, "ftuefreechestsku", m_freeChestSku);
    }
    if (ftueV2Data && ftueV2Data->IsObject()) {
        m_serverFlags.clear();
        ReadFtueString(ftueV2Data, "ftueV2Flags", m_serverFlags);
        // The server's copy is merged into the profile: a copy that is not a plain string of
        // '0' and '1' of a sane length is refused as a whole.
        if (m_serverFlags.size() > kMaxServerFlags || m_serverFlags.find_first_not_of("01") != std::string::npos)
            m_serverFlags.clear();
        // Reset for the same reason: a block without the mark counts as a new player's copy,
        // whatever the last one said.
        m_serverIsNewUser = true;
        ReadFtueBool(ftueV2Data, "ftueV2NewUser", m_serverIsNewUser);
        if (!m_serverFlags.empty()) {
            m_serverFlagsPending = true;
            // A merge can switch the user type and with it the list that m_currentFlowIndex points
            // into. While a flow runs, the merge is therefore left to the rebuild that follows the
            // flow's end.
            if (!IsFlowRunning()) RebuildPendingFlows();
        }
    }
}

// Mode 1 merges the default player's copy; any other value takes the last server copy and ends its
// waiting state, even when that copy is empty.
void FTUEManager::MergeFlags(int32_t mode)
{
    std::string sourceFlags;
    bool sourceIsNew = true;
    if (mode == 1) {
        if (!m_host.ReadDefaultPlayerFlags(sourceFlags, sourceIsNew)) return;
    } else {
        sourceFlags = m_serverFlags;
        sourceIsNew = m_serverIsNewUser;
        m_serverFlagsPending = false;
    }
    if (sourceFlags.empty()) return;
    const FtueMergeResult merged = MergeFtueFlags(m_host.GetProfileString(FtueKey::kFlags),
                                                  m_host.GetProfileBool(FtueKey::kIsNewUser, true), sourceFlags, sourceIsNew);
    m_host.SetProfileString(FtueKey::kFlags, merged.flags);
    if (merged.converted) {
        // The merged flags and this mark must be in the profile before SelectUserTypeAndLoadSteps
        // runs, because it reads both back to pick the type and pad the string.
        m_host.SetProfileBool(FtueKey::kIsNewUser, false);
        m_userType = kFtueExistingUser;
        SelectUserTypeAndLoadSteps();
        m_host.SetProfileInt(FtueKey::kGamesPlayed, 0);
        // The pending list held indices into the new-player list: drop them until the next rebuild.
        m_pendingFlows.clear();
        m_currentFlowIndex = -1;
    }
    RecomputeMaxFtueGames();
    if (m_userType >= 0) {
        // Raises the game count to what the completed flows needed. With completed flows requiring
        // 2 and 6 games and a count of 0 it becomes 6, so the flows after them are not held back
        // by a count that lags behind the flags.
        int32_t games = m_host.GetProfileInt(FtueKey::kGamesPlayed, 0);
        for (const auto& flow : m_flowInfos[m_userType])
            if (GetFlowFlag(flow->name) == '1') games = std::max(games, flow->minGamesRequired);
        m_host.SetProfileInt(FtueKey::kGamesPlayed, games);
    }
    m_host.SavePlayerData();
}

// ---- Pending flows and starting -----------------------------------------------------------------

void FTUEManager::OnViewsLoaded()
{
    // The flags the profile brought from the saved player data.
    ConnectionLog::LogInfo(__LINE__, "FTUE", "views loaded; flags \"" + m_host.GetProfileString(FtueKey::kFlags) + "\"");
    if (m_controller) RebuildPendingFlows();
}

void FTUEManager::RebuildPendingFlows()
{
    m_pendingFlows.clear();
    // Comes first because a merge may change the user type, the flags and the step lists that
    // everything below works from.
    if (m_serverFlagsPending) MergeFlags(0);
    if (m_userType < 0) return;
    // Reopens the flow even if it was completed before. This repeats on each rebuild until
    // m_whatsNewAfterUpdate is cleared, so the flag cannot stick at '1' before then.
    if (m_whatsNewAfterUpdate && m_userType == kFtueExistingUser)
        SetFlowFlag("WhatsNew_MessageCenter_Existing", '0');
    const auto& flows = m_flowInfos[m_userType];
    // File order is the order of the lessons. With A completed, B open and not blocking, and C
    // open and blocking, the list becomes B, C and the walk stops there; flows after C are neither
    // prepared nor locked.
    for (size_t i = 0; i < flows.size(); ++i) {
        const FTUEFlowInfo& flow = *flows[i];
        if (GetFlowFlag(flow.name) != '0') {
            // Runs again on every rebuild for each completed flow the walk reaches, so an effect
            // added to these calls has to bear repetition. The boost upgrade reward is paid from
            // OnFlowFinished instead, under a mark of its own.
            PrepareFlow(flow, true);
            ApplyCompletionEffects(flow.name, static_cast<int32_t>(i));
        } else if (flow.isForceCompleteWithoutPlaying) {
            PrepareFlow(flow, true);
            ApplyCompletionEffects(flow.name, static_cast<int32_t>(i));
            SetFlowFlag(flow.name, '1');
            m_host.SavePlayerData();
        } else {
            LockFlowFeature(flow.name);
            m_pendingFlows.push_back(static_cast<int32_t>(i));
            if (flow.isBlocking) break;
        }
    }
    if (m_pendingFlows.empty() && m_host.GetProfileBool(FtueKey::kIsNewUser, true)) {
        // A new player who completed every new-player flow never sees the returning-player ones.
        m_host.SetProfileBool(FtueKey::kIsNewUser, false);
        // The old string counts new-player positions and would be misread under the other layout.
        // With it emptied, SelectUserTypeAndLoadSteps goes by the device's tutorial mark and pads
        // a fresh string for the type it picks.
        m_host.SetProfileString(FtueKey::kFlags, {});
        SelectUserTypeAndLoadSteps();
        CompleteAllFlows();
    }
}

// Starts at most one flow for the view that is now showing. Flows chosen by name (Welcome,
// SandboxGame, TieBreaker) come before the pending ones and leave m_currentFlowIndex at -1, so
// OnFlowFinished records no flag for them.
void FTUEManager::TryStartFlow(const std::string& trigger)
{
    if (m_completingAll || m_flowsHeld)
        return;
    if (trigger.empty() || !m_controller) return;
    if (trigger == "MainMenu" && m_host.GetGameState() != kGameStateMainMenu) return;
    // Both calls belong before the running check: this one may end the running flow and make room
    // for another on the same view, and RestrictPauseMenu acts only while a flow is running.
    CancelFlowOnView(trigger);
    RestrictPauseMenu(trigger);
    if (IsFlowRunning()) return;
    m_currentFlowIndex = -1;
    std::string candidate;
    bool seenTutorial = false;
    if (trigger == "TutorialView" || trigger == "GameUI")
        seenTutorial = m_host.RegistryReadBoolean(FtueKey::kSeenTutorial, false);
    if (trigger == "TutorialView" && !seenTutorial && m_host.GetProfileBool(FtueKey::kIsNewUser, true))
        candidate = "Welcome";
    // Until the tutorial has been seen, a game starts the flow named in pendingFlowName, or
    // SandboxGame when none is named. Afterwards the pending list below is asked.
    if (trigger == "GameUI") {
        if (m_host.IsReplayPlaying()) return;
        if (!m_host.GetSeenTutorial())
            candidate = pendingFlowName.empty() ? "SandboxGame" : pendingFlowName;
    } else if (candidate.empty() && pendingFlowName == "TieBreaker") {
        candidate = "TieBreaker";
    }
    if (candidate.empty() && m_userType >= 0) {
        const int32_t games = m_host.GetProfileInt(FtueKey::kGamesPlayed, 0);
        // The first flow that fits the view, the game count and PrepareFlow wins. One that needs 4
        // games is passed over at a count of 3, and a later one in the list may start in its
        // stead.
        for (int32_t index : m_pendingFlows) {
            const FTUEFlowInfo& flow = *m_flowInfos[m_userType][static_cast<size_t>(index)];
            if (flow.triggerPoint != trigger || flow.minGamesRequired > games) continue;
            if (!PrepareFlow(flow, false)) continue;
            candidate = flow.name;
            m_currentFlowIndex = index;
            break;
        }
    }
    if (candidate.empty()) return;
    m_currentFlow = CreateFTUEFlowForFlowName(candidate);
    pendingFlowName.clear();
    if (m_currentFlow->GetStepCount() == 0) {
        // A name without a builder: nothing to show; it is dropped rather than left blocking
        // every other flow until the views unload.
        m_currentFlow.reset();
        m_currentFlowIndex = -1;
        return;
    }
    ReportFlowEvent(kDisplayed, candidate);
    ConnectionLog::LogInfo(__LINE__, "FTUE", "flow " + candidate + " starts at " + trigger);
    m_lastStartedFlowName = m_currentFlow->GetName();
    // The controller gets a raw pointer while m_currentFlow stays the owner, so a flow that is
    // stopped early has to go through EndFlow before DeleteCurrentFlow frees it.
    m_controller->StartFlow(m_currentFlow.get());
}

void FTUEManager::DeleteCurrentFlow()
{
    m_currentFlow.reset();
}

// Called by the controller when a flow ends. The order matters: the flag is stored first, then the
// completion effects run, then the rebuild reads the flag to pass this flow over, and only then
// may the next one start.
void FTUEManager::OnFlowFinished()
{
    bool cascade = false;
    if (m_currentFlowIndex >= 0 && m_userType >= 0 &&
        static_cast<size_t>(m_currentFlowIndex) < m_flowInfos[m_userType].size()) {
        const FTUEFlowInfo& info = *m_flowInfos[m_userType][static_cast<size_t>(m_currentFlowIndex)];
        SetFlowFlag(info.name, '1');
        m_host.SavePlayerData();
        cascade = info.allowCascadingFlowOnCompletion;
    }
    // Copied now because the rebuild below may switch the user type, after which the index would
    // refer to another list.
    std::string triggerOfFinished;
    if (m_currentFlowIndex >= 0 && m_userType >= 0 &&
        static_cast<size_t>(m_currentFlowIndex) < m_flowInfos[m_userType].size())
        triggerOfFinished = m_flowInfos[m_userType][static_cast<size_t>(m_currentFlowIndex)]->triggerPoint;
    if (m_currentFlow) {
        // Taken out of m_currentFlow so that no flow counts as running when TryStartFlow is called
        // below, while the finished flow's name and step can still be read.
        std::unique_ptr<FTUEFlow> finished = std::move(m_currentFlow);
        // Has to precede the rebuild, which would otherwise set this flow's flag back to '0' and
        // list it again.
        if (finished->GetName() == "WhatsNew_MessageCenter_Existing")
            m_whatsNewAfterUpdate = false;
        ApplyCompletionEffects(finished->GetName(), m_currentFlowIndex);
        m_lastFinishedFlowName = finished->GetName();
        // Paid only when the flow's own steps ran to the end (not when it was skipped).
        if ((m_lastFinishedFlowName == "Boost_Upgrade_Reward" ||
             m_lastFinishedFlowName == "AllClassicBoostsUnlocked_Existing") &&
            !finished->GetCurrentStep())
            PayBoostUpgradeRewardOnce();
        ReportFlowEvent(kCompleted, m_lastFinishedFlowName);
        ConnectionLog::LogInfo(__LINE__, "FTUE", "flow " + m_lastFinishedFlowName + " completed; flags \"" +
                                                     m_host.GetProfileString(FtueKey::kFlags) + "\"");
    }
    RebuildPendingFlows();
    // Stays false for a flow that was started by name, so after such a flow the next one waits for
    // a view message.
    if (cascade) {
        const std::string top = m_host.GetTopViewName();
        if (!m_host.HasPopupQueued() && top != "TutorialView") {
            TryStartFlow(top);
            // The load-out played its intro before the finished flow: one that follows there (the
            // rare-gem tip's boost lesson, the Detonator's after the diamonds' lesson) waits for
            // the intro's end, so the load-out tells it again.
            if (top == "BoostLoadOutView" && IsFlowRunning())
                m_host.SendLoadOutBoostAnimation();
        } else if (triggerOfFinished == "SpinBoard" && m_host.GetFrontPopupName() == "SpinBoard") {
            TryStartFlow("SpinBoard");
        }
    }
    // Sent last, when a following flow may already be running. The copy keeps the text steady even
    // if a receiver makes another flow finish and m_lastFinishedFlowName changes.
    std::string ended = m_lastFinishedFlowName;
    Send(FtueMessage::kFlowEnded, ended.data());
}

void FTUEManager::PayBoostUpgradeRewardOnce()
{
    // Paid when the flow completes, and recorded with the completion, so that a flow cancelled
    // after its reward step or played again never pays twice.
    if (m_host.GetProfileBool(FtueKey::kBoostUpgradeRewardPaid, false)) return;
    // The mark is set before the payment, and one save covers both.
    m_host.SetProfileBool(FtueKey::kBoostUpgradeRewardPaid, true);
    m_host.EarnCurrency(kBoostUpgradeRewardCurrency, kBoostUpgradeRewardAmount, "BoostUpgradeReward");
    m_host.SavePlayerData();
}

// Records no completion itself, so the rebuild lists the flow again as long as its flag is still
// '0'.
void FTUEManager::AbortCurrentFlow()
{
    if (!IsFlowRunning()) return;
    if (m_controller) m_controller->EndFlow(false);
    DeleteCurrentFlow();
    RebuildPendingFlows();
}

void FTUEManager::HoldFlows()
{
    if (m_flowsHeld)
        return;
    // Set before the abort, so whatever ending the flow sets off already finds TryStartFlow
    // closed.
    m_flowsHeld = true;
    ConnectionLog::LogInfo(__LINE__, "FTUE", "flows held: the client must be updated");
    AbortCurrentFlow();
}

void FTUEManager::CompleteAllFlows()
{
    // Nothing is left to follow the running flow: ending it must not start the next one.
    m_completingAll = true;
    // Cleared before EndFlow, since a rebuild set off by the ending flow would otherwise reopen
    // the what's-new flow.
    m_whatsNewAfterUpdate = false;
    if (IsFlowRunning() && m_controller) m_controller->EndFlow(true);
    m_completingAll = false;
    // Emptied after EndFlow, because OnFlowFinished rebuilds the list.
    m_pendingFlows.clear();
    if (m_userType >= 0) {
        const auto& flows = m_flowInfos[m_userType];
        for (size_t i = 0; i < flows.size(); ++i) {
            SetFlowFlag(flows[i]->name, '1');
            PrepareFlow(*flows[i], true);
            ApplyCompletionEffects(flows[i]->name, static_cast<int32_t>(i));
        }
    }
    // At this count every game requirement of the type's flows is met and OnGamePlayed stops
    // adding.
    m_host.SetProfileInt(FtueKey::kGamesPlayed, m_maxFtueGames);
    m_host.RegistryWriteBoolean(FtueKey::kSeenTutorial, true);
    m_host.SetSeenTutorial(true);
    m_host.SavePlayerData();
}

void FTUEManager::CancelFlowOnView(const std::string& trigger)
{
    if (!IsFlowRunning() || !m_currentFlow->IsCancelView(trigger)) return;
    // Leaving this flow early counts as having seen the tutorial. Both marks are needed:
    // TryStartFlow asks the registry for "TutorialView" and GetSeenTutorial for "GameUI".
    if (m_currentFlow->GetName() == "BlazingSpeedGame") {
        m_host.RegistryWriteBoolean(FtueKey::kSeenTutorial, true);
        m_host.SetSeenTutorial(true);
    }
    if (m_controller) m_controller->EndFlow(false);
    DeleteCurrentFlow();
    RebuildPendingFlows();
}

void FTUEManager::RestrictPauseMenu(const std::string& trigger)
{
    if (!IsFlowRunning() || trigger != "PauseMenu") return;
    const std::string name = m_currentFlow->GetName();
    if (name == "SandboxGame") {
        m_host.SetPauseButtonEnabled("Btn_MainMenu", false);
        m_host.SetPauseButtonEnabled("Btn_Restart", false);
    } else if (name == "BlazingSpeedGame") {
        m_host.SetPauseButtonEnabled("Btn_Restart", false);
    }
}

// A game played after one of the three named flows started does not count towards later
// requirements. Clearing the name at the end limits this to one game. With m_maxFtueGames at 8, a
// count of 8 stays at 8 however many games follow.
void FTUEManager::OnGamePlayed()
{
    const std::string& last = m_lastStartedFlowName;
    if (last != "RareGemUnlocked" && last != "Boost_1_Equip" && last != "Boost1AndRGEquipAndUse_Existing") {
        const int32_t games = m_host.GetProfileInt(FtueKey::kGamesPlayed, 0);
        if (games < m_maxFtueGames) m_host.SetProfileInt(FtueKey::kGamesPlayed, games + 1);
    }
    m_lastStartedFlowName.clear();
}

// Names missing from the user type's table, such as TieBreaker, are reported as "NA". The number
// of games sent comes from GetGamesPlayed, not from the capped kGamesPlayed value in the profile.
void FTUEManager::ReportFlowEvent(int32_t kind, const std::string& flowName)
{
    std::string number = "NA";
    if (m_userType >= 0) {
        auto it = m_trackingNumbers[m_userType].find(flowName);
        if (it != m_trackingNumbers[m_userType].end()) number = it->second;
    }
    const char* kinds[] = {"Displayed", "Skipped", "Completed"};
    const char* userType = m_userType == kFtueNewUser ? "New User" : m_userType == kFtueExistingUser ? "Existing User" : "";
    m_host.TrackCustomEvent(4105, {number, flowName, kind >= 0 && kind <= 2 ? kinds[kind] : "",
                                   std::to_string(m_host.GetUnixTime()), std::to_string(m_host.GetGamesPlayed()),
                                   userType, "", m_host.GetDeviceId(), m_host.GetUserId(), m_host.GetSessionId()});
}

// ---- Messages -----------------------------------------------------------------------------------

void FTUEManager::Send(int32_t id, void* payload)
{
    m_dispatcher.Send(id, payload);
}

// The payload's type depends on the message: text for views and boost cards, an int32_t for the
// spin catalogue. The cast itself reads nothing, and a payload is tested for null before it is
// read. Subscribed messages without a case change nothing.
bool FTUEManager::HandleMessage(int32_t messageId, void* payload)
{
    const char* text = static_cast<const char*>(payload);
    switch (messageId) {
    case FtueMessage::kSceneShown:
    case FtueMessage::kPopupShown:
        if (text) TryStartFlow(text);
        break;
    case FtueMessage::kPopupClosedUnhandled: OnPopupClosed(text ? text : ""); break;
    case FtueMessage::kAppUpdated: OnAppUpdated(); break;
    case FtueMessage::kAppNotUpdated: OnAppNotUpdated(); break;
    case FtueMessage::kBoostCardOpened:
        if (text) m_openedBoostCards.emplace_back(text);
        break;
    case FtueMessage::kBoostCardOpenEnded: OnLoadOutCardOpened(); break;
    case FtueMessage::kSpinCatalogueState: OnSpinCatalogueState(static_cast<const int32_t*>(payload)); break;
    case FtueMessage::kQuestBoardState: OnQuestBoardState(); break;
    case FtueMessage::kStoreCatalogueState:
        OnStoreCatalogueState();
        break;
    default: break;
    }
    return true;
}

void FTUEManager::OnPopupClosed(const std::string& name)
{
    // Leaves a note for TryStartFlow, which clears pendingFlowName once it has chosen a flow.
    if (m_host.HasPopupQueued() && name == "TieBreaker") pendingFlowName = "TieBreaker";
    // A popup closed over another one (a spin board's reward or gift over the board) does not
    // bring the player back to the scene below: a running flow that ends on that scene goes on.
    if (IsFlowRunning() && m_host.HasPopupQueued()) return;
    TryStartFlow(m_host.GetTopViewName());
}

// Starts whichever main-menu flow is next, for the case where the catalogue loads after the menu
// was shown. A null state or one other than kCatalogueLoaded is ignored, and so is the message
// once the daily-spin flow is completed.
void FTUEManager::OnSpinCatalogueState(const int32_t* state)
{
    if (m_host.IsSceneTransitionBusy() || !state || m_host.IsModalDialogOpen() || *state != kCatalogueLoaded ||
        IsFlowRunning() || IsDailySpinFlowCompleted() || m_pendingFlows.empty() || m_host.HasPopupQueued() ||
        m_host.IsNetworkLoaderShowing())
        return;
    const std::string top = m_host.GetTopViewName();
    if (top == "MainMenu") TryStartFlow(top);
}

void FTUEManager::OnQuestBoardState()
{
    // The main menu is often shown before the client configuration and the quest board's reply
    // have come: its visit passed the quest board's flow over, and without this the message would
    // wait for the player's next return to the menu (or show up late, over the board itself).
    StartMenuFlowIfNext(m_host.IsQuestBoardAvailable(), "VKQ_Unlocked", "VKQ_Unlocked_Existing");
}

void FTUEManager::OnStoreCatalogueState()
{
    // The free chest's flow needs its chest in the store's catalogue, which may come after the
    // main menu was shown: without this it would wait for the player's next return to the menu.
    StartMenuFlowIfNext(m_host.IsFreeChestAvailable(), "Free_Mystery_Chest", "FreeMysteryChest_Existing");
}

// The two names are the same lesson for the two user types. They are compared as text, and only
// one of them can be in the current type's list.
void FTUEManager::StartMenuFlowIfNext(bool available, const char* flowName, const char* existingName)
{
    // Only the named flow is started here, and only when it is the menu's next one: the other
    // flows' start rules (some complete a flow unseen) belong to the menu's own visits.
    if (!available || m_host.IsSceneTransitionBusy() || m_host.IsModalDialogOpen() || IsFlowRunning() ||
        m_userType < 0 || m_host.HasPopupQueued() || m_host.IsNetworkLoaderShowing() ||
        m_host.GetTopViewName() != "MainMenu")
        return;
    const int32_t games = m_host.GetProfileInt(FtueKey::kGamesPlayed, 0);
    for (int32_t index : m_pendingFlows) {
        const FTUEFlowInfo& flow = *m_flowInfos[m_userType][static_cast<size_t>(index)];
        if (flow.triggerPoint != "MainMenu" || flow.minGamesRequired > games)
            continue;
        // The walk ends at the first eligible menu flow, match or not: if B stands before the
        // named flow, nothing starts. On a match TryStartFlow makes its own choice again,
        // PrepareFlow included, so the start can still be refused.
        if (flow.name == flowName || flow.name == existingName)
            TryStartFlow("MainMenu");
        return;
    }
}

} // namespace Tavo
