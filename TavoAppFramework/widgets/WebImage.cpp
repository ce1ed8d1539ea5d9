#include "TavoAppFramework/widgets/WebImage.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/app/application/TavoAppBase.h"
#include "TavoAppFramework/core/Buffer.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"

namespace Tavo {

namespace {

struct WebImageSharedState {
    std::string folder;
    std::function<void(const std::string&)> recorder;
};

WebImageSharedState& WebImageState()
{
    static WebImageSharedState globals;
    return globals;
}

AppDriver* ApplicationDriver()
{
    TavoAppBase* app = TavoAppBase::GetInstance();
    return app ? app->GetAppDriver() : nullptr;
}

// The pixels of a decoded picture as a memory image (it takes them over).
std::unique_ptr<Image> MemoryImageOf(ImageLib::Image& data)
{
    auto image = std::make_unique<MemoryImage>();
    if (!image->AdoptPixels(std::move(data.mPixels), data.GetWidth(), data.GetHeight(), true))
        return nullptr;
    return image;
}

}  // namespace

Seam<WebImage::FetchTaskStarter>& WebImage::FetchTaskStarterHook()
{
    static Seam<FetchTaskStarter> starter{"WebImage::FetchTaskStarterHook"};
    return starter;
}

std::shared_ptr<WebImage> WebImage::Create() { return std::shared_ptr<WebImage>(new WebImage()); }

void WebImage::SetPicturesFolder(const std::string& folder)
{
    WebImageState().folder = folder;
    if (!WebImageState().folder.empty() && WebImageState().folder.back() != '/') WebImageState().folder += '/';
}

void WebImage::SetAccessRecorder(std::function<void(const std::string& url)> recorder)
{
    WebImageState().recorder = std::move(recorder);
}

std::string WebImage::CachePathForUrl(const std::string& url)
{
    if (url.empty() || WebImageState().folder.empty()) return std::string();
    return WebImageState().folder + SHA1HexOfString(url) + ".tga";
}

bool WebImage::CacheFileExists(const std::string& url)
{
    const std::string path = CachePathForUrl(url);
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

void WebImage::SetCellGrid(int32_t rows, int32_t columns)
{
    m_cellRows = rows;
    m_cellColumns = columns;
}

void WebImage::SetUrl(const std::string& url)
{
    if (url.empty()) {
        FireLoaded(false);
        return;
    }
    if (!m_currentUrl.empty() && url != m_currentUrl && url != m_pendingUrl) {
        // Another picture replaces this one: the old one's file is not kept for it.
        if (CacheFileExists(m_currentUrl)) {
            std::error_code removed;
            std::filesystem::remove(CachePathForUrl(m_currentUrl), removed);
        }
        m_currentUrl.clear();
        m_loaded = false;
        Load(url);
        return;
    }
    if (url != m_pendingUrl && (!HoldsImage() || !m_loaded)) {
        Load(url);
        return;
    }
    // A URL whose fetch runs is answered when the fetch ends, not before its picture is there.
    if (url == m_pendingUrl)
        return;
    FireLoaded(true);
}

void WebImage::Load(const std::string& url)
{
    m_pendingUrl = url;
    if (CacheFileExists(url)) {
        if (std::unique_ptr<Image> image = ImageFromFile(CachePathForUrl(url))) {
            SetImage(std::move(image), url);
            m_loaded = true;
            TellCompletion(true);
            FireLoaded(true);
            return;
        }
        // A file cut short by a crash, or changed outside the game: the picture is fetched again.
        ConnectionLog::LogInfo(__LINE__, "WebImage",
                               "the cached picture of " + url + " does not decode; fetched again");
    }
    StartFetch();
}

void WebImage::StartFetch()
{
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    const std::string url = m_pendingUrl;
    // The task attaches itself (and becomes m_fetchTask) before it goes on the sequences.
    if (FetchTaskStarterHook()(*this, url))
        return;
    // No task could be made (one that no sequence took has told its end as it went): the fetch
    // has failed, and the next SetUrl of the URL tries again.
    if (m_pendingUrl == url)
        EndFailedFetch(url, true);
}

void WebImage::SetImage(std::unique_ptr<Image> image, const std::string& url)
{
    if (image) {
        image->mNumRows = m_cellRows;
        image->mNumCols = m_cellColumns;
    }
    // The elements drawing the old picture switch to the new one before it goes.
    std::unique_ptr<Image> previous = std::move(m_image);
    m_image = std::move(image);
    m_currentUrl = url;
    if (m_pendingUrl == url)
        m_pendingUrl.clear();
    if (WebImageState().recorder)
        WebImageState().recorder(m_currentUrl);
    NotifyImageChanged();
    if (GetListenerCount() == 0)
        m_image.reset();
}

void WebImage::OnLastListenerRemoved() { m_image.reset(); }

Image* WebImage::GetImage() const
{
    if (!m_image && m_loaded && !m_currentUrl.empty()) {
        m_image = ImageFromFile(GetCachePath());
        if (m_image) {
            m_image->mNumRows = m_cellRows;
            m_image->mNumCols = m_cellColumns;
        }
    }
    return m_image.get();
}

std::unique_ptr<Image> WebImage::ImageFromFile(const std::string& path)
{
    if (AppDriver* driver = ApplicationDriver())
        return std::unique_ptr<Image>(driver->GetOptimizedImage(path));
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    std::unique_ptr<ImageLib::Image> data = ImageLib::DecodeTGA(bytes.data(), bytes.size());
    if (!data) {
        // A picture put there in another of the library's forms is read as well.
        Buffer buffer;
        buffer.SetDataBytes(bytes.data(), bytes.size());
        data = ImageLib::DecodeImageFromBuffer(buffer);
    }
    return data ? MemoryImageOf(*data) : nullptr;
}

std::unique_ptr<Image> WebImage::ImageFromData(std::unique_ptr<ImageLib::Image>& data, const std::string& path)
{
    // The render device makes its image from the file just written, which holds these pixels.
    if (AppDriver* driver = ApplicationDriver()) {
        std::unique_ptr<Image> image(driver->GetOptimizedImage(path));
        if (image)
            data.reset();
        return image;
    }
    std::unique_ptr<Image> image = MemoryImageOf(*data);
    if (image)
        data.reset();
    return image;
}

void WebImage::OnImageReceived(std::unique_ptr<ImageLib::Image>& imageData, const std::string& url)
{
    // A reply for a URL this web image has moved from is dropped.
    if (url != m_pendingUrl)
        return;
    bool shown = false;
    if (imageData) {
        const std::string path = CachePathForUrl(url);
        std::error_code error;
        if (!path.empty())
            std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        // The picture cache is fetched again when a file is lost: it is written without the
        // device flushes a save needs, which would hold up the frame that took the picture in.
        std::vector<std::uint8_t> bytes;
        if (!path.empty() && ImageLib::EncodeTGA(*imageData, bytes) &&
            WriteCacheFileReplacing(path, bytes.data(), bytes.size())) {
            if (GetListenerCount() == 0) {
                // Nothing draws it yet (a picture fetched ahead of its screen): it stays in its
                // file, and the first element to draw it makes the device's image from there, as
                // it would once an image nobody draws is dropped. Making it now would cost its
                // upload in the frame the reply came in, for nothing.
                imageData.reset();
                SetImage(nullptr, url);
                shown = true;
            } else if (std::unique_ptr<Image> image = ImageFromData(imageData, path)) {
                SetImage(std::move(image), url);
                shown = true;
            }
        }
    }
    // A picture that could not be kept is not shown, and nobody is told it is.
    m_loaded = shown;
    FireLoaded(shown);
    TellCompletion(shown);
    if (m_pendingUrl == url)
        m_pendingUrl.clear();
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    m_fetchTask = nullptr;
}

void WebImage::OnFetchFailed()
{
    // The listeners hear it once, from the task's final status that follows.
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    m_fetchTask = nullptr;
}

void WebImage::OnTaskCompleted(const std::string& name)
{
    if (name != m_pendingUrl)
        return;
    m_pendingUrl.clear();
    m_loaded = true;
}

void WebImage::OnTaskError(const std::string& name)
{
    if (name == m_pendingUrl)
        EndFailedFetch(name, true);
}

void WebImage::OnTaskCancelled(const std::string& name)
{
    if (name == m_pendingUrl)
        EndFailedFetch(name, false);
}

void WebImage::EndFailedFetch(const std::string& name, bool logged)
{
    if (logged)
        ConnectionLog::LogInfo(__LINE__, "TaskFailed", "Failed to fetch picture : " + name);
    m_pendingUrl.clear();
    m_loaded = false;
    FireLoaded(false);
    TellCompletion(false);
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    m_fetchTask = nullptr;
}

void WebImage::AttachFetchTask(IWebImageFetchTask* task)
{
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    m_reportingTasks.push_back(task);
    m_fetchTask = task;
}

void WebImage::DetachFetchTask(IWebImageFetchTask* task)
{
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    m_reportingTasks.erase(std::remove(m_reportingTasks.begin(), m_reportingTasks.end(), task), m_reportingTasks.end());
    if (m_fetchTask == task)
        m_fetchTask = nullptr;
}

IWebImageFetchTask* WebImage::GetFetchTask() const
{
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    return m_fetchTask;
}

WebImage::~WebImage()
{
    std::lock_guard<std::recursive_mutex> lock(m_fetchLock);
    // Every task still reporting here is handed to nothing first, so that the cancelled request's
    // end reaches no part of this object; then the running one's request stops.
    IWebImageFetchTask* running = m_fetchTask;
    m_fetchTask = nullptr;
    const std::vector<IWebImageFetchTask*> tasks = std::move(m_reportingTasks);
    m_reportingTasks.clear();
    for (IWebImageFetchTask* task : tasks)
        task->ReleaseWebImage();
    if (running)
        running->CancelExternalExecution();
    m_listeners.clear();
    m_completionCallback = nullptr;
    // The elements drawing the picture hear it go (the container's destructor) after it is gone.
    m_image.reset();
}

void WebImage::FireLoaded(bool ok)
{
    std::vector<std::pair<const void*, LoadedListener>> listeners = m_listeners;
    for (auto& entry : listeners) entry.second(ok);
}

void WebImage::TellCompletion(bool ok)
{
    if (m_completionCallback) {
        CompletionCallback callback = m_completionCallback;
        callback(ok);
    }
}

void WebImage::AddLoadedListener(const void* owner, LoadedListener listener, bool atFront)
{
    if (atFront)
        m_listeners.emplace(m_listeners.begin(), owner, std::move(listener));
    else
        m_listeners.emplace_back(owner, std::move(listener));
}

void WebImage::RemoveLoadedListener(const void* owner)
{
    m_listeners.erase(std::remove_if(m_listeners.begin(), m_listeners.end(),
                                     [owner](const auto& entry) { return entry.first == owner; }),
                      m_listeners.end());
}

} // namespace Tavo
