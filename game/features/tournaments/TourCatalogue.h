#pragma once

// The tournament catalogue: the tournaments of the last catalogue reply by id (iterated in
// ascending id order), the catalogue's timing values and its fetch state (1 initial, 2 fetching,
// 3 loaded, 4 fetch failed; every change sends message 124 with the state).

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "game/features/tournaments/TourInfo.h"

namespace Tavo {

class TourCatalogue {
public:
    enum State : int { kInitial = 1, kFetching = 2, kLoaded = 3, kFetchFailed = 4 };
    // A catalogue younger than this (on the call clock) is not fetched again unless forced; one
    // never read is fetched at once.
    static constexpr int64_t kRefetchAfterSeconds = 1800;

    explicit TourCatalogue(TourContext& context) : m_context(context) {}

    int GetState() const { return m_state; }
    bool IsLoaded() const { return m_state == kLoaded; }
    int64_t GetExpiry() const { return m_expiry; }
    int64_t GetEndGracePeriod() const { return m_endGracePeriod; }
    int64_t GetProgressCallFrequency() const { return m_progressCallFrequency; }
    double GetLatestStartTime() const { return m_latestStartTime; }
    // When the last reply was read, on the call clock.
    double GetLastFetchTime() const { return m_lastFetchTime; }
    const std::map<std::string, std::shared_ptr<TourInfo>>& GetTours() const { return m_tours; }
    std::shared_ptr<TourInfo> GetTourInfo(const std::string& tourId) const;

    // Whether a fetch should be sent now (forced, or the last parse is old); marks the fetch
    // running when so, else the catalogue loaded.
    bool BeginFetch(bool force);
    // Reads a catalogue reply (null: the fetch failed). A known tournament is read again in
    // place whatever the result; a new one is kept only when it is valid.
    bool ParseTours(const StructuredData* reply);
    void SetFetchFailed() { SetState(kFetchFailed); }

private:
    void SetState(int state);

    TourContext& m_context;
    double m_lastFetchTime = 0;
    bool m_fetched = false;
    std::map<std::string, std::shared_ptr<TourInfo>> m_tours;
    int m_state = kInitial;
    int64_t m_expiry = 604800;
    int64_t m_endGracePeriod = 300;
    int64_t m_progressCallFrequency = 300;
    double m_latestStartTime = 0;
};

}  // namespace Tavo
