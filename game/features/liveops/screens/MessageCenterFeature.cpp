/*
 * Ties the message-center manager, the table services and the page together through callbacks over
 * one application host. The manager receives a factory that fills a fresh screen host for each
 * page, and a clear travels from the page to the manager and on to the host's request. The manager
 * is built first because the table services work on its config. The callbacks capture this
 * feature's address, so it must outlive them.
 */
#include "game/features/liveops/screens/MessageCenterFeature.h"

#include <utility>

#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/widgets/UIBase.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "game/features/liveops/messagecenter/MessageCenterTableServices.h"
#include "game/features/liveops/screens/MessageCenterScreen.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

MessageCenterFeature::MessageCenterFeature(MessageCenterFeatureHost host) : mHost(std::move(host))
{
    MessageCenterManagerHost center;
    center.networkReachable = mHost.networkReachable;
    center.gameState = mHost.gameState;
    center.showError = mHost.showError;
    center.configFresh = mHost.listsQueued;
    center.fetchConfig = mHost.fetchLists;
    center.runClearRequest = [this](MessageCenterConfig&, int32_t tab) { mHost.clearTab(tab); };
    center.deviceId = mHost.deviceId;
    center.userId = mHost.userId;
    // Runs when a page is wanted, not here, so the screen size is read at that moment and mTable,
    // created at the end of this constructor, is already set for a page made later.
    center.makeScreen = [this](MessageCenterConfig& config) -> std::unique_ptr<IMessageCenterScreen> {
        MessageCenterScreenHost screen;
        screen.builder = mHost.builder;
        screen.screenWidth = mHost.screenWidth.CallOr(640);
        screen.screenHeight = mHost.screenHeight.CallOr(960);
        screen.tableServices = mTable.get();
        // The image-only rows and the tabs' icons take their pictures where the other rows do.
        screen.pictures = [this](const std::string& url) { return mTable->GetMessageImage(url); };
        screen.networkReachable = mHost.networkReachable;
        screen.showError = mHost.showError;
        screen.dismiss = mHost.dismiss;
        // The page asks the manager rather than the host, and the manager starts the request
        // through runClearRequest above.
        screen.clearAll = [this](int32_t tab) { mManager->ClearAll(tab); };
        screen.postSound = [](const std::string& event) { ScreenServiceCalls::PostSound(event); };
        screen.crashValue = mHost.crashValue;
        screen.unloadGroups = mHost.unloadGroups;
        // The scrollers' indicator is the UI library's own picture, loaded with its fonts.
        screen.scrollIndicator = [] {
            return static_cast<Image*>(FindUIResource("IMAGE_EXPORT_SCROLL_INDICATOR", Image::StaticRtClass()));
        };
        return std::make_unique<MessageCenterScreen>(std::move(screen), config);
    };
    // Taken out of the host: the manager holds the inbox, with this feature's own refresh.
    MessageCenterHostServices inbox = std::move(mHost.inbox);
    inbox.refreshScreen = [this] {
        // mManager is still null while the manager's own constructor runs, so a refresh arriving
        // then is dropped.
        if (mManager)
            mManager->Refresh();
    };
    mManager = std::make_unique<MessageCenterManager>(std::move(center), std::move(inbox));
    mManager->Init();
    MessageCenterTableHost table;
    table.playerIsLoggedIn = mHost.playerLoggedIn;
    table.dismissMessageCenter = mHost.dismiss;
    table.allowedBrowserHosts = mHost.allowedBrowserHosts;
    table.openUrl = [this](const std::string& url, IBrowserDelegate* closed) {
        // A false result means no browser took the address, and the player is told so.
        if (!mHost.openUrl(url, closed))
            mHost.showError("Browser restricted", "No web browser could be started on this computer.");
    };
    table.showRefusal = mHost.showError;
    table.pageAction = mHost.pageAction;
    table.log = mHost.log;
    table.pauseMusic = mHost.pauseMusic;
    table.resumeMusic = mHost.resumeMusic;
    mTable = std::make_unique<MessageCenterTableServices>(*mManager->GetConfig(), std::move(table));
}

MessageCenterFeature::~MessageCenterFeature()
{
    // The open page goes before the table it draws through.
    mManager->DismissAtExit();
    // Members are destroyed in reverse order of declaration, which would take mTable before the
    // manager. Resetting by hand keeps the table services alive until the manager is gone.
    mManager.reset();
}

}  // namespace Tavo
