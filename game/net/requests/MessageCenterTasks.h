#pragma once

// The message center's requests: the message lists, and the clear of one
// tab. Every ending is reported: a list that cannot be had posts message 38,
// and a clear that is refused, fails or is cancelled ends as a failure and
// tells the message center, which then keeps the tab's messages.

#include <string>
#include <vector>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

class IMessageCenterHost {
public:
    static constexpr int kMessageListReceived = 37;
    static constexpr int kMessageListFailed = 38;

    virtual ~IMessageCenterHost() = default;
    virtual bool IsServerSwitchOn(const std::string& name) const = 0;
    // The connected-data manager's copy of the identity platform's id.
    virtual std::string CachedCorvaneId() const = 0;
    virtual void SetSecondaryIdPresent(bool present) = 0;
    virtual void PostMessage(int messageId) = 0;
    // The message-center configuration reads the list reply.
    virtual void ReadMessageLists(const StructuredData& reply) = 0;
    // The ids the configuration holds for a tab, in its order.
    virtual std::vector<std::string> MessageIdsOfTab(int32_t tabId) = 0;
    virtual void OnClearMessagesSucceeded(const StructuredData& reply) = 0;
    virtual void OnClearMessagesFailed() = 0;
};

class VXGetMessageCenterConfig : public VXRequestTask {
public:
    VXGetMessageCenterConfig(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                             IMessageCenterHost& host);
    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

protected:
    void Send() override;

private:
    IMessageCenterHost& mHost;
};

class VXClearMessageCenterMsgsTask : public VXRequestTask {
public:
    VXClearMessageCenterMsgsTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                 IMessageCenterHost& host, int32_t tabId);
    RequestSpec BuildRequest() const override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

    // {"msgIds": [ids]} as compact JSON text.
    static std::string RemoveAllText(const std::vector<std::string>& ids);

private:
    void Fail(int status, const char* step);

    IMessageCenterHost& mHost;
    int32_t mTabId;
};

} // namespace Tavo
