#pragma once

// Fetches the store's product catalogue (offers, groups, free-chest timers)
// and hands the whole reply to the store. A player who is not logged in with
// the social network sends, in place of the login values, the targeting
// values the server picks offers by.
//
// Every ending reaches the store: no network and a cancel also report the
// failure, so the catalogue never stays "fetching".

#include <cstdint>
#include <string>

#include "game/net/requests/VXRequestTask.h"

namespace Tavo {

// What the product-list request says about the player, read from player data
// and the currency accounts when the request is built.
struct ProductListTargeting {
    double lifetimeSpent = 0.0;
    int64_t coinBalance = 0;
    int64_t installTime = 0;       // seconds since 1970
    int32_t gamesPlayed = 0;
    int32_t totalPurchases = 0;
    int64_t lastPurchaseTime = -1; // seconds since 1970, -1 when never
    int32_t playerRank = 0;        // the rank of the player's XP, counted from 0
    std::string countryCode;       // empty while the locale is not known
};

// The store controller's side of the product list.
class IProductListHost {
public:
    virtual ~IProductListHost() = default;
    virtual ProductListTargeting Targeting() const = 0;
    // Seconds since 1970.
    virtual int64_t Now() const = 0;
    virtual void OnProductListReceived(const StructuredData& reply) = 0;
    // The catalogue keeps what it had loaded; only its load state changes.
    virtual void OnProductListFailed() = 0;
};

// The request as sent for this player at this time.
RequestSpec BuildProductListRequest(const RequestIdentity& id, const ProductListTargeting& targeting, int64_t now);

class VXGetProductListTask : public VXRequestTask {
public:
    static constexpr const char* kChannel = "VX_PRODUCTS";

    VXGetProductListTask(INetworkServiceManager* networkService, std::shared_ptr<URLManager> urlManager,
                         IProductListHost& host);

    RequestSpec BuildRequest() const override;

    void ServiceRequestCompleted(StructuredData& reply, uint64_t userValue) override;
    void ServiceRequestCompletedImage(std::unique_ptr<ImageLib::Image>& image, uint64_t userValue) override;
    void ServiceRequestCompletedRaw(Buffer& body, uint64_t userValue) override;
    void ServiceRequestFailed(StructuredData& error, uint64_t userValue) override;
    void FailedToSend() override;
    void ServiceRequestCancelled(uint64_t userValue) override;

private:
    void Fail(const char* where, const char* warning);

    IProductListHost& mHost;
};

} // namespace Tavo
