// fuzz-deps: vok_centralservices
// A tag name and the resources client's reply to it, both of any bytes (the name up to the first
// line break, the reply's data after it): the client asks, stores the tag and fetches its
// payloads on a real cache folder, and no file ever lands outside that folder's tag and payload
// folders, whatever the name or the payload hashes.
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/WorkerThread.h"
#include "sdk/vokcentralservices/tags/Tags2.h"
#include "TavoAppFramework/core/hashing/MD5.h"
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/QuietPlatform.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

namespace {

namespace fs = std::filesystem;
using vokcentralservices::HeaderMap;
using vokcentralservices::isCacheFileName;

// The scratch root holds the cache two folders down, so that a name climbing out of the tag
// folder by up to three levels still lands inside the root, where the walk below finds it.
const fs::path& scratchRoot()
{
    static const fs::path root = FuzzScratchPath("vok_tags2_cache_");
    return root;
}

const fs::path& cacheFolder()
{
    static const fs::path folder = scratchRoot() / "a" / "b" / "cache";
    return folder;
}

// True for "<folder>/<one plain name>", the only files the cache may make.
bool inCacheFolder(const std::string& name, const char* folder)
{
    const std::string prefix = std::string(folder) + "/";
    return name.rfind(prefix, 0) == 0 && isCacheFileName(name) && name.find('/', prefix.size()) == std::string::npos;
}

// Files on disk under the cache folder, the reply given to every request, downloads refused.
class DiskPlatform : public QuietPlatform {
public:
    std::string reply;

    void sendRequest(const std::string&, const std::string&, const HeaderMap&, const std::string&, std::int64_t,
                     RequestCallback callback) override
    {
        const std::string body = R"({"status":{"code":2000},"data":)" + reply + "}";
        callback(200, std::vector<std::uint8_t>(body.begin(), body.end()), {});
    }
    void downloadFile(const std::string&, const std::string& path, std::int64_t, DownloadCallback callback,
                      bool) override
    {
        const std::string base = cacheFolder().string() + "/";
        if (path.rfind(base, 0) != 0 || !inCacheFolder(path.substr(base.size()), "payloads"))
            std::abort();
        callback(-1, "");
    }
    void runAfter(std::int64_t, std::function<void()> callback) override { callback(); }
    std::string getFilePath(const std::string& name) const override { return cacheFolder().string() + "/" + name; }
    bool removeFile(const std::string& path) override
    {
        std::error_code error;
        return fs::remove_all(path, error) > 0;
    }
    bool createDirectory(const std::string& path, bool) override
    {
        std::error_code error;
        fs::create_directories(path, error);
        return !error;
    }
    std::string getAppVersion() const override { return "1.0"; }
    std::string getBundleId() const override { return "fuzz"; }
    void writeFile(const std::string& name, std::size_t size, const std::uint8_t* bytes) override
    {
        if (!inCacheFolder(name, "tags") && !inCacheFolder(name, "payloads"))
            std::abort();
        IPlatform::writeFile(name, size, bytes);
    }
    void md5(std::size_t size, const std::uint8_t* bytes, std::uint8_t out[16]) override
    {
        Tavo::MD5Context context;
        Tavo::MD5Init(context);
        Tavo::MD5Update(context, bytes, static_cast<std::uint32_t>(size));
        Tavo::MD5Final(out, context);
    }
    std::string getStoreValue(int key) override
    {
        return key == static_cast<int>(vokcentralservices::StringStoreKey::AnalyticsID) ? "a1" : "";
    }
};

// One worker for the whole run: a thread per input would only slow the fuzzer down.
const std::shared_ptr<vokcentralservices::WorkerThread>& worker()
{
    static const auto made = [] {
        auto thread = std::make_shared<vokcentralservices::WorkerThread>("fuzz");
        thread->start();
        return thread;
    }();
    return made;
}

// Waits until every job queued on the worker so far has run.
void drainWorker()
{
    std::promise<void> done;
    auto future = done.get_future();
    worker()->run([&done] { done.set_value(); });
    future.wait();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    using namespace vokcentralservices;
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    const std::size_t lineBreak = text.find('\n');
    if (lineBreak == std::string::npos || lineBreak > 64)
        return 0;
    std::error_code ignored;
    fs::remove_all(scratchRoot(), ignored);
    fs::create_directories(cacheFolder());
    {
        auto platform = std::make_shared<DiskPlatform>();
        platform->reply = text.substr(lineBreak + 1);
        const Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
        auto network = std::make_shared<NetworkService>(platform, logger, std::string());
        Tags2::Settings settings;
        settings.appID = "app";
        settings.endpoint = "https://tags.test";
        settings.idsAllowed = [] { return true; };  // so the reply is read
        auto tags = std::make_shared<Tags2>(platform, logger, network, nullptr, settings);
        tags->setHandlers(worker(), {});
        std::promise<void> delivered;
        auto future = delivered.get_future();
        tags->getTag(text.substr(0, lineBreak), "{}", [&delivered](const TagRecord&) { delivered.set_value(); });
        future.wait();
        drainWorker();
    }
    // Every file the run made: the tag folder's and the payload folder's plain files only.
    for (const auto& entry : fs::recursive_directory_iterator(scratchRoot())) {
        if (entry.is_directory())
            continue;
        const fs::path relative = entry.path().lexically_relative(cacheFolder());
        const std::string name = relative.generic_string();
        if (!inCacheFolder(name, "tags") && !inCacheFolder(name, "payloads"))
            std::abort();
    }
    return 0;
}
