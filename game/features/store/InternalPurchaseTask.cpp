/*
 * Turns one purchase into a game server request, and each way that request can end into a call on
 * the gateway. A reply with a success header goes to OnInternalPurchaseResponse; the other endings
 * go through Fail to FailPurchase. A refusal and a request that never left also end the
 * transaction first, while a lost answer, an unusable reply or a cancel leaves it open.
 */
#include "game/features/store/InternalPurchaseTask.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "game/features/store/InternalPurchaseGateway.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/PurchaseInfo.h"
#include "game/net/ReplyHeader.h"
#include "game/net/requests/SignedRequests.h"

namespace Tavo {

InternalPurchaseTask::InternalPurchaseTask(INetworkServiceManager* networkService,
                                           std::shared_ptr<URLManager> urlManager, InternalPurchaseGateway& gateway,
                                           PurchaseInfo& purchase)
    : VXRequestTask(kChannel, "VXInternalPurchaseTask", "VXInternalPurchaseTask", networkService,
                    std::move(urlManager)),
      m_gateway(gateway),
      m_purchase(purchase)
{
}

RequestSpec InternalPurchaseTask::BuildRequest() const
{
    InternalPurchaseArgs args;
    args.kind = m_purchase.GetKind();
    args.hasProduct = m_purchase.GetProduct() != nullptr;
    // A purchase without a product sends an empty sku with hasProduct false.
    args.sku = args.hasProduct ? m_purchase.GetProduct()->GetSku() : std::string();
    args.transactionId = m_purchase.transactionId;
    args.spinBoardId = m_purchase.GetFeatureId();
    // A currency purchase names the price its button showed.
    const ProductInfo* product = m_purchase.GetProduct();
    // The upper bound keeps the cast within int64_t, and a NaN price fails the comparisons. The
    // fraction is dropped, so 250.9 goes out as "250".
    if (args.kind == InternalPurchaseArgs::Currency && product != nullptr && product->GetCurrencyType() != "iap" &&
        product->GetPrice() > 0 && product->GetPrice() < 1e15)
        args.shownPrice = std::to_string(static_cast<int64_t>(std::trunc(product->GetPrice())));
    return BuildInternalPurchaseRequest(CurrentRequestIdentity(), args, CurrentRequestSalts());
}

void InternalPurchaseTask::Fail(int status, const char* step)
{
    SetStatus(status);
    Record(step);
    m_gateway.FailPurchase(&m_purchase);
}

void InternalPurchaseTask::FailedToSend()
{
    // The server never saw this request, so there is no answer to wait for under its id.
    m_gateway.EndTransaction(m_purchase);
    Fail(TASK_ERROR, "FailedToSend");
}

void InternalPurchaseTask::ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue)
{
    (void)image;
    (void)userValue;
    Fail(TASK_ERROR, "ERROR");
}

void InternalPurchaseTask::ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue)
{
    (void)body;
    (void)userValue;
    Fail(TASK_ERROR, "ERROR");
}

void InternalPurchaseTask::ServiceRequestFailed(StructuredData& error, uint64_t userValue)
{
    (void)error;
    (void)userValue;
    // The server may have carried the purchase out, so the transaction is not ended here. The flag
    // is set before Fail, which hands the purchase to the gateway.
    m_purchase.answerLost = true;
    Fail(TASK_ERROR, "FAILED");
}

void InternalPurchaseTask::ServiceRequestCancelled(uint64_t userValue)
{
    (void)userValue;
    Fail(TASK_CANCELLED, "Cancelled");
}

void InternalPurchaseTask::ServiceRequestCompleted(StructuredData& reply, uint64_t userValue)
{
    (void)userValue;
    if (ReadHeader(reply) != RESPONSE_SUCCESS) {
        // The server answered and refused it: nothing was charged.
        m_gateway.EndTransaction(m_purchase);
        Fail(TASK_ERROR, "ERROR");
        return;
    }
    SetStatus(TASK_DONE);
    Record("DONE");
    m_gateway.OnInternalPurchaseResponse(&m_purchase, &reply);
}

}  // namespace Tavo
