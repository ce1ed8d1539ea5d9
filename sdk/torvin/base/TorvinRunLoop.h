#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace QZ::Torvin {

// A thread's queue of work and one-shot timers. Any thread posts; the owning thread runs what
// is due (runPending) or waits for it (runFor). The SDK has one for its owner's thread (the
// "main" loop, which the owner drains every frame) and one for its network thread.
class TorvinRunLoop {
public:
    using Clock = std::chrono::steady_clock;
    using TimerId = uint64_t;

    void post(std::function<void()> work);
    // Runs `work` once, `delay` from now; the id cancels it.
    TimerId schedule(Clock::duration delay, std::function<void()> work);
    void cancel(TimerId id);

    // Runs everything posted and every timer due; answers how many ran.
    int runPending();
    // Runs what is due, waiting at most `wait` for something to arrive first.
    int runFor(Clock::duration wait);
    // Wakes a thread waiting in runFor.
    void wake();

private:
    mutable std::mutex mMutex;
    std::condition_variable mWake;
    std::vector<std::function<void()>> mPosted;
    std::map<std::pair<Clock::time_point, TimerId>, std::function<void()>> mTimers;
    std::map<TimerId, Clock::time_point> mTimerDue;
    TimerId mNextTimer = 1;
    bool mWoken = false;
};

// Names and string values of a notification's user information.
using TorvinUserInfo = std::map<std::string, std::string>;

struct TorvinNotification {
    std::string name;
    const void* object = nullptr;
    TorvinUserInfo userInfo;
};

// The SDK's notification center: observers register for a name (and, optionally, one sender)
// and hear each post synchronously on the posting thread.
class TorvinNotificationCenter {
public:
    using Handler = std::function<void(const TorvinNotification&)>;

    static TorvinNotificationCenter& defaultCenter();

    void addObserver(const void* observer, const std::string& name, const void* object, Handler handler);
    // Every registration of the observer (for one name, or all when the name is empty).
    void removeObserver(const void* observer, const std::string& name = std::string());
    void post(const std::string& name, const void* object = nullptr, const TorvinUserInfo& userInfo = {});

private:
    struct Entry {
        const void* observer;
        std::string name;
        const void* object;
        Handler handler;
        uint64_t serial;
    };
    std::mutex mMutex;
    std::vector<Entry> mEntries;
    uint64_t mSerial = 0;
};

} // namespace QZ::Torvin
