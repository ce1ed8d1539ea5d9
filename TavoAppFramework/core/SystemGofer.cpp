/*
 * Process-wide access point to services that a host object supplies. The static SystemGofer
 * functions share one LocatorState; Initialize creates a single SystemGoferImpl there, which asks
 * the host for its services. Getters read an atomic pointer without locking and return null, or 0
 * for random numbers, until Initialize has run and again after Shutdown. Initialize may be
 * repeated, and has to be if the host was set only after the first call. The current time needs
 * none of this and works at any point.
 */
#include "TavoAppFramework/core/SystemGofer.h"

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/core/SystemGoferImpl.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <random>

namespace Tavo {

namespace {

struct LocatorState {
    // Guards owned and host, and is also held while the services are created. It is not recursive.
    std::mutex lock;
    std::unique_ptr<SystemGoferImpl> owned;          // released at process exit
    std::atomic<SystemGoferImpl*> impl{nullptr};     // read without the lock by the getters
    // Neither the host nor the clock is owned here, and Shutdown leaves both set, so they must
    // outlive their use.
    ISystemServiceHost* host = nullptr;
    std::atomic<const IAppClock*> clock{nullptr};
};

LocatorState& State()
{
    // Built on first use, so callers in other static initializers find it ready.
    static LocatorState state;
    return state;
}

int64_t WallClockSeconds()
{
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// ---- facade ---------------------------------------------------------------

void SystemGofer::Initialize()
{
    LocatorState& s = State();
    SystemGoferImpl* impl = nullptr;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (!s.owned) {
            s.owned = std::make_unique<SystemGoferImpl>(s.host);
            s.impl = s.owned.get();
        }
        impl = s.owned.get();
    }
    // Called after the guard is released, because SystemGoferImpl::Initialize takes the same mutex
    // and would deadlock.
    impl->Initialize();
}

MetricsWrapper* SystemGofer::GetMetrics()
{
    // Loaded once, so the null test and the call use the same pointer even if Shutdown clears the
    // shared one in between.
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetMetrics() : nullptr;
}

NetworkReachabilityMonitor* SystemGofer::GetReachabilityMonitor()
{
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetReachabilityMonitor() : nullptr;
}

::NetworkStatusTracker* SystemGofer::GetNetworkStatusTracker()
{
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetNetworkStatusTracker() : nullptr;
}

int32_t SystemGofer::GetRandomInt(int32_t n)
{
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetRandomInt(n) : 0;
}

IFileDriver* SystemGofer::GetFileDriver()
{
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetFileDriver() : nullptr;
}

PlayerDataCache* SystemGofer::GetPlayerDataCache()
{
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetPlayerDataCache() : nullptr;
}

CommonDataCache* SystemGofer::GetCommonDataCache()
{
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetCommonDataCache() : nullptr;
}

ResourceManager* SystemGofer::GetResourceManager()
{
    SystemGoferImpl* impl = State().impl.load();
    return impl ? impl->GetResourceManager() : nullptr;
}

int64_t SystemGofer::GetCurrentTime()
{
    // Does not go through the implementation: usable before Initialize.
    const IAppClock* clock = State().clock.load();
    if (!clock)
        return WallClockSeconds();
    const double seconds = clock->GetCurrentTimeSeconds();
    // Converting NaN or an infinity to an integer is undefined behaviour, so such readings give 0.
    if (!std::isfinite(seconds))
        return 0;
    // Rounds toward zero: 12.9 gives 12 and -1.5 gives -1.
    return static_cast<int64_t>(std::trunc(seconds));
}

void SystemGofer::SetServiceHost(ISystemServiceHost* host)
{
    LocatorState& s = State();
    std::lock_guard<std::mutex> guard(s.lock);
    // Kept here as well, since the next SystemGoferImpl is constructed with it.
    s.host = host;
    if (s.owned)
        s.owned->SetHost(host);
}

void SystemGofer::SetAppClock(const IAppClock* clock)
{
    State().clock = clock;
}

void SystemGofer::Shutdown()
{
    LocatorState& s = State();
    std::unique_ptr<SystemGoferImpl> doomed;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        // Cleared before ownership moves, so getters that load it from now on see null. With owned
        // empty, a later Initialize builds a fresh instance.
        s.impl = nullptr;
        doomed = std::move(s.owned);
    }
    // Destroyed outside the lock: a service's destructor may use the locator.
}

// ---- implementation -------------------------------------------------------

SystemGoferImpl::SystemGoferImpl(ISystemServiceHost* host) : m_host(host) {}

// Releases in the reverse of the creation order, caches first. The file driver and resource
// manager come from the host's Get calls and are not reset here.
SystemGoferImpl::~SystemGoferImpl()
{
    m_commonDataCache.reset();
    m_playerDataCache.reset();
    m_networkStatusTracker.reset();
    m_reachabilityMonitor.reset();
}

void SystemGoferImpl::Initialize()
{
    // The host's Create and Get functions run under this lock, so they must not call Initialize,
    // SetServiceHost or Shutdown.
    std::lock_guard<std::mutex> guard(State().lock);
    if (!m_host)
        return;  // nothing to create the services with yet; a later call will
    // Each service is requested only while its pointer is null, so a repeated call fills gaps and
    // never replaces a service already handed out.
    if (!m_reachabilityMonitor)
        m_reachabilityMonitor = m_host->CreateReachabilityMonitor();
    if (!m_networkStatusTracker)
        m_networkStatusTracker = m_host->CreateNetworkStatusTracker();
    // Must precede the caches, which receive this pointer when they are created.
    if (!m_fileDriver)
        m_fileDriver = m_host->GetFileDriver();
    if (!m_resourceManager)
        m_resourceManager = m_host->GetResourceManager();
    if (!m_playerDataCache)
        m_playerDataCache = m_host->CreatePlayerDataCache(m_fileDriver, 1);
    if (!m_commonDataCache)
        m_commonDataCache = m_host->CreateCommonDataCache(m_fileDriver);
}

MetricsWrapper* SystemGoferImpl::GetMetrics()
{
    ISystemServiceHost* host = m_host;
    return host ? host->GetMetrics() : nullptr;
}

int32_t SystemGoferImpl::GetRandomInt(int32_t n)
{
    // The distribution needs a lower bound no greater than the upper one, so n below 1 gives 0.
    // With n = 6 results run from 0 to 5.
    if (n < 1)
        return 0;
    std::uniform_int_distribution<int32_t> dist(0, n - 1);
    return dist(GetStdRandomEngine());
}

int64_t SystemGoferImpl::GetCurrentTime()
{
    // Reads the system clock directly; a clock given to SetAppClock affects only
    // SystemGofer::GetCurrentTime.
    return WallClockSeconds();
}

} // namespace Tavo
