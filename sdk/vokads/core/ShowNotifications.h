#pragma once
// The in-process notice that an ad starts to show, with the name of what served it (a network
// adapter's name): posted by a mediation client, observed by the show tracker.
#include <functional>
#include <string>

namespace vokads {

using ShowStartedObserver = std::function<void(const std::string& servedByAdNetwork)>;

// Returns an id for stopObservingShowStarted. Observers are called on the poster's thread.
int observeShowStarted(ShowStartedObserver observer);
void stopObservingShowStarted(int id);
void postShowStarted(const std::string& servedByAdNetwork);

} // namespace vokads
