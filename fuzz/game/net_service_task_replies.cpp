// fuzz-deps: krusp_liveops krusp_net tavo_reflection
// Replies of any bytes to the server-time, client-configuration, ad-reward and local-notification
// requests, entering
// where the network delivers them: each task sends its request through the network service
// manager, and the input answers it as an HTTP reply (its status, content type, declared length
// and chunking from the first bytes), through the manager's caps, content-type dispatch and
// parsing, into the task and what it applies. Input: a byte picking the task, two bytes of reply
// shape, the body. Aborts when a task is left running, when the server clock is set other than
// once by a done task (or at all by a failed one, or to no finite time), when the configuration
// request does not end with exactly one of its two messages and its request marked over, or when
// an ad reward reports a result for a request that did not succeed or twice, or when the
// notification rewards the reply configures do not come back the same from the saved player data.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/FuzzHttpReply.h"
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/FuzzTaskReply.h"
#include "game/features/liveops/messagecenter/NotificationRewardManager.h"
#include "game/net/NetAppServices.h"
#include "game/net/ServerTimeTask.h"
#include "game/net/URLManager.h"
#include "game/net/requests/CachedConfigTasks.h"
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
    bool HoldsServicesProof() const override { return false; }
    std::string ServicesProofKey() const override { return "install-key"; }
    // A reply's secret is handed on only with the player it is for, and never empty.
    void KeepServicesProof(const std::string& playerId, const std::string& proof) override
    {
        if (playerId.empty() || proof.empty())
            __builtin_trap();
        ++proofsKept;
    }

    std::vector<int> messages;
    int proofsKept = 0;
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
    void OnAdRewardAnswered(const std::string&) override { ++answered; }

    int caps = 0;
    int answered = 0;
    int32_t watched = -1;
    int earned = 0;
    std::vector<bool> results;
    std::vector<int> messages;
};

void RunServerTime(FuzzNetExchange& net)
{
    FuzzClockServices clock;
    Tavo::SetNetAppServices(&clock);
    Tavo::VXGetCurrentServerTimeTask task(&net.manager, net.urls);
    const bool done = net.RunToEnd(task);
    Tavo::SetNetAppServices(nullptr);
    if (clock.mSets != (done ? 1 : 0) || (done && !std::isfinite(clock.mTime)))
        __builtin_trap();
}

void RunClientConfig(FuzzNetExchange& net)
{
    static const std::string folder = FuzzScratchPath("net_service_task_replies");
    ConfigHost host(folder);
    Tavo::VXGetClientConfigTask task(&net.manager, net.urls, host);
    const bool done = net.RunToEnd(task);
    int applied = 0, failed = 0;
    for (int id : host.messages) {
        applied += id == Tavo::IClientConfigHost::kMessageConfigApplied;
        failed += id == Tavo::IClientConfigHost::kMessageConfigFailed;
    }
    if (applied + failed != 1 || (applied == 1) != done || host.inFlight.empty() || host.inFlight.back())
        __builtin_trap();
    if (done && (host.timeSets != 1 || !std::isfinite(host.serverTime)))
        __builtin_trap();
    if (!done && (host.timeSets != 0 || host.proofsKept != 0))
        __builtin_trap();
}

void RunAdReward(FuzzNetExchange& net, bool dailySpin)
{
    AdRewardHost host;
    Tavo::VXTrackAdRewardTask task(&net.manager, net.urls, host, "board-1",
                                   dailySpin ? Tavo::VXTrackAdRewardTask::kDailySpin
                                             : Tavo::VXTrackAdRewardTask::kFreeCoins);
    const bool done = net.RunToEnd(task);
    if (host.results.size() > 1 || (!dailySpin && !host.results.empty()))
        __builtin_trap();
    if (!host.results.empty() && host.results.front() != done)
        __builtin_trap();
    if (host.earned != (done && dailySpin ? 1 : 0))
        __builtin_trap();
}

// The scheduler and the notification rewards as the program wires them: the grants into the
// reward table kept with the player data.
class NotificationHost final : public Tavo::ILocalNotificationHost {
public:
    NotificationHost(std::string folder, Tavo::NotificationRewardManager& rewards)
        : mFolder(std::move(folder)), mRewards(rewards)
    {
    }
    std::string DocumentsFolder() const override { return mFolder; }
    bool IsLocalNotesSwitchOn() const override { return true; }
    void CancelAllLocalNotifications() override { scheduled = 0; }
    bool AreLocalNotificationsEnabled() const override { return true; }
    void ReadGrantConfig(const Tavo::StructuredData& document) override { mRewards.ApplyConfig(document); }
    void ScheduleLocalNotification(const Tavo::StructuredData::Node&) override { ++scheduled; }

    int scheduled = 0;

private:
    std::string mFolder;
    Tavo::NotificationRewardManager& mRewards;
};

void RunLocalNotifications(FuzzNetExchange& net)
{
    static const std::string folder = FuzzScratchPath("net_service_task_replies_notes");
    // Each input starts without a cached configuration, so that no input depends on the one before.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Tavo::NotificationRewardHost rewardHost;
    rewardHost.now = [] { return 1.7e9; };
    Tavo::NotificationRewardManager rewards(rewardHost);
    NotificationHost host(folder, rewards);
    Tavo::VXGetLocalNotificationTask task(&net.manager, net.urls, host);
    (void)net.RunToEnd(task);

    Tavo::StructuredData saved;
    saved.BeginObject();
    rewards.Serialize(saved);
    saved.EndObject();
    Tavo::NotificationRewardManager restored(rewardHost);
    restored.Deserialize(saved.GetRoot());
    if (restored.GetRewards().size() != rewards.GetRewards().size())
        __builtin_trap();
    for (const auto& [id, reward] : rewards.GetRewards()) {
        const auto found = restored.GetRewards().find(id);
        if (id.empty() || found == restored.GetRewards().end() || found->second.maxGrant != reward.maxGrant ||
            found->second.grantAmount != reward.grantAmount || found->second.grantsConsumed != reward.grantsConsumed)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return RunFuzzNetExchange(data, size, [](FuzzNetExchange& net, std::uint8_t selector) {
        switch (selector & 7) {
        case 0: RunServerTime(net); break;
        case 1: RunClientConfig(net); break;
        case 2: RunAdReward(net, true); break;
        case 4: RunLocalNotifications(net); break;
        default: RunAdReward(net, false); break;
        }
    });
}
