#pragma once
// The central services' Linux platform (its real HTTP driver) for fuzz targets whose replies come
// over loopback: one for the process, with its cache and settings under the given scratch folder.
#include <filesystem>
#include <memory>
#include <string>

#include "services/linux/VokPlatformLinux.h"
#include "tests/support/LinuxHttpDriver.h"

inline std::shared_ptr<vokcentralservices::VokPlatformLinux> FuzzVokPlatform(const std::string& scratch)
{
    static auto* platform = new std::shared_ptr<vokcentralservices::VokPlatformLinux>([&scratch] {
        std::filesystem::create_directories(scratch + "/cache");
        std::filesystem::create_directories(scratch + "/data");
        vokcentralservices::VokPlatformLinux::Settings settings;
        // The OS layer's driver, as the program gives it.
        settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
        settings.cacheFolder = scratch + "/cache";
        settings.dataFolder = scratch + "/data";
        settings.bundleId = "com.example.game";
        settings.appVersion = "1.0";
        return std::make_shared<vokcentralservices::VokPlatformLinux>(settings);
    }());
    return *platform;
}
