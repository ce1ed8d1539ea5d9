/*
 * Message boxes that set their text when constructed and turn button presses into the callbacks
 * they were given. Each press handler does its own work first and then passes the press to
 * NotificationDialog.
 */
#include "game/features/liveops/screens/GiftDialogs.h"

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/NumberFormat.h"
#include "TavoAppFramework/core/StringUtils.h"

namespace Tavo {

CoinGiftSuccessDialog::CoinGiftSuccessDialog(int32_t coins, std::function<void(int32_t coins)> credit)
    : mCoins(coins), mCredit(std::move(credit))
{
    SetTitleAndMessage(std::string(),
                       "Congratulations, you just got " + WideToNarrowString(FormatGroupedInt(coins)) + " coins!");
}

void CoinGiftSuccessDialog::OnButton(const std::string& buttonId)
{
    // One credit however often the popup reports a press.
    if (!mCredited && mCredit)
        mCredit(mCoins);
    // Set even when there is no credit callback. The balance message below goes out on each press,
    // after the credit, so its receivers read the new balance.
    mCredited = true;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMsgBalancesChanged);
    NotificationDialog::OnButton(buttonId);
}

GiftLoginDialog::GiftLoginDialog(std::function<void()> startLogin, std::function<void()> dropPendingUrl)
    : mStartLogin(std::move(startLogin)), mDropPendingUrl(std::move(dropPendingUrl))
{
    SetTitleAndMessage(std::string(), std::string("You must be logged in to claim Gifts and Shares."));
    SetButtonLabels(std::string("LOGIN"), std::string("CANCEL"));
}

void GiftLoginDialog::OnButton(const std::string& buttonId)
{
    // Every button other than the positive one forgets the pending link.
    if (buttonId == kPositive) {
        if (mStartLogin)
            mStartLogin();
    } else if (mDropPendingUrl) {
        mDropPendingUrl();
    }
    NotificationDialog::OnButton(buttonId);
}

GiftErrorDialog::GiftErrorDialog(const std::function<void()>& clearOfferedGem)
{
    SetTitleAndMessage(std::string(), std::string("This Share or Gift is no longer valid."));
    // Runs during construction, whatever button is pressed later, so the callback is not stored.
    if (clearOfferedGem)
        clearOfferedGem();
}

}  // namespace Tavo
