#pragma once
// The DUDU user data (a JSON object text whose "playerId" names the player) as the mediation
// services take it: the player id encoded on its own, and the other members as custom data.
#include "sdk/vokads/core/AdRecords.h"

#include <optional>
#include <string>

namespace vokads::DuduDataUtil {

std::string base64EncodeMap(const Json& map);
// Base64 of {"playerId": ...}; none when the text is not a JSON object with a "playerId".
std::optional<std::string> duduPlayerIDEncoded(const std::string& duduJson);
// The object without "playerId"; none when the text is not a JSON object.
std::optional<Json> duduCustomData(const std::string& duduJson);
// {"sdkData": base64 of the SDK map (left out above 1024 characters), "customData": the custom
// text (left out when it is not JSON or the two together exceed 6144 characters)}.
std::string buildSplitIDCustomData(const std::optional<std::string>& customData, const std::optional<Json>& sdkMap,
                                   const std::string& mediationName);

} // namespace vokads::DuduDataUtil
