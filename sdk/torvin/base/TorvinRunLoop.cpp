#include "sdk/torvin/base/TorvinRunLoop.h"

#include <algorithm>

namespace QZ::Torvin {

void TorvinRunLoop::post(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mPosted.push_back(std::move(work));
        mWoken = true;
    }
    mWake.notify_all();
}

TorvinRunLoop::TimerId TorvinRunLoop::schedule(Clock::duration delay, std::function<void()> work)
{
    TimerId id;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        id = mNextTimer++;
        const Clock::time_point due = Clock::now() + delay;
        mTimers.emplace(std::make_pair(due, id), std::move(work));
        mTimerDue.emplace(id, due);
        mWoken = true;
    }
    mWake.notify_all();
    return id;
}

void TorvinRunLoop::cancel(TimerId id)
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mTimerDue.find(id);
    if (it == mTimerDue.end())
        return;
    mTimers.erase(std::make_pair(it->second, id));
    mTimerDue.erase(it);
}

int TorvinRunLoop::runPending()
{
    int ran = 0;
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            batch.swap(mPosted);
            const Clock::time_point now = Clock::now();
            while (!mTimers.empty() && mTimers.begin()->first.first <= now) {
                batch.push_back(std::move(mTimers.begin()->second));
                mTimerDue.erase(mTimers.begin()->first.second);
                mTimers.erase(mTimers.begin());
            }
            mWoken = false;
        }
        if (batch.empty())
            return ran;
        for (auto& work : batch) {
            work();
            ++ran;
        }
    }
}

int TorvinRunLoop::runFor(Clock::duration wait)
{
    {
        std::unique_lock<std::mutex> lock(mMutex);
        Clock::time_point until = Clock::now() + wait;
        if (!mTimers.empty())
            until = std::min(until, mTimers.begin()->first.first);
        mWake.wait_until(lock, until, [this] { return mWoken || !mPosted.empty(); });
    }
    return runPending();
}

void TorvinRunLoop::wake()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mWoken = true;
    }
    mWake.notify_all();
}

TorvinNotificationCenter& TorvinNotificationCenter::defaultCenter()
{
    static TorvinNotificationCenter* center = new TorvinNotificationCenter();
    return *center;
}

void TorvinNotificationCenter::addObserver(const void* observer, const std::string& name, const void* object,
                                           Handler handler)
{
    std::lock_guard<std::mutex> lock(mMutex);
    mEntries.push_back(Entry{observer, name, object, std::move(handler), ++mSerial});
}

void TorvinNotificationCenter::removeObserver(const void* observer, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mMutex);
    std::erase_if(mEntries, [&](const Entry& e) { return e.observer == observer && (name.empty() || e.name == name); });
}

void TorvinNotificationCenter::post(const std::string& name, const void* object, const TorvinUserInfo& userInfo)
{
    std::vector<std::pair<uint64_t, Handler>> handlers;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (const Entry& e : mEntries)
            if (e.name == name && (!e.object || e.object == object))
                handlers.emplace_back(e.serial, e.handler);
    }
    const TorvinNotification note{name, object, userInfo};
    for (auto& entry : handlers) {
        const uint64_t serial = entry.first;
        Handler& handler = entry.second;
        bool stillThere;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            stillThere = std::any_of(mEntries.begin(), mEntries.end(), [&](const Entry& e) { return e.serial == serial; });
        }
        if (stillThere)
            handler(note);
    }
}

} // namespace QZ::Torvin
