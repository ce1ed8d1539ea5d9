/*
 * Sends a player's account requests and turns each outcome into an AccountResult. accountRequest
 * maps the interface's request to an action number and passes it to request, which checks the
 * preconditions, builds the address or signed body and starts the network call; readReply converts
 * what comes back. Refusals made before sending are answered within the call, while network
 * outcomes arrive through the completion. The ids are read from the shared string store on each
 * request, so the user id must be there beforehand.
 */
#include "sdk/vokcentralservices/clients/AccountService.h"

#include "sdk/vokcentralservices/core/ServiceAddress.h"
#include "sdk/vokcentralservices/core/StringStore.h"
#include "sdk/vokcentralservices/core/Utilities.h"
#include "sdk/vokcentralservices/signing/RequestSigning.h"

namespace vokcentralservices {

namespace {

// Calling an empty std::function throws, so this check lets a caller pass no callback.
void answer(const IAccountService::Completion& callback, const AccountResult& result)
{
    if (callback)
        callback(result);
}

AccountResult invalid(std::int64_t code, std::string message) { return {"INVALID", code, std::move(message)}; }

} // namespace

std::shared_ptr<AccountService> AccountService::create(std::shared_ptr<IPlatform> platform, const Logger& logger,
                                                       std::shared_ptr<NetworkService> network, Settings settings)
{
    // The object must be owned by a shared_ptr: request takes weak_from_this, which would
    // otherwise be empty, and every reply would be dropped.
    return std::shared_ptr<AccountService>(
        new AccountService(std::move(platform), logger, std::move(network), std::move(settings)));
}

// mServiceURL reads mSettings, as the parameter has been moved from by then. Members are
// initialised in declaration order, so mSettings has to be declared before mServiceURL.
AccountService::AccountService(std::shared_ptr<IPlatform> platform, const Logger& logger,
                               std::shared_ptr<NetworkService> network, Settings settings)
    : mPlatform(std::move(platform)), mLogger(Logger::withTag(logger, "Account")), mNetwork(std::move(network)),
      mSettings(std::move(settings)), mServiceURL(mSettings.endpoint + "/accnt/v1")
{
    mLogger.info("ctor: baseURL=" + mSettings.endpoint + ", appID=" + mSettings.gameId);
}

std::string AccountService::statusURL(const Settings& settings)
{
    return addressWithQuery(settings.endpoint + "/accnt/v1/status", {{"gameId", settings.gameId},
                                                                     {"environment", settings.environment},
                                                                     {"marketplace", settings.marketplace},
                                                                     {"operation", "query"}});
}

Json AccountService::deletionBody(const Settings& settings, const std::string& playerId,
                                  const std::string& analyticsId, unsigned action,
                                  const std::map<std::string, std::string>& multipleIds)
{
    Json body = Json::object();
    body["gameId"] = settings.gameId;
    body["playerId"] = playerId;
    body["analyticsId"] = analyticsId;
    body["environment"] = settings.environment;
    body["marketplace"] = settings.marketplace;
    // Every action but kDelete becomes "cancel-delete", so a status request must not get here;
    // request sends it off and returns earlier.
    body["operation"] = action == kDelete ? "delete" : "cancel-delete";
    if (!multipleIds.empty()) {
        Json ids = Json::object();
        for (const auto& [key, value] : multipleIds)
            ids[key] = value;
        body["multipleIds"] = std::move(ids);
    }
    return body;
}

AccountResult AccountService::readReply(const Json& data, const NetworkError& error)
{
    // An error decides the result whatever the data holds. A reply without one has code 0 and the
    // server's own status text.
    if (!error.ok())
        return invalid(error.code, error.message.empty() ? "Unknown network error" : error.message);
    return {jsonString(data, "status"), 0, ""};
}

void AccountService::accountRequest(Request request, Completion completion)
{
    const unsigned action = request == Request::Status ? kStatus : request == Request::Delete ? kDelete : kCancelDelete;
    this->request(action, std::move(completion));
}

void AccountService::request(unsigned action, Completion callback, const std::map<std::string, std::string>& multipleIds)
{
    const std::string playerId = mPlatform->getStoreValue(static_cast<int>(StringStoreKey::UserID));
    if (playerId.empty()) {
        answer(callback, invalid(1001, "UserId is empty"));
        return;
    }
    // This relies on kCancelDelete being the highest action number; a new action numbered above it
    // would be refused here.
    if (action > kCancelDelete) {
        answer(callback, invalid(1001, "Unknown account action"));
        return;
    }
    const std::string analyticsId = mPlatform->getStoreValue(static_cast<int>(StringStoreKey::AnalyticsID));
    // The weak pointer keeps a pending request from prolonging the service's life; once the
    // service is gone, the reply is dropped and the callback is not called. The callback is
    // captured by copy because the missing-session path below still uses it.
    std::weak_ptr<AccountService> self = weak_from_this();
    auto completion = [self, callback](const Json& data, const NetworkError& error, const HeaderMap&) {
        if (!self.lock())
            return;
        answer(callback, readReply(data, error));
    };
    // Status returns before the session check, so it works without a signed-in session and sends
    // the ids as headers.
    if (action == kStatus) {
        HeaderMap headers = {{"Content-Type", "application/json"}};
        addIdHeaders(headers, playerId, analyticsId);
        mNetwork->makeRequestWithURL("GET", statusURL(mSettings), headers, "", mSettings.timeoutMS, "",
                                     std::move(completion));
        return;
    }
    // The hash proves only that the request came from a copy of the client; the session proves
    // that the signed-in player asked.
    const std::string session = mSettings.session();
    if (session.empty()) {
        mLogger.warning("request: no signed-in session, deletion refused");
        answer(callback, invalid(1001, "No signed-in session"));
        return;
    }
    Json body = deletionBody(mSettings, playerId, analyticsId, action, multipleIds);
    // The right side of the assignment is evaluated first, so the hash covers the body without its
    // "hash" member. A member added after this line would not be covered.
    body["hash"] = signBody(body, accountSigningKey(), true);
    mNetwork->makeRequestWithURL("POST", mServiceURL + "/delete-account",
                                 {{"Content-Type", "application/json"}, {"Authorization", "Bearer " + session}},
                                 dumpJson(body), mSettings.timeoutMS, "", std::move(completion));
}

} // namespace vokcentralservices
