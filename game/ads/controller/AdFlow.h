#pragma once
// The two callbacks that end a rewarded ad (reward received, ad closed) arrive in either order;
// the flow remembers the first so that the second finishes the ad exactly once.
#include <cstdint>
#include <vector>

namespace Tavo {

struct FlowData {
    enum : std::int32_t { kRewardReceived = 1, kAdClosed = 2 };
    std::int32_t state = 0;
};

// A stack of flow states; the current element is the last one pushed.
class AdFlow {
public:
    void Push(std::int32_t state)
    {
        ++mIndex;
        mStates.push_back({state});
    }
    void RemoveCurrent()
    {
        if (mIndex < 0)
            return;
        mStates.erase(mStates.begin() + mIndex);
        --mIndex;
    }
    const FlowData* Current() const { return mIndex >= 0 ? &mStates[static_cast<std::size_t>(mIndex)] : nullptr; }
    std::int32_t CurrentState() const { return Current() ? Current()->state : 0; }
    std::vector<FlowData> GetAll() const { return mStates; }
    void Clear()
    {
        mStates.clear();
        mIndex = -1;
    }

private:
    std::vector<FlowData> mStates;
    std::int32_t mIndex = -1;
};

} // namespace Tavo
