/*
 * Ties process-wide services to one application's lifetime. Each function installs callbacks that
 * read the application when they are called, and, except for the sign-in, gives its slot an end
 * step that takes them back. The sign-in is instead an object the slot owns. Most callbacks hold
 * `app` by reference, so they must not be called once it is gone; those for uncaught exceptions
 * look up the running application instead.
 */
#include "app/program/assembly/ProgramAppHooks.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/DiagDriver.h"
#include "TavoAppFramework/app/UserFolders.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "app/application/parts/AppleSignIn.h"
#include "app/application/parts/CrashReport.h"
#include "app/application/parts/UpdateDialogManager.h"
#include "app/application/WinJXApp.h"
#include "app/program/base/FeatureRequests.h"

namespace Tavo {

void MakeProgramCrashReports(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& crashReports)
{
    // The handler stays for the rest of the process; the server it names is the running
    // application's.
    InstallUncaughtExceptionHandler(
        HookOf(app.GetServices().exceptionReportSender),
        [] {
            // Looked up when the callback runs, not captured, because the handler can outlive
            // `app`. With no application or no connected data the address is empty.
            WinJXApp* running = WinJXApp::GetInstance();
            return running && running->GetServices().data ? running->GetServices().data->GetServerUrl() : std::string();
        },
        [] {
            std::vector<std::string> lines;
            WinJXApp* running = WinJXApp::GetInstance();
            IDiagDriver* diag = running ? running->GetDiagDriver() : nullptr;
            // At most 62 frames are captured. The count stays 0 without a driver, so the test
            // below also guards the null `diag`, and the lines are then returned empty.
            void* frames[62] = {};
            const int count = diag ? diag->CaptureStack(frames, 62) : 0;
            if (count > 0)
                diag->SymbolizeStack(frames, count, lines);
            return lines;
        });
    SetCrashReportClient(app.GetServices().platform);
    PIEffect::SetLoadStageSink([](const std::string& line) { AddCrashReportLog(line.c_str()); });
    // The player a crash happened to: the logged-in user, or for the default user the id the
    // player services know it by (empty before they gave one).
    SetCrashReportPlayerIdSource([&app] {
        // Asked at each call, so a login during the run changes the answer.
        const std::string id = app.GetCurrentUserId();
        return id == WinJXApp::kDefaultUserId ? FeaturePlatformId() : id;
    });
    // The player id source holds `app` by reference, so it has to be taken back before the
    // application goes.
    crashReports.SetEnd([] {
        SetCrashReportPlayerIdSource(nullptr);
        PIEffect::SetLoadStageSink(nullptr);
        SetCrashReportClient(nullptr);
    });
}

void MakeProgramUpdatePrompt(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& updatePrompt)
{
    // The time comes from the steady clock, so setting the device's clock does not move it. It is
    // good for measuring spans, not for telling a date.
    UpdateDialogManager::GetInstance().Configure(
        app.GetServices().screens, [&app](const std::string& url) { return app.OpenURL(url, false); },
        [] {
            return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             std::chrono::steady_clock::now().time_since_epoch())
                                             .count());
        });
    updatePrompt.SetEnd([] { UpdateDialogManager::GetInstance().Reset(); });
}

void MakeProgramSupportLog(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& supportLog)
{
    // Without user folders the log is neither set up nor opened, but the end step below is still
    // registered.
    if (IUserFolders* folders = app.GetUserFolders()) {
        ConnectionLog::SetCachesFolder(folders->GetCachesFolder());
        ConnectionLog::SetBundleVersion(app.GetVersion());
        ConnectionLog::SetDiagDriver(app.GetDiagDriver());
        ConnectionLog::SetClock([&app] { return app.GetMillisecondsSinceInit(); });
        ConnectionLog::Open();
    }
    // The log's folder, clock and diagnostics belong to this application.
    supportLog.SetEnd([] {
        // Closed first, while its clock and diagnostics driver are still set; the clock reads
        // `app`.
        ConnectionLog::Close();
        ConnectionLog::SetCachesFolder("");
        ConnectionLog::SetClock(nullptr);
        ConnectionLog::SetDiagDriver(nullptr);
    });
}

void MakeProgramAppleSignIn(WinJXApp& app, AppFeatureSlot<AppleSignIn>& signIn)
{
    signIn.Set(std::make_unique<AppleSignIn>(
        app.GetServices().appleSignIn, app.GetServices().appleSignInListener,
        [&app] { app.OnDialogOpened(true, false); }, [&app] { app.OnDialogClosed(); }));
}

}  // namespace Tavo
