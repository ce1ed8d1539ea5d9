/*
 * Sends a store purchase to a validation endpoint and reports the verdict to the listener. The
 * purchase data names the endpoint itself, so its address is checked against the settings before
 * anything is sent. A nonce from the same data goes out as a header and must come back in the
 * reply for a positive verdict to count. Both refusals of the endpoint and replies reach the
 * listener through report, which guards the listener with the mutex.
 */
#include "sdk/vokcentralservices/clients/PurchaseValidationService.h"

#include <optional>

#include "TavoAppFramework/core/WebAddress.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"

namespace vokcentralservices {

namespace {

// Fifteen seconds, fixed here and not taken from the settings.
constexpr std::int64_t kValidationTimeoutMs = 15000;

// HTTP header names ignore case, so "Nonce" and "NONCE" both match. The name passed in must
// already be lower case, since only the key is converted. An absent header gives an empty text.
std::string headerValue(const HeaderMap& headers, const std::string& name)
{
    for (const auto& [key, value] : headers) {
        if (toLowerCopy(key) == name)
            return value;
    }
    return "";
}

} // namespace

std::shared_ptr<PurchaseValidationService> PurchaseValidationService::create(std::shared_ptr<IPlatform> platform,
                                                                             const Logger& logger,
                                                                             std::shared_ptr<NetworkService> network,
                                                                             Settings settings)
{
    return std::shared_ptr<PurchaseValidationService>(
        new PurchaseValidationService(std::move(platform), logger, std::move(network), std::move(settings)));
}

PurchaseValidationService::PurchaseValidationService(std::shared_ptr<IPlatform> platform, const Logger& logger,
                                                     std::shared_ptr<NetworkService> network, Settings settings)
    : mPlatform(std::move(platform)), mLogger(Logger::withTag(logger, "IAPValidationService")),
      mNetwork(std::move(network)), mSettings(std::move(settings))
{
    mLogger.info("ctor: appID=" + mSettings.appID);
}

void PurchaseValidationService::setEventSink(const std::weak_ptr<ICentralServicesListener>& sink)
{
    std::lock_guard lock(mMutex);
    mListener = sink;
}

bool PurchaseValidationService::isTrustedEndpoint(const std::string& baseUrl, const Settings& settings)
{
    // Read as the transport reads them, so "is it the trusted host" and "is it this machine"
    // cannot differ from where the request goes.
    const std::optional<Tavo::WebAddress> address = Tavo::ParseWebAddress(baseUrl);
    const std::optional<Tavo::WebAddress> trusted = Tavo::ParseWebAddress(settings.trustedBaseUrl);
    // An address that cannot be parsed, on either side, counts as a mismatch.
    if (!address || !trusted || !address->SameOrigin(*trusted))
        return false;
    // Matching the configured origin is not enough: plain http passes only when the settings allow
    // it and the address is this machine.
    return address->scheme == "https" || (settings.allowLoopbackHttp && address->IsLoopback());
}

// Builds the body from the purchase data, renaming some members on the way: "analyticsAppName"
// becomes "analyticsGameId" and "extra" becomes "customParameters". A null result means the store
// is not supported, and validateInAppPurchase tests for it.
Json PurchaseValidationService::requestBody(const Json& data, const std::string& userId,
                                            const std::string& analyticsId)
{
    const std::string store = jsonString(data, "store");
    if (store != "google" && store != "apple")
        return nullptr;
    Json body = Json::object();
    body["analyticsData"] = {{"analyticsEnvironment", jsonString(data, "analyticsEnvironment")},
                             {"receiptEnvironment", jsonString(data, "receiptEnvironment")},
                             {"analyticsGameId", jsonString(data, "analyticsAppName")}};
    body["identifier"] = {{"deviceAttribute", {{"type", "deviceId"}, {"value", analyticsId}}},
                          {"userAttribute", {{"type", "userId"}, {"value", userId}}}};
    body["productId"] = jsonString(data, "productId");
    const Json& price = jsonMember(data, "localizedPrice");
    // A number is passed on as it came, without a conversion to double. Anything else, such as the
    // text "4.99", is sent as 0.
    body["price"] = price.is_number() ? price : Json(0);
    body["currencyCode"] = jsonString(data, "localizedCurrencyCode");
    body["autoConsume"] = jsonBool(data, "autoConsume");
    body["enableReporting"] = jsonBool(data, "enableReporting");
    body["customParameters"] = jsonString(data, "extra");
    // The proof of purchase differs by store: a package name and token for google, a receipt for
    // apple.
    if (store == "google") {
        body["packageName"] = jsonString(data, "packageName");
        body["purchaseToken"] = jsonString(data, "purchaseToken");
    } else {
        body["receipt"] = jsonString(data, "receipt");
    }
    return body;
}

// Starts from what the body claims and can only lower it: receiptValid stays true when the nonces
// match, the exchange succeeded and the body says so. With "n1" sent and "n2" returned, a body
// claiming true still gives false.
PurchaseVerdict PurchaseValidationService::readVerdict(const Json& reply, const NetworkError& error,
                                                       const std::string& sentNonce, const std::string& replyNonce)
{
    PurchaseVerdict verdict{jsonBool(reply, "receiptValid"), jsonString(reply, "errorCode")};
    // Tested before the error, so a failed exchange that returns no matching nonce is treated as a
    // mismatch.
    if (replyNonce != sentNonce) {
        // A verdict that does not answer this request (replayed or mixed up) proves nothing.
        verdict.receiptValid = false;
        // An error code sent by the service is kept, as it says more than the general one.
        if (verdict.errorCode.empty())
            verdict.errorCode = "nonce_mismatch";
    } else if (!error.ok()) {
        // A failed exchange never validates a purchase, whatever its body says.
        verdict.receiptValid = false;
    }
    return verdict;
}

// The listener is fetched under the lock and called after it is released, so it may call
// setEventSink from the event without a deadlock.
void PurchaseValidationService::report(const std::string& nonce, const PurchaseVerdict& verdict)
{
    std::shared_ptr<ICentralServicesListener> listener;
    {
        std::lock_guard lock(mMutex);
        listener = mListener.lock();
    }
    if (listener)
        listener->onInAppPurchaseValidated(nonce, verdict.receiptValid, verdict.errorCode);
}

void PurchaseValidationService::validateInAppPurchase(const Json& data)
{
    const std::string userId = mPlatform->getStoreValue(static_cast<int>(StringStoreKey::UserID));
    const std::string analyticsId = mPlatform->getStoreValue(static_cast<int>(StringStoreKey::AnalyticsID));
    const std::string baseUrl = jsonString(data, "baseUrl");
    const Json body = requestBody(data, userId, analyticsId);
    // A store other than "google" or "apple" ends here, before any request or event.
    if (body.is_null())
        return;
    const std::string nonce = jsonString(data, "nonce");
    // Checked before the request is made, so on refusal the receipt and ids are not sent. The
    // caller still gets an answer under its own nonce.
    if (!isTrustedEndpoint(baseUrl, mSettings)) {
        mLogger.warning("validate in-app purchase refused: untrusted endpoint " + baseUrl);
        report(nonce, {false, "untrusted_endpoint"});
        return;
    }
    const std::string url = baseUrl + "/" + mSettings.appID;
    const std::string text = dumpJson(body);
    // The body holds the receipt and the player's ids: only where it goes is logged.
    mLogger.info("validate in-app purchase: url = " + url + " nonce = " + nonce);
    std::weak_ptr<PurchaseValidationService> weakSelf = weak_from_this();
    mNetwork->makeSimpleRequest(
        "POST", url, {{"Content-Type", "application/json"}, {"nonce", nonce}}, text, kValidationTimeoutMs,
        [weakSelf, nonce](const Json& reply, const NetworkError& error, const HeaderMap& headers) {
            // Named and kept to the end of the lambda, because the logger and report below use the
            // client's members.
            auto self = weakSelf.lock();
            if (!self)
                return;
            const std::string replyNonce = headerValue(headers, "nonce");
            if (!error.ok()) {
                const std::string message = error.message.empty() ? "Unknown network error" : error.message;
                self->mLogger.info("validate in-app purchase error nonce = " + replyNonce + "error = " + message +
                                   " errorCode = " + jsonString(reply, "errorCode") +
                                   " errorDescription = " + jsonString(reply, "errorDescription"));
            } else {
                self->mLogger.info("validate in-app purchase success nonce = " + replyNonce +
                                   " response = " + dumpJson(reply));
            }
            // Without a nonce in the reply the event carries the one that was sent, so the
            // listener can still match it to its purchase. The verdict itself is judged on the
            // reply's own value: "n1" sent and no header returned gives an event for "n1" with
            // receiptValid false.
            self->report(replyNonce.empty() ? nonce : replyNonce, readVerdict(reply, error, nonce, replyNonce));
        });
}

} // namespace vokcentralservices
