#pragma once

// The base of every request to the game server: a connected task that is also
// the listener of its own request. Its Send builds a request description,
// hands it to the network service manager on the task's channel, and the
// reply comes back to one of the listener operations below, which end the
// task. Every ending of the request ends the task, also a cancel caused by
// another request of the same channel.

#include <memory>
#include <string>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "game/net/DataTask.h"
#include "game/net/NetworkServiceListener.h"

namespace Tavo {

class INetworkServiceManager;
class URLManager;

class NetworkRequestTask : public ConnectedDataTask, public NetworkServiceListener {
public:
    NetworkRequestTask(const std::string& channel, INetworkServiceManager* networkService,
                       std::shared_ptr<URLManager> urlManager);
    // A request still queued or running is dropped without a call back.
    ~NetworkRequestTask() override;

    // Cancels every request queued or running on the task's channel.
    void CancelExternalExecution() override;
    void FailedToSend() override { SetStatus(TASK_ERROR); }

    // Listener defaults: a reply form the task does not expect ends it with 7,
    // a failure with 7, a cancellation with 6. A reply that is no JSON (a proxy's
    // page, a picture) goes to ServiceRequestFailed with kUnexpectedReplyErrorId,
    // so a task's handler hears of it like of any failure.
    static constexpr const char* kUnexpectedReplyErrorId = "UNEXPECTED_REPLY";
    void ServiceRequestValidated(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

    const std::string& GetChannel() const { return mChannel; }
    INetworkServiceManager* GetNetworkService() const { return mNetworkService; }
    const std::shared_ptr<URLManager>& GetUrlManager() const { return mUrlManager; }
    // The id of the last request sent (-1 before).
    int32_t GetRequestId() const { return mRequestId; }

protected:
    // Starts a description: {"url": the server URL, "path": path, "channel": the
    // task's channel, "params": {... } left open}. Add the parameters, then
    // call FinishDescription (which closes "params" and the root).
    void BeginDescription(StructuredData& description, const std::string& path) const;
    void FinishDescription(StructuredData& description) const;
    // Hands the description to the network service manager (this task listens).
    // False when it was refused (the task then has been told the refusal).
    bool SendDescription(const StructuredData& description);
    // The server URL of the current environment ("" without a URL manager).
    std::string GetServerUrl() const;

private:
    void FailUnexpectedReply(uint64_t userValue);
    std::string mChannel;
    INetworkServiceManager* mNetworkService;
    std::shared_ptr<URLManager> mUrlManager;
    int32_t mRequestId = -1;
};

} // namespace Tavo
