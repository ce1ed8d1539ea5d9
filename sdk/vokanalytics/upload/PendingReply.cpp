#include "sdk/vokanalytics/upload/PendingReply.h"

#include <chrono>

namespace vokanalytics {

void PendingReply::finish(int status)
{
    std::lock_guard<std::mutex> lock(mMutex);
    if (mFinished)
        return;
    mStatus = status;
    mFinished = true;
    mDone.notify_all();
}

std::optional<int> PendingReply::wait(std::int64_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mDone.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return mFinished; }))
        return std::nullopt;
    return mStatus;
}

}  // namespace vokanalytics
