#pragma once

// The build's request salts, the per-player request checksum and the metrics
// device id the requests send. The requests themselves are built with
// RequestSpec.

#include <string>

namespace Tavo {

// MD5 of the 18-character checksum salt followed by the identity platform's
// player id, as 32 lowercase hex digits. A per-player constant: the server
// must not trust it.
std::string ComputeRequestChecksumWith(const std::string& salt, const std::string& secondaryId);

// The build's salts (settings of the build, shared with the game server).
std::string GetRequestSalt();           // 17 characters
std::string GetRequestChecksumSalt();   // 18 characters

// The metrics device id sent as "device_id" (set by the metrics manager).
void SetRequestDeviceId(const std::string& deviceId);
std::string GetRequestDeviceId();

} // namespace Tavo
