#include "TavoAppFramework/core/SeamRegistry.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace Tavo {

namespace {

struct LiveSeams {
    std::mutex lock;
    std::unordered_map<const void*, const SeamProbe*> seams;
};

// Never destroyed: seams of static records leave the registry during the process's exit, in no
// order the registry could be sure to outlive otherwise.
LiveSeams& Live()
{
    static LiveSeams* const live = new LiveSeams;
    return *live;
}

}  // namespace

void RegisterSeam(const void* seam, const SeamProbe* probe)
{
    LiveSeams& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.seams[seam] = probe;
}

void UnregisterSeam(const void* seam)
{
    LiveSeams& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.seams.erase(seam);
}

SeamChange::SeamChange() { Live().lock.lock(); }

SeamChange::~SeamChange() { Live().lock.unlock(); }

std::vector<std::string> UnsetSeams()
{
    std::vector<std::string> names;
    {
        // Held while the seams are read, so that none is destroyed meanwhile.
        LiveSeams& live = Live();
        std::lock_guard<std::mutex> hold(live.lock);
        for (const auto& [seam, probe] : live.seams)
            if (probe->leftUnset(seam)) names.emplace_back(probe->name(seam));
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace Tavo
