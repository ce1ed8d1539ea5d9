#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include <json/value.h>

#include "sdk/torvin/base/TorvinError.h"
#include "sdk/torvin/base/TorvinRunLoop.h"

// On this platform the native layer's structured values are the SDK's own: errors and the
// notification center's string maps. These conversions carry them to the portable core's JSON
// values and back.
namespace QZ::Torvin::Base::BridgeConversions {

// {"domain", "code", "cause" (when there is one), "reason" (when there is one)}.
Json::Value convert(const TorvinError& error);
// A JSON object of the map's strings.
Json::Value convert(const TorvinUserInfo& userInfo);
// A JSON object as a string map: strings as they are, other members as compact JSON text; a
// value that is not an object gives an empty map.
TorvinUserInfo convertJson(const Json::Value& value);
TorvinUserInfo convertStringMap(const std::map<std::string, std::string>& map);

} // namespace QZ::Torvin::Base::BridgeConversions

namespace QZ::Torvin::Base {

// RFC 4648 Base64, padded, without line breaks.
std::string base64Encode(const uint8_t* bytes, std::size_t length);

} // namespace QZ::Torvin::Base
