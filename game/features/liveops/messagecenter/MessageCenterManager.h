#pragma once

// The owner of the message center: its configuration (tabs and messages from the game server),
// whether it may open, the one screen while it is open, and the clear-all request of a tab.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/core/Seam.h"
#include "game/ads/tracking/CustomTracking.h"
#include "game/features/liveops/messagecenter/MessageCenterConfig.h"

namespace Tavo {

// What the manager asks of the open message-center screen.
class IMessageCenterScreen {
public:
    virtual ~IMessageCenterScreen() = default;
    virtual void ShowModal() = 0;
    virtual void SelectTab(int32_t tab) = 0;
    virtual void Refresh(int32_t tab) = 0;
    virtual void RefreshTabBadge(int32_t tab) = 0;
    virtual void UpdateCountText(int32_t tab) = 0;
    virtual void BeginClearAll() = 0;
    virtual void EndClearAll() = 0;
    virtual void MarkCurrentTabRead() = 0;
    // Removes the dialog and its scrim and hands the screen to the deferred deletion: it may be
    // closing from inside one of its own buttons.
    virtual void Close() = 0;
    // At exit, when no deferred deletion will run any more: closes and deletes at once.
    virtual void CloseAtExit() { Close(); }
};

// What the manager uses of the application; empty members do nothing or answer "no".
struct MessageCenterManagerHost {
    Tavo::Seam<bool()> networkReachable{"MessageCenterManagerHost::networkReachable"};
    Tavo::Seam<int32_t()> gameState{"MessageCenterManagerHost::gameState"};
    Tavo::Seam<void(const std::string& title, const std::string& message)> showError{
        "MessageCenterManagerHost::showError"};
    // Whether the configuration is up to date, or its fetch ("GetMessageCenterConfig") queued.
    Tavo::Seam<bool()> configFresh{"MessageCenterManagerHost::configFresh"};
    Tavo::Seam<void()> fetchConfig{"MessageCenterManagerHost::fetchConfig"};
    // The screen's factory: not a seam, the message-center feature sets it to its own screen.
    std::function<std::unique_ptr<IMessageCenterScreen>(MessageCenterConfig& config)> makeScreen;
    // Runs the clear request of a tab; the answer comes to OnClearSucceeded or OnClearFailed.
    Tavo::Seam<void(MessageCenterConfig& config, int32_t tab)> runClearRequest{
        "MessageCenterManagerHost::runClearRequest"};
    // Not a seam: its default, TrackCustomEvent, is sound.
    std::function<void(int eventId, const TrackingPairs& pairs)> track;  // TrackCustomEvent when empty
    Tavo::Seam<std::string()> deviceId{"MessageCenterManagerHost::deviceId"};
    Tavo::Seam<std::string()> userId{"MessageCenterManagerHost::userId"};
};

class MessageCenterManager : public QZ::Messaging::IHandler {
public:
    static constexpr int32_t kMsgListReceived = 37;
    static constexpr int32_t kMsgListFailed = 38;
    static constexpr int32_t kMsgClosing = 39;
    static constexpr int kClearAllEvent = 3734;

    explicit MessageCenterManager(MessageCenterManagerHost host, MessageCenterHostServices configHost = {});
    ~MessageCenterManager() override;

    // Makes the configuration and listens for messages 37 and 38.
    void Init();
    bool HandleMessage(int32_t messageId, void* payload) override;
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    // The ".config.messagesConfigs" node of the client configuration; read only while enabled.
    void ApplyConfig(const StructuredData::Node* tabs);
    bool IsAvailable() const;
    bool IsConfigReceived() const { return mConfigReceived; }
    // Answers whether the screen is shown; tab -1 the default tab.
    bool Show(int32_t tab);
    void Dismiss();
    // The application is ending: an open screen goes at once, without the closing message.
    void DismissAtExit();
    void Refresh();
    void ClearAll(int32_t tab);
    void OnClearSucceeded(const StructuredData& reply);
    void OnClearFailed();

    MessageCenterConfig* GetConfig() const { return mConfig.get(); }
    bool IsShowing() const { return mScreen != nullptr; }
    IMessageCenterScreen* GetScreen() const { return mScreen.get(); }

private:
    bool CanOpen() const;
    void ShowError(const std::string& title, const std::string& message) const;

    MessageCenterManagerHost mHost;
    MessageCenterHostServices mConfigHost;
    std::unique_ptr<MessageCenterConfig> mConfig;
    bool mConfigReceived = false;
    std::unique_ptr<IMessageCenterScreen> mScreen;
    int32_t mClearingTab = -1;
    bool mEnabled = false;
};

}  // namespace Tavo
