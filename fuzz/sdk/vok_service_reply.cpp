// fuzz-deps: vok_centralservices
// Replies of the studio's services of any bytes: the first two bytes pick the HTTP status and
// whether an integrity key was sent, the third whether the reply carries an integrity code.
// Every reply reads to one error code without fault; data comes with success only.
#include "sdk/vokcentralservices/core/NetworkService.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using vokcentralservices::HeaderMap;
using vokcentralservices::Json;
using vokcentralservices::NetworkError;
using vokcentralservices::NetworkService;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size < 3)
        return 0;
    static const int kStatuses[] = {-1, 0, 100, 200, 204, 299, 300, 304, 404, 408, 500, 503};
    const int status = kStatuses[bytes[0] % (sizeof kStatuses / sizeof kStatuses[0])];
    const std::string key = (bytes[1] & 1) ? "6F9619FF-8B86-4011-B42D-00C04FC964FF" : "";
    const std::string body(reinterpret_cast<const char*>(bytes + 3), size - 3);
    HeaderMap headers;
    if (bytes[2] & 1)
        headers["X-Integrity-Code"] = body.substr(0, 64);
    if (bytes[2] & 2)
        headers["x-integrity-code"] = "0";
    Json data;
    const NetworkError error =
        NetworkService::readEnvelopeReply(status, body, headers, key, "0123456789abcdef0123456789a", data);
    if (!error.ok() && !data.is_null())
        std::abort();
    Json simple;
    (void)NetworkService::readSimpleReply(status, body, simple);
    (void)NetworkService::readDownloadResult(status);
    return 0;
}
