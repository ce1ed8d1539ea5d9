/*
 * Sends the player's report to the server and applies what comes back. Send first decides whether
 * there is anything to report and for whom, keeps the report on the device, and then lets the base
 * build and send the request. SetStatus turns status changes into host messages, so the endings
 * need not post them. A successful reply marks the report as sent before its values are applied.
 * The default-user variant loads its own report and applies much less of the reply.
 */
#include "game/net/requests/VXSendUserReportTask.h"

#include <cstdint>
#include <cstring>

#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

VXSendUserReportTask::VXSendUserReportTask(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, IUserReportSendHost& host)
    : VXSendUserReportTask(kChannel, "VXSendUserReportTask", networkService, std::move(urlManager), host)
{
}

// Lets a derived task bring its own channel and debug name. The crash-report key stays the same,
// so both tasks record their steps under it.
VXSendUserReportTask::VXSendUserReportTask(const char* channel, const char* debugName,
                                           INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, IUserReportSendHost& host)
    : VXRequestTask(channel, debugName, "VXSendUserReportTask", networkService, std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXSendUserReportTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(GetChannel(), id.loggedIn ? "iosStandAlone/updateUser.php" : "iosUniversal/updateUserV2.php");
    // The report itself travels as the body object set at the end.
    spec.ForcePost();
    if (id.loggedIn) {
        spec.Add("api", "graph");
        AddUserAuthParams(spec, id);
    }
    AddAppleIdParam(spec, id);
    spec.Add("device_id", id.deviceId);
    spec.Add("client_version", id.clientVersion);
    const FinisherOfferInfo offer = mHost.CurrentFinisherOffer();
    const bool noOffer = offer.state == FinisherOfferInfo::kNoOffer;
    // Without an offer the id goes out empty and the cost as 0, but the parameters are still
    // present.
    spec.Add("finisherId", noOffer ? std::string() : offer.finisherId);
    spec.Add("finisherCostValue", DecimalText(noOffer ? 0 : offer.costValue));
    spec.Add("finisherCostType", offer.costType);
    mHost.WriteReportParams(spec, !id.loggedIn);
    spec.AddBool("SyncingOnLaunch", mHost.SyncingOnLaunch());
    spec.Add("txn", mHost.ReportTransactionId());
    // The player the report names, whose kept secret it shows.
    std::string player = id.secondaryId;
    // With the switch on, the cached id wins and the old id is the fallback: cached "A" and old
    // "B" give "A", an empty cache gives "B". Send picks its identity in the same way, so change
    // both together. With the switch off, the current secondary id is used for the proof and
    // neither id is added here.
    if (mHost.IsThrottleEnabled(kThrottleSaveGuestData)) {
        const std::string cached = mHost.CachedIdentityId();
        player = cached.empty() ? id.oldSecondaryId : cached;
        spec.Add("secondary_id", player);
        spec.Add("old_secondary_id", id.oldSecondaryId);
    }
    // Has to follow the choice above, so that the proof belongs to the player named in the report.
    AddServicesProofParam(spec, player);
    spec.SetBodyObject(mHost.ReportPostData());
    return spec;
}

// These two header results mean the server will not take this report. Other failures leave it
// undropped.
bool VXSendUserReportTask::IsRefusal(int headerResult)
{
    return headerResult == RESPONSE_ERROR_100 || headerResult == RESPONSE_ERROR_101;
}

// Shared by both report tasks for replies with a bad header. The refused report is dropped before
// the status changes, because that change posts the Failed message. The log shows -1 when the
// reply carries no error code.
void VXSendUserReportTask::EndUnsuccessful(const StructuredData& reply, int headerResult)
{
    if (IsRefusal(headerResult)) {
        NetLogError("VXSendUserReportTask", FormatString("the server refused report %s for good (error %lld): dropped",
                                                         mHost.ReportTransactionId().c_str(),
                                                         static_cast<long long>(reply.GetInt64("$.error_code", -1))));
        mHost.DropRefusedReport();
    }
    SetStatus(TASK_ERROR);
}

// Ending early with TASK_DONE still goes through SetStatus, so the loader comes down and Finished
// is posted even though nothing was sent. A logged-in player needs neither an identity nor the
// guest switch; a guest needs both.
void VXSendUserReportTask::Send()
{
    const RequestIdentity id = CurrentRequestIdentity();
    const std::string cached = mHost.CachedIdentityId();
    const std::string identity = cached.empty() ? id.oldSecondaryId : cached;
    // Nothing to report, or a guest whose data may not be kept on the server.
    if (!mHost.ReportNeedsFlush() ||
        (!id.loggedIn && (identity.empty() || !mHost.IsThrottleEnabled(kThrottleSaveGuestData)))) {
        SetStatus(TASK_DONE);
        return;
    }
    // Kept before the send, so the report is already on the device if no answer comes.
    mHost.KeepReportOnDevice();
    VXRequestTask::Send();
    // The base call may already have ended the task. Posting Sent then would arrive after the
    // Finished or Failed message and contradict it.
    if (GetStatus() < TASK_DONE)
        mHost.PostMessage(IUserReportSendHost::kMessageUserReportState, IUserReportSendHost::Sent);
}

// Reports status changes to the host. It compares the stored status before and after the base
// call, so setting the same status twice, such as TASK_ERROR after TASK_ERROR, posts one message.
// A cancel and an error both post Failed.
void VXSendUserReportTask::SetStatus(int32_t status)
{
    const int32_t before = GetStatus();
    VXRequestTask::SetStatus(status);
    if (GetStatus() == before)
        return;
    // The loader waits for the report's end: a report that only starts now keeps it up.
    if (GetStatus() >= TASK_DONE)
        mHost.HideFullScreenLoader();
    if (status == TASK_DONE)
        mHost.PostMessage(IUserReportSendHost::kMessageUserReportState, IUserReportSendHost::Finished);
    else if (status == TASK_CANCELLED || status == TASK_ERROR)
        mHost.PostMessage(IUserReportSendHost::kMessageUserReportState, IUserReportSendHost::Failed);
}

void VXSendUserReportTask::CancelExternalExecution()
{
    SetStatus(TASK_ERROR);
    Record("CANCELLED");
}

void VXSendUserReportTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void VXSendUserReportTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("CANCELLED");
}

// Reads a flag that may come as a boolean, an integer or text: true, 1, "true" and "1" show the
// prompt, while false, 0, "false" and "0" do not. A missing node or another type also turns it
// off, so the host is always given a value.
void VXSendUserReportTask::ApplyRateMyApp(const StructuredData& reply)
{
    const ReplyNode* node = reply.Find("$.showRMA");
    bool show = false;
    if (node != nullptr && node->IsBool())
        show = node->GetBoolValue();
    else if (node != nullptr && node->IsInt64())
        show = node->GetInt64Value() != 0;
    else if (node != nullptr && node->IsString()) {
        const char* text = node->GetStringValue();
        show = std::strcmp(text, "true") == 0 || (std::strcmp(text, "false") != 0 && LeadingInteger(text) != 0);
    }
    mHost.SetShowRateMyApp(show);
}

// Applies the values that belong to one player, so callers must first check that the player is
// still the one the report was made for. An absent xp, high score, star count or event page leaves
// the host's value alone; a missing inventory is passed on as null.
void VXSendUserReportTask::ApplyPlayerState(const StructuredData& reply)
{
    mHost.UpdateBalancesFromServer(reply);
    mHost.ReadBoosts(reply);
    if (const auto xp = ReadIntOrString(reply, "$.xp"))
        mHost.SetXp(*xp);
    if (const auto score = ReadIntOrString(reply, "$.high_score"))
        mHost.SetHighScore(*score);
    ApplyRateMyApp(reply);
    mHost.SetInventoryFromServer(reply.GetObject("$.inventory"));
    if (mHost.HasDailyChallenge()) {
        if (const auto stars = ReadIntOrString(reply, "$.starCats"))
            mHost.RaiseMaxStarCats(*stars);
    }
    const std::string eventPage = TextOrDecimal(reply.Find("$.eventPageUrl"));
    if (!eventPage.empty())
        mHost.SetEventPageUrl(eventPage);
}

// Goes through the tours in the reply and stores the outcome of each posted score. Entries that
// are not objects or have no tourId are skipped without stopping the loop.
void VXSendUserReportTask::ApplyTourLeaderboards(const StructuredData& reply)
{
    const ReplyNode* tours = reply.GetArray("$.tour_leaderboards");
    if (tours == nullptr)
        return;
    for (const ReplyNode* e = tours->ChildrenBegin(); e != tours->ChildrenEnd(); e = e->Next()) {
        if (!e->IsObject())
            continue;
        const std::string tourId = TextOrDecimal(e->FindMember("tourId"));
        if (tourId.empty())
            continue;
        const TourEntryCost cost = mHost.TourCost(tourId);
        // A tour whose cost is not known is left out of the telemetry, but its score result is
        // still stored below.
        if (cost.known) {
            // Telemetry of the spend only: the balances came with the wallet.
            // Costs come from the catalogue reply: the lowest 64-bit value has no negation.
            const int64_t value = cost.joined ? cost.retryValue : cost.joinValue;
            // A spend is tracked as a negative flow. A first entry costing 50 is tracked as -50,
            // while a tour already joined uses the retry currency and value.
            mHost.TrackCurrencyFlow(cost.joined ? cost.retryCurrency : cost.joinCurrency,
                                    value == INT64_MIN ? INT64_MAX : -value, "TOURNAMENTS", tourId);
        }
        const std::string status = TextOrDecimal(e->FindMember("status"));
        const std::string reason = TextOrDecimal(e->FindMember("reason"));
        // Only the exact text "REJECTED" gives 2; another status, or none, gives 1. The
        // leaderboard may be null.
        mHost.SetTourScorePost(tourId, status == "REJECTED" ? 2 : 1, reason, e->FindMember("leaderboard"));
    }
}

void VXSendUserReportTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    mHost.HideFullScreenLoader();
    if (const int header = ReadHeader(reply); header != RESPONSE_SUCCESS) {
        EndUnsuccessful(reply, header);
        Record("ERROR");
        return;
    }
    // The report is marked as sent and saved first, whoever the current player is. This save comes
    // before the reply's balances and scores are applied.
    mHost.OnReportSent();
    mHost.SetSpinReportFlag(false);
    mHost.SavePlayerData();
    // A reply for a player who has since changed must not overwrite the new player's records.
    if (mHost.CurrentUserId() == mCapturedUserId)
        ApplyPlayerState(reply);
    ApplyTourLeaderboards(reply);
    mHost.ReadSharedReplyParts(reply);
    // Set last, so the Finished message finds the whole reply applied.
    SetStatus(TASK_DONE);
    Record("DONE");
}

VXSendDefaultUserReportTask::VXSendDefaultUserReportTask(INetworkServiceManager* networkService,
                                                         std::shared_ptr<URLManager> urlManager,
                                                         IUserReportSendHost& defaultUserHost)
    : VXSendUserReportTask(kChannel, "VXSendDefaultUserReportTask", networkService, std::move(urlManager),
                           defaultUserHost)
{
}

// The default user's report must be loaded before the base Send, which asks the host whether a
// report needs sending and for which identity.
void VXSendDefaultUserReportTask::Send()
{
    Host().LoadDefaultUserReport();
    VXSendUserReportTask::Send();
}

// Applies just the rate-my-app flag; balances, inventory and tour results in the reply are not
// read. The loader comes down through SetStatus.
void VXSendDefaultUserReportTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (const int header = ReadHeader(reply); header != RESPONSE_SUCCESS) {
        EndUnsuccessful(reply, header);
        return;
    }
    Host().OnReportSent();
    Host().SetSpinReportFlag(false);
    Host().SavePlayerData();
    ApplyRateMyApp(reply);
    SetStatus(TASK_DONE);
}

} // namespace Tavo
