/*
 * Derives a session id by hashing the user id and start time with a salt, and counts the games
 * played under it. StartSession reads mSalt when it runs, so SetSalt has to come before it to have
 * an effect on the id. The counters are then raised game by game, and GetAdvertTargetingParams
 * turns them into text.
 */
#include "game/data/SessionData.h"

#include <ctime>

#include "SessionSalt.h"
#include "TavoAppFramework/core/hashing/SHA256.h"
#include "TavoAppFramework/reflection/data/Base64.h"

namespace Tavo {

std::string MakeSaltedDigestId(const std::string& text, const std::string& salt)
{
    Sha256Context context;
    Sha256Init(context);
    // The salt goes in with its terminating zero byte.
    Sha256Update(context, salt.c_str(), static_cast<uint32_t>(salt.size() + 1));
    Sha256Update(context, text.data(), static_cast<uint32_t>(text.size()));
    uint8_t digest[32];
    Sha256Final(context, digest);
    // The buffer is made as long as the encoding can need, then cut to the length Encode returns.
    std::string id(Base64::EncodedLength(sizeof(digest)), '\0');
    id.resize(Base64(Base64::kStandard).Encode(id.data(), digest, sizeof(digest)));
    return id;
}

std::string SessionData::BuildSalt()
{
    return std::string(TavoBuild::kSessionSalt, sizeof(TavoBuild::kSessionSalt));
}

SessionData& SessionData::GetInstance()
{
    static SessionData instance;
    return instance;
}

void SessionData::StartSession(const std::string& userId)
{
    StartSession(userId, static_cast<int64_t>(std::time(nullptr)));
}

void SessionData::StartSession(const std::string& userId, int64_t unixNow)
{
    // The time goes in as the signed 32-bit decimal the server expects.
    const std::string text = userId + "-" + std::to_string(static_cast<int32_t>(unixNow));
    // User "u1" at 1700000000 gives the text "u1-1700000000".
    mSessionId = MakeSaltedDigestId(text, mSalt);
    // mGamesSinceContentComplete is left out of this reset, so it runs on from one session to the
    // next.
    mGamesSinceSessionStart = 0;
    mTournamentGames = 0;
    mSinglePlayerGames = 0;
}

void SessionData::CountGame(bool contentComplete)
{
    ++mGamesSinceSessionStart;
    if (contentComplete)
        ++mGamesSinceContentComplete;
}

void SessionData::GetAdvertTargetingParams(std::map<std::string, std::string>& params) const
{
    // Entries already under these four keys are overwritten; others stay.
    params["gamesSinceSessionStart"] = std::to_string(mGamesSinceSessionStart);
    params["gamesSinceDlcComplete"] = std::to_string(mGamesSinceContentComplete);
    params["KCGamesSinceSessionStart"] = std::to_string(mTournamentGames);
    params["SPGamesSinceSessionStart"] = std::to_string(mSinglePlayerGames);
}

}  // namespace Tavo
