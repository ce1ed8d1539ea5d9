/*
 * Runs HTTP requests, resumable downloads and delayed callbacks on one service thread, and answers
 * settings, hashing, locale and logging calls directly on the caller's thread. Network calls
 * become jobs queued under the service mutex; the thread takes them out, runs them unlocked,
 * starts transactions on the driver and polls it until each transfer ends. A download that fails
 * goes back through a timer into the same queue. Stopping turns queued and running transfers into
 * failures before the driver is destroyed.
 */
#include "services/linux/VokPlatformLinux.h"

#include "platform/linux/shell/LinuxSystem.h"
#include "platform/linux/files/PrivateValueStore.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "TavoAppFramework/app/HttpDriver.h"
#include "TavoAppFramework/core/storage/FileSync.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <list>
#include <map>
#include <system_error>

namespace vokcentralservices {

namespace {

using Clock = std::chrono::steady_clock;

// Converts to the driver's whole seconds, rounding up so a short limit does not turn into 0: 1 ms
// gives 1, 1500 ms gives 2. Zero and negative input give 0, and the result is capped at 86400, one
// day.
int timeoutSeconds(std::int64_t timeoutMs)
{
    if (timeoutMs <= 0)
        return 0;
    const std::int64_t seconds = (timeoutMs + 999) / 1000;
    return seconds > 86400 ? 86400 : static_cast<int>(seconds);
}

// One running transaction and what to do with its response.
struct Transfer : Tavo::IHttpListener {
    std::function<void(Tavo::IHttpTransaction*)> onResponse;
    std::function<void(const void*, long)> onData;
    // (transaction or null when the service stops, completed without a transport error)
    std::function<void(Tavo::IHttpTransaction*, bool)> onEnd;
    // Set by Service::start before the transfer enters the list, so listed transfers have a
    // transaction to release.
    Tavo::IHttpTransaction* transaction = nullptr;
    bool finished = false;

    void OnTransactionResponse(Tavo::IHttpTransaction* t) override
    {
        if (onResponse)
            onResponse(t);
    }
    void OnTransactionData(Tavo::IHttpTransaction*, const void* bytes, long count) override
    {
        // Empty and negative counts stop here, because the download handler converts the count to
        // an unsigned size.
        if (onData && count > 0)
            onData(bytes, count);
    }
    void OnTransactionComplete(Tavo::IHttpTransaction* t) override { finish(t, true); }
    void OnTransactionError(Tavo::IHttpTransaction* t) override { finish(t, false); }
    // The first end wins; a later complete or error call is ignored. The transfer only marks
    // itself here and is destroyed later by releaseFinished, so it is not deleted from within its
    // own callback.
    void finish(Tavo::IHttpTransaction* t, bool ok)
    {
        if (finished)
            return;
        finished = true;
        if (onEnd)
            onEnd(t, ok);
    }
};

// One download with its retry budget and the partial file it resumes from.
struct DownloadState {
    std::string url;
    std::string path;
    std::string partialPath;
    std::int64_t timeoutMs = 0;
    IPlatform::DownloadCallback callback;
    // Retries left after the first attempt, so a download makes up to six attempts.
    int budget = 5;
    // Per attempt:
    std::FILE* file = nullptr;
    // Set when the partial file can't be opened, written or closed; the attempt then counts as
    // failed even if the transport succeeded.
    bool writeFailed = false;
    // Stays 0 until a response arrives, which onEnd treats as a failed attempt.
    int status = 0;
};

} // namespace

// The service thread: it owns the HTTP driver, advances the transfers and runs the timers.
struct VokPlatformLinux::Service {
    using Job = std::function<void(Service&, Tavo::IHttpDriver*)>;

    // Guards jobs, timers and stopping. The transfers list needs no lock: it is touched on the
    // service thread alone, since a job run elsewhere after the stop gets a null driver and start
    // returns before reaching the list.
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    // A multimap, so that two callbacks due at the same instant are both kept.
    std::multimap<Clock::time_point, std::function<void()>> timers;
    std::list<std::unique_ptr<Transfer>> transfers;
    bool stopping = false;
    std::thread thread;

    void submit(Job job)
    {
        {
            std::lock_guard lock(mutex);
            if (!stopping) {
                jobs.push_back(std::move(job));
                wake.notify_all();
                return;
            }
        }
        // Runs on the caller's thread with the mutex released, so the job may itself call submit
        // or after without deadlocking.
        job(*this, nullptr); // after the stop: the job fails at once
    }

    void after(std::int64_t delayMs, std::function<void()> callback)
    {
        std::lock_guard lock(mutex);
        // After the stop no thread is left to run timers, so the callback is dropped without being
        // called.
        if (stopping)
            return;
        timers.emplace(Clock::now() + std::chrono::milliseconds(delayMs < 0 ? 0 : delayMs), std::move(callback));
        wake.notify_all();
    }

    // Starts a transaction carrying `transfer`; false (and nothing kept) when it can't be made.
    bool start(Tavo::IHttpDriver* driver, std::unique_ptr<Transfer> transfer, const std::string& method,
               const std::string& url, const HeaderMap& headers, const std::string* body, int timeout,
               Tavo::HttpRequestKind kind)
    {
        // On failure the transfer is destroyed without its onEnd being called, so the caller has
        // to report the failure itself.
        Tavo::IHttpTransaction* t = driver ? driver->CreateTransaction(method, url, 16384) : nullptr;
        if (!t)
            return false;
        for (const auto& [name, value] : headers)
            t->SetHeader(name, value);
        if (body)
            t->SetBody(body->data(), body->size());
        t->SetTimeout(timeout);
        t->SetRequestKind(kind);
        t->SetListener(transfer.get());
        transfer->transaction = t;
        // Listed before Start, so the listener is already owned if the driver calls it from inside
        // Start. Moving the unique_ptr leaves the listener's address unchanged.
        transfers.push_back(std::move(transfer));
        t->Start();
        return true;
    }

    // Each pass takes the ready work under the lock, runs jobs, timers and the driver without it,
    // and then sleeps. Callbacks run on this thread, so a slow one holds up the other transfers
    // and timers.
    void main(std::function<std::unique_ptr<Tavo::IHttpDriver>()> factory)
    {
        // The driver comes from the program's assembly; without one every request fails.
        std::unique_ptr<Tavo::IHttpDriver> driver = factory ? factory() : nullptr;
        if (!driver)
            std::fprintf(stderr, "vokcentralservices: no HTTP driver was given: every request fails\n");
        for (;;) {
            std::deque<Job> ready;
            std::vector<std::function<void()>> due;
            {
                std::unique_lock lock(mutex);
                if (stopping)
                    break;
                // Swapping empties the queue in one step; jobs added while these run wait for the
                // next pass.
                ready.swap(jobs);
                const Clock::time_point now = Clock::now();
                while (!timers.empty() && timers.begin()->first <= now) {
                    due.push_back(std::move(timers.begin()->second));
                    timers.erase(timers.begin());
                }
            }
            for (Job& job : ready)
                job(*this, driver.get());
            for (auto& timer : due)
                timer();
            if (driver)
                driver->Update();
            // Done after Update has returned, when no listener call from it is still on the stack.
            releaseFinished();
            std::unique_lock lock(mutex);
            // Work submitted or a stop requested during the pass has already sent its
            // notification, so waiting now would miss it until the timeout.
            if (stopping || !jobs.empty())
                continue;
            // Running transfers need the driver polled, so the wait is at most 5 ms, against 500
            // ms when idle. An earlier timer shortens it: idle with a timer due in 40 ms waits
            // about 40 ms.
            Clock::time_point until = Clock::now() + std::chrono::milliseconds(transfers.empty() ? 500 : 5);
            if (!timers.empty() && timers.begin()->first < until)
                until = timers.begin()->first;
            wake.wait_until(lock, until);
        }
        // Whatever still runs ends as a transport error; queued work fails the same way.
        std::deque<Job> left;
        {
            std::lock_guard lock(mutex);
            // With stopping set, submit no longer adds to the queue, so this swap takes the last
            // jobs. Callbacks still waiting on timers are discarded unrun.
            left.swap(jobs);
            timers.clear();
        }
        for (Job& job : left)
            job(*this, nullptr);
        // A callback that asks for a new request here gets its failure at once through submit, so
        // the list does not grow during the loop.
        for (auto& transfer : transfers)
            transfer->finish(nullptr, false);
        releaseFinished();
        for (auto& transfer : transfers)
            transfer->transaction->Release();
        transfers.clear();
        // The driver goes last, after the transactions it created have been released.
        driver.reset();
    }

    // One attempt of a download, as a job of the service thread; a failed attempt queues the
    // next one on a timer while its budget lasts.
    void startDownload(std::shared_ptr<DownloadState> download)
    {
    submit([download](Service& service, Tavo::IHttpDriver* driver) {
        // Clearing the callback after the call means a download is answered at most once, and lets
        // go of whatever the callback captured.
        const auto finish = [download](int status, const std::string& path) {
            if (download->callback)
                download->callback(status, path);
            download->callback = nullptr;
        };
        std::error_code error;
        // A folder in the partial file's place would fail every attempt: it is moved aside.
        Tavo::MoveFolderOutOfFilePlace(download->partialPath);
        // Bytes left by an earlier attempt, possibly from an earlier run. With 1000 bytes kept the
        // request asks for "bytes=1000-"; a 206 reply is appended, while a 200 reply truncates the
        // file and starts again from byte 0.
        const auto have = std::filesystem::exists(download->partialPath, error)
                              ? std::filesystem::file_size(download->partialPath, error)
                              : std::uintmax_t{0};
        HeaderMap headers;
        if (have > 0 && !error)
            headers["Range"] = "bytes=" + std::to_string(have) + "-";
        // The state object is shared by all attempts, so results of the previous one must be
        // cleared.
        download->writeFailed = false;
        download->status = 0;
        auto transfer = std::make_unique<Transfer>();
        transfer->onResponse = [download, have](Tavo::IHttpTransaction* t) {
            download->status = static_cast<int>(t->GetStatusCode());
            // Only a partial answer to our range continues the bytes kept; anything else starts over.
            const bool append = have > 0 && download->status == 206;
            download->file = std::fopen(download->partialPath.c_str(), append ? "ab" : "wb");
            download->writeFailed = download->file == nullptr;
        };
        transfer->onData = [download](const void* bytes, long count) {
            // Covers data that arrives without a response having opened the file. After a failed
            // open it does not try again.
            if (!download->file && !download->writeFailed) {
                download->file = std::fopen(download->partialPath.c_str(), "wb");
                download->writeFailed = download->file == nullptr;
            }
            if (download->file && std::fwrite(bytes, 1, static_cast<std::size_t>(count), download->file) !=
                                      static_cast<std::size_t>(count))
                download->writeFailed = true;
        };
        transfer->onEnd = [download, finish, &service](Tavo::IHttpTransaction* t, bool ok) {
            // fclose flushes buffered bytes, so a full disk may show up only here. Closing also
            // has to come before the rename and before the next attempt measures the file.
            if (download->file && std::fclose(download->file) != 0)
                download->writeFailed = true;
            download->file = nullptr;
            bool stopping;
            {
                // stopping is written by other threads, so it is read under the lock, which is
                // released before finish or after is called.
                std::lock_guard lock(service.mutex);
                stopping = service.stopping;
            }
            if (!t || !ok || download->status <= 0 || download->writeFailed) {
                // During a stop a retry would be dropped by after, so the failure is reported now.
                if (download->budget < 1 || stopping) {
                    finish(-1, "");
                    return;
                }
                // The wait grows by a second each time: budget 5 waits 1 s, budget 1 waits 5 s, 15
                // s in total over the five retries. The partial file stays in place for the next
                // attempt to continue.
                const int delaySeconds = 6 - download->budget;
                --download->budget;
                service.after(delaySeconds * 1000, [download, &service] { service.startDownload(download); });
                return;
            }
            std::error_code fsError;
            const std::filesystem::path destination(download->path);
            if (destination.has_parent_path())
                std::filesystem::create_directories(destination.parent_path(), fsError);
            // An error from creating the folders is not final; if the folder really is missing,
            // the rename below fails instead.
            fsError.clear();
            if (std::filesystem::exists(destination, fsError))
                std::filesystem::remove(destination, fsError);
            if (!fsError)
                std::filesystem::rename(download->partialPath, destination, fsError);
            // -2 marks a file system failure after a complete transfer, as opposed to -1 for a
            // failed transfer. Rename does not copy between file systems, so a destination on
            // another one than the cache folder ends here.
            if (fsError) {
                finish(-2, "");
                return;
            }
            // Any positive HTTP status arrives here without a retry, 404 included, so the caller
            // must check the status before using the file.
            finish(download->status, download->path);
        };
        // A transaction that can't be created is reported at once and uses no retries.
        if (!service.start(driver, std::move(transfer), "GET", download->url, headers, nullptr,
                           timeoutSeconds(download->timeoutMs), Tavo::HttpRequestKind::ContentDownload))
            finish(-1, "");
    });
}

    void releaseFinished()
    {
        for (auto it = transfers.begin(); it != transfers.end();) {
            if ((*it)->finished) {
                (*it)->transaction->Release();
                it = transfers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

VokPlatformLinux::VokPlatformLinux(Settings settings) : mSettings(std::move(settings)), mService(std::make_shared<Service>())
{
    std::error_code ignored;
    std::filesystem::create_directories(mSettings.cacheFolder, ignored);
    // The thread holds the service too: it may outlive this object when the last owner lets go
    // in one of its callbacks.
    mService->thread = std::thread([service = mService, factory = mSettings.driverFactory] { service->main(factory); });
}

VokPlatformLinux::~VokPlatformLinux() { stop(); }

// From another thread this returns only after the service thread has failed its remaining work and
// ended, so callbacks may still arrive during the call. The destructor calls it as well, so a
// second call must be harmless.
void VokPlatformLinux::stop()
{
    {
        std::lock_guard lock(mService->mutex);
        mService->stopping = true;
        mService->wake.notify_all();
    }
    if (!mService->thread.joinable())
        return;  // stopped before
    if (mService->thread.get_id() == std::this_thread::get_id())
        mService->thread.detach();  // asked from a callback: the thread ends by itself after it
    else
        mService->thread.join();
}

// A plain file named "tags" counts as missing too.
bool VokPlatformLinux::isTagsFolderMissing() const
{
    std::error_code error;
    return !std::filesystem::is_directory(getFilePath("tags"), error);
}

// The callback runs on the service thread, or on the caller's once the service has stopped. Status
// -1 with no body or headers means no HTTP reply came; error replies such as 500 pass through with
// their own status and body.
void VokPlatformLinux::sendRequest(const std::string& url, const std::string& method, const HeaderMap& headers,
                                   const std::string& body, std::int64_t timeoutMs, RequestCallback callback)
{
    mService->submit([url, method, headers, body, timeoutMs, callback = std::move(callback)](
                         Service& service, Tavo::IHttpDriver* driver) mutable {
        auto transfer = std::make_unique<Transfer>();
        auto received = std::make_shared<std::vector<std::uint8_t>>();
        transfer->onData = [received](const void* bytes, long count) {
            const auto* begin = static_cast<const std::uint8_t*>(bytes);
            received->insert(received->end(), begin, begin + count);
        };
        // Shared because both onEnd and the failed start below need the callback, and a failed
        // start destroys the transfer with its onEnd.
        auto shared = std::make_shared<RequestCallback>(std::move(callback));
        transfer->onEnd = [received, shared](Tavo::IHttpTransaction* t, bool ok) {
            if (!*shared)
                return;
            const long status = t && ok ? t->GetStatusCode() : 0;
            if (!t || !ok || status <= 0) {
                (*shared)(-1, {}, {});
                return;
            }
            HeaderMap replyHeaders;
            for (const auto& [name, value] : t->GetResponseHeaders())
                replyHeaders[name] = value;
            (*shared)(static_cast<int>(status), std::move(*received), std::move(replyHeaders));
        };
        // A body goes out whenever one is given or the method carries one (an empty POST too).
        const bool withBody = !body.empty() || (method != "GET" && method != "HEAD");
        // The driver ends a reply past the central services' cap, so `received` stays bounded.
        if (!service.start(driver, std::move(transfer), method, url, headers, withBody ? &body : nullptr,
                           timeoutSeconds(timeoutMs), Tavo::HttpRequestKind::CentralServices)) {
            if (*shared)
                (*shared)(-1, {}, {});
        }
    });
}

void VokPlatformLinux::downloadFile(const std::string& url, const std::string& path, std::int64_t timeoutMs,
                                    DownloadCallback callback, bool)
{
    auto download = std::make_shared<DownloadState>();
    download->url = url;
    download->path = path;
    // Named after the URL's hash, so a later request for the same URL finds the partial file
    // whatever its destination.
    download->partialPath = getFilePath(md5Hex(*this, url) + ".dl");
    download->timeoutMs = timeoutMs;
    download->callback = std::move(callback);
    mService->startDownload(std::move(download));
}

void VokPlatformLinux::runAfter(std::int64_t delayMs, std::function<void()> callback)
{
    mService->after(delayMs, std::move(callback));
}

std::string VokPlatformLinux::getFilePath(const std::string& name) const
{
    return mSettings.cacheFolder + "/" + name;
}

bool VokPlatformLinux::removeFile(const std::string& path)
{
    std::error_code error;
    // Removes a folder with all its contents, and gives false if nothing was there. The error
    // check is needed because remove_all reports failure as the largest unsigned value, which is
    // also above 0.
    return std::filesystem::remove_all(path, error) > 0 && !error;
}

// A folder that already exists counts as success. Without intermediates a missing parent is an
// error.
bool VokPlatformLinux::createDirectory(const std::string& path, bool withIntermediates)
{
    std::error_code error;
    if (withIntermediates)
        std::filesystem::create_directories(path, error);
    else
        std::filesystem::create_directory(path, error);
    return !error;
}

namespace {

// Keeps one store per folder for the life of the process. Callers must hold settingsMutex, both
// for the static map and while using the returned reference.
Tavo::PrivateValueStore& settingsStore(const std::string& folder, bool& open)
{
    static std::map<std::string, std::unique_ptr<Tavo::PrivateValueStore>> stores;
    auto& store = stores[folder];
    if (!store) {
        store = std::make_unique<Tavo::PrivateValueStore>(folder);
        open = store->Open("vokcentralservices");
    } else {
        open = true;
    }
    return *store;
}

// One mutex for the whole process, because the stores it guards are shared by all platform
// objects.
std::mutex& settingsMutex()
{
    static std::mutex mutex;
    return mutex;
}

} // namespace

void VokPlatformLinux::readSettings(const std::string& prefix, const std::set<std::string>& keys,
                                   std::map<std::string, std::string>& out)
{
    if (keys.empty())
        return;
    std::lock_guard lock(settingsMutex());
    bool open = false;
    Tavo::PrivateValueStore& store = settingsStore(mSettings.dataFolder, open);
    for (const std::string& key : keys) {
        Tavo::RegistryValue value;
        // Keys that are absent or hold another kind of value are left out, so existing entries in
        // `out` stay as they were. Prefix "a" and key "b" read the entry "a_b".
        if (store.Get(prefix + "_" + key, value) && value.kind == Tavo::RegistryValue::Kind::String)
            out[key] = Tavo::GetUserDefaultString(store, prefix + "_" + key);
    }
}

void VokPlatformLinux::writeSettings(const std::string& prefix, const std::map<std::string, std::string>& values)
{
    if (values.empty())
        return;
    std::lock_guard lock(settingsMutex());
    bool open = false;
    Tavo::PrivateValueStore& store = settingsStore(mSettings.dataFolder, open);
    for (const auto& [key, value] : values)
        Tavo::SetUserDefaultString(store, prefix + "_" + key, value);
}

// Looks up the key without a prefix, first in this store and then in the shared defaults. An empty
// value of our own counts as absent and also falls through.
std::string VokPlatformLinux::readSetting(const std::string& key)
{
    if (key.empty())
        return "";
    {
        std::lock_guard lock(settingsMutex());
        bool open = false;
        std::string own = Tavo::GetUserDefaultString(settingsStore(mSettings.dataFolder, open), key);
        if (!own.empty())
            return own;
    }
    // Outside the lock: the other store has its own.
    return mSettings.sharedUserDefault(key);
}

void VokPlatformLinux::md5(std::size_t size, const std::uint8_t* bytes, std::uint8_t out[16])
{
    unsigned int length = 0;
    static const std::uint8_t kNothing = 0;
    // Empty input may come with a null pointer, so a dummy byte gives the digest a valid address.
    // `out` must have room for 16 bytes.
    EVP_Digest(bytes ? bytes : &kNothing, size, out, &length, EVP_md5(), nullptr);
}

void VokPlatformLinux::log(std::int32_t level, const std::string& tag, const std::string& message)
{
    // Levels from 40 up are warnings, 20 to 39 are info and anything lower is debug; 25, for
    // example, is logged as info.
    Tavo::WriteSystemLog(level >= 40   ? Tavo::SystemLogLevel::Warning
                         : level >= 20 ? Tavo::SystemLogLevel::Info
                                       : Tavo::SystemLogLevel::Debug,
                         "[" + std::to_string(level) + " " + tag + "] " + message);
}

void VokPlatformLinux::showToast(const std::string& message)
{
    // No on-screen toast on this platform: the debug aid goes to the log.
    if (!message.empty())
        log(40, "Toast", message);
}

// Cuts at the first encoding, modifier or list separator and turns underscores into hyphens:
// "de_DE.UTF-8" gives "de-DE", and "de:en" gives "de". "C.UTF-8" is cut to "C", which names no
// language and gives an empty string.
std::string VokPlatformLinux::languageFromLocale(const std::string& locale)
{
    std::string language = locale.substr(0, locale.find_first_of(".@:"));
    if (language.empty() || language == "C" || language == "POSIX")
        return "";
    for (char& c : language) {
        if (c == '_')
            c = '-';
    }
    return language;
}

std::string VokPlatformLinux::getPreferredLanguage()
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        // The first variable that is set and not empty decides, even if it yields no language:
        // LC_ALL=C hides LANG=de_DE when LANGUAGE is unset.
        if (value && *value)
            return languageFromLocale(value);
    }
    return "";
}

void VokPlatformLinux::setAppTrackingMinOS(std::int32_t major, std::int32_t minor, std::int32_t micro)
{
    // The three parts change under one lock so that they stay a matching set.
    std::lock_guard lock(mMutex);
    mAttMinOS[0] = major;
    mAttMinOS[1] = minor;
    mAttMinOS[2] = micro;
}

std::string VokPlatformLinux::makeUUID()
{
    std::uint8_t bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return "";
    // Marks the random bytes as a version 4 UUID: the high half of byte 6 becomes 4 (0xAB turns
    // into 0x4B) and the top two bits of byte 8 become 10 (0xFF turns into 0xBF).
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    // 32 digits, 4 hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string VokPlatformLinux::getStoreValue(int key)
{
    const std::string name = stringStoreKeyName(key);
    if (name.empty()) {
        log(20, "StringStore", "Invalid Key: " + std::to_string(key));
        return "";
    }
    // A name with no stored value reads as an empty string, the same answer as for an invalid key;
    // only the latter is logged.
    return VCSStringStore::Instance().get(name).value_or("");
}

void VokPlatformLinux::setStoreValue(int key, const std::string& value)
{
    const std::string name = stringStoreKeyName(key);
    if (name.empty()) {
        log(20, "StringStore", "Invalid Key: " + std::to_string(key));
        return;
    }
    VCSStringStore::Instance().set(name, value);
}

void VokPlatformLinux::openURL(const std::string& url)
{
    // Only web addresses are handed to the desktop's opener, as one argument and without a
    // shell, so no text can become a command or an option.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0)
        return;
    Tavo::OpenWithDesktop(url);
}

void VokPlatformLinux::setAppEventListener(std::function<void(const std::string& event)> listener)
{
    std::lock_guard lock(mMutex);
    mAppEventListener = std::move(listener);
}

// Copies the listener under the lock and calls it outside, so the listener may replace itself
// without deadlocking. A listener replaced at that moment can still receive this one event.
void VokPlatformLinux::notifyAppEvent(const std::string& event)
{
    std::function<void(const std::string&)> listener;
    {
        std::lock_guard lock(mMutex);
        listener = mAppEventListener;
    }
    if (listener)
        listener(event);
}

} // namespace vokcentralservices
