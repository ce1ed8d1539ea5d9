#pragma once

// The common request parameters that request tasks put first into "params",
// each group written as string members of the open params object, from the
// process-wide request environment. Each task uses its own subset and order.

#include <string>

namespace Tavo {

class StructuredData;

namespace RequestParams {

// How a task sends the login block (see UserAuthParams).
enum class UserAuthForm {
    // Logged in: "user_id", then "limited_login" = "1" or "oauth_token" and
    // "expires". Not logged in: nothing.
    WhenLoggedIn,
    // As WhenLoggedIn, but a player who is not logged in sends "user_id" = "1".
    LoggedInOrGuestOne,
    // Without asking whether anybody is logged in: "user_id" (the default-user
    // id when nobody is), then "limited_login" or "oauth_token" (+ "expires").
    Always,
    // As Always, without "expires".
    AlwaysWithoutExpiry,
};

void UserAuthParams(StructuredData& params, UserAuthForm form);
// "apple_id", only for a player signed in with Apple.
void AppleIdParam(StructuredData& params);
// "secondary_id" and "old_secondary_id".
void SecondaryIdParams(StructuredData& params);
// "client_version" and "device_id".
void ClientParams(StructuredData& params);
// "hardware_version" and "os_version", commas replaced by full stops.
void HardwareParams(StructuredData& params);
// "platform" = "1".
void PlatformParam(StructuredData& params);
// "checksum".
void RequestChecksumParam(StructuredData& params);

} // namespace RequestParams

// MD5 of the 18-character checksum salt followed by the identity platform's
// player id, as 32 lowercase hex digits. A per-player constant: the server
// must not trust it.
std::string ComputeRequestChecksum();
// The same over a given salt and id.
std::string ComputeRequestChecksumWith(const std::string& salt, const std::string& secondaryId);

// The build's salts (settings of the build, shared with the game server).
std::string GetRequestSalt();           // 17 characters
std::string GetRequestChecksumSalt();   // 18 characters

// The metrics device id sent as "device_id" (set by the metrics manager).
void SetRequestDeviceId(const std::string& deviceId);
std::string GetRequestDeviceId();

} // namespace Tavo
