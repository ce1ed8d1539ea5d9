#pragma once

// The message boxes of gifts and shares: a coin gift the game server awarded, the login a gift
// link needs, and a gift that is no longer valid.

#include <cstdint>
#include <functional>
#include <string>

#include "game/screens/net/LoginDialogs.h"

namespace Tavo {

// Raised only by the server's answer to a gift validation: the coins it awarded are applied by
// the caller's credit (the reply's grant), never made up by the dialog.
class CoinGiftSuccessDialog : public NotificationDialog {
public:
    static constexpr int32_t kMsgBalancesChanged = 84;
    CoinGiftSuccessDialog(int32_t coins, std::function<void(int32_t coins)> credit);
    void OnButton(const std::string& buttonId) override;
    int32_t GetCoins() const { return mCoins; }

private:
    int32_t mCoins;
    std::function<void(int32_t)> mCredit;
    bool mCredited = false;
};

// A gift or share link arrived while the player is not logged in.
class GiftLoginDialog : public NotificationDialog {
public:
    // startLogin: the connected data's login sequence; dropPendingUrl: forgets the postponed link.
    GiftLoginDialog(std::function<void()> startLogin, std::function<void()> dropPendingUrl);
    void OnButton(const std::string& buttonId) override;

private:
    std::function<void()> mStartLogin;
    std::function<void()> mDropPendingUrl;
};

class GiftErrorDialog : public NotificationDialog {
public:
    // clearOfferedGem: forgets the rare gem the gift would have offered.
    explicit GiftErrorDialog(const std::function<void()>& clearOfferedGem);
};

}  // namespace Tavo
