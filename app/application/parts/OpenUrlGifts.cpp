#include "app/application/parts/OpenUrlGifts.h"

#include <algorithm>

namespace Tavo {

namespace {

bool GiftTargetAllowed(const OpenUrlContext& context, const TavoURL& target)
{
    const std::string scheme = target.GetScheme();
    if (scheme != "https" && scheme != "http")
        return false;
    const std::string host = target.GetHost();
    return !host.empty() &&
           std::find(context.giftHosts.begin(), context.giftHosts.end(), host) != context.giftHosts.end();
}

// Queues the validation that redeems the gift for the player.
void RedeemGift(OpenUrlContext& context, const std::string& gift)
{
    context.data.AddTaskSequence("AttemptToProcessFacebookTargetURL", "VXValidateGift", gift);
}

} // namespace

std::string FindGiftId(const OpenUrlContext& context, const TavoURL& url)
{
    const std::string targetText = url.GetFragmentParameter("target_url");
    const TavoURL target(targetText);
    const TavoURL& source = !targetText.empty() && GiftTargetAllowed(context, target) ? target : url;
    std::string gift = source.GetQueryParameter("zgift");
    if (gift.empty())
        gift = source.GetQueryParameter("rid");
    if (gift.size() > kMaxGiftIdLength)
        return std::string();
    return gift;
}

bool ProcessGiftUrl(OpenUrlContext& context, const TavoURL& url)
{
    const std::string gift = FindGiftId(context, url);
    if (gift.empty())
        return false;
    RedeemGift(context, gift);
    return true;
}

bool HandlePendingOpenUrl(OpenUrlContext& context)
{
    const TavoURL url(context.data.GetPendingLaunchUrl());
    if (url.IsEmpty())
        return false;
    if (context.data.IsResumingLogin() || context.data.IsLoginPending())
        return true;
    // A link that carries no gift (a campaign's or a mail's) is consumed here: asking a guest to
    // log in "to claim Gifts and Shares" for it would promise a gift that is not there, and the
    // dialog would come back at every main menu until the player logged in.
    const std::string gift = FindGiftId(context, url);
    if (gift.empty()) {
        context.data.SetPendingLaunchUrl(std::string());
        return false;
    }
    if (context.socialLoginRequired && !context.data.IsPlayerLoggedIn()) {
        context.showGiftLoginDialog();
        return true;
    }
    context.data.SetPendingLaunchUrl(std::string());
    RedeemGift(context, gift);
    return true;
}

} // namespace Tavo
