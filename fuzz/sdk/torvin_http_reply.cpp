// fuzz-deps: torvin_sdk tavo_platform_linux
// Any bytes as a server's whole answer to the player-services HTTP client over loopback, through
// the real driver into the client's data handling (kept in memory, shown to a data callback that
// consumes part of it, or written to a download file) and on into the age-requirements reader
// that reads this reply at every start, and, the log keeping every line, into the exchange's
// transcript (the reply shown as styled JSON with its credentials hidden, as text or as Base64):
// the exchange ends exactly once, an error comes at most once and before the end, what the client
// kept is what came less what was consumed, and a redirect is followed no more often than asked.
//
// The first byte picks the method (bit 0), the redirects followed (bits 1-2), whether a data
// callback consumes the bytes (bit 3) and whether the body goes to a file (bit 4); the rest is
// the server's answer.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include <json/json.h>

#include "fuzz/support/FuzzLoopbackServer.h"
#include "fuzz/support/FuzzScratch.h"
#include "fuzz/support/TorvinFuzzLog.h"
#include "tests/support/LinuxHttpDriver.h"
#include "sdk/torvin/core/TorvinCppAgeComplianceService.h"
#include "sdk/torvin/core/TorvinCppHttpClient.h"
#include "sdk/torvin/core/TorvinCppNetworkClientManager.h"
#include "sdk/torvin/core/TorvinCppNetworkService.h"
#include "fuzz/support/FuzzSdkDrivers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace QZ::Torvin::Base;
    if (size < 1 || size > (1u << 20))
        return 0;
    QuietTorvinLogOnce();
    static FuzzLoopbackServer* server = new FuzzLoopbackServer();
    // The OS layer's driver, as the program's assembly gives the portable core.
    static const bool driven = [] {
        TorvinCppNetworkClientManager::getComponent()->setDriverFactory(TavoTest::LinuxHttpDriverFactory());
        return true;
    }();
    (void)driven;
    static const std::string download = FuzzScratchPath("torvin_http_reply", true);
    const std::uint8_t control = data[0];
    server->Serve(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::remove(download.c_str());

    struct Seen {
        std::mutex mutex;
        int completions = 0;
        int errors = 0;
        std::uint64_t consumed = 0;
    };
    auto seen = std::make_shared<Seen>();
    TorvinCppHttpRequest request((control & 1) ? TorvinCppHttpRequest::POST : TorvinCppHttpRequest::GET,
                                 server->Url("/geoagerequirements"), [seen](TorvinCppHttpClient& client) {
                                     std::lock_guard<std::mutex> lock(seen->mutex);
                                     if (!client.isComplete())
                                         __builtin_trap();
                                     ++seen->completions;
                                 });
    request.errorCallback = [seen](TorvinCppHttpClient&, const TorvinCppError& error) {
        std::lock_guard<std::mutex> lock(seen->mutex);
        if (seen->completions > 0 || !error.isError())
            __builtin_trap();
        ++seen->errors;
    };
    if (control & 1)
        request.body = "{\"client_id\": \"c\"}";
    request.headers = {{"QZM-SESSION", "session-token"}};
    request.timeout = 2;
    request.maxRedirects = (control >> 1) & 3;
    if (control & 8)
        request.dataCallback = [seen](TorvinCppHttpClient&, const QZ::Torvin::TorvinCppData& bytes) {
            // Takes whole lines, as a line-by-line reader would.
            std::size_t take = 0;
            for (std::size_t i = 0; i < bytes.size; ++i)
                if (bytes.bytes[i] == '\n')
                    take = i + 1;
            std::lock_guard<std::mutex> lock(seen->mutex);
            seen->consumed += take;
            return take;
        };
    if (control & 16)
        request.downloadPath = download;

    std::shared_ptr<TorvinCppHttpClient> client = TorvinCppNetworkService::getService()->send(request);
    client->wait();
    const TorvinCppHttpResponse& response = client->getResponse();
    {
        std::lock_guard<std::mutex> lock(seen->mutex);
        if (seen->completions != 1 || seen->errors > 1 || (seen->errors == 1) != response.error.isError())
            __builtin_trap();
        if (request.downloadPath.empty() && response.data.size + seen->consumed != response.downloadedSize)
            __builtin_trap();
    }
    if (server->Connections() > 1 + static_cast<int>(request.maxRedirects))
        __builtin_trap();
    // The transcript names the session header but never shows its value.
    if (const auto impl = std::dynamic_pointer_cast<TorvinCppHttpClientImpl>(client)) {
        const std::string transcript = impl->requestLog(true);
        if (transcript.find("session-token") != std::string::npos ||
            transcript.find("> REQUEST ID ") == std::string::npos)
            __builtin_trap();
    }
    if (!response.error.isError() && request.downloadPath.empty()) {
        Json::Value requirements;
        const TorvinCppError error =
            TorvinCppAgeComplianceImpl::readRequirementsReply(response.statusCode, response.data.text(), requirements);
        if (error.isError() && error.getReason().empty())
            __builtin_trap();
        if (!error.isError())
            (void)TorvinCppAgeComplianceImpl::isCompliant(0, requirements.get("minLegalRegAge", 13).asUInt(), 1700000000);
    }
    std::remove(download.c_str());
    return 0;
}
