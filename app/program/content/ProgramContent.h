#pragma once

// The downloadable-content system the application runs: made over the app folders, the
// process-wide network service and the request addresses; its check state goes to the screens
// as message 98; its popups through the screens' generic popup, held back while a tutorial flow
// runs; a package that needs a resource restart restarts through the application's content
// reload; its telemetry goes through the game's custom tracking. The resource-group trackers of
// the rare gems and the finishers hand it the groups the player needs whenever their catalogue
// arrives. A player whose data holds the server's switches checks at once; a new player's first
// check waits for the configuration, while the lists it reads whatever the configuration names
// are asked for at once, beside the login.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

struct AppContent;
class WinJXApp;

// Made at the application's "Resources" step, after the resources started; without user
// folders or a network service the slot stays empty.
void MakeProgramContent(WinJXApp& app, AppFeatureSlot<AppContent>& content);

}  // namespace Tavo
