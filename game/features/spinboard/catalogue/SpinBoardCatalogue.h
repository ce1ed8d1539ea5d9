#pragma once

// The spin-board catalogue: every board the server has described in this process, by id, and
// whether the catalogue is loaded. A reply updates the boards it names in place (holders of a
// board see the update) and adds new ones; boards that a later reply omits stay.
//
// State: 0 none, 1 fetching, 2 loaded, 3 failed. Every change, and only a change, sends
// message 136 with a pointer to the state.
//
// The catalogue document ("$.tileHighlightMSec" default 300, "$.ftueSpinReward" default 10,
// "$.boards" an array of board objects, see SpinBoardInfo) is outside input: a reply that is
// not an object or holds members of the wrong type is read with defaults, never refused.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/features/spinboard/records/SpinBoardInfo.h"

namespace Tavo {

class ConnectedDataTaskSequence;

using SpinBoardCatalogueState = int32_t;

struct SpinBoardCatalogueServices {
    Tavo::Seam<double()> clock{"SpinBoardCatalogueServices::clock"};
    Tavo::Seam<bool()> isNetworkReachable{"SpinBoardCatalogueServices::isNetworkReachable"};
    // Starts the catalogue request, inside the given sequence or (null) as its own sequence
    // "VXGetSpinBoardsTask"; the request ends in Parse or SetFailed.
    Tavo::Seam<void(ConnectedDataTaskSequence* sequence)> startFetch{"SpinBoardCatalogueServices::startFetch"};
};

class SpinBoardCatalogue {
public:
    static constexpr SpinBoardCatalogueState kNone = 0;
    static constexpr SpinBoardCatalogueState kFetching = 1;
    static constexpr SpinBoardCatalogueState kLoaded = 2;
    static constexpr SpinBoardCatalogueState kFailed = 3;
    static constexpr int64_t kRefetchSeconds = 1800;

    explicit SpinBoardCatalogue(SpinBoardCatalogueServices services) : m_services(std::move(services)) {}

    // Starts a download unless the network is down or one runs; without force only when 30
    // minutes have passed since the last parse or a board has ended since then.
    void FetchBoards(bool force, ConnectedDataTaskSequence* sequence);
    // Applies a reply; null marks the catalogue failed and gives false.
    bool Parse(const StructuredData* reply);
    bool OnBoardsReply(const StructuredData* reply) { return Parse(reply); }
    void SetFailed() { SetState(kFailed); }
    // After the configurations were restored from the cache: loaded with any board, else failed.
    void SetLoadedFromCache() { SetState(m_boards.empty() ? kFailed : kLoaded); }

    std::shared_ptr<SpinBoardInfo> FindBoard(const std::string& id) const;
    std::map<std::string, std::shared_ptr<SpinBoardInfo>> GetBoards() const { return m_boards; }
    // A board whose end time lies between the last parse and now (both included).
    bool HasBoardEndedSinceFetch() const;

    SpinBoardCatalogueState GetState() const { return m_state; }
    int32_t GetTileHighlightMSec() const { return m_tileHighlightMSec; }
    int32_t GetFtueSpinReward() const { return m_ftueSpinReward; }
    int64_t GetLastFetchTime() const { return m_lastFetchTime; }

private:
    void SetState(SpinBoardCatalogueState state);
    double Now() const { return m_services.clock.CallOr(0.0); }

    SpinBoardCatalogueServices m_services;
    int32_t m_tileHighlightMSec = 300;
    int32_t m_ftueSpinReward = 0;
    int64_t m_lastFetchTime = 0;
    std::map<std::string, std::shared_ptr<SpinBoardInfo>> m_boards;
    SpinBoardCatalogueState m_state = kNone;
};

} // namespace Tavo
