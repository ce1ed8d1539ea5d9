/*
 * Turns leaderboard replies into sorted entry lists and decides when a list must be fetched again.
 * A fetch runs from Refresh, which marks the list as loading and calls the requester, to
 * ParseEntries or SetLoadFailed, which settle the load state and send the change message. Score
 * verdicts come in through ApplyScoreVerdict, which records the post state before parsing because
 * ParseEntries reads it. A list that holds the player's own entry also passes the player's rank
 * and score on to the progress handler.
 */
#include "game/features/tournaments/TourLeaderboard.h"

#include <algorithm>

namespace Tavo {

TourLeaderboard::TourLeaderboard(TourController& controller, std::string userId, std::string tourId)
    : m_controller(controller), m_userId(std::move(userId)), m_tourId(std::move(tourId))
{
}

PlayerRecord* TourLeaderboard::FindEntry(const std::string& userId)
{
    // The player's own id is answered from m_own without a search, so the result is null until a
    // parsed list holds the player.
    if (userId == m_userId) return m_own;
    for (auto& entry : m_entries)
        if (entry->mId == userId) return entry.get();
    return nullptr;
}

// The rank is the 1-based position in m_entries, so tied players still get different ranks: scores
// 90, 80, 80 give 1, 2, 3. An id not in the list gives -1.
int TourLeaderboard::GetRankOf(const std::string& userId) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i]->mId == userId) return static_cast<int>(i) + 1;
    return -1;
}

// Finds the entry by address, not by id, so the pointer must come from this leaderboard's current
// list. With scores 90, 80, 80 the second entry has a tied neighbour below but none above; the
// ends of the list give null on their open side.
const PlayerRecord* TourLeaderboard::GetTiedNeighbour(const PlayerRecord* entry, bool below) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].get() != entry) continue;
        if (below ? i + 1 >= m_entries.size() : i == 0) return nullptr;
        const PlayerRecord* other = m_entries[below ? i + 1 : i - 1].get();
        return other->mHighScore == entry->mHighScore ? other : nullptr;
    }
    return nullptr;
}

void TourLeaderboard::SetLoadState(int state)
{
    m_loadState = state;
    // A new load drops the verdict on an earlier post together with its reason, but a post still
    // waiting for its answer keeps its state.
    if (state == kLoading && m_postState != kPostRequested) {
        m_postState = kNoPostPending;
        m_reason.clear();
    }
    m_controller.Send(TourMessages::kLeaderboardChanged, m_tourId);
}

void TourLeaderboard::SetLoadFailed()
{
    // The entries stay in memory; only the load state says that there is nothing to show.
    m_loadState = kNothingToShow;
    m_controller.Send(TourMessages::kLeaderboardChanged, m_tourId);
}

void TourLeaderboard::ClearEntries()
{
    // m_own and m_tied point into the records that m_entries owns, so all three are emptied
    // together. No message is sent from here; callers that need one send it.
    m_loadState = kNothingToShow;
    m_entries.clear();
    m_own = nullptr;
    m_tied.clear();
}

void TourLeaderboard::InvalidateIfStale()
{
    auto tour = m_controller.GetTourCatalogue().GetTourInfo(m_tourId);
    // A list also counts as outdated once the tournament has moved to a higher state than the one
    // recorded at the last load, however recent that load was.
    const bool advanced = tour && tour->GetState() > m_recordedTourState;
    if (m_controller.CallClock() - m_lastLoadTime > kStaleAfterSeconds || advanced || m_entries.empty())
        ClearEntries();
}

void TourLeaderboard::SetScorePostState(int state, const std::string& reason)
{
    m_postState = state;
    m_reason = reason;
    if (state == kPostRequested) m_controller.SetCrashValue("TourScorePostRequested", "");
    if (state == kRejected) m_controller.SetCrashValue("TourScoreRejected", reason);
}

void TourLeaderboard::SetAutoUpdate(bool on)
{
    // Setting the same value again must not restart the wait, or repeated calls with true would
    // keep pushing the next fetch back.
    if (on == m_autoUpdate) return;
    m_autoUpdate = on;
    if (on) ScheduleForAutoUpdate();
}

bool TourLeaderboard::IsAutoRefreshDue() const
{
    return m_autoUpdate &&
           m_controller.CallClock() - m_autoScheduledAt >= static_cast<double>(m_controller.GetProgressCallFrequency());
}

void TourLeaderboard::ParseEntries(const StructuredData::Node* entries)
{
    ClearEntries();
    if (entries != nullptr && entries->IsArray()) {
        for (const auto* element = entries->ChildrenBegin(); element != entries->ChildrenEnd(); element = element->Next()) {
            auto record = std::make_unique<PlayerRecord>();
            record->ReadLeaderboardEntry(element);
            // The raw pointers in m_own and m_tied stay valid when the vector grows or is sorted,
            // because only the unique_ptr moves and the record keeps its address.
            if (record->mId == m_userId) m_own = record.get();
            // Each record is compared with the one just before it in the reply's order, and both
            // are marked, so three equal scores in a row mark all three.
            if (!m_entries.empty() && m_entries.back()->mHighScore == record->mHighScore) {
                m_tied.insert(m_entries.back().get());
                m_tied.insert(record.get());
            }
            m_entries.push_back(std::move(record));
        }
    }
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (TieBreakerTestUsers() && m_own != nullptr) AddTieBreakerTestUsers();
#endif
    // Without the player's entry the list is neither sorted nor timed, and the progress handler
    // gets nothing. It still counts as loaded while a post is pending or rejected; with no post
    // pending it counts as nothing to show.
    if (m_entries.empty() || m_own == nullptr) {
        m_loadState = m_postState == kNoPostPending ? kNothingToShow : kLoaded;
        m_controller.Send(TourMessages::kLeaderboardChanged, m_tourId);
        return;
    }
    // The stable sort keeps the server's order among equal scores, so an order already settled by
    // the secondary score survives.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const auto& a, const auto& b) { return a->mHighScore > b->mHighScore; });
    auto& progress = m_controller.GetProgressHandler();
    // The rank is read after the sort, since it is the position in the list.
    progress.SetStanding(m_userId, m_tourId, GetRankOf(m_userId));
    progress.SetScore(m_userId, m_tourId, m_own->mHighScore);
    m_lastLoadTime = m_controller.CallClock();
    if (auto tour = m_controller.GetTourCatalogue().GetTourInfo(m_tourId)) {
        // This is the state that InvalidateIfStale compares with. It is taken before
        // ValidateState, so if that call raises the state, the list counts as outdated at the next
        // check.
        m_recordedTourState = tour->GetState();
        tour->ValidateState();
    }
    if (m_autoUpdate) ScheduleForAutoUpdate();
    m_loadState = kLoaded;
    m_controller.Send(TourMessages::kLeaderboardChanged, m_tourId);
}

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
namespace {
bool g_tieBreakerTestUsers = false;
} // namespace

bool TourLeaderboard::TieBreakerTestUsers()
{
    return g_tieBreakerTestUsers;
}

void TourLeaderboard::SetTieBreakerTestUsers(bool on)
{
    g_tieBreakerTestUsers = on;
}

// Needs m_own to be set and to lie in m_entries. It runs before the sort in ParseEntries, where
// the three equal scores keep the order built here: high, player, low.
void TourLeaderboard::AddTieBreakerTestUsers()
{
    constexpr int64_t kTiedScore = 160;
    auto high = std::make_unique<PlayerRecord>(*m_own);
    high->mId = "1";
    high->mHighScore = kTiedScore;
    high->mSecondaryScore = 100000;
    high->mName = "dummy_high";
    m_tied.insert(high.get());
    m_entries.push_back(std::move(high));
    // The player goes last, then the one below it on the secondary score.
    auto own = std::find_if(m_entries.begin(), m_entries.end(), [this](const auto& entry) { return entry.get() == m_own; });
    // Moves the player's record to the end and keeps the order of the others: player, A, high
    // becomes A, high, player.
    std::rotate(own, own + 1, m_entries.end());
    m_own->mHighScore = kTiedScore;
    // Copied after the player's score was set, so this record is tied at the same 160 without
    // setting it again.
    auto low = std::make_unique<PlayerRecord>(*m_own);
    low->mId = "2";
    low->mSecondaryScore = 100;
    low->mName = "dummy_low";
    m_tied.insert(low.get());
    m_tied.insert(m_own);
    m_entries.push_back(std::move(low));
}
#endif

// Creates an empty leaderboard on first use, so a lookup never fails. The map owns it through a
// unique_ptr, and the reference stays good when other leaderboards are added.
TourLeaderboard& TourLeaderboardController::GetLeaderboard(const std::string& userId, const std::string& tourId)
{
    // The two ids joined with a separator no id holds, so that ("ab","c") and ("a","bc") differ.
    auto& slot = m_leaderboards[userId + '\n' + tourId];
    if (!slot) slot = std::make_unique<TourLeaderboard>(m_controller, userId, tourId);
    return *slot;
}

TourLeaderboard* TourLeaderboardController::GetCurrentTourLeaderboard()
{
    auto tour = m_controller.GetCurrentTourInfo();
    return tour ? &GetLeaderboard(m_controller.GetUserId(), tour->GetTourId()) : nullptr;
}

void TourLeaderboardController::Refresh(TourLeaderboard& leaderboard)
{
    leaderboard.SetLoadState(TourLeaderboard::kLoading);
    // With no requester, or one that refuses, the loading state is taken back at once; otherwise
    // EnsureCurrentLoaded would go on reporting a running request and start no new one.
    if (!m_requester || !m_requester(leaderboard.GetUserId(), leaderboard.GetTourId())) leaderboard.SetLoadFailed();
}

int TourLeaderboardController::EnsureCurrentLoaded(bool fetchWhenEmpty)
{
    TourLeaderboard* leaderboard = GetCurrentTourLeaderboard();
    if (leaderboard == nullptr) return TourLeaderboard::kNothingToShow;
    // A running request is left alone, since clearing the list here would reset the load state and
    // allow a second fetch beside it.
    if (leaderboard->GetLoadState() == TourLeaderboard::kLoading) return TourLeaderboard::kLoading;
    leaderboard->InvalidateIfStale();
    if (leaderboard->GetLoadState() == TourLeaderboard::kNothingToShow && fetchWhenEmpty) Refresh(*leaderboard);
    return leaderboard->GetLoadState();
}

void TourLeaderboardController::OnTourStateChanged(const std::string& tourId, bool userReportPending)
{
    auto current = m_controller.GetCurrentTourInfo();
    if (!current || tourId != m_controller.GetCurrentTourId() || current->GetState() != TourInfo::kEnded) return;
    if (userReportPending) {
        // The end time lets RefreshAfterUserReport tell lists loaded after the end from older
        // ones.
        m_endRefreshHeld = true;
        m_endedAt = m_controller.CallClock();
        return;
    }
    m_endRefreshHeld = false;
    for (auto& [key, leaderboard] : m_leaderboards) {
        // Refreshing a rejected leaderboard would wipe the rejection and its reason through
        // SetLoadState.
        if (leaderboard->GetScorePostState() == TourLeaderboard::kRejected) continue;
        leaderboard->SetAutoUpdate(false);
        Refresh(*leaderboard);
    }
}

void TourLeaderboardController::RefreshAfterUserReport(bool userReportPending)
{
    if (!m_endRefreshHeld || userReportPending) return;
    m_endRefreshHeld = false;
    for (auto& [key, leaderboard] : m_leaderboards) {
        if (leaderboard->GetScorePostState() == TourLeaderboard::kRejected) continue;
        leaderboard->SetAutoUpdate(false);
        // The report's reply brought this one's list since the end.
        if (leaderboard->GetLoadState() == TourLeaderboard::kLoaded && leaderboard->GetLastLoadTime() >= m_endedAt) continue;
        Refresh(*leaderboard);
    }
}

void TourLeaderboardController::AutoRefreshTick()
{
    for (auto& [key, leaderboard] : m_leaderboards) {
        if (!leaderboard->IsAutoRefreshDue()) continue;
        // The wait restarts before the fetch, so a request that fails or gets no answer is tried
        // again after a full wait and not on the next tick.
        leaderboard->ScheduleForAutoUpdate();
        m_controller.Send(TourMessages::kAutoRefreshStarting, std::string());
        Refresh(*leaderboard);
    }
}

void TourLeaderboardController::OnLeaderboardReply(const std::string& userId, const std::string& tourId,
                                                   const StructuredData::Node* entries)
{
    GetLeaderboard(userId, tourId).ParseEntries(entries);
}

void TourLeaderboardController::OnLeaderboardFailed(const std::string& userId, const std::string& tourId)
{
    GetLeaderboard(userId, tourId).SetLoadFailed();
}

void TourLeaderboardController::OnScoreVerdicts(const StructuredData& reply)
{
    const StructuredData::Node* verdicts = reply.GetArray("$.tour_leaderboards");
    if (verdicts == nullptr) return;
    for (const auto* element = verdicts->ChildrenBegin(); element != verdicts->ChildrenEnd(); element = element->Next()) {
        if (!element->IsObject()) continue;
        const auto* idNode = element->FindMember("tourId");
        std::string tourId;
        // The id may come as a string or as an integer; 42 and "42" both lead to the leaderboard
        // "42". Elements with neither are skipped.
        if (idNode != nullptr && idNode->IsString()) tourId = idNode->GetStringValue();
        else if (idNode != nullptr && idNode->IsInt64()) tourId = std::to_string(idNode->GetInt64Value());
        if (tourId.empty()) continue;
        // Any status other than REJECTED, a missing one included, clears the pending post.
        ApplyScoreVerdict(tourId, std::string(element->GetMemberString("status", "")) == "REJECTED",
                          element->GetMemberString("reason", ""), element->GetMemberArray("leaderboard"));
    }
}

void TourLeaderboardController::ApplyScoreVerdict(const std::string& tourId, bool rejected, const std::string& reason,
                                                  const StructuredData::Node* entries)
{
    if (tourId.empty()) return;
    TourLeaderboard& leaderboard = GetLeaderboard(m_controller.GetUserId(), tourId);
    // The post state must be set before parsing: for a list without the player, ParseEntries uses
    // it to choose between loaded and nothing to show.
    leaderboard.SetScorePostState(rejected ? TourLeaderboard::kRejected : TourLeaderboard::kNoPostPending, reason);
    if (entries != nullptr && entries->IsArray()) leaderboard.ParseEntries(entries);
}

}  // namespace Tavo
