#pragma once

// The events pages the application shows in the in-app browser: their availability and
// priority gems from the connected data, the throttles and the network's reading, and the words
// ("action://" links) a page of the game sends back, which change the game only from the pages
// of the events host and of the game's page hosts.

#include <string>

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

class EventsWebView;
class WinJXApp;

// Made at the application's "EventsWebView" step.
void MakeProgramEventsWebView(WinJXApp& app, AppFeatureSlot<EventsWebView>& events);

// An "action://" link of a web page of the game (the events pages, a message's page), handled by
// a web-view action made for it.
void RunWebPageAction(WinJXApp& app, const std::string& action, const std::string& pageUrl);

}  // namespace Tavo
