/*
 * Answers the table widget's questions from the message configuration and carries out what its
 * rows ask for. Lookups go by tab and index and give a neutral value when nothing is there. A
 * row's link is first tried as a command; a link that neither runs nor is an allowed page closes
 * the message center and is explained to the player. Pages open through the host with this object
 * as the listener, and mBrowserTable remembers which table should hear of the close. Links
 * triggered inside a page come back here and reach the host only after the page's own address is
 * checked.
 */
#include "game/features/liveops/messagecenter/MessageCenterTableServices.h"

#include <cctype>
#include <utility>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/liveops/actions/LinkPolicy.h"

namespace Tavo {

namespace {
// "http://" or "https://" in any case: a page, not a command word.
bool MessageLinkIsWebAddress(const std::string& link)
{
    std::string start = link.substr(0, 8);
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of UTF-8 text can be where char is signed.
    for (char& c : start)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return start.rfind("http://", 0) == 0 || start.rfind("https://", 0) == 0;
}

template <typename F, typename... A>
void CallHost(const F& service, A&&... args)
{
    service(std::forward<A>(args)...);
}
}  // namespace

// The configuration is held by reference, so it must outlive this object.
MessageCenterTableServices::MessageCenterTableServices(MessageCenterConfig& config, MessageCenterTableHost host)
    : mConfig(config), mHost(std::move(host))
{
}

int MessageCenterTableServices::GetTabCellType(int tab) const
{
    const MessageCenterTabStruct* found = mConfig.FindTab(tab);
    // -1 marks an unknown tab.
    return found != nullptr ? found->cellLayoutType : -1;
}

bool MessageCenterTableServices::IsTabActionable(int tab) const
{
    const MessageCenterTabStruct* found = mConfig.FindTab(tab);
    return found != nullptr && found->hasActionableEntries;
}

int MessageCenterTableServices::GetMessageCellType(int tab, int index) const
{
    const IMessageCenterMsg* message = mConfig.GetMessage(tab, index);
    // A missing message gives 0, the same value as a text layout without a picture, so HasMessage
    // is the way to tell the two apart.
    return message != nullptr ? message->GetLayoutType() : 0;
}

std::string MessageCenterTableServices::GetMessageAction(int tab, int index) const
{
    const IMessageCenterMsg* message = mConfig.GetMessage(tab, index);
    return message != nullptr ? message->GetDeepLinkUrl() : std::string();
}

std::string MessageCenterTableServices::GetMessageText(int tab, int index) const
{
    const IMessageCenterMsg* message = mConfig.GetMessage(tab, index);
    return message != nullptr ? message->GetText() : std::string();
}

std::string MessageCenterTableServices::GetMessageImageUrl(int tab, int index) const
{
    const IMessageCenterMsg* message = mConfig.GetMessage(tab, index);
    return message != nullptr ? message->GetImageUrl() : std::string();
}

std::shared_ptr<ChangeableImageContainer> MessageCenterTableServices::GetMessageImage(const std::string& url)
{
    // A message without a picture has an empty address and must not reach the cache, where asking
    // starts a download.
    if (url.empty())
        return nullptr;
    return KruspImageCache::GetImage(kMessagePictureGroup, url);
}

std::string MessageCenterTableServices::GetMessageExpiryText(int tab, int index) const
{
    const IMessageCenterMsg* message = mConfig.GetMessage(tab, index);
    return message != nullptr ? message->GetExpiryText() : std::string();
}

bool MessageCenterTableServices::ExecuteAction(const std::string& command)
{
    const bool ran = mHost.executeAction ? mHost.executeAction(command)
                                         : InterstitialActionRegistry::GetInstance().ExecuteAction(command);
    // For an allowed page the result is false with no popup, which leaves the caller free to open
    // it as a page.
    if (!ran && !IsAllowedPage(command, mHost.allowedBrowserHosts))
        ExplainRefusal(command);
    return ran;
}

void MessageCenterTableServices::ExplainRefusal(const std::string& command) const
{
    // A popup waits behind the open message center: it closes, and the reason shows over the menu.
    CallHost(mHost.dismissMessageCenter);
    // The order of the tests picks the reason: a web address is no command word, so it is sorted
    // out before the registry is asked, and whether a word can run matters only once it is known.
    // The registry is consulted here even when the host supplied its own executeAction.
    const InterstitialActionRegistry& registry = InterstitialActionRegistry::GetInstance();
    if (MessageLinkIsWebAddress(command)) {
        mHost.showRefusal("LINK REFUSED", "This page is not one of the game's pages.");
    } else if (!registry.IsRegistered(InterstitialActionRegistry::ParseActionName(command))) {
        mHost.showRefusal("Oops!", "This message leads to something this version of the game does not know.");
    } else if (!registry.CanExecuteAction(command)) {
        mHost.showRefusal("Not available", "What this message leads to is not available right now.");
    } else {
        mHost.showRefusal("Not available", "What this message leads to is not available on this computer.");
    }
}

void MessageCenterTableServices::DismissMessageCenter() { CallHost(mHost.dismissMessageCenter); }
void MessageCenterTableServices::PauseMusic() { CallHost(mHost.pauseMusic); }
void MessageCenterTableServices::ResumeMusic() { CallHost(mHost.resumeMusic); }
// The table also lets plain http through; the in-app browser opens only https on allowed hosts and
// the pages of a local game server.
void MessageCenterTableServices::OpenUrl(const std::string& url, IBrowserDelegate* table)
{
    // A refused page leaves mBrowserTable alone, and the table gets no close call for it.
    if (!IsAllowedPage(url, mHost.allowedBrowserHosts)) {
        Log("MessageCenter refused to open " + url);
        return;
    }
    // Set before the host is called, so that a close reported during that call already finds its
    // table. A later page replaces the table of an earlier one.
    mBrowserTable = table;
    CallHost(mHost.openUrl, url, static_cast<IBrowserDelegate*>(this));
}

void MessageCenterTableServices::BrowserClientGone(IBrowserDelegate* table)
{
    // The comparison keeps a departing table from cancelling the close call that another table is
    // waiting for.
    if (mBrowserTable == table)
        mBrowserTable = nullptr;
}

void MessageCenterTableServices::OnBrowserClosed()
{
    IBrowserDelegate* table = mBrowserTable;
    // Cleared before the call, so a table that opens another page from its OnBrowserClosed keeps
    // the new registration, and one close is passed on only once.
    mBrowserTable = nullptr;
    if (table)
        table->OnBrowserClosed();
}

void MessageCenterTableServices::OnActionTriggered(const std::string& action, const std::string& pageUrl)
{
    // Only the first 80 characters are logged, since the text comes from the page and can be long.
    Log("MessageCenter page asked for " + action.substr(0, 80));
    // A page that could not be loaded has closed: the message center closes too, and the player
    // is told, over the menu.
    if (action.rfind("action://exitAndShowError", 0) == 0) {
        CallHost(mHost.dismissMessageCenter);
        mHost.showRefusal("Page not shown", "This page could not be opened. Please try again later.");
        return;
    }
    // The page may have gone elsewhere since it opened: the page that asked is checked itself.
    if (!IsAllowedPage(pageUrl, mHost.allowedBrowserHosts)) {
        Log("MessageCenter dropped a link of a page that is not one of the game's");
        return;
    }
    CallHost(mHost.pageAction, action, pageUrl);
}
void MessageCenterTableServices::Log(const std::string& line) { CallHost(mHost.log, line); }

}  // namespace Tavo
