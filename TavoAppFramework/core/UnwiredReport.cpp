#include "TavoAppFramework/core/UnwiredReport.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace Tavo {

namespace {

struct UnwiredNames {
    std::mutex lock;
    std::set<std::string, std::less<>> known;  // a hook called every frame looks itself up here
    std::vector<std::string> names;            // the same names, in the order of their first report
};

UnwiredNames& Reported()
{
    static UnwiredNames reported;
    return reported;
}

thread_local uint64_t tUnwiredCalls = 0;

}  // namespace

void ReportUnwired(std::string_view name)
{
    ++tUnwiredCalls;
    UnwiredNames& reported = Reported();
    std::lock_guard<std::mutex> hold(reported.lock);
    if (reported.known.find(name) != reported.known.end()) return;
    reported.known.emplace(name);
    reported.names.emplace_back(name);
    // Written under the lock, so that two first reports never interleave their lines.
    std::fprintf(stderr, "unwired: %.*s\n", static_cast<int>(name.size()), name.data());
    std::fflush(stderr);
}

std::vector<std::string> UnwiredReports()
{
    UnwiredNames& reported = Reported();
    std::lock_guard<std::mutex> hold(reported.lock);
    return reported.names;
}

uint64_t UnwiredCallCount()
{
    return tUnwiredCalls;
}

UnwiredHookScope::UnwiredHookScope() : m_saved(tUnwiredCalls) {}

UnwiredHookScope::~UnwiredHookScope() { tUnwiredCalls = m_saved; }

void ResetUnwiredReports()
{
    UnwiredNames& reported = Reported();
    std::lock_guard<std::mutex> hold(reported.lock);
    reported.known.clear();
    reported.names.clear();
}

}  // namespace Tavo
