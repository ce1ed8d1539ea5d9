#pragma once
// Whether the marketing component may send a request to the ad-serving service; asked before
// every request.
#include <functional>

namespace Vexlin::ServicePlatform {

class MosselThrottle {
public:
    virtual ~MosselThrottle() = default;
    virtual bool IsEnabled() = 0;
};

// Always allows, and says so on every call.
class DefaultMarketingThrottle : public MosselThrottle {
public:
    bool IsEnabled() override;
};

// The game's throttle: the device must be sampled in for "mossel_global" (probability 1.0 when
// the server configures none).
class GameMarketingThrottle : public MosselThrottle {
public:
    // Whether the device is sampled in for a key with a default probability (the metrics manager's).
    using SampledIn = std::function<bool(const char* key, double defaultProbability)>;
    explicit GameMarketingThrottle(SampledIn sampledIn) : mSampledIn(std::move(sampledIn)) {}
    bool IsEnabled() override;

private:
    SampledIn mSampledIn;
};

} // namespace Vexlin::ServicePlatform
