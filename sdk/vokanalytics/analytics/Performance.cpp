/*
 * Samples memory and frame rate on a timer thread and turns each ended sample into a PERFORMANCE
 * event. The host's frame callback measures a rate into `mLatestFPS`, and the timer thread folds
 * that rate and the resident memory into the running samples. Ending a sample takes it out of the
 * map and hands it to `flush`, which builds the event data for the logic object. `mMutex` guards
 * the sample map, while the timer's sleep and stop flag have their own mutex, so shutdown never
 * waits on the map to wake the thread. Suspending ends the built-in sample and stops readings;
 * resuming starts a new one.
 */
#include "sdk/vokanalytics/analytics/Performance.h"

#include "sdk/vokanalytics/core/AnalyticsUtils.h"
#include "sdk/vokanalytics/logic/AnalyticsLogic.h"

#include "TavoAppFramework/app/MachineDriver.h"

#include <algorithm>
#include <cstdio>

namespace vokanalytics {

namespace {

// The program's load time, taken when the library's statics are set up.
const std::int64_t gLoadTimeMillis = currentTimeMillis();

} // namespace

double VokPerformance::currentMemoryMB()
{
    std::FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    // The second field of statm is the resident set counted in pages, hence the multiplication by
    // the page size below. With 4096-byte pages, 25600 resident pages are 104857600 bytes, which
    // reads as 100 MB.
    unsigned long long size = 0, resident = 0;
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return 0;
    const double bytes = static_cast<double>(resident) * static_cast<double>(Tavo::GetMemoryPageSize());
    return static_cast<double>(static_cast<float>(bytes) / 1024.0f / 1024.0f);
}

VokPerformance::VokPerformance(const Json& config, std::weak_ptr<VokAnalyticsLogic> logic, bool isFirstLaunch,
                               bool hasVersionChanged)
    : mLogic(std::move(logic))
{
    mDevBuild = isDevelopmentBuild(config);
    mSampleRate = VokAnalyticsConfigUtil::getDouble(config, "csdk.vokAnalytics.performance.sampleInterval",
                                                    mDevBuild ? static_cast<double>(1.0f / 30.0f) : 1.0);
    // A period of zero or less (or not a number) would spin the timer: one reading a second then.
    if (!(mSampleRate > 0.001))
        mSampleRate = 1.0;
    mTargetFrameRate = VokAnalyticsConfigUtil::getDouble(config, "csdk.vokAnalytics.performance.targetFrameRate", 30);
    mRecordLaunchOverhead =
        VokAnalyticsConfigUtil::getBoolean(config, "csdk.vokAnalytics.performance.recordLaunchOverhead", true);
    mFirstLaunch = isFirstLaunch;
    mHasVersionChanged = hasVersionChanged;
    // Until the first frame window is complete the target stands in for the measured rate, so
    // early readings do not pull the minimum down to zero.
    mLatestFPS = mTargetFrameRate;
    // The thread reads the sample period as soon as it runs, so the settings are assigned before
    // this line. A tick that comes before the built-in sample exists finds an empty map and
    // returns.
    mTimer = std::thread([this] { timerLoop(); });
    mIsRunning = true;
    if (mRecordLaunchOverhead)
        logPreBootSample();
    perfSampleStart("APP_PERFORMANCE", 7, Json());
}

VokPerformance::~VokPerformance()
{
    // The built-in sample is still open unless the sampler is suspended, and ending it here
    // reports it. Other samples still in the map are dropped without an event.
    if (mIsRunning) {
        perfSampleEnd("APP_PERFORMANCE", Json());
        mIsRunning = false;
    }
    {
        // The flag is set under the timer's mutex so that the change cannot fall between the
        // thread's check of it and its going to sleep, which would delay the join by a whole
        // period.
        std::lock_guard<std::mutex> lock(mTimerMutex);
        mStopTimer = true;
    }
    mTimerWake.notify_all();
    mTimer.join();
}

void VokPerformance::timerLoop()
{
    std::unique_lock<std::mutex> lock(mTimerMutex);
    // The first reading comes one period after creation, when there is something to read.
    while (!mTimerWake.wait_for(lock, std::chrono::duration<double>(mSampleRate), [this] { return mStopTimer; })) {
        // The lock is released during the reading so that the destructor can set the stop flag
        // meanwhile; the join then waits for that reading to finish.
        lock.unlock();
        tick();
        lock.lock();
    }
}

void VokPerformance::tick()
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mPerfSamples.empty() || !mIsRunning)
            return;
    }
    // Reading /proc is file work, so it is done between the two locked sections and callers of the
    // sample methods do not wait for it.
    const double memory = currentMemoryMB();
    const double latest = mLatestFPS.load();
    // Sums, minimum and maximum use the clamped rate, while `lastFPS` keeps the measured one. With
    // a target of 30 and a measured 60, 30 goes into the average and 60 is shown as the last rate.
    const double fps = std::min(latest, mTargetFrameRate);
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto& [name, sample] : mPerfSamples) {
        (void)name;
        if (sample.isPaused)
            continue;
        ++sample.sampleCount;
        if (sample.type & 2) {
            sample.totalMemory += memory;
            sample.maxMemory = std::max(sample.maxMemory, memory);
        }
        if (sample.type & 4) {
            sample.totalFPS += fps;
            sample.lastFPS = latest;
            sample.minFPS = std::min(sample.minFPS, fps);
            sample.maxFPS = std::max(sample.maxFPS, fps);
        }
    }
}

void VokPerformance::displayLinkTick(double timestamp)
{
    if (mDisplayPaused)
        return;
    // Zero means that no window is open: the first frame only marks its start and is not counted.
    // Later frames count intervals, so with a period of 1 second, 30 more frames ending exactly
    // 1.0 s later give 30 / 1.0 = 30 FPS.
    if (mLastFrameTime == 0) {
        mLastFrameTime = timestamp;
        return;
    }
    ++mFrameCount;
    const double span = timestamp - mLastFrameTime;
    if (span >= mSampleRate) {
        mLastFrameTime = timestamp;
        mLatestFPS = static_cast<double>(mFrameCount) / span;
        mFrameCount = 0;
    }
}

void VokPerformance::perfSampleStart(const std::string& placement, int type, const Json& data)
{
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        if (mPerfSamples.count(placement)) {
            logLine("[PerfSampleStart] placement(" + placement + ") has already exist, ignored.");
            return;
        }
    }
    PerfSample sample;
    sample.placement = placement;
    sample.type = type;
    sample.userData = data;
    sample.startMemory = mDevBuild ? currentMemoryMB() : 0;
    // The minimum starts at the target because clamped readings can only equal or lower it;
    // starting at 0 would leave it at 0 for good.
    sample.minFPS = mTargetFrameRate;
    sample.startTimeStamp = currentTimeMillis();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // `emplace` leaves an existing entry alone, so if two threads start the same name at once, the
    // first one in stands.
    mPerfSamples.emplace(placement, std::move(sample));
}

bool VokPerformance::perfSampleAction(const std::string& placement, int action)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mPerfSamples.find(placement);
    if (it == mPerfSamples.end()) {
        logLine("[perfSampleAction] placement (" + placement + ") does not exist, ignored.");
        return false;
    }
    PerfSample& sample = it->second;
    switch (action) {
    case 2:
        // `sample` refers into the erased entry, so nothing may touch it after this line.
        mPerfSamples.erase(it);
        return true;
    case 1:
        if (!sample.isPaused)
            return false;
        sample.isPaused = false;
        // Only the finished pause is added. A sample started at 2000, paused at 5000, resumed at
        // 8000 and ended at 20000 reports 20000 - 2000 - 3000 = 15000 ms.
        sample.pausedTimeTotal += currentTimeMillis() - sample.startPausedTimeStamp;
        return true;
    case 0:
        if (sample.isPaused)
            return false;
        sample.isPaused = true;
        sample.startPausedTimeStamp = currentTimeMillis();
        return true;
    default:
        logLine("[perfSampleAction] unrecognized action type.");
        return false;
    }
}

void VokPerformance::perfSampleEnd(const std::string& placement, const Json& data)
{
    PerfSample sample;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        auto it = mPerfSamples.find(placement);
        if (it == mPerfSamples.end()) {
            logLine("[PerfSampleEnd] placement(" + placement + ") does not exist, ignored.");
            return;
        }
        // The sample is moved out and erased under the lock, then reported without it, so the
        // logic object is not called while the map is locked. A second end of the same name finds
        // nothing and is ignored.
        sample = std::move(it->second);
        mPerfSamples.erase(it);
    }
    // Data given at the end replaces the data given at the start as a whole; the two are not
    // merged.
    if (!data.is_null())
        sample.userData = data;
    sample.endMemory = mDevBuild ? currentMemoryMB() : 0;
    flush(sample);
}

void VokPerformance::flush(const PerfSample& sample)
{
    const std::int64_t now = currentTimeMillis();
    Json data = sample.userData.is_object() ? sample.userData : Json::object();
    if (mFirstLaunch)
        data["isFirstLaunch"] = "true";
    if (mHasVersionChanged)
        data["wasVersionUpdated"] = "true";
    const double count = static_cast<double>(sample.sampleCount);
    if (sample.type & 2) {
        if (mDevBuild) {
            data["start_mem"] = sample.startMemory;
            data["end_mem"] = sample.endMemory;
        }
        // A sample shorter than one period has no readings, so dividing by the count must be
        // avoided. Development builds fall back on the two end points: 100 MB at the start and 120
        // MB at the end give a maximum of 120 and an average of 110.
        if (sample.sampleCount > 0) {
            data["max_mem"] = sample.maxMemory;
            data["avg_mem"] = sample.totalMemory / count;
        } else if (mDevBuild) {
            data["max_mem"] = std::max(sample.startMemory, sample.endMemory);
            data["avg_mem"] = (sample.startMemory + sample.endMemory) / 2.0;
        }
    }
    if ((sample.type & 4) && sample.sampleCount > 0) {
        data["min_fps"] = sample.minFPS;
        data["avg_fps"] = sample.totalFPS / count;
        data["target_fps"] = mTargetFrameRate;
    }
    if (sample.type & 1) {
        data["time_ms"] = now - sample.startTimeStamp - sample.pausedTimeTotal;
        if (sample.isSuspended)
            data["is_suspended"] = true;
    }
    // The logic object is held weakly, so an event that comes after its end is dropped.
    if (auto logic = mLogic.lock())
        logic->perfEvent(currentTimeSeconds(), sample.placement, "PERFORMANCE", std::to_string(sample.type), "",
                         "SDK_STANDARD", data);
}

void VokPerformance::logPreBootSample()
{
    PerfSample sample;
    sample.placement = "LAUNCH_OVERHEAD";
    sample.type = 1;
    sample.startTimeStamp = gLoadTimeMillis;
    flush(sample);
}

VokPerfMeasure VokPerformance::perfGetValues()
{
    // -1 stands for "no value": all eight stay so when the built-in sample is not running or is
    // paused.
    VokPerfMeasure out{-1, -1, -1, -1, -1, -1, -1, -1};
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mPerfSamples.find("APP_PERFORMANCE");
    if (it == mPerfSamples.end())
        return out;
    const PerfSample& sample = it->second;
    if ((sample.type & 4) && !sample.isPaused) {
        out[0] = sample.lastFPS;
        out[1] = sample.sampleCount > 0 ? sample.totalFPS / static_cast<double>(sample.sampleCount) : -1;
        out[2] = sample.minFPS;
        out[3] = sample.maxFPS;
    }
    if ((sample.type & 2) && !sample.isPaused) {
        out[4] = static_cast<double>(currentTimeMillis() - sample.startTimeStamp - sample.pausedTimeTotal);
        out[5] = sample.startMemory;
        out[6] = sample.maxMemory;
        out[7] = currentMemoryMB();
    }
    return out;
}

void VokPerformance::suspended()
{
    if (mIsRunning) {
        perfSampleEnd("APP_PERFORMANCE", Json());
        mIsRunning = false;
    }
    mDisplayPaused = true;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The built-in sample has already been reported, so only the game's own samples are marked.
    // `perfSampleAction` locks `mMutex` again, which the recursive mutex allows, and pausing does
    // not erase, so the loop's iterator stays valid. The mere presence of "autoPause" counts, not
    // its value.
    for (auto& [name, sample] : mPerfSamples) {
        sample.isSuspended = true;
        if (sample.userData.is_object() && sample.userData.contains("autoPause"))
            perfSampleAction(name, 0);
    }
}

void VokPerformance::resumed()
{
    // Starting a new window keeps the time spent in the background out of the next frame rate.
    mFrameCount = 0;
    mLastFrameTime = 0;
    mDisplayPaused = false;
    if (!mIsRunning) {
        mIsRunning = true;
        perfSampleStart("APP_PERFORMANCE", 7, Json());
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    for (auto& [name, sample] : mPerfSamples)
        if (sample.userData.is_object() && sample.userData.contains("autoPause"))
            perfSampleAction(name, 1);
}

} // namespace vokanalytics
