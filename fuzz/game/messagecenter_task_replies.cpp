// fuzz-deps: krusp_liveops krusp_net tavo_reflection
// The message center's list reply and its clear-all reply, of any bytes, each through its
// request task's reply code (straight, or from the network layer as an HTTP reply when the first
// byte's top bit is set) into the message center the program runs: the list into
// the configuration the manager keeps (tabs from the reply's "tabs", as the client configuration
// gives them), the clear into the open screen's tab. The first input byte picks the tab cleared
// and whether the screen is open. Aborts when a task ends other than done or failed, or the
// configuration holds a tab or a message it cannot give back.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"
#include "game/features/liveops/messagecenter/MessageCenterManager.h"
#include "fuzz/support/FuzzHttpReply.h"
#include "game/net/URLManager.h"
#include "game/net/requests/MessageCenterTasks.h"

namespace {

constexpr int32_t kMainMenuState = 6;

void ReadAll(const Tavo::MessageCenterConfig& config)
{
    for (int32_t tab = -1; tab <= config.GetTabCount(); ++tab) {
        (void)config.GetUnreadCount(tab);
        for (int32_t row = -1; row <= config.GetMessageCount(tab); ++row)
            if (Tavo::IMessageCenterMsg* message = config.GetMessage(tab, row))
                (void)message->GetText();
    }
}

// The open screen: it reads back whatever the manager asks it to show.
class ReadingScreen final : public Tavo::IMessageCenterScreen {
public:
    explicit ReadingScreen(Tavo::MessageCenterConfig& config) : mConfig(config) {}
    void ShowModal() override { ReadAll(mConfig); }
    void SelectTab(int32_t) override {}
    void Refresh(int32_t) override { ReadAll(mConfig); }
    void RefreshTabBadge(int32_t tab) override { (void)mConfig.GetUnreadCount(tab); }
    void UpdateCountText(int32_t tab) override { (void)mConfig.GetMessageCount(tab); }
    void BeginClearAll() override {}
    void EndClearAll() override {}
    void MarkCurrentTabRead() override {}
    // The manager lets go of a closing screen: it deletes itself, as the deferred deletion would.
    void Close() override { delete this; }

private:
    Tavo::MessageCenterConfig& mConfig;
};

// The message center tasks' host as the program wires it: lists into the running manager's
// configuration, clears into the manager.
class ManagerHost final : public Tavo::IMessageCenterHost {
public:
    explicit ManagerHost(Tavo::MessageCenterManager& manager) : mManager(manager) {}
    bool IsServerSwitchOn(const std::string&) const override { return true; }
    std::string CachedCorvaneId() const override { return "fuzz-player"; }
    void SetSecondaryIdPresent(bool) override {}
    void PostMessage(int messageId) override
    {
        if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
            dispatcher->Post(messageId);
    }
    void ReadMessageLists(const Tavo::StructuredData& reply) override
    {
        if (mManager.GetConfig() == nullptr)
            return;
        mManager.GetConfig()->ParseMessages(reply);
        mManager.Refresh();
    }
    std::vector<std::string> MessageIdsOfTab(int32_t tab) override
    {
        std::vector<std::string> ids;
        const Tavo::MessageCenterConfig* config = mManager.GetConfig();
        for (int32_t row = 0; config && row < config->GetMessageCount(tab); ++row)
            if (const Tavo::IMessageCenterMsg* message = config->GetMessage(tab, row))
                ids.push_back(message->GetMessageId());
        return ids;
    }
    void OnClearMessagesSucceeded(const Tavo::StructuredData& reply) override { mManager.OnClearSucceeded(reply); }
    void OnClearMessagesFailed() override { mManager.OnClearFailed(); }

private:
    Tavo::MessageCenterManager& mManager;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool dispatcher = QZ::Messaging::CreateDispatcher();
    (void)dispatcher;
    FuzzReplyInput input;
    if (!input.Read(data, size))
        return 0;
    const std::uint8_t control = input.control;
    Tavo::StructuredData& reply = input.reply;
    const Tavo::StructuredData::Node* root = reply.GetRoot();

    const auto& urls = input.urls;
    std::unique_ptr<Tavo::IMessageCenterHost> host;
    std::unique_ptr<Tavo::VXClearMessageCenterMsgsTask> clear;
    Tavo::MessageCenterManagerHost managerHost;
    managerHost.networkReachable = [] { return true; };
    managerHost.gameState = [] { return kMainMenuState; };
    managerHost.configFresh = [] { return true; };
    managerHost.makeScreen = [](Tavo::MessageCenterConfig& config) {
        return std::unique_ptr<Tavo::IMessageCenterScreen>(std::make_unique<ReadingScreen>(config));
    };
    managerHost.track = [](int, const Tavo::TrackingPairs&) {};
    managerHost.runClearRequest = [&](Tavo::MessageCenterConfig&, int32_t tab) {
        clear = std::make_unique<Tavo::VXClearMessageCenterMsgsTask>(input.Manager(), urls, *host, tab);
        input.Deliver(*clear);
    };
    Tavo::MessageCenterHostServices configHost;
    configHost.getLastSeen = [](int32_t) { return int64_t{0}; };
    configHost.setLastSeen = [](int32_t, int64_t) {};
    configHost.setTabCount = [](int32_t) {};
    configHost.refreshScreen = [] {};
    configHost.now = [] { return 1.7e9; };
    Tavo::MessageCenterManager manager(managerHost, configHost);
    host = std::make_unique<ManagerHost>(manager);
    manager.Init();
    manager.SetEnabled(true);
    manager.ApplyConfig(root && root->IsObject() ? root->FindMember("tabs") : nullptr);

    Tavo::VXGetMessageCenterConfig list(input.Manager(), urls, *host);
    input.Deliver(list);
    if (!TaskEnded(list))
        __builtin_trap();
    if ((control & 1) != 0)
        (void)manager.Show(-1);
    manager.ClearAll(static_cast<int32_t>(control >> 1) % 4 - 1);
    if (clear && !TaskEnded(*clear))
        __builtin_trap();
    ReadAll(*manager.GetConfig());
    manager.DismissAtExit();
    return 0;
}
