#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TavoAppFramework/app/HttpDriver.h"
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "tests/support/ScratchFolder.h"

namespace TorvinTest {

// A private scratch folder, removed at the end.
using ScratchFolder = TavoTest::ScratchFolder;

// The lines a log sink or callback was given, from whichever thread wrote them (the network's
// and the tracking worker's write too).
class LogLines {
public:
    void Add(const std::string& line)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.push_back(line);
    }
    bool Contains(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const std::string& line : mLines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mLines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLines.clear();
    }

private:
    mutable std::mutex mMutex;
    std::vector<std::string> mLines;
};

// The test application's facts, its folders under `root`.
inline QZ::Torvin::TorvinApplicationFacts TestApplication(const std::string& root)
{
    QZ::Torvin::TorvinApplicationFacts facts;
    facts.bundleId = "com.example.torvintest";
    facts.version = "1.0";
    facts.documentsFolder = root + "/Documents";
    facts.cachesFolder = root + "/Caches";
    return facts;
}

// A route watcher the test sets: reports the status at start and each change when polled.
class FakeReachabilityMonitor : public Tavo::IReachabilityMonitor {
public:
    explicit FakeReachabilityMonitor(std::shared_ptr<std::atomic<int>> status) : mStatus(std::move(status)) {}
    void Start(std::function<void(Tavo::IHttpDriver::NetworkStatus)> callback) override
    {
        mCallback = std::move(callback);
        mReported = mStatus->load();
        mCallback(static_cast<Tavo::IHttpDriver::NetworkStatus>(mReported));
    }
    void Stop() override { mCallback = nullptr; }
    void Poll() override
    {
        const int now = mStatus->load();
        if (mCallback && now != mReported) {
            mReported = now;
            mCallback(static_cast<Tavo::IHttpDriver::NetworkStatus>(now));
        }
    }

private:
    std::shared_ptr<std::atomic<int>> mStatus;
    std::function<void(Tavo::IHttpDriver::NetworkStatus)> mCallback;
    int mReported = -1;
};

// Drains the owner's loop until the condition holds (at most `limit`).
inline bool PumpUntil(QZ::Torvin::TorvinRunLoop& loop, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::milliseconds(15000))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        loop.runFor(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace TorvinTest
