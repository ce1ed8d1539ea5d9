/*
 * Requests go out through the platform, and each raw result is turned into a data value and a
 * NetworkError before the caller's callback sees it. The sending methods add headers and hand the
 * platform a completion lambda; that lambda later passes the status, and for requests the body, to
 * one of the static read functions, which hold the rules for success. The lambdas capture copies
 * of the logger, the suffix and the request's strings rather than the service, so a reply may
 * arrive after the NetworkService itself is gone.
 */
#include "sdk/vokcentralservices/core/NetworkService.h"

#include "sdk/vokcentralservices/core/Utilities.h"
#include "VokBuildSettings.h"

namespace vokcentralservices {

namespace {

// Used only when the caller gives no time-out; an explicit 0 is passed on to the platform as it
// is.
constexpr std::int64_t kDefaultTimeoutMs = 60000;

std::string bodyPreview(const std::string& text)
{
    return text.size() <= 100 ? text : text.substr(0, 100) + "...";
}

std::string httpCodeMessage(int status)
{
    return "HTTP code = " + std::to_string(status);
}

} // namespace

ResponseStatus ResponseStatus::read(const Json& status)
{
    ResponseStatus out;
    const Json& code = jsonMember(status, "code");
    if (code.is_number()) {
        // Out-of-range numbers are clamped rather than converted with undefined behaviour.
        const double value = code.get<double>();
        // A code of 3000000000 becomes 2147483647. The lower bound is spelled -2147483647 - 1
        // because the literal 2147483648 does not fit a 32-bit int.
        out.code = value >= 2147483647.0 ? 2147483647 : value <= -2147483648.0 ? -2147483647 - 1
                                                                                 : static_cast<std::int32_t>(value);
    }
    out.type = jsonString(status, "type");
    out.errorMessage = jsonString(status, "errorMessage");
    return out;
}

const std::string& responseCheckSuffix()
{
    static const std::string suffix(TavoBuild::kVokResponseCheckSuffix);
    return suffix;
}

// A suffix that is given replaces the build's even when it is empty; only nullopt selects
// responseCheckSuffix().
NetworkService::NetworkService(std::shared_ptr<IPlatform> platform, const Logger& logger,
                               std::optional<std::string> suffix, std::function<std::string()> identityProof)
    : mPlatform(std::move(platform)), mLogger(Logger::withTag(logger, "NetworkService")),
      mSuffix(suffix ? *suffix : responseCheckSuffix()), mIdentityProof(std::move(identityProof))
{
}

HeaderMap NetworkService::requestHeaders(const std::string& method, const HeaderMap& headers,
                                         const std::string& body) const
{
    HeaderMap out = headers;
    // A POST with an empty body still announces "Content-Length: 0", while a GET or HEAD without a
    // body carries no length. The method names are compared in upper case only.
    if (!body.empty() || (method != "GET" && method != "HEAD"))
        out["Content-Length"] = std::to_string(body.size());
    // The proof is fetched anew for each request, on the thread that makes it, so a changed
    // session takes effect with the next call. The header map is case-sensitive: a caller's own
    // authorisation must be spelled "Authorization" to keep the bearer token out.
    if (mIdentityProof && out.count("Authorization") == 0)
        if (const std::string proof = mIdentityProof(); !proof.empty())
            out["Authorization"] = "Bearer " + proof;
    return out;
}

void NetworkService::makeRequestWithURL(const std::string& method, const std::string& url, const HeaderMap& headers,
                                        const std::string& body, std::optional<std::int64_t> timeoutMs,
                                        const std::string& integrityKey, RequestCallback callback)
{
    HeaderMap sent = requestHeaders(method, headers, body);
    // Only the request's own key travels; the suffix that completes the signing key is never sent,
    // so the server has to hold it already.
    if (!integrityKey.empty())
        sent["X-Integrity-Key"] = integrityKey;
    mLogger.debug("makeRequestWithURL: method=" + method + ", url=" + url);
    mPlatform->sendRequest(
        url, method, sent, body, timeoutMs.value_or(kDefaultTimeoutMs),
        [logger = mLogger, method, url, integrityKey, suffix = mSuffix,
         callback = std::move(callback)](int status, std::vector<std::uint8_t> bytes, HeaderMap replyHeaders) {
            const std::string text(bytes.begin(), bytes.end());
            if (logger.isDebugEnabled())
                logger.debug("makeRequestWithURL-cb: code=" + std::to_string(status) + ", method=" + method +
                             ", url=" + url + ", body=" + bodyPreview(text));
            // Without a callback the request is still sent and its reply logged, but nothing is
            // parsed. Otherwise data and error live on this lambda's stack, so a callback that
            // needs them later must copy them.
            if (!callback)
                return;
            Json data;
            const NetworkError error = readEnvelopeReply(status, text, replyHeaders, integrityKey, suffix, data);
            callback(data, error, replyHeaders);
        });
}

// Unlike makeRequestWithURL this sends no integrity key and expects no envelope: the whole JSON
// body becomes the data, and it may accompany an HTTP error too.
void NetworkService::makeSimpleRequest(const std::string& method, const std::string& url, const HeaderMap& headers,
                                       const std::string& body, std::optional<std::int64_t> timeoutMs,
                                       RequestCallback callback)
{
    mLogger.debug("makeSimpleRequest: method=" + method + ", url=" + url);
    mPlatform->sendRequest(
        url, method, requestHeaders(method, headers, body), body, timeoutMs.value_or(kDefaultTimeoutMs),
        [logger = mLogger, method, url, callback = std::move(callback)](int status, std::vector<std::uint8_t> bytes,
                                                                        HeaderMap replyHeaders) {
            const std::string text(bytes.begin(), bytes.end());
            if (logger.isDebugEnabled())
                logger.debug("makeSimpleRequest-cb: code=" + std::to_string(status) + ", method=" + method +
                             ", url=" + url + ", body=" + bodyPreview(text));
            if (!callback)
                return;
            Json data;
            const NetworkError error = readSimpleReply(status, text, data);
            callback(data, error, replyHeaders);
        });
}

void NetworkService::downloadFileWithURL(const std::string& url, const std::string& path,
                                         std::optional<std::int64_t> timeoutMs, DownloadCallback callback, bool option)
{
    mLogger.debug("downloadFileWithURL: url=" + url + ", dst=" + path);
    mPlatform->downloadFile(
        url, path, timeoutMs.value_or(kDefaultTimeoutMs),
        [logger = mLogger, url, callback = std::move(callback)](int status, std::string reported) {
            logger.debug("downloadFileWithURL-cb: code=" + std::to_string(status) + ", url=" + url +
                         ", dst=" + reported);
            if (callback)
                callback(reported, readDownloadResult(status));
        },
        option);
}

// The checks run from the transport inwards: connection, HTTP status, envelope, service code,
// signature. The first that fails decides the error, and data stays null until all have passed.
NetworkError NetworkService::readEnvelopeReply(int status, const std::string& body, const HeaderMap& headers,
                                               const std::string& integrityKey, const std::string& suffix, Json& data)
{
    data = nullptr;
    if (status < 0)
        return {1000, "not connected"};
    // Tested before the body is parsed, so a 408 gives 4003 even if it carries an envelope of its
    // own.
    if (status == 408)
        return {4003, "http request timeout"};
    Json reply;
    std::string parseError;
    const bool parsed = parseJson(body, reply, parseError);
    const bool envelope = parsed && reply.is_object() && jsonMember(reply, "status").is_object();
    if (status < 200 || status > 299) {
        if (envelope) {
            const ResponseStatus st = ResponseStatus::read(reply["status"]);
            // The service's own code says more than the HTTP status, so HTTP 400 with code 4100 is
            // reported as 4100. A code of 2000 under HTTP 500 falls through to 1001, since
            // returning 2000 would make NetworkError::ok() true.
            if (st.code != 2000)
                return {st.code, st.errorMessage};
        }
        return {1001, httpCodeMessage(status)};
    }
    if (!envelope)
        return {5000, parseError};
    const ResponseStatus st = ResponseStatus::read(reply["status"]);
    if (st.code != 2000)
        return {st.code, st.errorMessage};
    if (!integrityKey.empty()) {
        // Header names keep the spelling the platform delivers and the map compares them exactly,
        // hence two lookups. A reply with neither spelling is refused when a key was given.
        auto found = headers.find("X-Integrity-Code");
        if (found == headers.end())
            found = headers.find("x-integrity-code");
        if (found == headers.end())
            return {5000, ""};
        const std::string key = integrityKey + suffix;
        // The digest covers the body's bytes exactly as received. Parsing and writing the JSON
        // again could change spacing or key order and so the digest.
        const std::string expected =
            hmacSha256Hex(reinterpret_cast<const std::uint8_t*>(key.data()), key.size(),
                          reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        // An over-long key gives no digest: that can never match. The comparison takes as long
        // wherever the codes differ, so that its timing tells a forger nothing.
        if (expected.empty() || !equalInConstantTime(found->second, expected))
            return {5000, ""};
    }
    // Set last, so that when an integrity key was given no data reaches the callback before its
    // signature has matched.
    data = jsonMember(reply, "data");
    return {};
}

// The body is parsed before the status is judged, so an error reply that holds JSON still fills
// data. HTTP errors keep their own number here: a 404 gives code 404, where readEnvelopeReply
// gives 1001 or the service's code.
NetworkError NetworkService::readSimpleReply(int status, const std::string& body, Json& data)
{
    std::string parseError;
    const bool parsed = parseJson(body, data, parseError);
    // Resets whatever a failed parse may have left, so that callers see null.
    if (!parsed)
        data = nullptr;
    if (status < 0)
        return {1000, "not connected"};
    if (status >= 200 && status <= 299)
        return parsed ? NetworkError{} : NetworkError{5000, parseError};
    return {status, httpCodeMessage(status)};
}

// All negative results, -1 and -2 alike, become 1000. Any 2xx passes, so a 206 for a resumed
// transfer counts as success.
NetworkError NetworkService::readDownloadResult(int status)
{
    if (status < 0)
        return {1000, "not connected"};
    if (status < 200 || status > 299)
        return {1001, httpCodeMessage(status)};
    return {};
}

} // namespace vokcentralservices
