#pragma once

// A test server's replies held back until the test lets them go: a time-out, a cancel or a
// suspend is then shown against an exchange still in flight however slow the machine, never
// against a reply that is merely late.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace TavoTest {

class HeldReplies {
public:
    // From here on a reply waits in Pass; the count of replies let go starts again.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mLetGo = false;
        mAnswered = 0;
    }
    void LetGo()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mLetGo = true;
        }
        mLetGoChanged.notify_all();
    }
    // Called by the server's route: returns once the replies are let go (at once when they are
    // not held), or after half a minute, so a failed test still ends.
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mLetGoChanged.wait_for(lock, std::chrono::seconds(30), [this] { return mLetGo; });
        ++mAnswered;
    }
    // The replies that passed since the last Hold.
    int Answered()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mAnswered;
    }

private:
    std::mutex mMutex;
    std::condition_variable mLetGoChanged;
    bool mLetGo = true;
    int mAnswered = 0;
};

}  // namespace TavoTest
