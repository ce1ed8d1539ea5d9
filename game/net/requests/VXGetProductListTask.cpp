/*
 * Builds the product list request from the player's identity and the store's targeting values, and
 * passes the outcome to the store host. A reply with a good header is handed over whole. Errors,
 * unusable replies, cancels and failed sends all call the host's failure method. In each case the
 * host hears of the outcome before the task's status changes.
 */
#include "game/net/requests/VXGetProductListTask.h"

#include "TavoAppFramework/core/FormatString.h"
#include "game/net/NetLog.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/ReplyValues.h"

namespace Tavo {

// Takes the time and the targeting as arguments and reads no host, so the day counts below follow
// from the inputs alone.
RequestSpec BuildProductListRequest(const RequestIdentity& id, const ProductListTargeting& targeting, int64_t now)
{
    RequestSpec spec(VXGetProductListTask::kChannel, "kruspV2/getProducts.php");
    spec.SetTrace("VXGetProductsListTask");
    if (id.loggedIn) {
        AddUserAuthParams(spec, id);
    } else {
        const int64_t lastPurchase = targeting.lastPurchaseTime;
        // Six decimals are sent, so 4.99 goes out as 4.990000.
        spec.Add("lifeTimeSpent", FormatString("%f", targeting.lifetimeSpent));
        spec.Add("coinBalance", DecimalText(targeting.coinBalance));
        // Whole days, cut rather than rounded: 200000 seconds give 2.
        spec.Add("daysSinceInstall", DecimalText((now - targeting.installTime) / 86400));
        spec.Add("installTime", DecimalText(targeting.installTime));
        spec.Add("gamesPlayed", DecimalText(targeting.gamesPlayed));
        spec.Add("totalPurchases", DecimalText(targeting.totalPurchases));
        // The value -1 means no purchase and is passed through; without the check it would be
        // taken as a time and give a huge day count. Otherwise 100000 seconds since the purchase
        // give 1.
        spec.Add("lastPurchaseDays", DecimalText(lastPurchase == -1 ? -1 : Low32((now - lastPurchase) / 86400)));
        spec.Add("lastMonetization", DecimalText(lastPurchase));
    }
    AddAppleIdParam(spec, id);
    AddSecondaryIdParams(spec, id);
    // The rank counts from 0 here and from 1 on the server, so rank 0 goes out as 1. Widening
    // before the addition keeps the largest 32-bit rank from overflowing.
    spec.Add("playerRank", DecimalText(static_cast<int64_t>(targeting.playerRank) + 1));
    spec.Add("countryCode", targeting.countryCode);
    // The client values go in the opposite order to most requests.
    spec.Add("device_id", id.deviceId);
    spec.Add("client_version", id.clientVersion);
    AddPlatformParam(spec);
    return spec;
}

VXGetProductListTask::VXGetProductListTask(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, IProductListHost& host)
    : VXRequestTask(kChannel, "VXGetProductListTask", "VXGetProductsListTask", networkService,
                    std::move(urlManager)),
      mHost(host)
{
}

RequestSpec VXGetProductListTask::BuildRequest() const
{
    return BuildProductListRequest(CurrentRequestIdentity(), mHost.Targeting(), mHost.Now());
}

// Ending for bad replies and reported errors, with a warning in the log and a crash-report step.
// FailedToSend and a cancel do not come through here.
void VXGetProductListTask::Fail(const char* where, const char* warning)
{
    NetLogWarning(where, warning);
    mHost.OnProductListFailed();
    SetStatus(TASK_ERROR);
    Record("ERROR");
}

void VXGetProductListTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        Fail("ServiceRequestCompleted", "Got back an invalid or upgrade response to get product list.");
        return;
    }
    mHost.OnProductListReceived(reply);
    SetStatus(TASK_DONE);
    Record("DONE");
}

void VXGetProductListTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)image;
    (void)userValue;
    Fail("ServiceRequestCompleted", "Got back an image when asking for product list.");
}

void VXGetProductListTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    Fail("ServiceRequestCompleted", "Got back a raw buffer when asking for product list.");
}

void VXGetProductListTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    Fail("ServiceRequestFailed", "Failed to get product SKUs.");
}

void VXGetProductListTask::FailedToSend()
{
    mHost.OnProductListFailed();
    SetStatus(TASK_ERROR);
}

void VXGetProductListTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    mHost.OnProductListFailed();
    SetStatus(TASK_CANCELLED);
}

} // namespace Tavo
