/*
 * Builds the reward request and, for a reply or a failure alike, takes the loader down before
 * setting the final status. A reply with an amount has it shown first.
 */
#include "game/net/requests/VXGetOfferwallReward.h"

#include "game/net/requests/ReplyValues.h"

namespace Tavo {

VXGetOfferwallReward::VXGetOfferwallReward(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, IOfferwallHost& host)
    : VXRequestTask(kChannel, "VXGetOfferwallReward", "", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetOfferwallReward::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/getOfferwallReward.php");
    if (id.loggedIn) {
        // This endpoint names the player "userId".
        RequestSpec login;
        // The login values go into a scratch spec first, because they arrive under "user_id"; each
        // query and body pair is then copied, with that one key renamed.
        AddUserAuthParams(login, id);
        for (const auto* part : {&login.Query(), &login.Body()})
            for (const auto& [key, value] : *part)
                spec.Add(key == "user_id" ? "userId" : key, value);
    }
    AddIdentityAndDeviceParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    // Added last, when the other parameters are already in the spec it is given.
    AddRequestChecksumParam(spec, id, CurrentRequestSalts());
    return spec;
}

void VXGetOfferwallReward::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // A missing, unreadable or zero amount shows no popup.
    if (const auto amount = ReadIntOrString32(reply, "$.currency3"); amount && *amount != 0)
        mHost.ShowOfferwallReward(*amount);
    mHost.HideFullScreenLoader();
    SetStatus(TASK_DONE);
}

void VXGetOfferwallReward::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    mHost.HideFullScreenLoader();
    SetStatus(TASK_ERROR);
}

} // namespace Tavo
