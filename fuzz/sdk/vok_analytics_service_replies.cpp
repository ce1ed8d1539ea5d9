// fuzz-deps: vok_analytics tavo_platform_linux
// The session service's and the geolocation service's replies of any bytes, read as the
// analytics object reads them before it applies them. The first byte picks the status (200, 204,
// 500). Aborts when a refused status is accepted, an accepted session id is over its length or
// not printable, a log text of a refusal is not short and printable, or an address or a country
// code without its form gets through.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sdk/vokanalytics/analytics/ServiceReplies.h"
#include "fuzz/support/FuzzSdkDrivers.h"

namespace {

bool printable(const std::string& text)
{
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const int kStatuses[] = {200, 204, 500};
    const int status = kStatuses[data[0] % 3];
    const std::vector<std::uint8_t> body(data + 1, data + size);

    const vokanalytics::SessionIdReply session = vokanalytics::readSessionIdReply(status, body);
    if (session.accepted && (status != 200 || session.sessionId.size() > vokanalytics::kMaxSessionIdLength ||
                             !printable(session.sessionId)))
        __builtin_trap();
    if (!session.accepted && (!session.sessionId.empty() || session.error.size() > 200 || !printable(session.error)))
        __builtin_trap();

    if (const auto geo = vokanalytics::readGeolocationReply(status, body)) {
        if (status == 500 || geo->ipAddress.size() > 45 || geo->countryCode.size() > 3)
            __builtin_trap();
        for (unsigned char c : geo->ipAddress)
            if (!std::isxdigit(c) && c != '.' && c != ':')
                __builtin_trap();
        for (unsigned char c : geo->countryCode)
            if (!std::isalpha(c))
                __builtin_trap();
    }
    return 0;
}
