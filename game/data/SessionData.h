#pragma once

// What belongs to one play session: the id that tags reports, metrics and ad
// requests, and the game counters that ad targeting reads.

#include <cstdint>
#include <map>
#include <string>

namespace Tavo {

// Base64 (standard alphabet, padded) of SHA-256 over the salt, its
// terminating zero byte and the text: always 44 characters.
std::string MakeSaltedDigestId(const std::string& text, const std::string& salt);

class SessionData {
public:
    SessionData() = default;
    // Uses the build's session salt.
    static SessionData& GetInstance();

    // A new id for userId at the given Unix time; resets the session counters.
    void StartSession(const std::string& userId, int64_t unixNow);
    void StartSession(const std::string& userId);
    const std::string& GetSessionId() const { return mSessionId; }

    // contentComplete: the application's downloadable content is complete.
    void CountGame(bool contentComplete);
    void CountTournamentGame() { ++mTournamentGames; }
    void CountSinglePlayerGame() { ++mSinglePlayerGames; }
    int32_t GetGamesSinceSessionStart() const { return mGamesSinceSessionStart; }
    int32_t GetGamesSinceContentComplete() const { return mGamesSinceContentComplete; }
    int32_t GetTournamentGames() const { return mTournamentGames; }
    int32_t GetSinglePlayerGames() const { return mSinglePlayerGames; }

    void GetAdvertTargetingParams(std::map<std::string, std::string>& params) const;

    // Tests choose their own salt; the game uses the build setting.
    void SetSalt(std::string salt) { mSalt = std::move(salt); }
    static std::string BuildSalt();

private:
    std::string mSalt = BuildSalt();
    std::string mSessionId;
    int32_t mGamesSinceSessionStart = 0;
    int32_t mGamesSinceContentComplete = 0;
    int32_t mTournamentGames = 0;
    int32_t mSinglePlayerGames = 0;
};

}  // namespace Tavo
