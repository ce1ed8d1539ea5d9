// The downloadable-content system as the application's screens and data reach it, once the
// program made it (app/program/content/ProgramContent.cpp, whose step also runs it in every
// update): its trackers, its state and share done, its priorities, the main menu's say over
// installing, and the notice of content installed with a restart.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <ctime>
#include <filesystem>

#include "TavoAppFramework/app/application/AppDriver.h"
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
#include "game/features/content/InstalledContentRepair.h"
#include "game/features/content/UpdateInstaller.h"
#include "game/features/content/DownloadDialogs.h"
#include "game/features/content/download/BackgroundTaskQueueLogic.h"
#include "game/features/content/digests/HashListing.h"
#include "game/features/content/download/ContentFileUtils.h"
#include "game/features/ftue/manager/FTUEManager.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/URLManager.h"
#include "game/screens/common/FeatureServices.h"

namespace Tavo {


// The pointer is borrowed from mContent and must not be deleted or kept beyond it. It is null
// before the content system is made, so callers have to check.
RareGemResourceGroups* WinJXApp::GetRareGemGroups() const
{
    return mContent ? mContent->gems.get() : nullptr;
}

Content::KruspContentDownloaderLogic* WinJXApp::GetContentDownloader() const
{
    return mContent ? mContent->downloader.get() : nullptr;
}

// Gives just two answers, 2 when the network is reachable and 0 when not, so any working
// connection is reported under the Wi-Fi value. The true handed to CallOr is the fallback answer.
int32_t WinJXApp::GetContentNetworkStatus() const
{
    constexpr int32_t kNone = 0;
    constexpr int32_t kWiFi = 2;
    return mServices.isNetworkReachable.CallOr(true) ? kWiFi : kNone;
}

// Zero is returned both when there is no state object and when the stored state is 0, the value
// ClearFailedContentState resets to.
int32_t WinJXApp::GetContentState() const
{
    return mContent && mContent->state ? mContent->state->Get() : 0;
}

int32_t WinJXApp::GetContentPercent() const
{
    return mContent && mContent->state ? mContent->state->GetPercent() : 0;
}

// Resets only the two end states, 6 and 7. Any other value, such as that of a download still
// running, stays untouched.
void WinJXApp::ClearFailedContentState()
{
    constexpr int32_t kCancelled = 6;
    constexpr int32_t kFailed = 7;
    const int32_t state = GetContentState();
    // A missing state object reads as 0 above, so 6 or 7 proves that mContent and its state exist
    // and can be used without another check.
    if (state == kCancelled || state == kFailed)
        mContent->state->Set(0);
}

// Before the content system exists this does nothing, and the request is not remembered for later.
void WinJXApp::RefreshRareGemGroups(bool publish)
{
    if (mContent)
        mContent->gems->DeletePendingGroups(false, publish);
}

// Names given before the downloader exists are dropped, so the caller has to set them again once
// it does.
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

// Runs the held check at most once for each time awaitingConfiguration is set; further calls
// return at the first test.
void WinJXApp::StartHeldContentCheck()
{
    if (!mContent || !mContent->awaitingConfiguration)
        return;
    // Cleared before the work starts, so a call that comes back here during the refresh finds
    // nothing left to do.
    mContent->awaitingConfiguration = false;
    ConnectionLog::LogInfo(__LINE__, "Content", "the configuration is there: the first content check starts");
    mContent->finishers->DeletePendingGroups(false, true);
    mContent->gems->DeletePendingGroups(false, true);
}

// Each call builds a new object, shared with whoever receives it. The result is null when there
// are no user folders, and callers must test for that.
std::shared_ptr<FileUtilsTavo> WinJXApp::MakeContentFiles()
{
    IUserFolders* folders = GetUserFolders();
    if (!folders)
        return nullptr;
    // The caches path is joined to "download/" as it stands, so it needs to end in a separator.
    // Without a resources service the bundle folder is left empty.
    return std::make_shared<FileUtilsTavo>(FileUtilsTavo::ContentFolderIn(folders->GetAppSupportFolder()),
                                           folders->GetCachesFolder() + "download/", folders->GetDocumentsFolder(),
                                           mServices.resources ? mServices.resources->GetBundleFolder() : std::string());
}

// Builds the list of places to open resources from, in order of preference. Installed content is
// listed only after rollback, repair and a version check, in that order, and the last entry is
// added in every case, so the list is never empty.
std::vector<std::string> WinJXApp::ResourceLocations()
{
    std::vector<std::string> locations;
    if (std::shared_ptr<FileUtilsTavo> files = MakeContentFiles()) {
        // Has to come first: the repair and the version check below must see the files as the
        // rollback leaves them, not a half-finished install.
        if (Content::UpdateInstallerLogic(files).Recover())
            ConnectionLog::LogWarning(__LINE__, "Resources", "an interrupted content install was rolled back");
        // Whatever stands damaged where a group belongs would open in front of the bundle's copy
        // and count as current: it goes aside first, and the next check fetches the group again.
        Content::GroupDownloadPolicy policy(GetScreenSizeClass());
        // With no bundle folder the digest path stays empty; joining anyway would give the bare
        // name "SHA1.baked", a path relative to the working directory.
        const std::string bundle = files->GetBundleFolder();
        const Content::BakedInContentDigest baked(Content::HashListingParser(), files,
                                                  bundle.empty() ? std::string() : bundle + "SHA1.baked");
        const Content::InstalledContentRepair repair = Content::RepairInstalledContent(*files, policy, baked);
        for (const std::string& path : repair.setAside)
            ConnectionLog::LogWarning(__LINE__, "Resources", "damaged installed content set aside: " + path);
        for (const std::string& list : repair.droppedLists)
            ConnectionLog::LogWarning(__LINE__, "Resources", "installed group fetched again: " + list);
        // Content is used only if it is current for this client's version code. Without the data
        // service that code is unknown, so installed content is left out.
        if (mServices.data && files->IsContentCurrent(mServices.data->GetClientVersionCode())) {
            ConnectionLog::LogInfo(__LINE__, "Resources", "installed content opens before the bundle");
            locations.push_back(files->GetContentFolder());
        }
    }
    locations.push_back("");
    return locations;
}

// Only stores the flag. The downloader's permission is not changed here; SetContentInventoryShown
// reads the flag when it works that permission out.
void WinJXApp::SetContentMenuOnTop(bool onTop)
{
    if (mContent)
        mContent->menuOnTop = onTop;
}

// Installing is allowed while the inventory is shown, or while the main menu is the game state and
// on top. For example, closing the inventory with menuOnTop false gives false || false, and
// installing stops; with the menu on top it stays allowed.
void WinJXApp::SetContentInventoryShown(bool shown)
{
    if (!mContent)
        return;
    mContent->inventoryShown = shown;
    // At once, not at the next update: what waits is installed while the screen comes up.
    const bool allowed = shown || (GetGameState() == kStateMainMenu && mContent->menuOnTop);
    // Passed on only when it differs from the current permission, so repeated calls with the same
    // outcome do not reach the downloader.
    if (allowed != mContent->downloader->IsInstallAllowed())
        mContent->downloader->SetInstallAllowed(allowed);
}

// Points to a member of the downloader, so it is valid only as long as that object lives; null
// before the content system is made.
Event0* WinJXApp::GetContentInstalledEvent()
{
    return mContent ? &mContent->downloader->mContentInstalledEvent : nullptr;
}

// Asking has a side effect: a true answer uses the notice up, so the caller should go on to show
// it.
bool WinJXApp::TakeContentInstalledNotice()
{
    // The flag is taken last on purpose. Outside the main menu or during a reload the earlier
    // tests stop the chain, and the flag stays set for a later call.
    return mContent && GetGameState() == kStateMainMenu && !IsContentReloading() &&
           mContent->downloader->TakeRestartInstallFlag();
}

// Without the screens service the call returns and nothing is queued, so a notice already taken
// would not be shown.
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
    // The notice is taken once: held until the screens can show it, it is not lost to a scene
    // change or to another popup standing.
    mServices.screens->QueueGenericPopup(popup);
}

void WinJXApp::ClearQueuedContentRequests()
{
    if (mContent)
        mContent->downloader->ClearGroupPriorities();
}

} // namespace Tavo
