/*
 * Three account requests built on VXRequestTask. Each reads the current identity when its request
 * is built, and on a reply checks the header before it reports success. The wallet task passes the
 * reply on to its host, the name task boils it down to a result code that its SetStatus override
 * posts, and the tracker task only reports whether the server took the flags.
 */
#include "game/net/requests/AccountTasks.h"

#include "TavoAppFramework/core/StringUtils.h"
#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/URLManager.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

// ---- wallet --------------------------------------------------------------------------------

VXGetUserWallet::VXGetUserWallet(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                 IWalletHost& host)
    : VXRequestTask(kChannel, "VXGetUserWallet", "VXGetUserWalletTask", networkService, std::move(urlManager)),
      mHost(host)
{
}

// Everything after the first '=' is searched, not just one value: "a=TRUE" and "a=0&b=true" both
// give true, while a link without '=' gives false.
bool VXGetUserWallet::QuestProgressFlagFromLink(const std::string& link)
{
    const size_t equals = link.find('=');
    return equals != std::string::npos && LowercaseString(link.substr(equals + 1)).find("true") != std::string::npos;
}

RequestSpec VXGetUserWallet::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, StandAloneOrUniversal(id, "getUserWallet.php"));
    spec.SetTrace("VXGetUserWalletTask");
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    // The secondary ids go out only while the host has this throttle on; it is asked again for
    // each request built.
    if (mHost.IsThrottleEnabled("enableSaveNCUserData"))
        AddSecondaryIdParams(spec, id);
    // Stays false unless SetUpdateQuestProgress was called before the request is built.
    spec.AddBool("updateQuestProgress", mUpdateQuestProgress);
    spec.Add("device_id", id.deviceId);
    spec.Add("client_version", id.clientVersion);
    return spec;
}

void VXGetUserWallet::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // A refused reply returns before the host is touched, so the player's balances, inventory and
    // progress stay as they were.
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        SetStatus(TASK_ERROR);
        Record("ERROR");
        return;
    }
    // The host takes in the whole reply before the status becomes TASK_DONE, so code that waits
    // for the task to be done finds the new balances.
    mHost.UpdateBalancesFromServer(reply, "Events");
    mHost.SetInventoryFromServer(reply.GetObject("$.inventory"));
    mHost.ReadProgress(reply);
    SetStatus(TASK_DONE);
    Record("DONE");
}

// A wallet can't be read from an image, so this ends the task as an error instead of leaving it
// without a final status. The raw-buffer handler below does the same.
void VXGetUserWallet::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)image;
    (void)userValue;
    NetLogWarning("ServiceRequestCompleted", "Got back an image when asking for the wallet.");
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void VXGetUserWallet::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    NetLogWarning("ServiceRequestCompleted", "Got back a raw buffer when asking for the wallet.");
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void VXGetUserWallet::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    NetLogWarning("ServiceRequestFailed", "Failed to get the wallet.");
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

// ---- profile name ----------------------------------------------------------------------------

VXSetUserProfileName::VXSetUserProfileName(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, std::string userName,
                                           PostResult post)
    : VXRequestTask(kChannel, "VXSetUserProfileName", "VXSetUserProfileName", networkService, std::move(urlManager)),
      mUserName(std::move(userName)),
      mPost(std::move(post))
{
}

// This request goes to the host root URL; without a URL manager the base is an empty string.
std::string VXSetUserProfileName::RequestBaseUrl() const
{
    return GetUrlManager() ? GetUrlManager()->GetHostRootUrl() : std::string();
}

RequestSpec VXSetUserProfileName::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "events/storeName.php");
    spec.Add("userName", mUserName);
    AddIdentityAndDeviceParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    return spec;
}

// An empty name ends the task on the spot, with no request. The code must be set before SetStatus,
// because SetStatus is what posts it: the listener gets message 135 with 1.
void VXSetUserProfileName::Send()
{
    if (mUserName.empty()) {
        mResultCode = 1;
        SetStatus(TASK_DONE);
        return;
    }
    VXRequestTask::Send();
}

// Single place where the result is posted, so each ending has to set mResultCode first. The status
// is compared before and after the base call, so setting the same final status twice posts once.
// The test against TASK_DONE relies on the ending statuses being numbered from there up.
void VXSetUserProfileName::SetStatus(int32_t status)
{
    const int32_t before = GetStatus();
    VXRequestTask::SetStatus(status);
    if (GetStatus() != before && status >= TASK_DONE && mPost)
        mPost(kMessageProfileNameResult, mResultCode);
}

// mResultCode is left alone here and in the failed and cancelled handlers, so a task that got no
// reply posts its initial value, kNoAnswer (11).
void VXSetUserProfileName::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Record("FailedToSend");
}

void VXSetUserProfileName::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    SetStatus(TASK_ERROR);
    Record("Failed");
}

void VXSetUserProfileName::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("CANCELLED");
}

void VXSetUserProfileName::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        Record("ERROR");
        SetStatus(TASK_ERROR);
        return;
    }
    // The status may come as a string or as an integer. An integer becomes its decimal text, which
    // can't equal "success", so such a reply is judged by its code; with any other type or no
    // status it stays "error".
    const ReplyNode* statusNode = reply.Find("$.status");
    std::string status = "error";
    if (statusNode != nullptr && statusNode->IsString())
        status = statusNode->GetStringValue();
    else if (statusNode != nullptr && statusNode->IsInt64())
        status = DecimalText(statusNode->GetInt64Value());
    // A missing code reads as 11, which lies outside 1..5 and so leaves mResultCode unchanged.
    // Status "error" with code 3 gives 3; with code 9 the result stays 11.
    const int64_t code = ReadIntOrString(reply, "$.code").value_or(kNoAnswer);
    if (status == "success")
        mResultCode = 0;
    else if (code >= 1 && code <= 5)
        mResultCode = static_cast<int32_t>(code);
    // A refused name also ends as TASK_DONE, since the server did answer; only the result code
    // tells the two apart.
    SetStatus(TASK_DONE);
}

// ---- legal trackers ----------------------------------------------------------------------------

VXUpdateLegalTrackers::VXUpdateLegalTrackers(INetworkServiceManager* networkService,
                                             std::shared_ptr<URLManager> urlManager, int32_t trackerKind,
                                             std::function<bool(int32_t kind)> consent)
    : VXRequestTask(kChannel, "VXUpdateLegalTrackers", "VXUpdateLegalTrackers", networkService,
                    std::move(urlManager)),
      mTrackerKind(trackerKind),
      mConsent(std::move(consent))
{
}

// Consent is asked for here, while the request is built, so the flags carry the player's choice at
// that moment and not the one at construction.
RequestSpec VXUpdateLegalTrackers::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/updateLegalTrackers.php");
    AddUserAuthParams(spec, id, LoginForm::UserOneWhenGuest);
    AddIdentityAndDeviceParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    // Any kind outside 0..2 means all three trackers: AllTrackers (3) does, and so would -1.
    const bool all = mTrackerKind < UsageSharing || mTrackerKind > ThirdPartyTargetedAds;
    // Without a consent callback, each tracker counts as not consented to.
    auto consent = [this](int32_t kind) { return mConsent && mConsent(kind); };
    if (all || mTrackerKind == UsageSharing)
        spec.Add("usageShare", consent(UsageSharing) ? "1" : "0");
    // The two advertising flags say "opted out", so their values are the reverse of usageShare.
    // With no consent at all, AllTrackers sends usageShare 0, gdprOptedOut 1 and
    // thirdPartyOptedOut 1.
    if (all || mTrackerKind == ParentTargetedAds)
        spec.Add("gdprOptedOut", consent(ParentTargetedAds) ? "0" : "1");
    if (all || mTrackerKind == ThirdPartyTargetedAds)
        spec.Add("thirdPartyOptedOut", consent(ThirdPartyTargetedAds) ? "0" : "1");
    return spec;
}

void VXUpdateLegalTrackers::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    SetStatus(ReadHeader(reply) == RESPONSE_SUCCESS ? TASK_DONE : TASK_ERROR);
}

} // namespace Tavo
