#pragma once
#include "TavoAppFramework/core/Seam.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Tavo {
class IHttpDriver;
}

namespace vokcentralservices {

// The central services' platform object on Linux. Requests and downloads run on the shell's
// libcurl driver, advanced by one service thread that also runs the timers of runAfter; every
// callback runs there. Cache files live in the given cache folder, settings in a private value
// store in the data folder, the string store is the process's one. Downloads resume from the
// bytes an interrupted attempt left in "<md5 of url>.dl" and are retried up to five times,
// after 1, 2, 3, 4 and 5 seconds.
class VokPlatformLinux : public IPlatform {
public:
    struct Settings {
        std::string cacheFolder;   // files of the SDK (tags, payloads, partial downloads)
        std::string dataFolder;    // the settings store
        std::string bundleId;
        std::string appVersion;
        // Makes the HTTP driver on the service thread: the program's assembly gives the OS
        // layer's; empty: every request fails. A plain function: it answers a move-only driver,
        // which a seam's failure value cannot hold.
        std::function<std::unique_ptr<Tavo::IHttpDriver>()> driverFactory;
        // The device's user defaults that other SDKs keep in stores of their own, by key (the
        // analytics' privacy choices: "internalTargetedAds" "true" or "false", empty when not
        // chosen). readSetting answers from them for a key this store does not hold, so that
        // the consent service sees the choice the player made where the analytics keeps it.
        // Called on the service thread and on the consent service's.
        Tavo::Seam<std::string(const std::string& key)> sharedUserDefault{
            "VokPlatformLinux::Settings::sharedUserDefault"};
    };

    explicit VokPlatformLinux(Settings settings);
    // Stops the service thread (see stop).
    ~VokPlatformLinux() override;

    // Ends the service thread and waits for it: what runs ends as a transport error, queued work
    // fails, and the HTTP driver is gone when it returns. Requests and downloads asked after it
    // fail at once and timers asked after it never run. The program calls it in its quit, while
    // the OS layer's statics are there, since SDKs may keep this object past it. From one of the
    // callbacks it cannot wait: the thread ends by itself once that callback returns. Called again
    // it does nothing; it is not for two threads at once.
    void stop();

    std::string getPlatformName() const override { return "linux"; }
    bool isTagsFolderMissing() const override;
    void sendRequest(const std::string& url, const std::string& method, const HeaderMap& headers,
                     const std::string& body, std::int64_t timeoutMs, RequestCallback callback) override;
    void downloadFile(const std::string& url, const std::string& path, std::int64_t timeoutMs,
                      DownloadCallback callback, bool option) override;
    void runAfter(std::int64_t delayMs, std::function<void()> callback) override;
    std::string getFilePath(const std::string& name) const override;
    bool removeFile(const std::string& path) override;
    std::string getAppVersion() const override { return mSettings.appVersion; }
    std::string getBundleId() const override { return mSettings.bundleId; }
    bool createDirectory(const std::string& path, bool withIntermediates) override;
    void readSettings(const std::string& prefix, const std::set<std::string>& keys,
                      std::map<std::string, std::string>& out) override;
    void writeSettings(const std::string& prefix, const std::map<std::string, std::string>& values) override;
    std::string readSetting(const std::string& key) override;
    void md5(std::size_t size, const std::uint8_t* bytes, std::uint8_t out[16]) override;
    void log(std::int32_t level, const std::string& tag, const std::string& message) override;
    void showToast(const std::string& message) override;
    DeviceInfo getDeviceInfo() override { return {}; }
    std::string getPreferredLanguage() override;
    // This platform has no advertising id.
    std::string getAdvertisingId() override { return ""; }
    void setAppTrackingMinOS(std::int32_t major, std::int32_t minor, std::int32_t micro) override;
    std::string makeUUID() override;
    std::string getStoreValue(int key) override;
    void setStoreValue(int key, const std::string& value) override;
    void openURL(const std::string& url) override;
    void setAppEventListener(std::function<void(const std::string& event)> listener) override;

    // The shell's life cycle: "pause" when the app goes to the background, "resume" when it returns.
    void notifyAppEvent(const std::string& event);
    // The preferred language from a locale text such as "de_CH.UTF-8" ("de-CH"); empty for "C"/"POSIX".
    static std::string languageFromLocale(const std::string& locale);

private:
    struct Service;

    Settings mSettings;
    std::shared_ptr<Service> mService;
    std::mutex mMutex;
    std::function<void(const std::string&)> mAppEventListener;
    std::int32_t mAttMinOS[3] = {14, 5, 0};
};

} // namespace vokcentralservices
