// The downloadable-content system as the application runs it, once the program made
// it (app/program/features/ProgramContent.cpp) over the app folders, the process-wide network
// service and the URL manager: its check state goes to the screens as message 98; installing is allowed while
// the main menu is shown; a package that needs a resource restart waits until the
// main menu appears, which offers "NEW CONTENT READY!" through the generic popup,
// and "LOAD" restarts through the application's content reload. Its telemetry goes
// through the game's custom tracking. At start-up it asks for an update
// without rare-gem groups, so changed shared content is fetched at once; the resource-group
// trackers then hand it the rare gems and finishers the player needs whenever their catalogue
// arrives, and are checked again after every install.
//
// The trackers belong with the player data, but the player data sits below the content
// system, so the application keeps them beside the content system and runs them where the
// player data would: at start-up (the player data's load) and on each catalogue.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <filesystem>

#include "TavoAppFramework/app/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/resources/streams/RSBFormat.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"
#include "game/ads/tracking/CustomTracking.h"
#include "app/application/AppContent.h"
#include "app/application/parts/AppGameSeams.h"
#include "app/application/parts/DeviceIdentity.h"
#include "app/application/parts/EventsWebView.h"
#include "app/application/parts/GameStates.h"
#include "app/application/WinJXApp.h"
#include "game/core/raregems/catalogue/RareGemCatalogue.h"
#include "game/core/raregems/catalogue/RareGemMenuGroup.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/sync/ContentState.h"
#include "game/features/content/CLDownloadIndicator.h"
#include "game/features/content/ContentSystem.h"
#include "game/features/content/UpdateInstaller.h"
#include "game/features/content/DownloadDialogs.h"
#include "game/features/content/download/BackgroundTaskQueueLogic.h"
#include "game/features/content/download/ContentFileUtils.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {


RareGemResourceGroups* WinJXApp::GetRareGemGroups() const
{
    return mContent ? mContent->gems.get() : nullptr;
}

ContentResourceGroups* WinJXApp::GetFinisherGroups() const
{
    return mContent ? mContent->finishers.get() : nullptr;
}

Content::KruspContentDownloaderLogic* WinJXApp::GetContentDownloader() const
{
    return mContent ? mContent->downloader.get() : nullptr;
}

int32_t WinJXApp::GetContentNetworkStatus() const
{
    constexpr int32_t kNone = 0;
    constexpr int32_t kWiFi = 2;
    return mServices.isNetworkReachable.CallOr(true) ? kWiFi : kNone;
}

int32_t WinJXApp::GetContentState() const
{
    return mContent && mContent->state ? mContent->state->Get() : 0;
}

int32_t WinJXApp::GetContentPercent() const
{
    return mContent && mContent->state ? mContent->state->GetPercent() : 0;
}

void WinJXApp::ClearFailedContentState()
{
    constexpr int32_t kCancelled = 6;
    constexpr int32_t kFailed = 7;
    const int32_t state = GetContentState();
    if (state == kCancelled || state == kFailed)
        mContent->state->Set(0);
}

void WinJXApp::RefreshRareGemGroups(bool publish)
{
    if (mContent)
        mContent->gems->DeletePendingGroups(false, publish);
}

void WinJXApp::SetContentGroupPriorities(int32_t kind, const std::vector<std::string>& names)
{
    if (mContent && mContent->downloader)
        mContent->downloader->SetGroupPriorities(kind, names);
}

void WinJXApp::RefreshFinisherGroups(bool publish)
{
    if (mContent)
        mContent->finishers->DeletePendingGroups(false, publish);
}

void WinJXApp::StartHeldContentCheck()
{
    if (!mContent || !mContent->awaitingConfiguration)
        return;
    mContent->awaitingConfiguration = false;
    ConnectionLog::LogInfo(__LINE__, "Content", "the configuration is there: the first content check starts");
    mContent->finishers->DeletePendingGroups(false, true);
    mContent->gems->DeletePendingGroups(false, true);
}

std::shared_ptr<FileUtilsTavo> WinJXApp::MakeContentFiles()
{
    IUserFolders* folders = GetUserFolders();
    if (!folders)
        return nullptr;
    return std::make_shared<FileUtilsTavo>(FileUtilsTavo::ContentFolderIn(folders->GetAppSupportFolder()),
                                           folders->GetCachesFolder() + "download/", folders->GetDocumentsFolder(),
                                           mServices.resources ? mServices.resources->GetBundleFolder() : std::string());
}

std::vector<std::string> WinJXApp::ResourceLocations()
{
    std::vector<std::string> locations;
    if (std::shared_ptr<FileUtilsTavo> files = MakeContentFiles()) {
        if (Content::UpdateInstallerLogic(files).Recover())
            ConnectionLog::LogWarning(__LINE__, "Resources", "an interrupted content install was rolled back");
        if (mServices.data && files->IsContentCurrent(mServices.data->GetClientVersionCode())) {
            ConnectionLog::LogInfo(__LINE__, "Resources", "installed content opens before the bundle");
            locations.push_back(files->GetContentFolder());
        }
    }
    locations.push_back("");
    return locations;
}

void WinJXApp::UpdateContent()
{
    if (!mContent)
        return;
    mContent->downloader->UpdateTasks();
    const bool inMenu = GetGameState() == kStateMainMenu;
    const bool entered = inMenu && !mContent->installAllowed;
    if (inMenu != mContent->installAllowed) {
        mContent->installAllowed = inMenu;
        mContent->restartOffered = false;
    }
    // Content that needs a restart is offered each time the main menu appears, and once when it
    // arrives while the menu is in front (its popup then stands over the menu, which does not
    // offer it again).
    if (inMenu && (entered || (mContent->menuOnTop && !mContent->restartOffered)) &&
        mContent->downloader->IsRestartPending()) {
        mContent->restartOffered = true;
        mContent->downloader->ShowRestartPopup();
    }
    const bool allowed = inMenu && mContent->menuOnTop;
    if (allowed != mContent->downloader->IsInstallAllowed())
        mContent->downloader->SetInstallAllowed(allowed);
}

void WinJXApp::SetContentMenuOnTop(bool onTop)
{
    if (mContent)
        mContent->menuOnTop = onTop;
}

bool WinJXApp::TakeContentInstalledNotice()
{
    return mContent && GetGameState() == kStateMainMenu && !IsContentReloading() &&
           mContent->downloader->TakeRestartInstallFlag();
}

void WinJXApp::ShowContentDownloadSuccess()
{
    if (!mServices.screens)
        return;
    const ContentDownloadSuccessDialog dialog;
    GenericPopupInfo popup;
    popup.title = dialog.Title();
    popup.message = dialog.Message();
    popup.positiveText = dialog.PositiveLabel();
    popup.positiveId = NotificationDialog::kPositive;
    mServices.screens->ShowGenericPopup(popup);
}

void WinJXApp::ClearQueuedContentRequests()
{
    if (mContent)
        mContent->downloader->ClearGroupPriorities();
}

} // namespace Tavo
