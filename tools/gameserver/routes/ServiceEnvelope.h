#pragma once
// The reply form of the central services' web services: {"status": {"code", "type",
// "errorMessage"}, "data": ...}, signed in "X-Integrity-Code" with the build's response-check
// suffix when the request carried an "X-Integrity-Key", as the real services do.

#include <json/json.h>

#include <string>

#include "tools/gameserver/GameServer.h"

namespace TavoServer {

ServerReply ServiceEnvelope(const Json::Value& status, const Json::Value* data, const std::string& integrityKey,
                            int httpStatus);
Json::Value ServiceStatus(int code, const std::string& type, const std::string& message);

}  // namespace TavoServer
