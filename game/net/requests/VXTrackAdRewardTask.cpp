/*
 * Builds the report of one watched ad and turns the way it ends into host calls, a task status and
 * a recorded step. The placement given at construction steers both halves: which parameters go out
 * and which usage count is read back. A server answer first settles the transaction, then updates
 * the count, and last branches on the header. Failing to send and failing on the way post the same
 * message, while a cancel posts none.
 */
#include "game/net/requests/VXTrackAdRewardTask.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "game/net/ReplyHeader.h"

namespace Tavo {

namespace {

// A count that is not a whole decimal number in 32 bits counts as 0.
int32_t AdRewardCount(const char* text)
{
    // strtoll sets errno on overflow but never clears it, so it is zeroed first. "12" gives 12,
    // "12x" stops at the x and gives 0, and "3000000000" parses but exceeds INT32_MAX, so it gives
    // 0 too.
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        return 0;
    return static_cast<int32_t>(value);
}

} // namespace

VXTrackAdRewardTask::VXTrackAdRewardTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                                         IAdRewardHost& host, std::string boardId, std::string placement,
                                         std::string transactionId)
    : VXRequestTask(kChannel, "VXTrackAdRewardTask", "VXTrackAdRewardTask", networkService, std::move(urlManager)),
      mHost(host), mBoardId(std::move(boardId)), mPlacement(std::move(placement)),
      mTransactionId(std::move(transactionId))
{
}

RequestSpec VXTrackAdRewardTask::BuildRequest() const
{
    const RequestIdentity id = CurrentRequestIdentity();
    RequestSpec spec(kChannel, "kruspV2/trackAd.php");
    AddUserAuthParams(spec, id);
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    AddServicesProofParam(spec, id.secondaryId);
    AddClientParams(spec, id);
    // Any other placement is left out of the request, while the board id goes out regardless.
    if (mPlacement == kDailySpin || mPlacement == kFreeCoins)
        spec.Add("placement", mPlacement);
    spec.Add("boardId", mBoardId);
    if (!mTransactionId.empty())
        spec.Add("txn", mTransactionId);
    AddPlatformParam(spec);
    return spec;
}

void VXTrackAdRewardTask::FailedToSend()
{
    SetStatus(TASK_ERROR);
    Record("FailedToSend");
    mHost.PostMessage(IAdRewardHost::kMessageAdRewardUnreachable);
}

void VXTrackAdRewardTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Record("ServiceRequestFailed");
    SetStatus(TASK_ERROR);
    mHost.PostMessage(IAdRewardHost::kMessageAdRewardUnreachable);
}

void VXTrackAdRewardTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    SetStatus(TASK_CANCELLED);
    Record("Cancelled");
}

void VXTrackAdRewardTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    const bool dailySpin = mPlacement == kDailySpin;
    // Whatever it says, the server has this report now: it is not sent again.
    if (!mTransactionId.empty())
        mHost.OnAdRewardAnswered(mTransactionId);
    // The server's count applies before the header is judged: a capped
    // answer still tells how many ads it counted.
    if (dailySpin) {
        if (const auto* usage = reply.GetObject("$.usage.dailySpin"))
            mHost.LoadSpinAdCap(*usage);
    } else if (const auto* usage = reply.GetObject("$.usage.freeCoins")) {
        // A usage object without a count sets the watched ads to 0; without the object the host's
        // number stays.
        mHost.SetFreeCoinAdsWatched(AdRewardCount(usage->GetString(".count", "0")));
    }
    // Every header but success ends here, whatever its code. For free coins only the status and
    // the record tell of it.
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        Record("MaxCapError");
        if (dailySpin)
            mHost.TrackAdCapError(mBoardId);
        SetStatus(TASK_ERROR);
        if (dailySpin)
            mHost.ShowAdSpinResult(false);
        return;
    }
    Record("DONE");
    SetStatus(TASK_DONE);
    if (dailySpin) {
        mHost.ShowAdSpinResult(true);
        mHost.TrackFreeSpinEarned();
    }
}

} // namespace Tavo
