#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/app/TavoURL.h"
#include "TavoAppFramework/core/Seam.h"
#include "app/application/parts/AppGameSeams.h"

namespace Tavo {

// What the gift-link handling works on: the connected-data manager (login
// state, the pending link slot, task sequences), the gift login dialog, and
// the hosts a link's inner "target_url" may point to.
struct OpenUrlContext {
    IConnectedData& data;
    // Asks a logged-out player to log in before the gift is redeemed; a seam.
    Seam<void()> showGiftLoginDialog{"OpenUrlContext::showGiftLoginDialog"};
    // Lower-case host names; an inner address on any other host (or not http(s)) is ignored.
    std::vector<std::string> giftHosts;
    // Whether a gift waits for the player's social login. A program without a social network
    // redeems gifts for the player the game server knows by its own ids, and asks no login that
    // could never happen.
    bool socialLoginRequired = true;
};

// The longest gift id taken from a link; longer ones are refused.
constexpr std::size_t kMaxGiftIdLength = 128;

// Runs when the main menu shows: waits while a login is under way (true, the
// link stays), takes a link without a gift out of its slot (false), asks a
// logged-out player to log in (true, the link stays), or takes the link out of
// its slot and redeems its gift (true). False when nothing was pending.
bool HandlePendingOpenUrl(OpenUrlContext& context);

// The gift id of a link: "zgift", else "rid", read from the address in the
// fragment parameter "target_url" when that is an http(s) address on a gift
// host, else from the link itself. Queues the gift validation and answers
// true when there is an id.
bool ProcessGiftUrl(OpenUrlContext& context, const TavoURL& url);

// The gift id ProcessGiftUrl would redeem (empty when none).
std::string FindGiftId(const OpenUrlContext& context, const TavoURL& url);

} // namespace Tavo
