/*
 * Keeps each user's tournament progress and decides when to ask the server for it again.
 * SyncProgress starts a request, ParseProgress puts the reply into the record of the user it
 * names, and OnSyncFinished closes the request that m_pendingUserId remembers. Parsing can also
 * move the catalogue's tournaments on, because a progress record carries the contest's status.
 * Ranks and scores also arrive from outside a progress reply through SetStanding and SetScore,
 * which announce the change, while Parse writes its entries without a standing message.
 */
#include "game/features/tournaments/TourProgress.h"

#include <algorithm>

#include "game/features/tournaments/TourJsonValues.h"

namespace Tavo {

TourProgress::TourProgress(std::string userId, TourContext& context, const TourCatalogue& catalogue,
                           const TourProgressHandler& handler)
    : m_userId(std::move(userId)), m_context(context), m_catalogue(catalogue), m_handler(handler)
{
}

void TourProgress::SetSyncState(int state)
{
    // Repeating a state neither sends a message nor renews the times, so an up-to-date record that
    // is checked again keeps its original wait.
    if (state == m_syncState) return;
    m_syncState = state;
    const double now = m_context.CallClock();
    if (state == kInFlight) m_lastRequestTime = now;
    else m_lastChangeTime = now;
    m_context.Send(TourMessages::kProgressSyncChanged, m_userId);
}

// A running request is never due, and a record never synced is due at once. A wanted refresh waits
// kRefreshRetrySeconds from the last request; otherwise the wait is the progress call frequency,
// counted from the last state change. Both comparisons are strict, so a wait of exactly that
// length is not yet due.
bool TourProgress::IsRefreshDue() const
{
    if (m_syncState == kInFlight) return false;
    if (m_syncState == kNeverSynced)
        return true;
    const double now = m_context.CallClock();
    if (m_refreshWanted)
        return now - m_lastRequestTime > static_cast<double>(kRefreshRetrySeconds);
    return now - m_lastChangeTime > static_cast<double>(m_handler.GetProgressCallFrequency());
}

std::shared_ptr<TourProgressInfo> TourProgress::GetProgressInfo(const std::string& tourId) const
{
    auto found = m_entries.find(tourId);
    return found != m_entries.end() ? found->second : nullptr;
}

int TourProgress::GetStanding(const std::string& tourId) const
{
    auto info = GetProgressInfo(tourId);
    return info ? info->standing : -1;
}

int TourProgress::GetPreviousStanding(const std::string& tourId) const
{
    auto info = GetProgressInfo(tourId);
    return info ? info->previousStanding : -1;
}

bool TourProgress::IsRewardClaimed(const std::string& tourId) const
{
    auto info = GetProgressInfo(tourId);
    return info && info->claimed;
}

// Creates the entry when it is missing. From then on GetProgressInfo finds it and HasJoinedTour
// answers true, so read-only lookups should use GetProgressInfo instead.
std::shared_ptr<TourProgressInfo> TourProgress::Entry(const std::string& tourId)
{
    auto& entry = m_entries[tourId];
    if (!entry) {
        entry = std::make_shared<TourProgressInfo>();
        entry->id = tourId;
    }
    return entry;
}

void TourProgress::NotifyStanding(const std::string& tourId)
{
    // A tournament the catalogue doesn't know is not announced, though its entry has been updated.
    if (m_catalogue.GetTourInfo(tourId)) m_context.Send(TourMessages::kStandingChanged, tourId);
}

// The message goes out even when the value stays the same; the result tells the caller whether it
// changed.
bool TourProgress::SetClaimed(const std::string& tourId, bool claimed)
{
    auto entry = Entry(tourId);
    const bool changed = entry->claimed != claimed;
    entry->claimed = claimed;
    NotifyStanding(tourId);
    return changed;
}

void TourProgress::SetScore(const std::string& tourId, int64_t score)
{
    Entry(tourId)->score = score;
    NotifyStanding(tourId);
}

void TourProgress::SetStanding(const std::string& tourId, int rank)
{
    // Ranks start at 1, so the -1 of a failed rank lookup is dropped here without creating an
    // entry.
    if (rank <= 0) return;
    auto entry = Entry(tourId);
    // Going from 5 to 3 stores 5 as the previous standing. Setting 3 again then makes the previous
    // standing 3 too, so the movement is shown until the next set. A first rank has nothing to
    // remember.
    if (entry->standing != -1) entry->previousStanding = entry->standing;
    entry->standing = rank;
    NotifyStanding(tourId);
}

bool TourProgress::Parse(const StructuredData::Node* tournaments, TourCatalogue& catalogue)
{
    if (tournaments == nullptr || !tournaments->IsArray()) {
        m_context.SetCrashValue("InvalidTourProgress", "User=" + m_userId);
        return false;
    }
    for (const auto* element = tournaments->ChildrenBegin(); element != tournaments->ChildrenEnd();
         element = element->Next()) {
        const std::string id = element->IsObject() ? element->GetMemberString("id", "") : "";
        if (id.empty()) {
            m_context.SetCrashValue("InvalidTourProgress", "Tour=");
            continue;
        }
        auto intOf = [element](const char* name, int64_t fallback = 0) {
            return TourIntMember(element, name, fallback);
        };
        auto tour = catalogue.GetTourInfo(id);
        // A standing the server could not have given (none, or past the contest's own leaderboard)
        // rejects the whole record: what the player's progress held for the contest stays.
        const int64_t standing = intOf("standing");
        // In a contest with a leaderboard of 50, standing 51 is refused. Without a catalogue entry
        // only the int range limits it, which also makes the cast below lossless.
        if (standing < 1 || standing > INT32_MAX || (tour && tour->GetLeaderboardSize() < standing)) {
            m_context.SetCrashValue("InvalidTourProgress", "User=" + m_userId);
            continue;
        }
        auto entry = Entry(id);
        entry->standing = static_cast<int>(standing);
        // A record without the size the server ranked by takes the contest's own.
        const int64_t size = intOf("leaderboardSize", tour ? tour->GetLeaderboardSize() : 0);
        // A negative size becomes 0, and one too large for an int becomes INT32_MAX.
        entry->leaderboardSize = static_cast<int>(std::clamp<int64_t>(size, 0, INT32_MAX));
        entry->score = intOf("score");
        entry->claimed = element->GetMemberBool("claimed", false);
        const std::string status = element->GetMemberString("status", "");
        entry->status = status == "active"             ? TourProgressInfo::kActive
                        : status == "computingResults" ? TourProgressInfo::kComputingResults
                        : status == "inactive"         ? TourProgressInfo::kInactive
                                                       : TourProgressInfo::kUnknown;
        // Progress for a tournament outside the catalogue is kept, but there is no contest whose
        // state could be moved on.
        if (!tour) continue;
        // The state check keeps a repeated inactive record from confirming the end of a contest
        // that is already past computing its results.
        if (entry->status == TourProgressInfo::kInactive && tour->GetState() <= TourInfo::kComputingResults) {
            tour->ConfirmEnded();
        } else if (entry->status == TourProgressInfo::kComputingResults) {
            tour->SetState(TourInfo::kComputingResults);
            tour->SetExpectedDuration(intOf("expectedDuration"));
        }
    }
    // Reached for any array, even an empty one or one whose records were all skipped; a reply
    // without the array leaves the refresh wanted.
    m_refreshWanted = false;
    return true;
}

// Creates the record on first use. Callers share ownership, so a record they hold outlives the
// clearing in ParseProgress.
std::shared_ptr<TourProgress> TourProgressHandler::GetUserProgress(const std::string& userId)
{
    auto& record = m_progress[userId];
    if (!record) record = std::make_shared<TourProgress>(userId, m_context, m_catalogue, *this);
    return record;
}

bool TourProgressHandler::HasJoinedTour(const std::string& userId, const std::string& tourId)
{
    return GetUserProgress(userId)->GetProgressInfo(tourId) != nullptr;
}

void TourProgressHandler::SetStanding(const std::string& userId, const std::string& tourId, int rank)
{
    GetUserProgress(userId)->SetStanding(tourId, rank);
}

void TourProgressHandler::SetScore(const std::string& userId, const std::string& tourId, int64_t score)
{
    GetUserProgress(userId)->SetScore(tourId, score);
}

// A reward waits when the user's rank falls in a tier, that tier has a reward and it is not yet
// claimed.
bool TourProgressHandler::RewardWaiting(const TourInfo& tour, const TourProgress& progress,
                                        const TourProgressInfo& info) const
{
    auto tier = tour.GetTierForRank(progress.GetStanding(info.id));
    auto reward = tier ? tour.GetTierReward(tier->GetIndex()) : nullptr;
    return reward != nullptr && !info.claimed;
}

bool TourProgressHandler::IsTourFinishedForUser(const std::string& userId, const std::string& tourId)
{
    auto tour = m_catalogue.GetTourInfo(tourId);
    if (!tour || tour->IsActive()) return false;
    auto progress = GetUserProgress(userId);
    auto info = progress->GetProgressInfo(tourId);
    if (!info) return false;
    // A user whose rank earns no reward is finished as soon as the contest is no longer active;
    // one with a reward must claim it first.
    return !RewardWaiting(*tour, *progress, *info);
}

bool TourProgressHandler::HasUnclaimedReward(const std::string& userId) const
{
    // Looks the user up directly, because GetUserProgress would create a record and this method is
    // const.
    auto record = m_progress.find(userId);
    if (record == m_progress.end()) return false;
    for (const auto& [id, tour] : m_catalogue.GetTours()) {
        if (!tour->IsFinished()) continue;
        auto info = record->second->GetProgressInfo(id);
        if (info && RewardWaiting(*tour, *record->second, *info)) return true;
    }
    return false;
}

void TourProgressHandler::SyncProgress(const std::string& userId, bool force, bool wantRefresh)
{
    auto record = GetUserProgress(userId);
    if (record->GetSyncState() == TourProgress::kInFlight) {
        record->SetSyncState(TourProgress::kFailed);
        return;
    }
    if (wantRefresh) record->RequestRefresh();
    if (!force && !record->IsRefreshDue()) {
        record->SetSyncState(TourProgress::kUpToDate);
        m_pendingUserId.clear();
        return;
    }
    if (!m_requester) return;
    if (m_report.needsFlush && m_report.needsFlush()) {
        // Without the configuration the report can't go, and a progress read before it would
        // miss its scores: nothing is asked now.
        if (!m_report.configReceived || !m_report.configReceived())
            return;
        // The report goes out before the progress request, so that the scores it holds are sent
        // first.
        if (m_report.flush)
            m_report.flush();
    }
    // The pending user and the state are set before the requester runs, so a reply delivered
    // during that call would find them. A refusal takes both back.
    m_pendingUserId = userId;
    record->SetSyncState(TourProgress::kInFlight);
    if (!m_requester(userId)) {
        m_pendingUserId.clear();
        record->SetSyncState(TourProgress::kFailed);
    }
}

bool TourProgressHandler::ParseProgress(const std::string& userId, const StructuredData* reply, std::string* replyUserId)
{
    if (reply == nullptr) return false;
    // The reset waits for a reply to arrive, so the old progress stays readable until then and a
    // failed fetch doesn't discard it.
    if (m_resetOnNextParse) {
        m_progress.clear();
        m_resetOnNextParse = false;
    }
    // The reply may name another user than the one asked for; its progress is stored under the
    // name it gives, or under the asked id when it gives none.
    const std::string owner = reply->GetString("$.user_id", userId.c_str());
    if (replyUserId != nullptr) *replyUserId = owner;
    return GetUserProgress(owner)->Parse(reply->GetArray("$.tournaments"), m_catalogue);
}

void TourProgressHandler::OnSyncFinished(bool success)
{
    if (m_pendingUserId.empty()) return;
    std::string key = m_pendingUserId;
    // A request made for "12" may have been answered for "S12". If such a record exists, the
    // success is marked there, and an id that already starts with S is left as it is.
    if (success && key.rfind("S", 0) != 0 && m_progress.count("S" + key) != 0) key = "S" + key;
    auto record = m_progress.find(key);
    if (record == m_progress.end()) return;
    record->second->SetSyncState(success ? TourProgress::kUpToDate : TourProgress::kFailed);
    m_pendingUserId.clear();
}

void TourProgressHandler::MarkSyncFailed(const std::string& userId)
{
    // An unknown user is ignored; no record is created just to hold a failure.
    auto record = m_progress.find(userId);
    if (record != m_progress.end()) record->second->SetSyncState(TourProgress::kFailed);
}

}  // namespace Tavo
