/*
 * Work that is normally asynchronous finishes on the calling thread: sendRequest, downloadFile and
 * runAfter invoke their callbacks before returning, so a test can check results at once. What the
 * platform records is guarded by mMutex and read through methods that return copies. The lock is
 * released before a script or callback runs, so these may call back into the platform. The public
 * scripts and values are not locked; set them before other threads use the object.
 */
#pragma once
// A platform object for tests: files in a scratch folder, settings and the string store in
// memory, requests and downloads answered by a script the test sets, and every request kept.
#include "sdk/vokcentralservices/core/Platform.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "TavoAppFramework/core/hashing/MD5.h"

#include <atomic>
#include <filesystem>
#include <mutex>
#include <random>

namespace vokcentralservices::test {

// sendRequest fills this by position, so the order of the fields has to match its braces.
struct SentRequest {
    std::string url;
    std::string method;
    HeaderMap headers;
    std::string body;
    std::int64_t timeoutMs = 0;
};

// The defaults describe a plain success, so a script can return an empty Reply for status 200 with
// no body.
struct Reply {
    int status = 200;
    std::string body;
    HeaderMap headers;
};

class FakePlatform : public IPlatform {
public:
    FakePlatform()
    {
        // Shared by all instances and atomic, so platforms made on several threads get different
        // numbers. With the process id in front, as in "4711_1" and "4711_2", test processes
        // running side by side do not share a folder either.
        static std::atomic<int> counter{0};
        mFolder = (std::filesystem::current_path() / "vok_scratch" /
                   (std::to_string(::getpid()) + "_" + std::to_string(++counter)))
                      .string();
        // Process ids are reused, so a run that ended without its destructor may have left files
        // under the same name.
        std::filesystem::remove_all(mFolder);
        std::filesystem::create_directories(mFolder);
    }
    ~FakePlatform() override { std::filesystem::remove_all(mFolder); }

    // Answers requests; null: every request is a transport error.
    std::function<Reply(const SentRequest&)> server;
    // Answers downloads with (status, bytes written to the path); null: transport error.
    std::function<std::pair<int, std::string>(const std::string& url)> downloads;
    std::string appVersion = "1.0";
    std::string bundleId = "com.example.game";
    std::string platformName = "ios";
    DeviceInfo deviceInfo;
    // Filled by setAppTrackingMinOS; all zeros is also the state before any call.
    int attMinOS[3] = {0, 0, 0};
    std::string advertisingId;

    std::vector<SentRequest> requests() const
    {
        std::lock_guard lock(mMutex);
        return mRequests;
    }
    std::vector<std::string> downloaded() const
    {
        std::lock_guard lock(mMutex);
        return mDownloads;
    }
    std::vector<std::string> logLines() const
    {
        std::lock_guard lock(mMutex);
        return mLog;
    }
    std::map<std::string, std::string> settings() const
    {
        std::lock_guard lock(mMutex);
        return mSettings;
    }
    // An unset name and one set to an empty text both give "".
    std::string storeValue(const std::string& name) const
    {
        std::lock_guard lock(mMutex);
        auto found = mStore.find(name);
        return found == mStore.end() ? "" : found->second;
    }
    // Uses the writeFile inherited from IPlatform instead of file code of its own.
    void writeText(const std::string& name, const std::string& text)
    {
        writeFile(name, text.size(), reinterpret_cast<const std::uint8_t*>(text.data()));
    }
    std::string readText(const std::string& name)
    {
        std::vector<std::uint8_t> bytes;
        readFile(name, bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    const std::string& folder() const { return mFolder; }

    std::string getPlatformName() const override { return platformName; }
    // Looked up on disk at each call. The constructor creates only the scratch folder itself, so
    // this is true until something creates "tags" inside it.
    bool isTagsFolderMissing() const override { return !std::filesystem::is_directory(getFilePath("tags")); }
    void sendRequest(const std::string& url, const std::string& method, const HeaderMap& headers,
                     const std::string& body, std::int64_t timeoutMs, RequestCallback callback) override
    {
        SentRequest request{url, method, headers, body, timeoutMs};
        {
            // Recorded before the answer, so failed requests are listed too. The inner block ends
            // the lock early: mMutex is not recursive, and a server script that calls requests()
            // would otherwise deadlock.
            std::lock_guard lock(mMutex);
            mRequests.push_back(request);
        }
        if (!server) {
            // A status of -1 with no body and no headers is how a transport error is reported.
            callback(-1, {}, {});
            return;
        }
        const Reply reply = server(request);
        callback(reply.status, std::vector<std::uint8_t>(reply.body.begin(), reply.body.end()), reply.headers);
    }
    void downloadFile(const std::string& url, const std::string& path, std::int64_t, DownloadCallback callback,
                      bool) override
    {
        {
            std::lock_guard lock(mMutex);
            mDownloads.push_back(url);
        }
        if (!downloads) {
            callback(-1, "");
            return;
        }
        const auto [status, bytes] = downloads(url);
        // fopen does not create folders, so a path in a new subfolder needs its parent made first.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The bytes are written whatever the status: a script returning 404 with "x" leaves a file
        // holding "x". An existing file is replaced.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        callback(status, path);
    }
    // The delay is ignored and the callback runs inside this call, so one that always schedules
    // itself again would recurse without end.
    void runAfter(std::int64_t, std::function<void()> callback) override { callback(); }
    std::string getFilePath(const std::string& name) const override { return mFolder + "/" + name; }
    bool removeFile(const std::string& path) override
    {
        std::error_code error;
        // remove_all takes a folder with its contents and returns how many entries went; a path
        // that does not exist counts 0 and gives false.
        return std::filesystem::remove_all(path, error) > 0;
    }
    std::string getAppVersion() const override { return appVersion; }
    std::string getBundleId() const override { return bundleId; }
    bool createDirectory(const std::string& path, bool) override
    {
        std::error_code error;
        std::filesystem::create_directories(path, error);
        // Tests the error and not the return value, because create_directories returns false for a
        // folder that already exists, which counts as success here.
        return !error;
    }
    // Settings are stored flat as prefix, underscore, key: "p" and "k" give "p_k". The result uses
    // the bare key, and keys without a value leave out untouched.
    void readSettings(const std::string& prefix, const std::set<std::string>& keys,
                      std::map<std::string, std::string>& out) override
    {
        std::lock_guard lock(mMutex);
        for (const std::string& key : keys) {
            auto found = mSettings.find(prefix + "_" + key);
            if (found != mSettings.end())
                out[key] = found->second;
        }
    }
    void writeSettings(const std::string& prefix, const std::map<std::string, std::string>& values) override
    {
        std::lock_guard lock(mMutex);
        for (const auto& [key, value] : values)
            mSettings[prefix + "_" + key] = value;
    }
    // Takes the full stored name, prefix included. Reading an unknown name adds it with an empty
    // value, so it then appears in settings().
    std::string readSetting(const std::string& key) override
    {
        std::lock_guard lock(mMutex);
        return mSettings[key];
    }
    // Computes a real digest, so names or checks built on it behave as they would with any correct
    // MD5.
    void md5(std::size_t size, const std::uint8_t* bytes, std::uint8_t out[16]) override
    {
        Tavo::MD5Context context;
        Tavo::MD5Init(context);
        Tavo::MD5Update(context, bytes, static_cast<std::uint32_t>(size));
        Tavo::MD5Final(out, context);
    }
    void log(std::int32_t level, const std::string& tag, const std::string& message) override
    {
        std::lock_guard lock(mMutex);
        // A line looks like "[40 Tag] message", which differs from the form the factory tests
        // build in their own callback.
        mLog.push_back("[" + std::to_string(level) + " " + tag + "] " + message);
    }
    void showToast(const std::string&) override {}
    DeviceInfo getDeviceInfo() override { return deviceInfo; }
    std::string getPreferredLanguage() override { return "en-US"; }
    std::string getAdvertisingId() override { return advertisingId; }
    void setAppTrackingMinOS(std::int32_t major, std::int32_t minor, std::int32_t micro) override
    {
        attMinOS[0] = major;
        attMinOS[1] = minor;
        attMinOS[2] = micro;
    }
    std::string makeUUID() override
    {
        std::lock_guard lock(mMutex);
        // The text is 36 characters, 24 fixed and 12 digits, plus the closing zero. The count
        // starts at 1 on each platform, so a test can predict its identifiers.
        char text[37];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012d", ++mUuids);
        return text;
    }
    // The process's string store is shared by every test: this one keeps its own.
    std::string getStoreValue(int key) override { return storeValue(stringStoreKeyName(key)); }
    void setStoreValue(int key, const std::string& value) override
    {
        std::lock_guard lock(mMutex);
        // Stored by name rather than by number, so tests can look values up with storeValue.
        mStore[stringStoreKeyName(key)] = value;
    }
    void openURL(const std::string&) override {}
    void setAppEventListener(std::function<void(const std::string&)>) override {}

private:
    std::string mFolder;
    // Mutable so that the const readers can lock it.
    mutable std::mutex mMutex;
    std::vector<SentRequest> mRequests;
    std::vector<std::string> mDownloads;
    std::vector<std::string> mLog;
    std::map<std::string, std::string> mSettings;
    std::map<std::string, std::string> mStore;
    int mUuids = 0;
};

} // namespace vokcentralservices::test
