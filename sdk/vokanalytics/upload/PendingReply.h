#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

namespace vokanalytics {

// The reply a request waits for on the analytics' own threads. The platform's callback gives it,
// or the request's owner stopping ends it at once as a transport failure (-1), since the reply
// may need the very thread that stops (the platform's, ending a callback); whichever comes first
// counts, and a later one does nothing.
class PendingReply {
public:
    void finish(int status);
    // Waits up to `timeoutMs`: the status given (-1 once ended by a stop), none on time-out.
    std::optional<int> wait(std::int64_t timeoutMs);

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    int mStatus = -1;
};

}  // namespace vokanalytics
