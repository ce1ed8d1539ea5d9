/*
 * Turns the DUDU user data and the SDK's own map into the texts that travel with an ad. One path
 * parses the user data and splits it into the encoded player id and the remaining members; the
 * other packs the SDK map and the custom text into one JSON text under size limits, logging
 * whatever it leaves out.
 */
#include "sdk/vokads/core/DuduDataUtil.h"

#include "sdk/vokads/core/Helpers.h"

namespace vokads::DuduDataUtil {

std::string base64EncodeMap(const Json& map)
{
    return base64Encode(jsonStringFromObject(map));
}

std::optional<std::string> duduPlayerIDEncoded(const std::string& duduJson)
{
    std::optional<Json> parsed = jsonFromString(duduJson);
    // A DUDU object without a player id has nothing to encode.
    if (!parsed || !parsed->is_object() || !parsed->contains("playerId"))
        return std::nullopt;
    return base64Encode(jsonStringFromObject(Json{{"playerId", (*parsed)["playerId"]}}));
}

std::optional<Json> duduCustomData(const std::string& duduJson)
{
    std::optional<Json> parsed = jsonFromString(duduJson);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    // Erasing a missing key does nothing, so data without a player id comes back whole.
    parsed->erase("playerId");
    return parsed;
}

std::string buildSplitIDCustomData(const std::optional<std::string>& customData, const std::optional<Json>& sdkMap,
                                   const std::string& mediationName)
{
    auto logError = [&](const char* message) {
        adsLog(true, "REWARDED_INTERSTITIAL.CUSTOM.DATA.ERROR: " + mediationName + ", " + message);
    };
    Json out = Json::object();
    std::string encoded;
    if (sdkMap) {
        encoded = base64EncodeMap(*sdkMap);
        // The limit applies to the encoded size: 768 bytes of JSON become exactly 1024 characters
        // and pass, 769 become 1028 and don't.
        if (encoded.size() > 1024)
            logError("SDK custom data exceeds 1K size limit");
        else
            out["sdkData"] = encoded;
    }
    if (customData) {
        // `encoded` counts here even if it was left out above: 2000 encoded characters and 4200 of
        // custom text make 6200, so both are dropped.
        if (encoded.size() + customData->size() > 6144)
            logError("Overall custom data exceeds 6K size limit");
        else if (jsonFromString(*customData))
            out["customData"] = *customData;
        else
            logError("Custom data is not a valid json");
    }
    return jsonStringFromObject(out);
}

} // namespace vokads::DuduDataUtil
