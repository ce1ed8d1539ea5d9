#include "sdk/torvin/core/BridgeConversions.h"

#include <sstream>

#include <json/writer.h>

#include "sdk/torvin/core/TorvinCppError.h"

namespace QZ::Torvin::Base {

TorvinCppError::TorvinCppError(int code, const std::string& reason)
    : mError(std::make_shared<TorvinError>(TorvinError::errorWithErrorCode(code, reason)))
{
}

TorvinCppError::TorvinCppError(const TorvinError& nativeError) : mError(std::make_shared<TorvinError>(nativeError)) {}

int TorvinCppError::getCode() const
{
    return mError ? mError->code() : None;
}

std::string TorvinCppError::getReason() const
{
    return mError && mError->reason() ? *mError->reason() : std::string();
}

std::string TorvinCppError::toString() const
{
    return mError ? mError->description() : std::string();
}

std::ostream& operator<<(std::ostream& out, const TorvinCppError& error)
{
    if (error.isError())
        out << error.toString();
    return out;
}

std::string base64Encode(const uint8_t* bytes, std::size_t length)
{
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    for (std::size_t i = 0; i < length; i += 3) {
        const uint32_t group = (static_cast<uint32_t>(bytes[i]) << 16) | (i + 1 < length ? bytes[i + 1] << 8 : 0) |
                               (i + 2 < length ? bytes[i + 2] : 0);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += i + 1 < length ? kAlphabet[(group >> 6) & 63] : '=';
        out += i + 2 < length ? kAlphabet[group & 63] : '=';
    }
    return out;
}

namespace BridgeConversions {

Json::Value convert(const TorvinError& error)
{
    Json::Value json(Json::objectValue);
    json["domain"] = error.domain();
    json["code"] = static_cast<Json::Int>(error.code());
    if (error.cause())
        json["cause"] = convert(*error.cause());
    if (error.reason())
        json["reason"] = *error.reason();
    return json;
}

Json::Value convert(const TorvinUserInfo& userInfo)
{
    Json::Value json(Json::objectValue);
    for (const auto& [key, value] : userInfo)
        json[key] = value;
    return json;
}

TorvinUserInfo convertJson(const Json::Value& value)
{
    TorvinUserInfo map;
    if (!value.isObject())
        return map;
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    for (const std::string& name : value.getMemberNames()) {
        const Json::Value& member = value[name];
        map[name] = member.isString() ? member.asString() : Json::writeString(writer, member);
    }
    return map;
}

TorvinUserInfo convertStringMap(const std::map<std::string, std::string>& map)
{
    return map;
}

} // namespace BridgeConversions
} // namespace QZ::Torvin::Base
