/*
 * Turns the raw replies of the session and geolocation services into small checked structures.
 * Both readers parse the body as JSON, pick their fields by path and test each text against a
 * simple form before returning it. They keep no state and send nothing, so they can be called from
 * the platform's reply thread. A bad session id refuses the whole reply, while a bad address or
 * country code only blanks that one field.
 */
#include "sdk/vokanalytics/analytics/ServiceReplies.h"

#include "sdk/vokanalytics/core/ConfigUtil.h"

#include <cctype>
#include "sdk/vokcentralservices/core/JsonText.h"

namespace vokanalytics {

namespace {

using Config = VokAnalyticsConfigUtil;

constexpr std::size_t kMaxErrorMessageLength = 200;
constexpr std::size_t kMaxIpAddressLength = 45;
constexpr std::size_t kMaxCountryCodeLength = 3;

// Accepts the space (0x20) up to the tilde (0x7e). The loop variable is unsigned so that bytes
// above 0x7f compare as large values, not negative ones; an empty text passes.
bool isPrintableAscii(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

// A text of the reply as it may go into the log: printable and short.
std::string loggable(const std::string& text)
{
    std::string out;
    for (unsigned char c : text) {
        if (out.size() == kMaxErrorMessageLength)
            break;
        out += c >= 0x20 && c <= 0x7e ? static_cast<char>(c) : '?';
    }
    return out;
}

bool isIpAddress(const std::string& text)
{
    if (text.size() > kMaxIpAddressLength)
        return false;
    for (unsigned char c : text)
        if (!std::isxdigit(c) && c != '.' && c != ':')
            return false;
    return true;
}

bool isCountryCode(const std::string& text)
{
    if (text.size() > kMaxCountryCodeLength)
        return false;
    for (unsigned char c : text)
        if (!std::isalpha(c))
            return false;
    return true;
}

} // namespace

SessionIdReply readSessionIdReply(int status, const std::vector<std::uint8_t>& body)
{
    SessionIdReply result;
    if (status != 200 || body.empty())
        return result;
    Json reply;
    std::string parseError;
    if (!vokcentralservices::parseJson(std::string(body.begin(), body.end()), reply, parseError)) {
        // The parser's message quotes the reply, which may hold identifiers.
        result.error = "the reply is not JSON";
        return result;
    }
    // A reply without a status code reads as 500 and so is refused like any other code than 2000.
    if (Config::getLongLong(reply, "status.code", 500) != 2000) {
        result.error = loggable(Config::getText(reply, "status.errorMessage", "Unknown error"));
        return result;
    }
    const std::string sessionId = Config::getText(reply, "data.sessionId", "");
    if (sessionId.size() > kMaxSessionIdLength || !isPrintableAscii(sessionId)) {
        result.error = "the session id has no id's form";
        return result;
    }
    result.accepted = true;
    result.sessionId = sessionId;
    return result;
}

std::optional<GeolocationReply> readGeolocationReply(int status, const std::vector<std::uint8_t>& body)
{
    Json reply;
    std::string error;
    // Any status from 200 to 299 counts as success here, unlike the session reply, which needs
    // exactly 200.
    if (status < 200 || status >= 300 || !vokcentralservices::parseJson(std::string(body.begin(), body.end()), reply, error) ||
        !reply.is_object())
        return std::nullopt;
    GeolocationReply result;
    result.ipAddress = Config::getText(reply, "ipaddress");
    result.countryCode = Config::getText(reply, "isocode");
    if (!isIpAddress(result.ipAddress))
        result.ipAddress.clear();
    if (!isCountryCode(result.countryCode))
        result.countryCode.clear();
    return result;
}

} // namespace vokanalytics
