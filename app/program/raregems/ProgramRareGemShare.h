#pragma once

// The rare-gem share popup's host in this program: the player's login and friends are the player
// data's (its current user and the records of the players it knows), the gem is the one the last
// round played, and a share goes to the game server through the connected data's share request.
// The Linux shell has no social network of its own: inviting friends and connecting are logged
// and go no further.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/features/raregems/share/CSRareGemSharePopup.h"

namespace Tavo {

class PlayerDataCache;
class ProgramRareGems;

class ProgramRareGemShare final : public IRareGemShareHost {
public:
    // Sends the share of `gem` to the friends with these ids.
    using ShareSender = std::function<void(const std::string& gem, const std::vector<std::string>& friendIds)>;

    // Neither is owned; both must outlive this host (or be null).
    ProgramRareGemShare(PlayerDataCache* player, ProgramRareGems* gems, ShareSender send);

    bool IsPlayerLoggedIn() override;
    std::vector<RareGemShareCandidate> GetUsers() override;
    std::string GetOwnUserId() override;
    std::string GetLastRoundGem() override;
    std::string GetGemDisplayName(const std::string& gem) override;
    RareGemShareList::TelemetryContext GetTelemetryContext() override;
    void TrackEvent(int32_t eventType, const RareGemShareList::Pairs& pairs) override;
    void StartRareGemShare(const std::vector<std::string>& ids) override;
    void StartInviteFriends() override;
    void StartLogin() override;

private:
    PlayerDataCache* mPlayer;
    ProgramRareGems* mGems;
    ShareSender mSend;
};

}  // namespace Tavo
