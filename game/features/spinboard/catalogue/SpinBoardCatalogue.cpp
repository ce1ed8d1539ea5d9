/*
 * Keeps the server's spin boards and decides when to download them again. FetchBoards starts the
 * request and marks the catalogue as fetching; Parse merges the reply into the known boards,
 * stamps the time and marks it loaded. That stamp, with the boards' end times, decides whether the
 * next unforced fetch goes ahead.
 */
#include "game/features/spinboard/catalogue/SpinBoardCatalogue.h"

#include <cmath>
#include <limits>

#include "game/features/spinboard/records/SpinBoardMessages.h"

namespace Tavo {

namespace {

// Limits instead of wrapping: 3000000000 gives 2147483647, not a negative number.
int32_t ClampedInt32(int64_t value)
{
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

}  // namespace

void SpinBoardCatalogue::SetState(SpinBoardCatalogueState state)
{
    if (state == m_state) return;
    m_state = state;
    SpinBoardMessages::Send(SpinBoardMessages::kCatalogueStateChanged, &m_state);
}

void SpinBoardCatalogue::FetchBoards(bool force, ConnectedDataTaskSequence* sequence)
{
    if (!m_services.isNetworkReachable.CallOr(true))
        return;
    if (m_state == kFetching) return;
    // After a parse at 10000 with no board ended since, a call at 11799 returns here and one at
    // 11800 goes on.
    if (!force && !HasBoardEndedSinceFetch() && Now() - static_cast<double>(m_lastFetchTime) < kRefetchSeconds) return;
    m_services.startFetch(sequence);
    SetState(kFetching);
}

bool SpinBoardCatalogue::HasBoardEndedSinceFetch() const
{
    const double now = Now();
    for (const auto& [id, board] : m_boards) {
        // After a parse at 1000, a board ending at 1500 counts from 1500 on, until a parse at a
        // later time moves the stamp past its end.
        if (board && m_lastFetchTime <= board->endTime && static_cast<double>(board->endTime) <= now) return true;
    }
    return false;
}

bool SpinBoardCatalogue::Parse(const StructuredData* reply)
{
    if (reply == nullptr) {
        SetState(kFailed);
        return false;
    }
    m_tileHighlightMSec = ClampedInt32(reply->GetInt64("$.tileHighlightMSec", 300));
    m_ftueSpinReward = ClampedInt32(reply->GetInt64("$.ftueSpinReward", 10));
    if (const StructuredData::Node* boards = reply->GetArray("$.boards")) {
        for (const auto* e = boards->ChildrenBegin(); e != boards->ChildrenEnd(); e = e->Next()) {
            const char* idText = e->IsObject() ? e->GetMemberString("spinBoardId", "") : "";
            const std::string id = idText ? idText : "";
            auto found = m_boards.find(id);
            if (found != m_boards.end() && found->second) {
                found->second->Parse(e);
                continue;
            }
            auto board = std::make_shared<SpinBoardInfo>();
            if (board->Parse(e)) m_boards[id] = std::move(board);
        }
    }
    const double now = Now();
    // Converting a NaN or infinite double to an integer is undefined, so such a clock value is
    // stored as 0.
    m_lastFetchTime = std::isfinite(now) ? static_cast<int64_t>(now) : 0;
    // Comes last, so that receivers of the state message find the boards and the time already
    // updated.
    SetState(kLoaded);
    return true;
}

std::shared_ptr<SpinBoardInfo> SpinBoardCatalogue::FindBoard(const std::string& id) const
{
    auto it = m_boards.find(id);
    return it == m_boards.end() ? nullptr : it->second;
}

} // namespace Tavo
