#pragma once

// The message center as the application runs it: the manager, the table's services over its
// inbox, and the page it opens. This header names none of the UI library's table types, so the
// application's sources need not see them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

namespace Tavo {

class MessageCenterManager;
class MessageCenterTableServices;
class UILibSceneBuilder;

struct MessageCenterFeatureHost {
    UILibSceneBuilder* builder = nullptr;
    Tavo::Seam<int32_t()> screenWidth{"MessageCenterFeatureHost::screenWidth"};
    Tavo::Seam<int32_t()> screenHeight{"MessageCenterFeatureHost::screenHeight"};
    Tavo::Seam<bool()> networkReachable{"MessageCenterFeatureHost::networkReachable"};
    Tavo::Seam<int32_t()> gameState{"MessageCenterFeatureHost::gameState"};
    Tavo::Seam<void(const std::string& title, const std::string& message)> showError{
        "MessageCenterFeatureHost::showError"};
    Tavo::Seam<bool()> playerLoggedIn{"MessageCenterFeatureHost::playerLoggedIn"};
    // The application's dismiss of the message center (message 39 and the manager's Dismiss).
    Tavo::Seam<void()> dismiss{"MessageCenterFeatureHost::dismiss"};
    // A message's web page opens in the in-app browser, only on these hosts (lower case), which
    // tells `closed` when it closes; false when no browser took it.
    Tavo::Seam<bool(const std::string& url, IBrowserDelegate* closed)> openUrl{"MessageCenterFeatureHost::openUrl"};
    std::vector<std::string> allowedBrowserHosts;
    // Runs an "action://" link of a message's page (one on those hosts).
    Tavo::Seam<void(const std::string& action, const std::string& pageUrl)> pageAction{
        "MessageCenterFeatureHost::pageAction"};
    // The connected data's message lists: whether their request waits or is on its way, a new
    // request, and the clear of one tab on the server (its answer goes to the manager's
    // OnClearSucceeded or OnClearFailed).
    Tavo::Seam<bool()> listsQueued{"MessageCenterFeatureHost::listsQueued"};
    Tavo::Seam<void()> fetchLists{"MessageCenterFeatureHost::fetchLists"};
    Tavo::Seam<void(int32_t tab)> clearTab{"MessageCenterFeatureHost::clearTab"};
    // The ids the clear's event carries, a line of the support log, and the music around a page.
    Tavo::Seam<std::string()> deviceId{"MessageCenterFeatureHost::deviceId"};
    Tavo::Seam<std::string()> userId{"MessageCenterFeatureHost::userId"};
    Tavo::Seam<void(const std::string& line)> log{"MessageCenterFeatureHost::log"};
    Tavo::Seam<void()> pauseMusic{"MessageCenterFeatureHost::pauseMusic"};
    Tavo::Seam<void()> resumeMusic{"MessageCenterFeatureHost::resumeMusic"};
    // The crash report's values (the page names itself while open).
    Tavo::Seam<void(const std::string& key, const std::string& value)> crashValue{
        "MessageCenterFeatureHost::crashValue"};
    // Unloads the named resource groups (the page's art groups go when it closes).
    Tavo::Seam<void(const std::vector<std::string>& groups)> unloadGroups{"MessageCenterFeatureHost::unloadGroups"};
    // Where the inbox keeps its last-seen times and tab count (the player data). Its
    // refreshScreen is this feature's own: a new message list redraws the open page.
    MessageCenterHostServices inbox;
};

class MessageCenterFeature {
public:
    explicit MessageCenterFeature(MessageCenterFeatureHost host);
    ~MessageCenterFeature();
    MessageCenterManager& GetManager() { return *mManager; }

private:
    MessageCenterFeatureHost mHost;
    std::unique_ptr<MessageCenterManager> mManager;
    std::unique_ptr<MessageCenterTableServices> mTable;
};

}  // namespace Tavo
