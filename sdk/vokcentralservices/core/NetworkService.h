#pragma once
#include "sdk/vokcentralservices/core/JsonText.h"
#include "sdk/vokcentralservices/core/Logger.h"
#include "sdk/vokcentralservices/core/Platform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vokcentralservices {

// The outcome of one request: code 0 is success. Codes: 1000 not connected, 1001 an HTTP
// status that is no success, 4003 time-out (HTTP 408), 5000 a reply that is not the envelope or
// fails its integrity check, or the service's own status code. Called RequestError by the
// clients that read it; one type serves both names.
struct NetworkError {
    std::int64_t code = 0;
    std::string message;
    bool ok() const { return code == 0 || code == 2000; }
};
using RequestError = NetworkError;

// The "status" object heading every reply of the studio's services; 2000 is success.
struct ResponseStatus {
    std::int32_t code = 0;
    std::string type;
    std::string errorMessage;
    static ResponseStatus read(const Json& status);
};

// The key every integrity check appends to the request's own key: a build setting, 27
// lower-case hexadecimal digits, never written in the sources.
const std::string& responseCheckSuffix();

// The SDK's HTTP layer over the platform's requests and downloads: replies of the studio's
// services are unwrapped from their envelope (and, given an integrity key, checked against the
// "X-Integrity-Code" the server signs them with); plain requests parse any JSON. Stateless after
// construction; every callback runs exactly once, on the platform's network thread.
class NetworkService {
public:
    using RequestCallback = std::function<void(const Json& data, const NetworkError& error, const HeaderMap& headers)>;
    using DownloadCallback = std::function<void(const std::string& path, const NetworkError& error)>;

    // `suffix` replaces the build's response-check suffix (tests and tools that sign replies).
    // `identityProof` gives what proves the player the requests name (the social login's session,
    // or the secret the game's server gave the device for the player): each request that carries no
    // authorisation of its own carries it as its bearer token ("Authorization: Bearer <proof>"),
    // none while it is empty.
    NetworkService(std::shared_ptr<IPlatform> platform, const Logger& logger,
                   std::optional<std::string> suffix = std::nullopt,
                   std::function<std::string()> identityProof = nullptr);

    void makeRequestWithURL(const std::string& method, const std::string& url, const HeaderMap& headers,
                            const std::string& body, std::optional<std::int64_t> timeoutMs,
                            const std::string& integrityKey, RequestCallback callback);
    void makeSimpleRequest(const std::string& method, const std::string& url, const HeaderMap& headers,
                           const std::string& body, std::optional<std::int64_t> timeoutMs, RequestCallback callback);
    void downloadFileWithURL(const std::string& url, const std::string& path, std::optional<std::int64_t> timeoutMs,
                             DownloadCallback callback, bool option);

    // The completions, as pure functions of the platform's raw result (also read by the fuzzer).
    static NetworkError readEnvelopeReply(int status, const std::string& body, const HeaderMap& headers,
                                          const std::string& integrityKey, const std::string& suffix, Json& data);
    static NetworkError readSimpleReply(int status, const std::string& body, Json& data);
    static NetworkError readDownloadResult(int status);

private:
    HeaderMap requestHeaders(const std::string& method, const HeaderMap& headers, const std::string& body) const;

    std::shared_ptr<IPlatform> mPlatform;
    Logger mLogger;
    std::string mSuffix;
    std::function<std::string()> mIdentityProof;
};

} // namespace vokcentralservices
