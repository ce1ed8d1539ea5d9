#pragma once

// The game server request of a purchase that does not go through the
// platform store: a product priced in game currency, an ad-funded product or
// a free claim. The purchase's values are read when the request leaves, so a
// feature id set after queuing still goes out. Every ending reaches the
// gateway: a good reply header hands over the reply, anything else (an error
// header, a transport failure, a reply that is not JSON, a cancel) fails the
// purchase, so no purchase is left waiting.

#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

class InternalPurchaseGateway;
class PurchaseInfo;

class InternalPurchaseTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_INTERNAL_PURCHASE";

    InternalPurchaseTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         InternalPurchaseGateway& gateway, PurchaseInfo& purchase);

    RequestSpec BuildRequest() const override;

    void FailedToSend() override;
    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    void Fail(int status, const char* step);

    InternalPurchaseGateway& m_gateway;
    PurchaseInfo& m_purchase;
};

}  // namespace Tavo
