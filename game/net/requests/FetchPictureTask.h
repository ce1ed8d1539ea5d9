#pragma once

// The download of one web picture (promotions, in-house ads, downloadable images) on the network
// service's "PICTURES" channel, for the web image that asked for it.

#include <memory>
#include <string>

#include "TavoAppFramework/widgets/WebImage.h"
#include "game/net/DataTask.h"
#include "game/net/NetworkRequestTask.h"

namespace Tavo {

// Fetches the picture of a URL for a web image and hands it over: the web image writes it to its
// cache file and takes it (OnImageReceived). Ends with 5 when the picture arrived, 7 when the
// reply was no picture, the request failed or the address is not one pictures are fetched from
// (https, or plain http to this machine), 6 when cancelled; its web image hears the final status
// with the URL as the report name. A task whose web image went before the reply ends without
// touching it.
class FetchPictureTask final : public NetworkRequestTask, public IWebImageFetchTask {
public:
    static constexpr const char* kChannel = "PICTURES";

    // Attaches itself to the web image, which is its listener from now on.
    FetchPictureTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager, WebImage* webImage,
                     std::string url);
    // A task dropped before it ended (its sequences cleared at quit) tells its web image that the
    // fetch was cancelled.
    ~FetchPictureTask() override;

    const std::string& GetUrl() const { return mUrl; }
    bool IsCancelled() const { return mCancelled; }
    // Null once the web image went.
    WebImage* GetWebImage() const { return mWebImage; }

    // Cancels only this picture's request, not the whole channel.
    void CancelExternalExecution() override;
    void ReleaseWebImage() override;

    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;

protected:
    void Send() override;

private:
    // The final status reaches the web image through this listener.
    class Reporter final : public ITaskListener {
    public:
        explicit Reporter(FetchPictureTask& task) : mTask(task) {}
        void OnTaskCompleted(const std::string& name) override;
        void OnTaskError(const std::string& name) override;
        void OnTaskCancelled(const std::string& name) override;

    private:
        // The web image, detached from the ended task; null when it went.
        WebImage* TakeWebImage();
        FetchPictureTask& mTask;
    };
    void Failed(const char* category);

    std::string mUrl;
    WebImage* mWebImage;
    bool mCancelled = false;
    Reporter mReporter{*this};
};

// Puts a picture fetch task for `url`, reporting to `owner`, on the running task sequences in a
// one-task sequence (the connected-data manager lets three "PICTURES" transactions run at a time),
// neither blocking nor modal. `addTask` is the program's way onto the sequences; false when none
// took the task (which has then told its web image the fetch ended).
bool StartPictureFetch(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager, WebImage& owner,
                       const std::string& url, const std::function<bool(std::unique_ptr<IDataTask>& task)>& addTask);

} // namespace Tavo
