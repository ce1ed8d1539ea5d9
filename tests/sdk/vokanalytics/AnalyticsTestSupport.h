#pragma once
// Shared pieces of the analytics tests: a scratch folder, the local game server with its
// analytics routes, the Linux platform object, and a log capture.
#include "services/linux/VokPlatformLinux.h"
#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "tools/gameserver/LocalRoutes.h"
#include "tests/support/LinuxHttpDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vokanalytics::test {

struct Scratch {
    std::filesystem::path path;
    Scratch()
    {
        static int counter = 0;
        path = std::filesystem::current_path() / "vok_analytics_scratch" /
               (std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~Scratch() { std::filesystem::remove_all(path); }
    std::string sub(const std::string& name) const { return (path / name).string(); }
};

inline std::shared_ptr<vokcentralservices::VokPlatformLinux> makeLinuxPlatform(const Scratch& scratch)
{
    vokcentralservices::VokPlatformLinux::Settings settings;
    settings.driverFactory = TavoTest::LinuxHttpDriverFactory();
    settings.cacheFolder = scratch.sub("platform-cache");
    settings.dataFolder = scratch.sub("platform-data");
    settings.bundleId = "com.example.game";
    settings.appVersion = "3.2";
    return std::make_shared<vokcentralservices::VokPlatformLinux>(settings);
}

// The local game server in the scratch folder.
struct LoopbackServer {
    std::unique_ptr<TavoServer::LocalGameServer> server;
    std::string folder;
    explicit LoopbackServer(const Scratch& scratch) : folder(scratch.sub("server"))
    {
        server = std::make_unique<TavoServer::LocalGameServer>(folder);
        std::string error;
        EXPECT_TRUE(server->Start(error)) << error;
    }
    ~LoopbackServer() { server->Stop(); }
    std::string url(const std::string& path) const
    {
        std::string root = server->Server().GetRootUrl();
        return root.substr(0, root.size() - 1) + path;
    }
    // The lines of a log file the server appends to.
    std::vector<std::string> logLines(const std::string& name) const
    {
        std::vector<std::string> lines;
        std::ifstream in(folder + "/" + name);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
};

// Every SDK log line while it lives.
struct LogCapture {
    std::mutex mutex;
    std::vector<std::string> lines;
    LogCapture()
    {
        setLogSink([this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        });
    }
    ~LogCapture() { setLogSink(nullptr); }
    std::string all()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::string out;
        for (const std::string& line : lines)
            out += line + "\n";
        return out;
    }
};

// Polls until the condition holds or ten seconds pass.
inline bool eventually(const std::function<bool()>& condition)
{
    for (int i = 0; i < 1000; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

} // namespace vokanalytics::test
