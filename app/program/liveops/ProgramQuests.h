#pragma once

// The quest board the application runs: its requests over the application's network service at
// its request addresses, its times the server clock's, its tasks' links run as the message
// center's run, and the tournament header its reward chest shows.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class VKQFeature;
class WinJXApp;

// Made at the application's "Tournaments" step; without a network service or user folders the
// slot stays empty.
void MakeProgramQuests(WinJXApp& app, AppFeatureSlot<VKQFeature>& quests);

}  // namespace Tavo
