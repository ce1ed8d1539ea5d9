#include "game/net/requests/VXRequestTask.h"

#include "game/net/ReplyHeader.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/RequestParams.h"

namespace Tavo {

VXRequestTask::VXRequestTask(const std::string& channel, std::string debugName, std::string crashKey,
                             INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager)
    : NetworkRequestTask(channel, networkService, std::move(urlManager)),
      mDebugName(std::move(debugName)),
      mCrashKey(std::move(crashKey))
{
    SetTypeName(mDebugName);
}

RequestIdentity VXRequestTask::CurrentIdentity()
{
    RequestIdentity id;
    id.deviceId = GetRequestDeviceId();
    const IRequestEnvironment* env = GetRequestEnvironment();
    if (env == nullptr)
        return id;
    id.loggedIn = env->PlayerIsLoggedIn();
    id.limitedLogin = env->IsLimitedLogin();
    id.userId = env->GetUserId();
    id.accessToken = env->GetAccessToken();
    id.tokenExpiry = env->GetAccessTokenExpiry();
    id.appleSignIn = env->PlayerIsAppleSignIn();
    id.appleId = env->GetAppleId();
    id.secondaryId = env->GetCorvaneId();
    id.oldSecondaryId = env->GetSecondaryId();
    id.clientVersion = env->GetClientVersionString();
    id.hardwareVersion = env->GetHardwareModel();
    id.osVersion = env->GetOsVersion();
    return id;
}

RequestSalts VXRequestTask::CurrentSalts()
{
    return {GetRequestSalt(), GetRequestChecksumSalt()};
}

void VXRequestTask::Send()
{
    const RequestSpec spec = BuildRequest();
    const StructuredData description = spec.ToDescription(RequestBaseUrl());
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
