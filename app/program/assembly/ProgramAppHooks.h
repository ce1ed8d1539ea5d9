#pragma once

// The process-wide hooks around the application: the crash reports' client (the platform), the
// player id they name, the particle effects' load stages as breadcrumbs and the report of an
// uncaught exception; the update prompt over the application's screens, opening the store's page
// through the application; the support log in the caches folder; and the Sign in with Apple
// sheet over the platform's driver.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class AppleSignIn;
class WinJXApp;

// Both made with the application.
void MakeProgramCrashReports(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& crashReports);
void MakeProgramUpdatePrompt(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& updatePrompt);

// Made at the application's "SupportLog" step: opened where the application has user folders,
// closed and taken back at its end.
void MakeProgramSupportLog(WinJXApp& app, AppFeatureSlot<AppFeatureParts>& supportLog);

// Made on its first use; its sheet counts as a modal dialog of the application while it shows.
void MakeProgramAppleSignIn(WinJXApp& app, AppFeatureSlot<AppleSignIn>& signIn);

}  // namespace Tavo
