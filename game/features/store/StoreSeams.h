#pragma once

// What the store needs from systems outside it: the platform store that sells
// real-money products, the player's saved data and the game server's store
// requests. The purchase flow builds on these; tests supply their own.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Tavo {

// A product as the platform store knows it.
struct PlatformProductRecord {
    std::string productId;
    std::wstring title;
    std::wstring description;
    std::wstring priceText;
    float price = 0.0f;
};

class IPurchaseDriver;

// Failure types a platform store reports; deferred and no-network are added
// by the purchase flow.
enum PaymentFailure : int32_t { kPaymentOtherError = 0, kPaymentCancelled = 1, kPaymentNotAllowed = 2,
                                kPaymentServiceUnavailable = 3, kPaymentDeferred = 4, kPaymentInvalidProduct = 5,
                                kPaymentNoNetwork = 6 };

// What the platform store tells about payments. Every answer carries the
// request tag given to IPurchaseDriver::Purchase (the purchase's own
// transaction id), so results land on the purchase that asked for them; a
// payment the store delivers on its own (one left unfinished before a
// restart) comes with an empty tag.
class IPaymentMonitor {
public:
    virtual ~IPaymentMonitor() = default;
    virtual void OnPurchaseSucceeded(IPurchaseDriver& driver, const std::string& productId, const std::string& tag,
                                     const std::string& platformTransactionId, const std::string& receipt) = 0;
    virtual void OnPurchaseFailed(IPurchaseDriver& driver, const std::string& productId, const std::string& tag,
                                  int32_t failureType) = 0;
    virtual void OnPurchaseDeferred(IPurchaseDriver& driver, const std::string& productId,
                                    const std::string& tag) = 0;
};

class IPurchaseDriver {
public:
    virtual ~IPurchaseDriver() = default;
    // Asks the platform store about these ids; it answers later through the callback.
    virtual void RequestProducts(const std::vector<std::string>& productIds, std::function<void()> done) = 0;
    virtual std::optional<PlatformProductRecord> GetProductInfo(const std::string& productId) const = 0;
    // Null: no monitor (answers are kept until one is set).
    virtual void SetPaymentMonitor(IPaymentMonitor* monitor) = 0;
    // Starts a payment; the answer reaches the monitor later, never inside this call.
    virtual void Purchase(const std::string& productId, const std::string& tag) = 0;
    // Tells the store the purchase was delivered; until then it keeps offering it.
    virtual void FinishTransaction(const std::string& platformTransactionId) = 0;
};

// The saved player data the wallets belong to.
class IStorePlayerData {
public:
    virtual ~IStorePlayerData() = default;
    virtual void Save() = 0;
    virtual std::string GetUserId() const = 0;
};

// Where currency flows are reported (metrics and support log).
struct CurrencyFlow {
    std::string currency;
    std::string source;
    std::string subtype;
    std::string subtype2;
    std::string event;
    int64_t amount = 0;
    int64_t balance = 0;
};

class ICurrencyFlowSink {
public:
    virtual ~ICurrencyFlowSink() = default;
    virtual void OnCurrencyFlow(const CurrencyFlow& flow) = 0;
};

// The game server's store requests (product list, purchase validation).
class IStoreRequests {
public:
    virtual ~IStoreRequests() = default;
    // Fetches the product list; the reply text goes to the callback, or an
    // empty optional when the request failed.
    virtual void FetchProductList(std::function<void(std::optional<std::string> reply)> done) = 0;
};

}  // namespace Tavo
