// The central services' reply envelope, shared by their local routes.

#include "tools/gameserver/routes/ServiceEnvelope.h"

#include "tools/gameserver/LocalGame.h"

#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/core/Utilities.h"

namespace TavoServer {

ServerReply ServiceEnvelope(const Json::Value& status, const Json::Value* data, const std::string& integrityKey, int httpStatus)
{
    Json::Value reply(Json::objectValue);
    reply["status"] = status;
    // A null pointer leaves "data" out of the reply, while a pointer to a JSON null still writes
    // the member.
    if (data)
        reply["data"] = *data;
    // The code below is computed over these exact body bytes, so the body must not be changed or
    // serialized again after it.
    ServerReply out = ServerReply::Json(WriteJson(reply), httpStatus);
    if (!integrityKey.empty()) {
        const std::string hmacKey = integrityKey + vokcentralservices::responseCheckSuffix();
        const std::string code = vokcentralservices::hmacSha256Hex(
            reinterpret_cast<const std::uint8_t*>(hmacKey.data()), hmacKey.size(),
            reinterpret_cast<const std::uint8_t*>(out.body.data()), out.body.size());
        // An empty digest sends the reply without the header, not with an empty one.
        if (!code.empty())
            out.headers.emplace_back("X-Integrity-Code", code);
    }
    return out;
}

Json::Value ServiceStatus(int code, const std::string& type, const std::string& message)
{
    Json::Value status(Json::objectValue);
    status["code"] = code;
    status["type"] = type;
    // With an empty message the status holds just "code" and "type".
    if (!message.empty())
        status["errorMessage"] = message;
    return status;
}

}  // namespace TavoServer
