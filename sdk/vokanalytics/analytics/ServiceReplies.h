#pragma once
// The analytics services' replies as the SDK reads them: the session service's session id and
// the geolocation service's address and country. The readers only read; what is applied and
// when stays with the analytics object.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vokanalytics {

struct SessionIdReply {
    bool accepted = false;
    std::string sessionId;  // the id the service gave (may be empty), when accepted
    std::string error;      // why not, for the log: never a part of the reply that could name the device
};

// The session service's reply to the session-id request. A session id goes into every record
// the SDK sends: one longer than kMaxSessionIdLength or with anything but printable ASCII is
// refused, as a reply that is not JSON or whose "status.code" is not 2000.
SessionIdReply readSessionIdReply(int status, const std::vector<std::uint8_t>& body);
inline constexpr std::size_t kMaxSessionIdLength = 128;

struct GeolocationReply {
    std::string ipAddress;
    std::string countryCode;
};

// The geolocation service's reply: none for a failed status or a body that is not a JSON object.
// An address or a country code without its form (an IP address of at most 45 characters, a code
// of at most 3 letters) reads as empty.
std::optional<GeolocationReply> readGeolocationReply(int status, const std::vector<std::uint8_t>& body);

} // namespace vokanalytics
