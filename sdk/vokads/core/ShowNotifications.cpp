#include "sdk/vokads/core/ShowNotifications.h"

#include <map>
#include <mutex>
#include <vector>

namespace vokads {

namespace {

struct Observers {
    std::mutex mutex;
    int next = 0;
    std::map<int, ShowStartedObserver> byId;
};

Observers& observers()
{
    static Observers instance;
    return instance;
}

} // namespace

int observeShowStarted(ShowStartedObserver observer)
{
    Observers& all = observers();
    std::lock_guard lock(all.mutex);
    all.byId[++all.next] = std::move(observer);
    return all.next;
}

void stopObservingShowStarted(int id)
{
    Observers& all = observers();
    std::lock_guard lock(all.mutex);
    all.byId.erase(id);
}

void postShowStarted(const std::string& servedByAdNetwork)
{
    std::vector<ShowStartedObserver> called;
    {
        Observers& all = observers();
        std::lock_guard lock(all.mutex);
        for (const auto& [id, observer] : all.byId)
            called.push_back(observer);
    }
    for (const ShowStartedObserver& observer : called)
        if (observer)
            observer(servedByAdNetwork);
}

} // namespace vokads
