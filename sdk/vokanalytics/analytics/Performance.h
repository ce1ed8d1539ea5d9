#pragma once
#include "sdk/vokanalytics/analytics/VokAnalytics.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vokanalytics {

class VokAnalyticsLogic;

// One running sample: a named stretch of play whose duration, memory and frame rate are reported
// as a "PERFORMANCE" event when it ends. Type bits: 1 time, 2 memory, 4 frame rate.
struct PerfSample {
    std::string placement;
    int type = 0;
    Json userData;
    double maxMemory = 0, totalMemory = 0, startMemory = 0, endMemory = 0;
    double minFPS = 0, maxFPS = 0, lastFPS = 0, totalFPS = 0;
    std::int64_t startTimeStamp = 0;
    bool isPaused = false;
    std::int64_t pausedTimeTotal = 0;
    std::int64_t startPausedTimeStamp = 0;
    std::uint64_t sampleCount = 0;
    bool isSuspended = false;
};

// The performance sampler: the game's named samples and its own "APP_PERFORMANCE" sample (type 7)
// while the application is in the foreground, and at creation "LAUNCH_OVERHEAD" (type 1), the time
// from the program's load to the sampler's creation. Readings are taken every sample period on
// the sampler's own thread ("com.vok.performance"); frame rates come from the host's drawn frames
// (`displayLinkTick`), measured over at least one sample period and clamped to the target rate.
class VokPerformance {
public:
    VokPerformance(const Json& config, std::weak_ptr<VokAnalyticsLogic> logic, bool isFirstLaunch,
                   bool hasVersionChanged);
    ~VokPerformance();

    void perfSampleStart(const std::string& placement, int type, const Json& data);
    // 0 pause, 1 resume, 2 discard; true when something changed.
    bool perfSampleAction(const std::string& placement, int action);
    void perfSampleEnd(const std::string& placement, const Json& data);
    VokPerfMeasure perfGetValues();
    void resumed();
    void suspended();
    void displayLinkTick(double timestampSeconds);
    // One reading (the timer's step; tests call it directly).
    void tick();
    double latestFPS() const { return mLatestFPS.load(); }
    double sampleRate() const { return mSampleRate; }
    double targetFrameRate() const { return mTargetFrameRate; }
    // Resident memory of the process in MB; 0 when it cannot be read.
    static double currentMemoryMB();

private:
    void flush(const PerfSample& sample);
    void logPreBootSample();
    void timerLoop();

    double mSampleRate = 1.0;
    double mTargetFrameRate = 30;
    bool mDevBuild = false;
    bool mRecordLaunchOverhead = true;
    bool mFirstLaunch = false;
    bool mHasVersionChanged = false;
    std::weak_ptr<VokAnalyticsLogic> mLogic;
    std::recursive_mutex mMutex;
    std::map<std::string, PerfSample> mPerfSamples;
    std::atomic<bool> mIsRunning{false};
    std::atomic<bool> mDisplayPaused{false};
    std::uint64_t mFrameCount = 0;
    double mLastFrameTime = 0;
    std::atomic<double> mLatestFPS{30};
    std::mutex mTimerMutex;
    std::condition_variable mTimerWake;
    bool mStopTimer = false;
    std::thread mTimer;
};

} // namespace vokanalytics
