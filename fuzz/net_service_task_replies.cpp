// fuzz-deps: krusp_net tavo_reflection
// Replies of any bytes to the server-time, client-configuration and ad-reward requests, entering
// where the network delivers them: each task sends its request through the network service
// manager, and the input answers it as an HTTP reply (its status, content type, declared length
// and chunking from the first bytes), through the manager's caps, content-type dispatch and
// parsing, into the task and what it applies. Input: a byte picking the task, two bytes of reply
// shape, the body. Aborts when a task is left running, when the server clock is set other than
// once by a done task (or at all by a failed one, or to no finite time), when the configuration
// request does not end with exactly one of its two messages and its request marked over, or when
// an ad reward reports a result for a request that did not succeed or twice.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/FuzzHttpReply.h"
#include "fuzz/FuzzScratch.h"
#include "fuzz/FuzzTaskReply.h"
#include "game/net/NetAppServices.h"
#include "game/net/ServerTimeTask.h"
#include "game/net/URLManager.h"
#include "game/net/requests/VXGetClientConfigTask.h"
#include "game/net/requests/VXTrackAdRewardTask.h"

namespace {

class ConfigHost final : public Tavo::IClientConfigHost {
public:
    explicit ConfigHost(std::string folder) : mFolder(std::move(folder)) {}
    std::string DocumentsFolder() const override { return mFolder; }
    void PostMessage(int id) override { messages.push_back(id); }
    void SetRequestInFlight(bool on) override { inFlight.push_back(on); }
    void SetCurrentServerTime(double seconds) override
    {
        serverTime = seconds;
        ++timeSets;
    }
    int64_t DeviceClock() const override { return 1767225600; }
    bool IsServerSwitchOn(const std::string&) const override { return true; }

    std::vector<int> messages;
    std::vector<bool> inFlight;
    double serverTime = 0;
    int timeSets = 0;

private:
    std::string mFolder;
};

class AdRewardHost final : public Tavo::IAdRewardHost {
public:
    void LoadSpinAdCap(const Tavo::StructuredData::Node&) override { ++caps; }
    void SetFreeCoinAdsWatched(int32_t count) override { watched = count; }
    void TrackAdCapError(const std::string&) override {}
    void TrackFreeSpinEarned() override { ++earned; }
    void ShowAdSpinResult(bool success) override { results.push_back(success); }
    void PostMessage(int id) override { messages.push_back(id); }

    int caps = 0;
    int32_t watched = -1;
    int earned = 0;
    std::vector<bool> results;
    std::vector<int> messages;
};

void RunServerTime(Tavo::NetworkServiceManager& manager, FuzzHttpDriver& driver, const FuzzReplyShape& shape,
                   const std::string& body, const std::shared_ptr<Tavo::URLManager>& urls)
{
    FuzzClockServices clock;
    Tavo::SetNetAppServices(&clock);
    Tavo::VXGetCurrentServerTimeTask task(&manager, urls);
    task.Update(&driver);
    AnswerFuzzRequests(manager, driver, shape, body);
    Tavo::SetNetAppServices(nullptr);
    if (!TaskEnded(task))
        __builtin_trap();
    const bool done = task.GetStatus() == Tavo::TASK_DONE;
    if (clock.mSets != (done ? 1 : 0) || (done && (shape.status >= 400 || !std::isfinite(clock.mTime))))
        __builtin_trap();
}

void RunClientConfig(Tavo::NetworkServiceManager& manager, FuzzHttpDriver& driver, const FuzzReplyShape& shape,
                     const std::string& body, const std::shared_ptr<Tavo::URLManager>& urls)
{
    static const std::string folder = FuzzScratchPath("net_service_task_replies");
    ConfigHost host(folder);
    Tavo::VXGetClientConfigTask task(&manager, urls, host);
    task.Update(&driver);
    AnswerFuzzRequests(manager, driver, shape, body);
    if (!TaskEnded(task))
        __builtin_trap();
    const bool done = task.GetStatus() == Tavo::TASK_DONE;
    int applied = 0, failed = 0;
    for (int id : host.messages) {
        applied += id == Tavo::IClientConfigHost::kMessageConfigApplied;
        failed += id == Tavo::IClientConfigHost::kMessageConfigFailed;
    }
    if (applied + failed != 1 || (applied == 1) != done || host.inFlight.empty() || host.inFlight.back())
        __builtin_trap();
    if (done && (shape.status >= 400 || host.timeSets != 1 || !std::isfinite(host.serverTime)))
        __builtin_trap();
    if (!done && host.timeSets != 0)
        __builtin_trap();
}

void RunAdReward(Tavo::NetworkServiceManager& manager, FuzzHttpDriver& driver, const FuzzReplyShape& shape,
                 const std::string& body, const std::shared_ptr<Tavo::URLManager>& urls, bool dailySpin)
{
    AdRewardHost host;
    Tavo::VXTrackAdRewardTask task(&manager, urls, host, "board-1",
                                   dailySpin ? Tavo::VXTrackAdRewardTask::kDailySpin
                                             : Tavo::VXTrackAdRewardTask::kFreeCoins);
    task.Update(&driver);
    AnswerFuzzRequests(manager, driver, shape, body);
    if (!TaskEnded(task))
        __builtin_trap();
    const bool done = task.GetStatus() == Tavo::TASK_DONE;
    if (done && shape.status >= 400)
        __builtin_trap();
    if (host.results.size() > 1 || (!dailySpin && !host.results.empty()))
        __builtin_trap();
    if (!host.results.empty() && host.results.front() != done)
        __builtin_trap();
    if (host.earned != (done && dailySpin ? 1 : 0))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || size > (1u << 20) + 3)
        return 0;
    const FuzzReplyShape shape = ReadFuzzReplyShape(data[1], data[2]);
    const std::string body(reinterpret_cast<const char*>(data) + 3, size - 3);
    FuzzHttpDriver driver;
    Tavo::NetworkServiceManager manager(&driver);
    const auto urls = std::make_shared<Tavo::URLManager>(nullptr);
    urls->SetLoopbackEnvironment(8080);
    switch (data[0] & 3) {
    case 0: RunServerTime(manager, driver, shape, body, urls); break;
    case 1: RunClientConfig(manager, driver, shape, body, urls); break;
    case 2: RunAdReward(manager, driver, shape, body, urls, true); break;
    default: RunAdReward(manager, driver, shape, body, urls, false); break;
    }
    return 0;
}
