#pragma once

// The leaderboard and achievement drivers the application base owns beside
// its other drivers. This program's platforms have no such service in the
// framework (the game's leaderboard service is separate), so the base makes
// the null drivers: they accept every call, and every score request fails at
// once (no request object), which the leaderboard request code treats as a
// failed request.

#include <cstdint>
#include <memory>
#include <string>

namespace Tavo {

// A pending score request of a leaderboard driver.
class ILeaderboardScoreRequest {
public:
    virtual ~ILeaderboardScoreRequest() = default;
};

class ILeaderboardDriver {
public:
    virtual ~ILeaderboardDriver() = default;
    virtual bool Init() = 0;
    virtual void Update() = 0;
    // Operations nothing in the system calls yet; the null driver answers as noted.
    virtual void ResetState() = 0;                  // nothing
    virtual int32_t GetPendingRequestCount() = 0;   // 0
    virtual int32_t GetMaxScoresPerRequest() = 0;   // 100
    virtual int32_t GetLastError() = 0;             // 0
    // Null when the request cannot be made (the request has then failed).
    virtual std::unique_ptr<ILeaderboardScoreRequest> CreateScoreRequest(int32_t count,
                                                                         const std::string& leaderboardId,
                                                                         const std::string& parameters) = 0;
};

class IAchievementDriver {
public:
    virtual ~IAchievementDriver() = default;
    virtual bool Init() = 0;
    virtual void Update() = 0;
    virtual int32_t GetUnlockedCount() = 0;  // 0
    virtual int32_t GetLastError() = 0;      // 0
};

class NullLeaderboardDriver final : public ILeaderboardDriver {
public:
    bool Init() override { return true; }
    void Update() override {}
    void ResetState() override {}
    int32_t GetPendingRequestCount() override { return 0; }
    int32_t GetMaxScoresPerRequest() override { return 100; }
    int32_t GetLastError() override { return 0; }
    std::unique_ptr<ILeaderboardScoreRequest> CreateScoreRequest(int32_t, const std::string&,
                                                                 const std::string&) override
    {
        return nullptr;
    }
};

class NullAchievementDriver final : public IAchievementDriver {
public:
    bool Init() override { return true; }
    void Update() override {}
    int32_t GetUnlockedCount() override { return 0; }
    int32_t GetLastError() override { return 0; }
};

std::unique_ptr<ILeaderboardDriver> CreateNullLeaderboardDriver();
std::unique_ptr<IAchievementDriver> CreateNullAchievementDriver();

} // namespace Tavo
