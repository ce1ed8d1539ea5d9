/*
 * Posts a player's revenue id to the service as JSON and hands the outcome back through the
 * callback. queryRevID checks its arguments and builds the request; when the reply arrives,
 * readReply turns the data and the network error into the three callback strings.
 */
#include "sdk/vokcentralservices/clients/RevIDService.h"

#include "sdk/vokcentralservices/core/Utilities.h"

namespace vokcentralservices {

RevIDService::RevIDService(const Logger& logger, std::shared_ptr<NetworkService> network, std::string applicationId,
                           std::string platform, const std::string& endpoint)
    : mLogger(Logger::withTag(logger, "RevIDService")), mNetwork(std::move(network)),
      mApplicationId(std::move(applicationId)), mBaseURL(endpoint + "/revid/v1"), mPlatform(std::move(platform))
{
}

void RevIDService::queryRevID(const std::string& userId, bool alias, const std::string& revId, Callback callback)
{
    // Calling an empty std::function throws, so a do-nothing callback takes its place and both
    // paths below can call it unchecked.
    if (!callback)
        callback = [](const std::string&, const std::string&, const std::string&) {};
    if (userId.empty() || revId.empty()) {
        callback("bad args", "", "");
        return;
    }
    mLogger.info(std::string("queryRevID: alias=") + (alias ? "true" : "false"));
    // The player's id travels with the revenue id in the body, never in the address.
    const std::string url = mBaseURL + "/games/" + urlEncode(mApplicationId) + "/players";
    const Json body{
        {"playerId", userId}, {"revId", revId}, {"type", alias ? "update" : "insert"}, {"platform", mPlatform}};
    // The lambda holds the callback but not this, so it does not depend on the service still
    // existing when the reply arrives.
    mNetwork->makeRequestWithURL(
        "POST", url, {{"Content-Type", "application/json"}}, body.dump(-1, ' ', false, Json::error_handler_t::replace),
        std::nullopt, "", [callback](const Json& data, const NetworkError& error, const HeaderMap&) {
            const Reply reply = readReply(data, error);
            callback(reply.error, reply.revId, reply.initialPlatform);
        });
}

RevIDService::Reply RevIDService::readReply(const Json& data, const NetworkError& error)
{
    // An empty error means success to the caller, so a failure without a message still needs a
    // text.
    if (!error.ok())
        return {error.message.empty() ? "unknown network error" : error.message, "", ""};
    return {"", jsonString(data, "revId"), jsonString(data, "initialPlatform")};
}

} // namespace vokcentralservices
