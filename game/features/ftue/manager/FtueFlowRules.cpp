// The per-flow rules of the FTUE manager: start conditions and unlocks (PrepareFlow), the locks of
// pending flows, the effects of completion, the what's-new and load-out handlers and the queries
// other features ask. The unlock flags of the profile always follow the completion flags: every
// rebuild of the pending list applies them again.
#include <algorithm>
#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/features/ftue/flows/FtueFlags.h"
#include "game/features/ftue/flows/FtueMessages.h"
#include "game/features/ftue/manager/FTUEManager.h"

namespace Tavo {

namespace {

// Compares contents, not pointers, because `name` is a std::string; the match is exact and
// case-sensitive. An empty list gives false.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* candidate : names)
        if (name == candidate) return true;
    return false;
}

} // namespace

// Gives the position in the active user type's table, which is also the value kept in
// m_pendingFlows. A name that exists only in the other user type's table gives -1, so callers must
// test the sign before they use the result as a subscript.
int32_t FTUEManager::IndexOfFlow(const std::string& name) const
{
    // A negative user type would index outside the two-element m_flowInfos array.
    if (m_userType < 0) return -1;
    const auto& flows = m_flowInfos[m_userType];
    for (size_t i = 0; i < flows.size(); ++i)
        if (flows[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

// Decides whether the flow may start now, but it is not a pure query: some branches write unlock
// flags, send messages or complete a flow before the answer is known. A call that returns false,
// for lack of network say, may therefore already have changed the profile. With `restoring` set,
// the spin board and quest board branches skip their start checks and keep the initial answer.
bool FTUEManager::PrepareFlow(const FTUEFlowInfo& flow, bool restoring)
{
    const std::string& name = flow.name;
    // These lessons point at the menus' own buttons: they need the screen to themselves. A
    // full-screen loader counts as taken, like a popup: what it waits for (the quest board asked
    // for from its introduction, say) opens over the screen when its answer comes.
    const bool screenFree =
        !IsOneOf(name, {"LeaderboardUnlocked", "Free_Mystery_Chest", "RG_Inventory", "Daily_Spin_Unlocked",
                        "Daily_Challenge_Unlocked", "LandingPageButtons_Existing", "FreeMysteryChest_Existing",
                        "WhatsNew_MessageCenter", "WhatsNew_MessageCenter_Existing", "SpinBoard_Existing"}) ||
        (!m_host.HasPopupQueued() && !m_host.IsNetworkLoaderShowing());
    // Flows without a branch below keep this value, so they depend only on the free screen, where
    // listed, and on the network.
    bool c = screenFree;
    if (name == "RareGemUnlocked") {
        m_host.SetProfileBool(FtueKey::kRareGemsUnlocked, true);
        m_host.SetProfileBool(FtueKey::kFirstTime, false);
    } else if (IsOneOf(name, {"NinePickerCurrency3", "Currency3Introduction_Existing"})) {
        if (!screenFree) return false;
        // Needs both a gem for the next round and a payout above zero from the last one; a payout
        // of 0 refuses the start.
        c = !m_host.GetNextRoundRareGem().empty() && m_host.GetLastRoundRareGemPayout() > 0;
    } else if (IsOneOf(name, {"Free_Mystery_Chest", "FreeMysteryChest_Existing"})) {
        const bool available = GetFlowFlag(name) != '1' && m_host.IsFreeChestAvailable();
        if (!screenFree) return false;
        c = available && m_host.IsNetworkReachable();
    } else if (name == "RG_Inventory") {
        if (!screenFree) return false;
        // Makes the order of the two lessons explicit: this one cannot start until the free chest
        // flow carries the flag '1'.
        c = GetFlowFlag("Free_Mystery_Chest") == '1';
    } else if (name == "Daily_Spin_Unlocked") {
        // Opened at the start of the flow, not only at its end, so the feature is already usable
        // while the lesson points at it. ApplyCompletionEffects sets the same flag again on
        // completion.
        m_host.SetProfileBool(FtueKey::kDailySpin, true);
        Send(FtueMessage::kDailySpinUnlocked);
    } else if (name == "Daily_Challenge_Unlocked") {
        m_host.SetProfileBool(FtueKey::kDailyChallenge, true);
        Send(FtueMessage::kDailyChallengeUnlocked);
    } else if (name == "Events_Unlocked") {
        m_host.SetProfileBool(FtueKey::kEvents, true);
        Send(FtueMessage::kEventsUnlocked);
    } else if (IsOneOf(name, {"Boost_Upgrade_Currency2_Intro", "BoostUpgradeCurrency2_Existing"})) {
        // Past the limit the flow starts without asking whether an open card can be upgraded. With
        // forceCompleteAfterGames at 10, a count of 9 still asks the host, while 10 goes straight
        // to the network test. A limit of 0 turns this off.
        if (flow.forceCompleteAfterGames > 0 &&
            m_host.GetProfileInt(FtueKey::kGamesPlayed, 0) >= flow.forceCompleteAfterGames)
            return !flow.requiresNetwork || m_host.IsNetworkReachable();
        c = m_host.IsOpenCardUpgradeInCurrency2();
    } else if (IsOneOf(name, {"WhatsNew_MessageCenter", "WhatsNew_MessageCenter_Existing"})) {
        // Both parts are needed: a flow flag of '0' alone does not show the page, since
        // m_whatsNewPending must also have been raised by one of the update handlers.
        c = screenFree && m_whatsNewPending;
    } else if (IsOneOf(name, {"RareGemUnequipTip", "RareGemUnequipTip_Existing"})) {
        if (!screenFree) return false;
        c = !m_host.GetNextRoundRareGem().empty();
    } else if (name == "Boost_2_Equip") {
        if (!screenFree) return false;
        c = m_host.IsBoostEquipped("ExtraTime");
    } else if (name == "Boost_3_Equip") {
        if (!screenFree) return false;
        c = m_host.IsBoostEquipped("Mystery");
    } else if (IsOneOf(name, {"Tournaments_Unlocked", "Tournaments_Unlocked_Existing"})) {
        if (!screenFree) return false;
        c = m_host.AreTournamentsEnabled();
    } else if (name == "SpinBoard_Existing") {
        if (!restoring) {
            bool selected = m_host.SelectActiveSpinBoard();
            // A board already in progress means there is nothing left to introduce. The start is
            // refused, and for a returning player the flow is also marked completed so that it
            // does not stay pending.
            if (m_host.IsSpinBoardUnderWay()) {
                selected = false;
                if (m_userType == kFtueExistingUser) {
                    ReportFlowEvent(kCompleted, name);
                    SetFlowFlag(name, '1');
                }
            }
            c = screenFree && selected;
        }
    } else if (IsOneOf(name, {"Regular_SpinBoard", "Regular_SpinBoard_Existing"})) {
        // Runs for a restored flow too, unlike the start check on the next line.
        m_host.SetFtueSpins(0);
        if (!restoring) c = screenFree && CanStartRegularSpinBoardFlow();
    } else if (IsOneOf(name, {"Premium_SpinBoard", "Premium_SpinBoard_Existing"})) {
        if (!restoring) c = screenFree && CanStartPremiumSpinBoardFlow();
    } else if (IsOneOf(name, {"VKQ_Unlocked", "VKQ_Unlocked_Existing"})) {
        if (!restoring && screenFree) {
            // The early return keeps the unlock message from going out while the quest board is
            // unavailable.
            if (!m_host.IsQuestBoardAvailable()) return false;
            Send(FtueMessage::kQuestBoardUnlocked);
            c = true;
        }
    }
    // The network is the last test, so a flow that has already failed its own condition returns
    // without querying it.
    if (!flow.requiresNetwork || !c) return c;
    return m_host.IsNetworkReachable();
}

// The counterpart of ApplyCompletionEffects: it closes in the profile what completing the flow
// opens. A feature added to one usually needs its line in the other, or its flag stops following
// the completion state.
void FTUEManager::LockFlowFeature(const std::string& name)
{
    if (IsOneOf(name, {"Boost_1_Equip", "Boost1AndRGEquipAndUse_Existing"})) {
        m_host.SetProfileBool(FtueKey::kHarvestAndInventory, false);
        // Boosts already equipped would otherwise stay in use while the inventory that manages
        // them is locked.
        m_host.ClearEquippedBoosts();
    } else if (name == "Daily_Spin_Unlocked") {
        m_host.SetProfileBool(FtueKey::kDailySpin, false);
    } else if (IsOneOf(name, {"LandingPageButtons_Existing", "AllClassicBoostsUnlocked_Existing"})) {
        for (const char* key : {FtueKey::kDailySpin, FtueKey::kDailyChallenge, FtueKey::kEvents, FtueKey::kRareGemsUnlocked})
            m_host.SetProfileBool(key, false);
    } else if (IsOneOf(name, {"Tournaments_Unlocked", "Tournaments_Unlocked_Existing"})) {
        m_host.SetProfileBool(FtueKey::kTournaments, false);
    } else if (IsOneOf(name, {"Regular_SpinBoard", "Regular_SpinBoard_Existing"})) {
        m_host.SetProfileBool(FtueKey::kRegularBoard, false);
    } else if (IsOneOf(name, {"VKQ_Unlocked", "VKQ_Unlocked_Existing"})) {
        m_host.SetProfileBool(FtueKey::kQuestBoard, false);
    }
}

// Brings the profile in line with a completed flow. `index` must be the flow's position in the
// active user type's table; a negative or too large one skips only the round count adjustment, and
// the effects chosen by name still apply.
void FTUEManager::ApplyCompletionEffects(const std::string& name, int32_t index)
{
    if (IsOneOf(name, {"RareGemUnlocked", "Boost_1_Equip", "Boost1AndRGEquipAndUse_Existing"}) && index >= 0 &&
        m_userType >= 0 && static_cast<size_t>(index) < m_flowInfos[m_userType].size()) {
        const int32_t minGames = m_flowInfos[m_userType][static_cast<size_t>(index)]->minGamesRequired;
        // Lifts the round count just past the flow's own threshold. With minGamesRequired at 2, a
        // count of 0 or 2 becomes 3, while a count of 5 stays, so progress is never lowered.
        if (m_host.GetProfileInt(FtueKey::kGamesPlayed, 0) <= minGames)
            m_host.SetProfileInt(FtueKey::kGamesPlayed, minGames + 1);
    }
    if (name == "Boost_1_Equip") {
        m_host.SetProfileBool(FtueKey::kHarvestAndInventory, true);
        Send(FtueMessage::kInventoryUnlocked);
    } else if (name == "Boost1AndRGEquipAndUse_Existing") {
        m_host.SetProfileBool(FtueKey::kHarvestAndInventory, true);
    } else if (name == "Daily_Spin_Unlocked") {
        m_host.SetProfileBool(FtueKey::kDailySpin, true);
    } else if (IsOneOf(name, {"LandingPageButtons_Existing", "AllClassicBoostsUnlocked_Existing"})) {
        // Each flag is written before its message is sent, so a handler that reads the profile
        // finds the feature already open.
        m_host.SetProfileBool(FtueKey::kDailySpin, true);
        Send(FtueMessage::kDailySpinUnlocked);
        m_host.SetProfileBool(FtueKey::kDailyChallenge, true);
        Send(FtueMessage::kDailyChallengeUnlocked);
        m_host.SetProfileBool(FtueKey::kEvents, true);
        Send(FtueMessage::kEventsUnlocked);
        m_host.SetProfileBool(FtueKey::kRareGemsUnlocked, true);
    } else if (IsOneOf(name, {"WhatsNew_MessageCenter", "WhatsNew_MessageCenter_Existing"})) {
        // PrepareFlow refuses the page while this is false, so it is not offered again until an
        // update handler raises it.
        m_whatsNewPending = false;
        m_host.MarkCurrentVersionSeen();
    } else if (IsOneOf(name, {"Tournaments_Unlocked", "Tournaments_Unlocked_Existing"})) {
        m_host.SetProfileBool(FtueKey::kTournaments, true);
        if (m_host.HasView("MainMenu")) {
            // The payload is the address of a local variable and is valid only inside this block;
            // a handler must read the value during the call and not keep the pointer.
            int32_t one = 1;
            Send(m_host.GetMainMenuPlayMode() == 1 ? 132 : 130, &one);
        }
        Send(FtueMessage::kTournamentUnlockAnimationEnded);
    } else if (IsOneOf(name, {"Regular_SpinBoard", "Regular_SpinBoard_Existing"})) {
        m_host.SetProfileBool(FtueKey::kRegularBoard, true);
    } else if (IsOneOf(name, {"VKQ_Unlocked", "VKQ_Unlocked_Existing"})) {
        m_host.SetProfileBool(FtueKey::kQuestBoard, true);
        Send(FtueMessage::kQuestBoardUnlocked);
    }
}

// Ends a flow the player never saw: it reports completion, sets the flag and saves at once. Any
// user type other than the returning player selects the new player's name. It does not itself call
// ApplyCompletionEffects, so a caller that needs an unlock must see to it.
void FTUEManager::CompleteFlowUnseen(const std::string& newUserName, const std::string& existingName)
{
    const std::string& name = m_userType == kFtueExistingUser ? existingName : newUserName;
    ReportFlowEvent(kCompleted, name);
    SetFlowFlag(name, '1');
    m_host.SavePlayerData();
    ConnectionLog::LogInfo(__LINE__, "FTUE", "flow " + name + " completed unseen");
}

// Asks the host to start the tutorial, so calling it has effects beyond the answer. Every answer
// other than 1 counts as final and completes the flow unseen.
bool FTUEManager::CanStartRegularSpinBoardFlow()
{
    const int32_t answer = m_host.StartRegularSpinBoardTutorial();
    if (answer == 1) return true;
    // The same unlock that ApplyCompletionEffects gives for this flow; without it a player whose
    // tutorial cannot run could be left with the board flag off.
    m_host.SetProfileBool(FtueKey::kRegularBoard, true);
    CompleteFlowUnseen("Regular_SpinBoard", "Regular_SpinBoard_Existing");
    return false;
}

// Differs from the regular board in its handling of refusals: only 0 completes the flow unseen.
// Any other value except 1 returns false and leaves the flag alone, so the flow can be tried
// again.
bool FTUEManager::CanStartPremiumSpinBoardFlow()
{
    const int32_t answer = m_host.StartPremiumSpinBoardTutorial();
    if (answer == 1) return true;
    if (answer == 0) {
        CompleteFlowUnseen("Premium_SpinBoard", "Premium_SpinBoard_Existing");
        // The premium switch waits for the flow's frenzy steps (the count between 1 and 6); a flow
        // that will never run them must not keep it hidden for the rest of the session.
        if (premiumBoardStepCount >= 1 && premiumBoardStepCount <= 6) premiumBoardStepCount = 7;
    }
    return false;
}

void FTUEManager::OnAppUpdated()
{
    m_whatsNewPending = true;
    // The pending list was built when the views loaded, before the main menu told of the update:
    // it follows the flag, or a new player met the page on the first menu and a returning one who
    // saw the last version's only after some other flow ended.
    if (m_userType == kFtueNewUser) {
        SetFlowFlag("WhatsNew_MessageCenter", '1');
        // When the flow is not in the table the index is -1, which matches no entry, and nothing
        // is erased.
        std::erase(m_pendingFlows, IndexOfFlow("WhatsNew_MessageCenter"));
    } else if (m_userType == kFtueExistingUser) {
        // Resets the flag even if an earlier version's page was seen, because the new version has
        // its own page to show.
        SetFlowFlag("WhatsNew_MessageCenter_Existing", '0');
        m_whatsNewAfterUpdate = true;
        const int32_t index = IndexOfFlow("WhatsNew_MessageCenter_Existing");
        // Covers a table without this flow and also a second call: inserting an index that is
        // already listed would queue the page twice.
        if (index < 0 || std::ranges::find(m_pendingFlows, index) != m_pendingFlows.end())
            return;
        // Relies on m_pendingFlows being in ascending table order, and the insertion keeps it so.
        // With {2, 5, 9} pending and index 7, `at` points to 9 and the list becomes {2, 5, 7, 9};
        // if flow 2 or 5 is blocking, the list stays as it was.
        const auto at = std::ranges::lower_bound(m_pendingFlows, index);
        // A blocking flow before it holds back every later one.
        for (auto it = m_pendingFlows.begin(); it != at; ++it)
            if (m_flowInfos[m_userType][static_cast<size_t>(*it)]->isBlocking)
                return;
        m_pendingFlows.insert(at, index);
    }
}

// Without an update, the page is due only for a returning player whose flag is still '0', that is,
// one who has not yet completed it. For a new player this always clears the pending state.
void FTUEManager::OnAppNotUpdated()
{
    m_whatsNewPending = m_userType == kFtueExistingUser && GetFlowFlag("WhatsNew_MessageCenter_Existing") == '0';
}

void FTUEManager::OnLoadOutCardOpened()
{
    if (m_pendingFlows.empty() || m_userType < 0) return;
    const std::string name = m_userType == kFtueNewUser ? "Boost_Upgrade_Currency2_Intro" : "BoostUpgradeCurrency2_Existing";
    const int32_t index = IndexOfFlow(name);
    // The flag alone is not enough: a flow can be incomplete and still be absent from the pending
    // list, for example behind a blocking one, and must not start then.
    if (GetFlowFlag(name) == '0' && index >= 0 &&
        std::find(m_pendingFlows.begin(), m_pendingFlows.end(), index) != m_pendingFlows.end())
        TryStartFlow(m_host.GetTopViewName());
}

// ---- Queries ------------------------------------------------------------------------------------

bool FTUEManager::IsFreeMysteryChestFlowPending()
{
    if (m_userType < 0) return false;
    return GetFlowFlag(m_userType == kFtueNewUser ? "Free_Mystery_Chest" : "FreeMysteryChest_Existing") == '0';
}

bool FTUEManager::IsFreeMysteryChestFlowCurrent() const
{
    if (m_userType < 0 || m_currentFlowIndex < 0)
        return false;
    const auto& flows = m_flowInfos[m_userType];
    if (static_cast<size_t>(m_currentFlowIndex) >= flows.size())
        return false;
    const std::string& name = flows[m_currentFlowIndex]->name;
    return name == "Free_Mystery_Chest" || name == "FreeMysteryChest_Existing";
}

bool FTUEManager::IsPremiumSpinBoardFlowCompleted()
{
    if (m_userType < 0) return false;
    return GetFlowFlag(m_userType == kFtueNewUser ? "Premium_SpinBoard" : "Premium_SpinBoard_Existing") == '1';
}

// For a returning player the answer comes from the spin board flow, not from
// LandingPageButtons_Existing, although that is the one whose completion sets the daily spin flag.
bool FTUEManager::IsDailySpinFlowCompleted()
{
    if (m_userType < 0) return false;
    return GetFlowFlag(m_userType == kFtueNewUser ? "Daily_Spin_Unlocked" : "SpinBoard_Existing") == '1';
}

std::vector<std::string> FTUEManager::GetPendingRareGemIds()
{
    const char* flow = m_userType == kFtueNewUser ? "RareGemUnlocked" : "Boost1AndRGEquipAndUse_Existing";
    // The user type is tested first, so the flow name chosen above for an unset type is never
    // looked up.
    if (m_userType < 0 || tutorialRareGemId.empty() || GetFlowFlag(flow) != '0') return {};
    return {tutorialRareGemId};
}

// An empty result means no flow guards the boost: either the profile has no flags yet or the name
// is unknown. For a returning player four boosts share one flow and only Scrambler has its own.
std::string FTUEManager::GetFlowForBoost(const std::string& boostName)
{
    if (m_host.GetProfileString(FtueKey::kFlags).empty()) return {};
    const bool existing = m_userType == kFtueExistingUser;
    if (boostName == "Scrambler") return existing ? "Boost1AndRGEquipAndUse_Existing" : "Boost_1_Equip";
    const char* newUser = boostName == "ExtraTime"    ? "Boost_2_Unlock"
                          : boostName == "Mystery"    ? "Boost_3_Unlock"
                          : boostName == "Detonator"  ? "Boost_4_Unlock"
                          : boostName == "Multiplier" ? "Boost_5_Unlock"
                                                      : nullptr;
    if (!newUser) return {};
    return existing ? "AllClassicBoostsUnlocked_Existing" : newUser;
}

bool FTUEManager::IsBoostFlowCompleted(const std::string& boostName)
{
    const std::string flow = GetFlowForBoost(boostName);
    // A boost without a flow counts as completed, so before the flags exist every boost gives true
    // here.
    return flow.empty() || GetFlowFlag(flow) == '1';
}

int32_t FTUEManager::GetBoostFlowMinGames(const std::string& boostName)
{
    const int32_t index = IndexOfFlow(GetFlowForBoost(boostName));
    // An index of 0 or more also proves that m_userType is valid, since IndexOfFlow gives -1 for
    // an unset type; the subscript depends on that test.
    return index < 0 ? 0 : m_flowInfos[m_userType][static_cast<size_t>(index)]->minGamesRequired;
}

// ApplyCompletionEffects can raise this counter past a flow's threshold, so it may be higher than
// the number of rounds really played.
int32_t FTUEManager::GetTutorialRoundsPlayed() { return m_host.GetProfileInt(FtueKey::kGamesPlayed, 0); }

int32_t FTUEManager::GetRoundsToUnlock(const std::string& unlockFlag)
{
    if (m_userType < 0) return -1;
    const bool existing = m_userType == kFtueExistingUser;
    std::string flow;
    if (unlockFlag == FtueKey::kHarvestAndInventory)
        flow = existing ? "Boost1AndRGEquipAndUse_Existing" : "Boost_1_Equip";
    else if (unlockFlag == FtueKey::kDailySpin)
        flow = existing ? "LandingPageButtons_Existing" : "Daily_Spin_Unlocked";
    else if (unlockFlag == FtueKey::kDailyChallenge)
        flow = existing ? "LandingPageButtons_Existing" : "Daily_Challenge_Unlocked";
    else if (unlockFlag == FtueKey::kEvents)
        flow = existing ? "LandingPageButtons_Existing" : "Events_Unlocked";
    else if (unlockFlag == FtueKey::kTournaments)
        flow = existing ? "Tournaments_Unlocked_Existing" : "Tournaments_Unlocked";
    // An unknown unlock flag leaves `flow` empty, which finds no table entry and ends in -1 below.
    const int32_t index = IndexOfFlow(flow);
    if (index < 0 || GetFlowFlag(flow) != '0') return -1;
    const FTUEFlowInfo& info = *m_flowInfos[m_userType][static_cast<size_t>(index)];
    // A flow that starts before a round (at its load-out or in it) opens its feature as it ends,
    // in that round: the round after the ones it waits for is the one that opens the feature.
    const bool opensInItsRound =
        info.triggerPoint == "BoostLoadOutView" || info.triggerPoint == "HarvestView" || info.triggerPoint == "GameUI";
    const int32_t opening = info.minGamesRequired + (opensInItsRound ? 1 : 0);
    // With minGamesRequired at 3 and 1 round counted, a main menu flow gives 2, while one
    // triggered at GameUI gives 4 - 1 = 3. A count past the threshold would go negative and is
    // held at 0, keeping -1 free to mean that no pending flow sets the flag.
    return std::max(0, opening - m_host.GetProfileInt(FtueKey::kGamesPlayed, 0));
}

bool FTUEManager::WasBoostCardOpened(const std::string& boostName) const
{
    return std::find(m_openedBoostCards.begin(), m_openedBoostCards.end(), boostName) != m_openedBoostCards.end();
}

} // namespace Tavo
