#pragma once

// The HTTP access of the in-house ad service, on the game's task framework:
// every call becomes one NetworkerTask that sends the given URL with the given
// method and hands the outcome to the caller's completion as an HTTP-like
// code and a body text:
//
//   200  a JSON reply (written back as compact JSON) or a reply that is not JSON (empty body)
//   503  the request failed; the body is the failure record as compact JSON
//   -1   the task could not run (no network) or was cancelled
//
// The completion is called exactly once. The task's own status tells the
// outcome as it is: done for a reply, failed or cancelled otherwise.

#include <functional>
#include <memory>
#include <string>

#include "game/net/NetworkRequestTask.h"

namespace Vexlin::ServicePlatform {

// The ad service's view of the network.
class MosselNetworker {
public:
    using Completion = std::function<void(int code, const std::string& body)>;
    virtual ~MosselNetworker() = default;
    virtual void Get(const std::string& url, Completion completion) = 0;
    virtual void Post(const std::string& url, const std::string& body, Completion completion) = 0;
};

} // namespace Vexlin::ServicePlatform

namespace Tavo {

class IDataTask;

class NetworkerTask : public NetworkRequestTask {
public:
    static constexpr const char* kChannel = "VXSP";
    using Completion = Vexlin::ServicePlatform::MosselNetworker::Completion;

    // gameVariables is posted as the body of a "POST" (the body text of the
    // call is kept but not sent: the service reads the targeting document).
    NetworkerTask(INetworkServiceManager* networkService, std::string url, std::string method, std::string body,
                  StructuredData gameVariables, Completion completion);

    const std::string& GetBody() const { return mBody; }

    void CancelExternalExecution() override;
    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

protected:
    void Send() override;

private:
    void Finish(int code, const std::string& body, int32_t status, const char* step);

    std::string mUrl;
    std::string mMethod;
    std::string mBody;
    StructuredData mGameVariables;
    Completion mCompletion;
};

class NetworkerImpl : public Vexlin::ServicePlatform::MosselNetworker {
public:
    // addTask puts a task in a sequence of its own, named as given, on the
    // root sequence; gameVariables reads the application's ad game variables.
    // Without gameVariables a POST carries the body given to Post, when that
    // is a JSON object (the marketing component's request document).
    NetworkerImpl(INetworkServiceManager* networkService,
                  std::function<void(IDataTask* task, const std::string& sequenceName)> addTask,
                  std::function<StructuredData()> gameVariables);

    void Get(const std::string& url, Completion completion) override;
    void Post(const std::string& url, const std::string& body, Completion completion) override;

private:
    void Start(const std::string& url, const char* method, const std::string& body, Completion completion);

    INetworkServiceManager* mNetworkService;
    std::function<void(IDataTask*, const std::string&)> mAddTask;
    std::function<StructuredData()> mGameVariables;
};

} // namespace Tavo
