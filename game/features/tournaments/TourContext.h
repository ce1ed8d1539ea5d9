#pragma once

// What the tournament records need from around them: the app clock, the numbered messages they
// send, the crash-report values they record, the catalogue's timing values and the player's
// progress. The tournament controller is the one real implementation; tests give their own.

#include <cstdint>
#include <random>
#include <string>

namespace Tavo {

// Numbered messages of the tournament feature; the payload is the tournament id unless noted.
namespace TourMessages {
inline constexpr int kClientConfigReceived = 29;  // no payload
inline constexpr int kPopupClosed = 58;           // view name
inline constexpr int kSceneViewClosed = 61;       // view name
inline constexpr int kCurrentTourChanged = 111;
inline constexpr int kTourStateChanged = 112;
inline constexpr int kResultsTimeMoved = 113;
inline constexpr int kRefereeVerdict = 115;       // no payload
inline constexpr int kLeaderboardChanged = 117;
inline constexpr int kAutoRefreshStarting = 119;  // no payload
inline constexpr int kProgressSyncChanged = 123;  // payload: the user id
inline constexpr int kCatalogueStateChanged = 124;  // payload: the state as text
inline constexpr int kStandingChanged = 125;
inline constexpr int kScheduleValidated = 126;   // no payload
inline constexpr int kRewardClaimed = 127;
}  // namespace TourMessages

class TourContext {
public:
    virtual ~TourContext() = default;
    // The app clock in seconds.
    virtual double Now() const = 0;
    // Seconds of real time on a steady clock: the server's call frequencies and the lists' refresh
    // periods count it, whatever the app clock does (a scripted run's races ahead of real time).
    virtual double CallClock() const = 0;
    virtual void Send(int messageId, const std::string& payload) = 0;
    virtual void SetCrashValue(const std::string& key, const std::string& value) = 0;
    virtual int64_t GetTourExpiry() const = 0;
    virtual int64_t GetTourEndGracePeriod() const = 0;
    // Whether the tournament user has an entry for the tournament in the progress record.
    virtual bool HasJoinedTour(const std::string& tourId) = 0;
    // Asks for the tournament user's progress, forced, wanting a refresh (results are due).
    virtual void RequestResultsSync() = 0;
    // The round length of the rules engine's current configuration, in seconds.
    virtual int GetDefaultGameDurationSeconds() const = 0;
    virtual std::mt19937& RandomEngine() = 0;
};

}  // namespace Tavo
