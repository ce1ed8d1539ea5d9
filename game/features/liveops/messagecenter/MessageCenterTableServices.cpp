#include "game/features/liveops/messagecenter/MessageCenterTableServices.h"

#include <utility>

#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/liveops/actions/LinkPolicy.h"

namespace Tavo {

namespace {
template <typename F, typename... A>
void CallHost(const F& service, A&&... args)
{
    if (service)
        service(std::forward<A>(args)...);
}
}  // namespace

MessageCenterTableServices::MessageCenterTableServices(MessageCenterConfig& config, MessageCenterTableHost host)
    : mConfig(config), mHost(std::move(host))
{
}

int MessageCenterTableServices::GetTabCellType(int tab) const
{
    const MessageCenterTabStruct* found = mConfig.FindTab(tab);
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

std::string MessageCenterTableServices::GetMessageExpiryText(int tab, int index) const
{
    const IMessageCenterMsg* message = mConfig.GetMessage(tab, index);
    return message != nullptr ? message->GetExpiryText() : std::string();
}

bool MessageCenterTableServices::ExecuteAction(const std::string& command)
{
    if (mHost.executeAction)
        return mHost.executeAction(command);
    return InterstitialActionRegistry::GetInstance().ExecuteAction(command);
}

void MessageCenterTableServices::DismissMessageCenter() { CallHost(mHost.dismissMessageCenter); }
void MessageCenterTableServices::PauseMusic() { CallHost(mHost.pauseMusic); }
void MessageCenterTableServices::ResumeMusic() { CallHost(mHost.resumeMusic); }
// The table also lets plain http through; the in-app browser opens only https on allowed hosts.
void MessageCenterTableServices::OpenUrl(const std::string& url)
{
    if (IsAllowedLink(url, mHost.allowedBrowserHosts))
        CallHost(mHost.openUrl, url);
    else
        Log("MessageCenter refused to open " + url);
}
void MessageCenterTableServices::Log(const std::string& line) { CallHost(mHost.log, line); }

}  // namespace Tavo
