/*
 * Drives the tournament feature from ticks, server replies and numbered messages. Send handles a
 * message here before passing it outwards; once the catalogue is loaded and the player's progress
 * is up to date, that handling rebuilds the schedule from each tournament's next state change. The
 * tick pops the entries that are due and has their tournaments validate their state, and a
 * state-change message queues the next entry. Ticking starts with the first fetch or StartTick.
 */
#include "game/features/tournaments/TourController.h"

#include <algorithm>

namespace Tavo {

namespace {
constexpr int kDefaultDurationSeconds = 60;
bool IsMenuGameState(int state) { return state == 6 || state == 7 || state == 10 || state == 11 || state == 12; }
}  // namespace

void TourStateSchedule::Push(const TourStateChange& change)
{
    m_heap.push_back(change);
    // The standard heap keeps its largest element in front, so the comparison is reversed to put
    // the earliest there: due times 300, 100 and 200 give 100 on top. Pop must use the same
    // comparison.
    std::push_heap(m_heap.begin(), m_heap.end(),
                   [](const TourStateChange& a, const TourStateChange& b) { return a.dueTime > b.dueTime; });
}

TourStateChange TourStateSchedule::Pop()
{
    // Moves the earliest entry to the back, where it can be removed cheaply. The heap must not be
    // empty.
    std::pop_heap(m_heap.begin(), m_heap.end(),
                  [](const TourStateChange& a, const TourStateChange& b) { return a.dueTime > b.dueTime; });
    TourStateChange top = std::move(m_heap.back());
    m_heap.pop_back();
    return top;
}

// Members initialise in declaration order: m_services must stay declared before m_random, which
// reads its seed, and m_catalogue before the handler that is given it.
TourController::TourController(TourServices services)
    : m_services(std::move(services)), m_random(m_services.randomSeed), m_catalogue(*this),
      m_progressHandler(*this, m_catalogue)
{
    m_progressHandler.SetRequester(
        [this](const std::string& userId) { return m_services.requestProgress.CallOr(false, userId); });
    // The first hook is true only when unsent data exists and no report is queued yet, so a
    // waiting report is not queued twice.
    m_progressHandler.SetReportHooks(
        {[this] { return !m_services.userReportQueued.CallOr(false) && m_services.userReportNeedsFlush.CallOr(false); },
         [this] { return m_services.clientConfigReceived.CallOr(true); }, [this] { m_services.flushUserReports(); }});
}

double TourController::Now() const { return m_services.clock.CallOr(0.0); }

double TourController::CallClock() const { return m_services.callClock.CallOr(0.0); }

bool TourController::AreListsShown() const { return IsInTournamentMode() || m_services.listsShown.CallOr(false); }

void TourController::Send(int messageId, const std::string& payload)
{
    // Handled first, so the schedule is already up to date when outside listeners get the message.
    HandleMessage(messageId, payload);
    m_services.send(messageId, payload);
}

void TourController::SetCrashValue(const std::string& key, const std::string& value)
{
    m_services.crashValue(key, value);
}

bool TourController::HasJoinedTour(const std::string& tourId) { return m_progressHandler.HasJoinedTour(GetUserId(), tourId); }

void TourController::RequestResultsSync()
{
    if (!IsTournamentsEnabled() || !m_services.networkAvailable.CallOr(true))
        return;
    m_progressHandler.SyncProgress(GetUserId(), true, true);
}

int TourController::GetDefaultGameDurationSeconds() const
{
    return m_services.defaultGameDurationSeconds.CallOr(kDefaultDurationSeconds);
}

bool TourController::IsTournamentsEnabled() const { return m_services.tournamentsEnabled.CallOr(false); }

void TourController::FetchTourConfigAndProgress(bool force)
{
    // Set before the checks, so a call turned away while offline still leaves the tick running to
    // ask again later.
    m_ticking = true;
    if (!IsTournamentsEnabled() || !m_services.networkAvailable.CallOr(true))
        return;
    if (!m_services.clientConfigReceived.CallOr(true)) {
        m_catalogue.SetFetchFailed();
        return;
    }
    // BeginFetch has already marked the catalogue as fetching, so a request that could not be
    // queued must be turned into a failure or the state would stay there. Progress is asked for
    // either way.
    if (m_catalogue.BeginFetch(force) && !(m_services.requestCatalogue.CallOr(false)))
        m_catalogue.SetFetchFailed();
    m_progressHandler.SyncProgress(GetUserId(), force, false);
}

void TourController::OnCatalogueReply(const StructuredData* reply)
{
    m_catalogue.ParseTours(reply);
    if (reply != nullptr) m_progressHandler.SetProgressCallFrequency(m_catalogue.GetProgressCallFrequency());
}

void TourController::OnProgressReply(const std::string& userId, const StructuredData* reply)
{
    std::string owner;
    const bool parsed = m_progressHandler.ParseProgress(userId, reply, &owner);
    // The reply may belong to another user than the one asked for. That id then becomes the
    // override GetUserId prefers, and is set before OnSyncFinished so that anything it triggers
    // sees the new user.
    if (parsed && owner != userId) SetUserId(owner);
    if (!parsed) m_progressHandler.MarkSyncFailed(userId);
    m_progressHandler.OnSyncFinished(parsed);
}

// An override from SetUserId wins, then the tracker's id; the platform id is used only while the
// tracker still reports the default user.
std::string TourController::GetUserId() const
{
    if (!m_userIdOverride.empty()) return m_userIdOverride;
    const std::string tracked = m_services.trackerUserId.CallOr(std::string());
    if (tracked == kDefaultUserId)
        return m_services.platformId.CallOr(std::string());
    return tracked;
}

std::shared_ptr<TourInfo> TourController::GetCurrentTourInfo() const
{
    return m_currentTourId.empty() ? nullptr : m_catalogue.GetTourInfo(m_currentTourId);
}

void TourController::SetCurrentTour(const std::string& tourId)
{
    if (tourId == m_currentTourId) return;
    m_currentTourId = tourId;
    auto tour = GetCurrentTourInfo();
    // Applied before the message goes out, so a listener to the change finds the new rules in
    // force.
    if (tour && tour->GetRuleset())
        m_services.applyRuleset(tour->GetRuleset().get());
    Send(TourMessages::kCurrentTourChanged, tourId);
}

// Removes the applied rule set along with the id. Unlike SetCurrentTour, it sends no message.
void TourController::ClearCurrentTour()
{
    m_currentTourId.clear();
    m_services.applyRuleset(nullptr);
}

bool TourController::CanPlayCurrentTour()
{
    auto tour = GetCurrentTourInfo();
    if (!tour) return false;
    const int state = tour->GetState();
    return HasJoinedTour(m_currentTourId) && state != TourInfo::kComputingResults && state != TourInfo::kExpired;
}

void TourController::Update1Sec()
{
    if (!m_ticking || !IsMenuGameState(m_services.gameState()))
        return;
    if (auto tour = GetCurrentTourInfo()) tour->UpdateTimeLeftText();
    TickProgress();
    TickSchedule();
}

void TourController::TickProgress()
{
    // A pending user id means a progress request is still unanswered, so another is not started.
    if (!m_progressHandler.GetPendingUserId().empty() || !AreListsShown())
        return;
    const std::string userId = GetUserId();
    // A user without a record is asked for at once; the record's refresh time is looked at only
    // when there is one. The fetch is unforced, so the catalogue goes by its own age limit.
    if (!m_progressHandler.HasProgressRecord(userId) || m_progressHandler.GetUserProgress(userId)->IsRefreshDue())
        FetchTourConfigAndProgress(false);
}

void TourController::RebuildSchedule()
{
    m_schedule.Clear();
    for (const auto& [id, tour] : m_catalogue.GetTours()) {
        const TourStateChange change = tour->GetNextStateChange();
        // A due time of 0 means the tournament has no further change to wait for.
        if (change.dueTime != 0) m_schedule.Push(change);
    }
}

void TourController::TickSchedule()
{
    bool handled = false;
    while (!m_schedule.Empty() && Now() >= static_cast<double>(m_schedule.Top().dueTime)) {
        // Taken off the heap before validating, because ValidateState can lead to a message that
        // pushes onto this same heap. A new entry that is already due is handled in this loop too.
        const TourStateChange change = m_schedule.Pop();
        if (change.tourId.empty()) continue;
        if (auto tour = m_catalogue.GetTourInfo(change.tourId)) tour->ValidateState();
        handled = true;
    }
    if (handled) Send(TourMessages::kScheduleValidated, std::string());
}

void TourController::OnTourStateChanged(const std::string& tourId)
{
    auto tour = m_catalogue.GetTourInfo(tourId);
    if (!tour) return;
    const TourStateChange change = tour->GetNextStateChange();
    // An older entry for the same tournament stays in the heap; when it comes due it only causes
    // one more validation.
    if (change.dueTime != 0) m_schedule.Push(change);
    CheckBoostLoadOutForEndedTour(tourId);
}

void TourController::CheckBoostLoadOutForEndedTour(const std::string& tourId)
{
    if (tourId.empty() || tourId != m_currentTourId)
        return;
    auto tour = m_catalogue.GetTourInfo(tourId);
    if (!tour || tour->GetState() <= 1) return;
    m_services.warnLoadoutTourEnded(tour->GetName());
}

void TourController::OnNetworkStatusChanged(int oldStatus, int newStatus)
{
    if (newStatus != 0 || m_currentTourId.empty())
        return;
    const std::string view = m_services.frontViewName();
    if (view.empty()) return;
    // After a warning at 1000 the same view stays quiet at 1090 and can be warned again from 1120;
    // a different view is warned at once.
    if (view == m_lastNetworkWarningView && Now() - static_cast<double>(m_lastNetworkWarningTime) < kNetworkWarningSeconds)
        return;
    // A screen that takes no warning leaves the remembered view and time alone, so it does not use
    // up the two minutes.
    if (!m_services.warnNetworkLost(oldStatus)) return;
    m_lastNetworkWarningView = view;
    m_lastNetworkWarningTime = static_cast<int64_t>(Now());
}

bool TourController::HandleMessage(int messageId, const std::string& payload)
{
    switch (messageId) {
    case TourMessages::kTourStateChanged: {
        if (!payload.empty()) OnTourStateChanged(payload);
        auto tour = m_catalogue.GetTourInfo(payload);
        if (tour && tour->GetState() == TourInfo::kEnded && HasJoinedTour(payload))
            m_services.refreshBoostProgress();
        break;
    }
    case TourMessages::kResultsTimeMoved:
        if (!payload.empty()) OnTourStateChanged(payload);
        break;
    case TourMessages::kProgressSyncChanged: {
        auto record = m_progressHandler.GetUserProgress(GetUserId());
        // The second half of the wait begun in the catalogue case below: the flag is set when the
        // catalogue loads before progress is ready, and clearing it keeps later syncs from
        // rebuilding again.
        if (m_catalogue.IsLoaded() && record->GetSyncState() == TourProgress::kUpToDate && m_rebuildPending) {
            m_rebuildPending = false;
            RebuildSchedule();
        }
        break;
    }
    case TourMessages::kCatalogueStateChanged: {
        auto record = m_progressHandler.GetUserProgress(GetUserId());
        if (!m_catalogue.IsLoaded()) break;
        if (record->GetSyncState() == TourProgress::kUpToDate) RebuildSchedule();
        else m_rebuildPending = true;
        break;
    }
    case TourMessages::kPopupClosed:
    // The loadout is warned only while it is the screen shown, so the check is repeated when
    // something in front of it may have closed.
    case TourMessages::kSceneViewClosed: CheckBoostLoadOutForEndedTour(m_currentTourId); break;
    default: break;
    }
    return true;
}

bool TourController::CompareActiveTours(const std::string& a, const std::string& b)
{
    // A sort needs an item compared with itself to give false; without this, an id missing from
    // the catalogue would come before itself.
    if (a == b) return false;
    auto tourA = m_catalogue.GetTourInfo(a);
    auto tourB = m_catalogue.GetTourInfo(b);
    if (!tourB) return true;
    if (!tourA) return false;
    // Once either tournament is past state 1 the higher state goes first, whatever the category:
    // state 3 comes before state 1.
    if (tourA->GetState() > 1 || tourB->GetState() > 1) return tourA->GetState() > tourB->GetState();
    if (tourA->GetCategory() != tourB->GetCategory()) return tourA->GetCategory() < tourB->GetCategory();
    const std::string userId = GetUserId();
    // Without a progress record, joined and not joined cannot be told apart, so the two count as
    // equal here.
    if (!m_progressHandler.HasProgressRecord(userId)) return false;
    const bool joinedA = HasJoinedTour(a), joinedB = HasJoinedTour(b);
    if (joinedA != joinedB) return joinedA;
    // The one ending sooner goes first: end time 500 before 900.
    return tourA->GetEndTime() < tourB->GetEndTime();
}

bool TourController::CompareTourHistory(const std::string& a, const std::string& b) const
{
    auto tourA = m_catalogue.GetTourInfo(a);
    auto tourB = m_catalogue.GetTourInfo(b);
    if (!tourB) return true;
    if (!tourA) return false;
    // Most recently ended first, so here 900 comes before 500.
    return tourA->GetEndTime() > tourB->GetEndTime();
}

}  // namespace Tavo
