#include "game/net/requests/LiveOpsGrantTasks.h"

#include <utility>

#include "game/net/ReplyHeader.h"

namespace Tavo {

namespace {

const char* const kGrantWalletKeys[] = {"coins", "currency1", "currency2", "currency3"};

// A balance the client may take: an integer of at least 0, or its plain decimal text.
bool IsWalletBalance(const StructuredData::Node& node)
{
    if (node.IsInt64())
        return node.GetInt64Value() >= 0;
    if (!node.IsString())
        return false;
    const std::string text = node.GetStringValue();
    return !text.empty() && text.size() <= 18 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The body of a reply whose header said success: whether it confirms exactly this grant.
bool ConfirmsGrant(const StructuredData& reply, const LiveOpsGrant& grant)
{
    if (grant.currency < 0) {
        const char* gem = reply.GetString("$.rareGem");
        return !grant.rareGem.empty() && gem != nullptr && grant.rareGem == gem;
    }
    if (grant.currency > 3)
        return false;
    const StructuredData::Node* wallet = reply.GetObject("$.wallet");
    if (wallet == nullptr || wallet->FindMember(kGrantWalletKeys[grant.currency]) == nullptr)
        return false;
    for (const char* key : kGrantWalletKeys)
        if (const StructuredData::Node* member = wallet->FindMember(key); member && !IsWalletBalance(*member))
            return false;
    return true;
}

}  // namespace

bool ReadLiveOpsGrantReply(int header, const StructuredData& reply, const LiveOpsGrant& grant)
{
    return header == RESPONSE_SUCCESS && ConfirmsGrant(reply, grant);
}

VXClaimLiveOpsGrantTask::VXClaimLiveOpsGrantTask(INetworkServiceManager* networkService,
                                                 std::shared_ptr<URLManager> urlManager, LiveOpsGrant grant,
                                                 Done done)
    : VXRequestTask(kChannel, "VXClaimLiveOpsGrantTask", "VXClaimLiveOpsGrantTask", networkService,
                    std::move(urlManager)),
      mGrant(std::move(grant)),
      mDone(std::move(done))
{
}

RequestSpec VXClaimLiveOpsGrantTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, kPath);
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    if (mGrant.currency < 0) {
        spec.Add("rareGem", mGrant.rareGem);
    } else {
        spec.Add("currency", std::to_string(mGrant.currency));
        spec.Add("amount", std::to_string(mGrant.amount));
        if (!mGrant.notification.empty())
            spec.Add("notification", mGrant.notification);
    }
    if (!mGrant.transaction.empty())
        spec.Add("transaction", mGrant.transaction);
    spec.Add("reason", mGrant.reason);
    // A grant credits the player's record: the server takes it only with the client's checksum.
    AddRequestChecksumParam(spec, id, CurrentRequestSalts());
    return spec;
}

void VXClaimLiveOpsGrantTask::Finish(bool granted, bool answered, const StructuredData::Node* wallet, int status,
                                     const char* step)
{
    SetStatus(status);
    Record(step);
    if (Done done = std::exchange(mDone, nullptr))
        done(granted, answered, wallet);
}

void VXClaimLiveOpsGrantTask::FailedToSend() { Finish(false, false, nullptr, TASK_ERROR, "FailedToSend"); }

void VXClaimLiveOpsGrantTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Finish(false, false, nullptr, TASK_ERROR, "ServiceRequestFailed");
}

void VXClaimLiveOpsGrantTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Finish(false, false, nullptr, TASK_CANCELLED, "Cancelled");
}

void VXClaimLiveOpsGrantTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    // The header is read once: reading it runs its consequences (an expired session, a forced
    // update), which must happen once per reply.
    const int header = VXReadResponseHeader(reply, "VXClaimLiveOpsGrantTask");
    if (!ReadLiveOpsGrantReply(header, reply, mGrant)) {
        const bool refused = header == RESPONSE_ERROR_100 || header == RESPONSE_ERROR_101;
        Finish(false, refused, nullptr, TASK_ERROR, "Refused");
        return;
    }
    Finish(true, true, mGrant.currency < 0 ? nullptr : reply.GetObject("$.wallet"), TASK_DONE, "DONE");
}

} // namespace Tavo
