/*
 * Drives NetworkService against a fake platform and checks what reaches the caller. The platform's
 * server function returns a canned Reply, the service turns it into an error code, a message and
 * JSON data, and the platform keeps the sent requests and log lines for later checks. Three ways
 * of reading a reply are covered: the status envelope, the simple JSON reply and the file
 * download. Table cases that send requests build a new fixture each time, so requests().at(0) is
 * that case's own request.
 */
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/core/Utilities.h"

#include "FakePlatform.h"

#include <gtest/gtest.h>

namespace vokcentralservices::test {

namespace {

const std::string kSuffix = "0123456789abcdef0123456789a";

// The HMAC key is the per-request key followed by the suffix, and the body is the message. The
// suffix has to be the one the fixture gives the service, or no signature made here would match.
std::string sign(const std::string& key, const std::string& body)
{
    const std::string full = key + kSuffix;
    return hmacSha256Hex(reinterpret_cast<const std::uint8_t*>(full.data()), full.size(),
                         reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
}

struct Result {
    Json data;
    NetworkError error;
    // Tells a callback that never ran from one that reported success.
    bool called = false;
};

struct NetworkFixture {
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>();
    Logger logger{platform, nullptr, Logger::acceptAll(), false, false};
    NetworkService network{platform, logger, kSuffix};

    // The callback writes into a local by reference, so the reply has to arrive before
    // makeRequestWithURL returns. Tests check called to make sure it did.
    Result envelope(const Reply& reply, const std::string& key = "")
    {
        platform->server = [reply](const SentRequest&) { return reply; };
        Result result;
        network.makeRequestWithURL("GET", "https://tags.test/x", {}, "", std::nullopt, key,
                                   [&](const Json& data, const NetworkError& error, const HeaderMap&) {
                                       result = {data, error, true};
                                   });
        return result;
    }
};

} // namespace

TEST(NetworkService, EnvelopeRepliesMapToTheirCodes)
{
    const std::string ok = R"({"status":{"code":2000},"data":{"v":1}})";
    const std::string failing = R"({"status":{"code":4107,"type":"x","errorMessage":"no such tag"}})";
    struct Case {
        int status;
        std::string body;
        std::int64_t code;
        std::string message;
        bool hasData;
    };
    // The order of precedence shows in the pairs. Statuses -1 and 408 win over a good envelope, so
    // its data is dropped. With 404, an envelope that carries a failure keeps its own 4107, while
    // a 2000 envelope or a body that is not JSON falls back to 1001. Envelope code 2000 is
    // reported as 0, and 1e40 is clamped to the largest 32-bit signed integer.
    const Case cases[] = {
        {200, ok, 0, "", true},
        {200, R"({"status":{"code":2000}})", 0, "", false},
        {-1, ok, 1000, "not connected", false},
        {408, ok, 4003, "http request timeout", false},
        {200, "{}", 5000, "", false},
        {200, R"({"status":3})", 5000, "", false},
        {200, failing, 4107, "no such tag", false},
        {404, failing, 4107, "no such tag", false},
        {404, ok, 1001, "HTTP code = 404", false},
        {404, "<html>", 1001, "HTTP code = 404", false},
        {500, R"({"status":{}})", 0, "", false}, // a status without a code fails with code 0
        {200, R"({"status":{"code":1e40}})", 2147483647, "", false},
    };
    for (const Case& c : cases) {
        NetworkFixture f;
        const Result r = f.envelope({c.status, c.body, {}});
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        ASSERT_TRUE(r.called);
        EXPECT_EQ(r.error.code, c.code);
        EXPECT_EQ(r.error.message, c.message);
        EXPECT_EQ(!r.data.is_null(), c.hasData);
    }
    // An empty body stands outside the table because its message is only required to be non-empty,
    // not to match a fixed text.
    NetworkFixture f;
    const Result unparsable = f.envelope({200, "", {}});
    EXPECT_EQ(unparsable.error.code, 5000);
    EXPECT_FALSE(unparsable.error.message.empty());
}

TEST(NetworkService, IntegrityCodeIsCheckedOnlyWithAKey)
{
    const std::string body = R"({"status":{"code":2000},"data":{"set":"{}"}})";
    const std::string key = "6F9619FF-8B86-4011-B42D-00C04FC964FF";
    std::string upper = sign(key, body);
    // toupper needs a value in the unsigned char range, hence the inner cast.
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    struct Case {
        HeaderMap headers;
        std::int64_t code;
    };
    // The header is found as X-Integrity-Code or in all lower case, but not in all upper case. The
    // digest is compared with its letter case, and it covers the exact body bytes, so signing one
    // extra space gives 5000. With a key set, a missing header also fails.
    const Case cases[] = {
        {{{"X-Integrity-Code", sign(key, body)}}, 0},
        {{{"x-integrity-code", sign(key, body)}}, 0},
        {{}, 5000},
        {{{"X-Integrity-Code", upper}}, 5000},
        {{{"X-Integrity-Code", sign(key, body + " ")}}, 5000},
        {{{"X-INTEGRITY-CODE", sign(key, body)}}, 5000},
    };
    for (const Case& c : cases) {
        NetworkFixture f;
        const Result r = f.envelope({200, body, c.headers}, key);
        EXPECT_EQ(r.error.code, c.code);
        // Data is handed over exactly when the check passes; a reply that fails it yields null
        // data.
        EXPECT_EQ(r.error.code == 0, !r.data.is_null());
        EXPECT_EQ(f.platform->requests().at(0).headers.at("X-Integrity-Key"), key);
    }
    // Without a key the same unsigned reply is accepted, and no X-Integrity-Key header is sent.
    NetworkFixture f;
    EXPECT_EQ(f.envelope({200, body, {}}).error.code, 0);
    EXPECT_EQ(f.platform->requests().at(0).headers.count("X-Integrity-Key"), 0u);
}

TEST(NetworkService, ContentLengthFollowsTheMethodAndBody)
{
    struct Case {
        std::string method;
        std::string body;
        // Null means the service adds no length of its own.
        const char* length;
    };
    // An empty body gets length 0 unless the method is exactly GET or HEAD. The comparison minds
    // letter case, so "get" is treated like POST. A body that is not empty sets the length even
    // for GET, and the computed value replaces the caller's 99.
    const Case cases[] = {{"POST", "", "0"}, {"GET", "", nullptr}, {"HEAD", "", nullptr},
                          {"get", "", "0"},  {"GET", "abc", "3"},  {"PUT", "{\"a\":1}", "7"}};
    for (const Case& c : cases) {
        NetworkFixture f;
        f.network.makeSimpleRequest(c.method, "https://x.test", {{"Content-Length", "99"}}, c.body, 1500, nullptr);
        const SentRequest sent = f.platform->requests().at(0);
        EXPECT_EQ(sent.timeoutMs, 1500);
        if (c.length)
            EXPECT_EQ(sent.headers.at("Content-Length"), c.length) << c.method;
        else
            EXPECT_EQ(sent.headers.at("Content-Length"), "99") << c.method; // the caller's own stays
    }
    // With no timeout given, 60000 ms applies. An empty GET without a caller's header goes out
    // with no Content-Length.
    NetworkFixture f;
    f.network.makeRequestWithURL("GET", "https://x.test", {}, "", std::nullopt, "", nullptr);
    EXPECT_EQ(f.platform->requests().at(0).timeoutMs, 60000);
    EXPECT_EQ(f.platform->requests().at(0).headers.count("Content-Length"), 0u);
}

TEST(NetworkService, SimpleRequestsAndDownloadsUseTheHttpStatus)
{
    struct Case {
        int status;
        std::string body;
        std::int64_t code;
        bool hasData;
    };
    // Here the HTTP status itself becomes the error code, so 408 stays 408 instead of the
    // envelope's 4003. A 500 with a JSON body delivers both the error and the data, so callers
    // cannot take data as a sign of success.
    const Case cases[] = {{200, "[1,2]", 0, true},         {200, "nope", 5000, false}, {408, "", 408, false},
                          {500, R"({"e":1})", 500, true}, {-1, "", 1000, false}};
    for (const Case& c : cases) {
        Json data;
        const NetworkError error = NetworkService::readSimpleReply(c.status, c.body, data);
        EXPECT_EQ(error.code, c.code) << c.status;
        EXPECT_EQ(!data.is_null(), c.hasData) << c.status;
        if (c.status >= 300)
            EXPECT_EQ(error.message, "HTTP code = " + std::to_string(c.status));
    }
    // A download counts 304 as a failure, because no new content comes with it. Unlike simple
    // replies it reports 1001 and puts the status in the message only.
    EXPECT_EQ(NetworkService::readDownloadResult(200).code, 0);
    EXPECT_EQ(NetworkService::readDownloadResult(304).message, "HTTP code = 304");
    EXPECT_EQ(NetworkService::readDownloadResult(304).code, 1001);
    EXPECT_EQ(NetworkService::readDownloadResult(-2).message, "not connected");

    NetworkFixture f;
    // Starts non-empty so that the empty path checked below proves the callback ran.
    std::string path = "unset";
    NetworkError error;
    f.network.downloadFileWithURL(
        "https://cdn.test/a", f.platform->getFilePath("a"), std::nullopt,
        [&](const std::string& p, const NetworkError& e) {
            path = p;
            error = e;
        },
        false);
    EXPECT_EQ(path, "");
    EXPECT_EQ(error.code, 1000);
}

TEST(NetworkService, CompletionIsLoggedEvenWithoutACallback)
{
    NetworkFixture f;
    // The body is 150 characters long to pass the logging cut: 100 characters and "..." are
    // expected in the completion line.
    f.platform->server = [](const SentRequest&) { return Reply{200, std::string(150, 'x'), {}}; };
    f.network.makeRequestWithURL("GET", "https://x.test/q", {}, "", std::nullopt, "", nullptr);
    const auto lines = f.platform->logLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "[0 NetworkService] makeRequestWithURL: method=GET, url=https://x.test/q");
    EXPECT_EQ(lines[1], "[0 NetworkService] makeRequestWithURL-cb: code=200, method=GET, url=https://x.test/q, body=" +
                            std::string(100, 'x') + "...");
}

} // namespace vokcentralservices::test
