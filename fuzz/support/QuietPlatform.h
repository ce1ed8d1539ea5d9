/*
 * Holds no state: each override returns a value fixed by its arguments or drops what it is given,
 * so nothing written through it can be read back or carry from one input to the next. Requests,
 * timers and hashing are not overridden here; ScriptedAdPlatform adds them.
 */
#pragma once
// The platform of the player-services layer as fuzz targets need it: every device question
// answered with nothing and every side effect dropped; a target overrides what its reader uses.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/vokcentralservices/core/Platform.h"

class QuietPlatform : public vokcentralservices::IPlatform {
public:
    std::string getPlatformName() const override { return "fuzz"; }
    bool isTagsFolderMissing() const override { return false; }
    // The callback is dropped uncalled, so code that waits for the download to end never hears of
    // it.
    void downloadFile(const std::string&, const std::string&, std::int64_t, DownloadCallback, bool) override {}
    std::string getFilePath(const std::string& name) const override { return "/cache/" + name; }
    // Reports success though no folder is made.
    bool createDirectory(const std::string&, bool) override { return true; }
    // Leaves the caller's map as it came, so defaults already in it stay.
    void readSettings(const std::string&, const std::set<std::string>&, std::map<std::string, std::string>&) override {}
    void writeSettings(const std::string&, const std::map<std::string, std::string>&) override {}
    std::string readSetting(const std::string&) override { return ""; }
    void log(std::int32_t, const std::string&, const std::string&) override {}
    void showToast(const std::string&) override {}
    vokcentralservices::DeviceInfo getDeviceInfo() override { return {}; }
    std::string getPreferredLanguage() override { return ""; }
    std::string getAdvertisingId() override { return ""; }
    void setAppTrackingMinOS(std::int32_t, std::int32_t, std::int32_t) override {}
    // The same id at every call: runs repeat exactly, but two ids never differ.
    std::string makeUUID() override { return "00000000-0000-4000-8000-000000000000"; }
    std::string getStoreValue(int) override { return ""; }
    void setStoreValue(int, const std::string&) override {}
    void openURL(const std::string&) override {}
    void setAppEventListener(std::function<void(const std::string&)>) override {}
};
