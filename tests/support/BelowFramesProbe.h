#pragma once

// While one lives, a thread that asks to run below the frames is lowered as the program lowers
// it (the OS layer's call), and the nice value it then has is kept, read on that thread. Ends
// with the hook unset again.

#include <mutex>
#include <vector>

#include "TavoAppFramework/core/BackgroundThread.h"
#include "platform/linux/shell/ThreadPriority.h"

namespace Tavo::test {

class BelowFramesProbe {
public:
    BelowFramesProbe()
    {
        GetBackgroundThreadServices().runCurrentThreadBelowFrames = [this] {
            const bool lowered = LowerCurrentThreadBelowFrames();
            const std::lock_guard<std::mutex> lock(mMutex);
            mNices.push_back(CurrentThreadNice());
            return lowered;
        };
    }
    ~BelowFramesProbe() { GetBackgroundThreadServices().runCurrentThreadBelowFrames = nullptr; }
    BelowFramesProbe(const BelowFramesProbe&) = delete;
    BelowFramesProbe& operator=(const BelowFramesProbe&) = delete;

    // The nice values of the threads that asked so far, in the order they asked.
    std::vector<int> Nices() const
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        return mNices;
    }
    // What such a thread started by this one should have.
    static int Expected()
    {
        const int lowered = CurrentThreadNice() + kBackgroundNiceSteps;
        return lowered < 19 ? lowered : 19;
    }

private:
    mutable std::mutex mMutex;
    std::vector<int> mNices;
};

}  // namespace Tavo::test
