#pragma once

// What the message-center table widget asks of the message center, answered from the inbox
// configuration; a row's deep link runs through the interstitial-action registry. What belongs
// to the session, sound and browser comes through MessageCenterTableHost.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/TableWidget.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

namespace Tavo {

struct MessageCenterTableHost {
    Tavo::Seam<bool()> playerIsLoggedIn{"MessageCenterTableHost::playerIsLoggedIn"};
    Tavo::Seam<void()> dismissMessageCenter{"MessageCenterTableHost::dismissMessageCenter"};
    Tavo::Seam<void()> pauseMusic{"MessageCenterTableHost::pauseMusic"};
    Tavo::Seam<void()> resumeMusic{"MessageCenterTableHost::resumeMusic"};
    // Opens a message's page in the in-app browser, which tells `closed` when it closes.
    Tavo::Seam<void(const std::string& url, IBrowserDelegate* closed)> openUrl{"MessageCenterTableHost::openUrl"};
    // https pages on these hosts (and their sub-domains), or plain http pages of the machine itself
    // whose host is listed (a local game server's).
    std::vector<std::string> allowedBrowserHosts;
    // An "action://" link of a message's page of the game, for the live-ops words of the game's
    // pages; links of other pages are dropped.
    Tavo::Seam<void(const std::string& action, const std::string& pageUrl)> pageAction{
        "MessageCenterTableHost::pageAction"};
    Tavo::Seam<void(const std::string& line)> log{"MessageCenterTableHost::log"};
    // The interstitial-action registry when empty.
    // Not a seam: its default, the registry, is sound.
    std::function<bool(const std::string& command)> executeAction;
    // Tells the player why a message's link did nothing (a word refused, a page off the list).
    Tavo::Seam<void(const std::string& title, const std::string& message)> showRefusal{
        "MessageCenterTableHost::showRefusal"};
};

class MessageCenterTableServices : public IMessageCenterServices, private IBrowserDelegate {
public:
    MessageCenterTableServices(MessageCenterConfig& config, MessageCenterTableHost host);

    bool TabExists(int tab) const override { return mConfig.FindTab(tab) != nullptr; }
    int GetTabCellType(int tab) const override;
    bool IsTabActionable(int tab) const override;
    bool TabShowsLoginRow(int tab) const override { return mConfig.IsTabActiveForConnected(tab); }
    int GetMessageCount(int tab) const override { return mConfig.GetMessageCount(tab); }
    bool HasMessage(int tab, int index) const override { return mConfig.GetMessage(tab, index) != nullptr; }
    int GetMessageCellType(int tab, int index) const override;
    std::string GetMessageAction(int tab, int index) const override;
    std::string GetMessageText(int tab, int index) const override;
    std::string GetMessageImageUrl(int tab, int index) const override;
    std::string GetMessageExpiryText(int tab, int index) const override;
    // A message's picture (and a tab's icon) from the downloaded pictures of the message center's
    // group of the picture cache: asking starts its download, and the rows show it once it came.
    std::shared_ptr<ChangeableImageContainer> GetMessageImage(const std::string& url) override;
    static constexpr int kMessagePictureGroup = 10;
    void PruneMessages(int tab) override { mConfig.RemoveExpiredMessages(tab); }
    bool PlayerIsLoggedIn() const override { return mHost.playerIsLoggedIn.CallOr(false); }
    // A command word runs through the registry; when it does not run, and the link is no page the
    // browser may open, the message center closes and the player is told why (nothing happens
    // silently).
    bool ExecuteAction(const std::string& command) override;
    void DismissMessageCenter() override;
    void PauseMusic() override;
    void ResumeMusic() override;
    // The page goes to the host's browser with these services as its listener, which pass its
    // close on to the table that opened it while that table is there.
    void OpenUrl(const std::string& url, IBrowserDelegate* table) override;
    void BrowserClientGone(IBrowserDelegate* table) override;
    std::vector<std::string> GetAllowedBrowserHosts() const override { return mHost.allowedBrowserHosts; }
    void Log(const std::string& line) override;

private:
    void ExplainRefusal(const std::string& command) const;
    void OnBrowserClosed() override;
    // A message's page of the game runs its "action://" links as the game's pages do; one that
    // could not be loaded is told to the player.
    void OnActionTriggered(const std::string& action, const std::string& pageUrl) override;

    MessageCenterConfig& mConfig;
    MessageCenterTableHost mHost;
    IBrowserDelegate* mBrowserTable = nullptr;
};

}  // namespace Tavo
