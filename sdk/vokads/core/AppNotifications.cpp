/*
 * Keeps one process-wide table of observers and calls them when the host posts a background or
 * foreground change. Observing adds a pair of callbacks under a new id, stopping erases that id,
 * and a post copies the matching callbacks out of the table before it runs them in the order of
 * their ids.
 */
#include "sdk/vokads/core/AppNotifications.h"

#include "sdk/vokads/core/Helpers.h"

#include <map>
#include <utility>
#include <vector>

namespace vokads {

namespace {

struct AppStateObserver {
    std::function<void()> background;
    std::function<void()> foreground;
};

struct AppStateObservers {
    AppObserverId next = 1;
    std::map<AppObserverId, AppStateObserver> byId;
};

ProcessWide<AppStateObservers>& appStateObservers()
{
    static ProcessWide<AppStateObservers> all;
    return all;
}

// The callbacks run outside the lock: an observer may stop observing from its own callback.
void postAppState(bool background)
{
    std::vector<std::function<void()>> calls = appStateObservers().with([background](AppStateObservers& all) {
        std::vector<std::function<void()>> out;
        // An empty callback is skipped, since calling an empty std::function throws.
        for (const auto& [id, observer] : all.byId)
            if (const auto& call = background ? observer.background : observer.foreground)
                out.push_back(call);
        return out;
    });
    for (const auto& call : calls)
        call();
}

} // namespace

AppObserverId observeApplicationState(std::function<void()> didEnterBackground, std::function<void()> willEnterForeground)
{
    return appStateObservers().with([&](AppStateObservers& all) {
        // Ids count up from 1 and are not handed out again after a stop, so an outdated id can't
        // remove a later observer.
        const AppObserverId id = all.next++;
        all.byId[id] = {std::move(didEnterBackground), std::move(willEnterForeground)};
        return id;
    });
}

void stopObservingApplicationState(AppObserverId id)
{
    // An unknown id is ignored. A post that has already copied its callbacks may still run this
    // observer's once after the erase.
    appStateObservers().with([id](AppStateObservers& all) { all.byId.erase(id); });
}

void postApplicationDidEnterBackground()
{
    postAppState(true);
}

void postApplicationWillEnterForeground()
{
    postAppState(false);
}

} // namespace vokads
