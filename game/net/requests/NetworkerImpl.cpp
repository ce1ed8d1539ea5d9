#include "game/net/requests/NetworkerImpl.h"

#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

namespace {

std::string NetworkerJsonText(const StructuredData& data)
{
    std::string text;
    if (data.GetRoot() != nullptr)
        JsonWriter().WriteToString(text, data.GetRoot());
    return text;
}

} // namespace

NetworkerTask::NetworkerTask(INetworkServiceManager* networkService, std::string url, std::string method,
                             std::string body, StructuredData gameVariables, Completion completion)
    : NetworkRequestTask(kChannel, networkService, nullptr),
      mUrl(std::move(url)),
      mMethod(std::move(method)),
      mBody(std::move(body)),
      mGameVariables(std::move(gameVariables)),
      mCompletion(std::move(completion))
{
    SetTypeName("NetworkerTask");
}

void NetworkerTask::Send()
{
    StructuredData description;
    description.BeginObject();
    description.AddString("url", mUrl.c_str());
    description.AddString("method", mMethod.c_str());
    if (mMethod == "POST") {
        const StructuredData::Node* root = mGameVariables.GetRoot();
        if (root != nullptr && root->IsObject()) {
            description.AddValue("postData", root);
        } else {
            description.BeginObject("postData");
            description.EndObject();
        }
    }
    // No channel: the ad service's requests share the default one.
    description.EndObject();
    SetCrashReportValue("VXSP_ADS", "Execute");
    SendDescription(description);
}

void NetworkerTask::Finish(int code, const std::string& body, int32_t status, const char* step)
{
    if (GetStatus() >= TASK_DONE)
        return;
    Completion completion = std::move(mCompletion);
    mCompletion = nullptr;
    SetStatus(status);
    SetCrashReportValue("VXSP_ADS", step);
    if (completion)
        completion(code, body);
}

void NetworkerTask::CancelExternalExecution()
{
    if (GetNetworkService() != nullptr && GetRequestId() != -1)
        GetNetworkService()->CancelRequest(GetRequestId());
    Finish(-1, std::string(), TASK_CANCELLED, "CANCELLED");
}

void NetworkerTask::FailedToSend()
{
    Finish(-1, std::string(), TASK_ERROR, "FAILED");
}

void NetworkerTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    Finish(200, NetworkerJsonText(reply), TASK_DONE, "DONE");
}

void NetworkerTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)image;
    (void)userValue;
    Finish(-1, std::string(), TASK_ERROR, "FAILED");
}

void NetworkerTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    Finish(200, std::string(), TASK_DONE, "DONE");
}

void NetworkerTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)userValue;
    Finish(503, NetworkerJsonText(error), TASK_ERROR, "ERROR");
}

void NetworkerTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Finish(-1, std::string(), TASK_CANCELLED, "CANCELLED");
}

NetworkerImpl::NetworkerImpl(INetworkServiceManager* networkService,
                             std::function<void(IDataTask* task, const std::string& sequenceName)> addTask,
                             std::function<StructuredData()> gameVariables)
    : mNetworkService(networkService), mAddTask(std::move(addTask)), mGameVariables(std::move(gameVariables))
{
}

void NetworkerImpl::Start(const std::string& url, const char* method, const std::string& body, Completion completion)
{
    StructuredData variables;
    if (mGameVariables) {
        variables = mGameVariables();
    } else if (!body.empty()) {
        // The caller's own document: a body that is not a JSON object posts an empty one.
        std::string text = body;
        StructuredData parsed;
        if (JsonReader().Parse(text.data(), text.data() + text.size(), parsed, nullptr) && parsed.GetRoot() != nullptr &&
            parsed.GetRoot()->IsObject())
            variables = std::move(parsed);
    }
    auto task = std::make_unique<NetworkerTask>(mNetworkService, url, method, body, std::move(variables),
                                                std::move(completion));
    if (!mAddTask) {
        task->FailedToSend();  // nowhere to run: the caller still hears -1
        return;
    }
    // The sequence owns the task from here on.
    mAddTask(task.release(), "VXSP_ADS");
}

void NetworkerImpl::Get(const std::string& url, Completion completion)
{
    Start(url, "GET", std::string(), std::move(completion));
}

void NetworkerImpl::Post(const std::string& url, const std::string& body, Completion completion)
{
    Start(url, "POST", body, std::move(completion));
}

} // namespace Tavo
