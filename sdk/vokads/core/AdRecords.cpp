/*
 * Builds the error values and placement events and flattens the records into JSON dictionaries.
 * Errors start in makeError or makeErrorWithUserInfo, which stamp the SDK's domain;
 * networkDisabledError goes through makeError and then swaps the domain. An event's dictionary
 * form takes its "error" entry from errorToDictionary. The functions share no state and need no
 * order of calls.
 */
#include "sdk/vokads/core/AdRecords.h"

#include <cstdio>

namespace vokads {

AdError makeError(std::int64_t code, const std::string& message)
{
    // The user info starts as null and becomes an object only for a non-empty message, so an error
    // without text carries no description entry.
    AdError error{kErrorDomain, code, message, nullptr};
    if (!message.empty())
        error.userInfo = Json{{"NSLocalizedDescription", message}};
    return error;
}

AdError makeErrorWithUserInfo(std::int64_t code, const Json& userInfo)
{
    // Anything but an object is stored as null, which keeps the rule that userInfo is an object or
    // null.
    AdError error{kErrorDomain, code, "", userInfo.is_object() ? userInfo : Json(nullptr)};
    const Json* description = userInfo.is_object() && userInfo.contains("NSLocalizedDescription")
                                  ? &userInfo["NSLocalizedDescription"]
                                  : nullptr;
    // A description of another kind, such as a number, stays in userInfo but leaves the message
    // empty.
    if (description && description->is_string())
        error.message = description->get<std::string>();
    return error;
}

AdError networkDisabledError(const char* operation)
{
    char text[256];
    // The text is cut at 255 characters plus the terminator, and a null operation prints as
    // nothing.
    std::snprintf(text, sizeof(text), "Adnetwork disabled! Method %s has not been invoked", operation ? operation : "");
    AdError error = makeError(7, text);
    // Set after makeError, which fills in the general domain; the text is by then in both message
    // and userInfo.
    error.domain = kNetworkDisabledDomain;
    return error;
}

VokAdsPlacementEvent makePlacementEvent(const std::string& adType, const std::string& placement, const std::string& status,
                                  const std::string& mediationNetwork)
{
    VokAdsPlacementEvent event;
    event.advertisementType = adType;
    event.placement = placement;
    event.status = status;
    event.mediationNetwork = mediationNetwork;
    return event;
}

Json errorToDictionary(const std::optional<AdError>& error)
{
    if (!error)
        return nullptr;
    return Json{{"cls", "error"}, {"m", error->message}, {"c", error->code}};
}

Json toDictionary(const VokAdsPlacementEvent& event)
{
    Json out = Json::object();
    out["advertisementType"] = event.advertisementType;
    out["placement"] = event.placement;
    out["status"] = event.status;
    // The check keeps "error" out of the dictionary; errorToDictionary alone would put a null
    // there.
    if (event.error)
        out["error"] = errorToDictionary(event.error);
    // The code is written as text and is present even without an error: code 7 gives "7", no error
    // gives "0".
    out[kErrorCode] = std::to_string(event.error ? event.error->code : 0);
    if (event.extra.is_object())
        out["extra"] = event.extra;
    if (!event.mediationNetwork.empty())
        out["mediationNetwork"] = event.mediationNetwork;
    // The event's textureInfo is not part of this form, so a receiver that needs the picture must
    // take it from the event itself.
    return out;
}

Json toDictionary(const VokAdsReward& reward)
{
    Json out = Json::object();
    out["identifier"] = reward.identifier;
    out["placement"] = reward.placement;
    out["advertisementType"] = reward.advertisementType;
    out["item"] = reward.item;
    out["amount"] = reward.amount;
    out["mediationNetwork"] = reward.mediationNetwork;
    return out;
}

Json toDictionary(const VokAdsCustomAction& action)
{
    Json out = Json::object();
    out["action"] = action.action;
    if (action.extra.is_object())
        out["extra"] = action.extra;
    return out;
}

Json toDictionary(const PlacementInfo& info)
{
    Json out = Json::object();
    if (!info.source.empty())
        out["source"] = info.source;
    if (!info.name.empty())
        out["name"] = info.name;
    return out;
}

Json toDictionary(const TextureInfo& texture)
{
    Json out = Json::object();
    // The bytes are copied into a binary JSON value, so the dictionary does not depend on the
    // shared buffer afterwards.
    if (texture.pixelData)
        out["pixelData"] = Json::binary(*texture.pixelData);
    out["width"] = texture.width;
    out["height"] = texture.height;
    out["textureType"] = texture.textureType;
    return out;
}

} // namespace vokads
