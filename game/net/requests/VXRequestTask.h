#pragma once

// The shared base of this folder's server requests: a network request task
// with a debug name, a crash-report key, and a Send that turns a RequestSpec
// into the request description.

#include <memory>
#include <string>

#include "game/net/NetworkRequestTask.h"
#include "game/net/RequestSpec.h"

namespace Tavo {

class VXRequestTask : public NetworkRequestTask {
public:
    VXRequestTask(const std::string& channel, std::string debugName, std::string crashKey,
                  INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager);

    std::string GetDebugName() const override { return mDebugName; }

    // The request this task sends now; Send() sends exactly this.
    virtual RequestSpec BuildRequest() const = 0;

protected:
    void Send() override;
    // The address the request's path is joined to: the game server by default.
    virtual std::string RequestBaseUrl() const { return GetServerUrl(); }
    // Records a crash-report value under the task's key (nothing without a key).
    void Record(const std::string& step) const;
    // The reply header read with the task's debug name.
    int ReadHeader(const StructuredData& reply) const;

private:
    std::string mDebugName;
    std::string mCrashKey;
};

} // namespace Tavo
