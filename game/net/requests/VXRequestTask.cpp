/*
 * Sends whatever request the derived task builds, and gives it crash-report and reply-header
 * helpers tied to its names.
 */
#include "game/net/requests/VXRequestTask.h"

#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"

namespace Tavo {

VXRequestTask::VXRequestTask(const std::string& channel, std::string debugName, std::string crashKey,
                             INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager)
    : NetworkRequestTask(channel, networkService, std::move(urlManager)),
      mDebugName(std::move(debugName)),
      mCrashKey(std::move(crashKey))
{
    // Uses the member, since the parameter has been moved from.
    SetTypeName(mDebugName);
}

void VXRequestTask::Send()
{
    const RequestSpec spec = BuildRequest();
    const StructuredData description = spec.ToDescription(RequestBaseUrl());
    // Recorded before the hand-over, so an ending reached during the send leaves its own step
    // last.
    Record("Execute");
    SendDescription(description);
}

void VXRequestTask::Record(const std::string& step) const
{
    if (!mCrashKey.empty())
        SetCrashReportValue(mCrashKey, step);
}

int VXRequestTask::ReadHeader(const StructuredData& reply) const
{
    return VXReadResponseHeader(reply, mDebugName);
}

} // namespace Tavo
