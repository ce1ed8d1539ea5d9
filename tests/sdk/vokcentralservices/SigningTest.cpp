/*
 * Checks the SHA-256 and HMAC-SHA-256 code against fixed digests, then the text a JSON body is
 * turned into before signing, the built-in keys and the reading of a reply's status record. The
 * tests build on each other: HMAC rests on the hash, and signBody is compared with the HMAC of a
 * signing text written out by hand. When several fail together, the earliest one is the place to
 * start looking.
 */
#include "sdk/vokcentralservices/core/NetworkService.h"
#include "sdk/vokcentralservices/signing/RequestSigning.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vokcentralservices::test {

namespace {

std::string hex(const Sha256::Digest& digest)
{
    std::string out;
    // Room for two hex digits and the terminating zero that snprintf writes; the 02 in the format
    // keeps a leading zero, so byte 0x0b gives "0b" and a digest comes out as 64 characters.
    char two[3];
    for (std::uint8_t b : digest) {
        std::snprintf(two, sizeof two, "%02x", b);
        out += two;
    }
    return out;
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

} // namespace

TEST(Sha256, KnownAnswers)
{
    EXPECT_EQ(hex(Sha256::of("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hex(Sha256::of("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: the padding needs a second block.
    EXPECT_EQ(hex(Sha256::of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // Incremental updates, and final() leaves the context ready for the next message.
    Sha256 sha;
    sha.update("a");
    sha.update("bc");
    EXPECT_EQ(hex(sha.final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    sha.update("abc");
    EXPECT_EQ(hex(sha.final()), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(HmacSha256, KnownAnswersOfRfc4231)
{
    // Bytes 0x01 to 0x19 in rising order, a key of 25 bytes.
    std::string key4;
    for (int i = 1; i <= 25; ++i)
        key4 += static_cast<char>(i);
    // The keys are 20, 4, 20, 25 and 0 bytes long, all within the 64-byte block of HMAC-SHA-256,
    // so none of them meets the length check tested below. The last row shows that an empty key
    // with empty data is accepted.
    const struct {
        std::string key, data, expected;
    } cases[] = {
        {repeat('\x0b', 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {repeat('\xaa', 20), repeat('\xdd', 50), "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, repeat('\xcd', 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {"", "", "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hmacSha256HexChecked(c.key, c.data), c.expected);
}

TEST(HmacSha256, RefusedArgumentsLeaveTheOutputAndSayWhichCheckFailed)
{
    std::uint8_t out[32];
    // A marker value, so that the loop further down can tell an untouched buffer from one that was
    // cleared or partly written.
    std::fill(std::begin(out), std::end(out), 0x77);
    // One byte over the 64-byte limit.
    const std::string longKey(65, 'k');
    const std::uint8_t data[] = {'x'};
    testing::internal::CaptureStderr();
    hmac_sha256(out, data, 1, reinterpret_cast<const std::uint8_t*>(longKey.data()), longKey.size());
    // Data, key and their lengths are valid here, which leaves the null output as the one reason
    // to refuse.
    hmac_sha256(nullptr, data, 1, data, 1);
    const std::string printed = testing::internal::GetCapturedStderr();
    // The whole text is compared, numbers included and in the order of the two calls, so a change
    // to the wording or number of either check has to be repeated here.
    EXPECT_EQ(printed, "API check 'key_len <= 64' failed at hmac_sha256 (crypto/hmac-sha256:40)\n"
                       "API check 'out' failed at hmac_sha256 (crypto/hmac-sha256:37)\n");
    for (std::uint8_t b : out)
        EXPECT_EQ(b, 0x77);
    // A refused key signs as 32 zero bytes, which no real signature equals.
    testing::internal::CaptureStderr();
    EXPECT_EQ(hmacSha256HexChecked(longKey, "x"), std::string(64, '0'));
    // Ends the capture and drops its text; GoogleTest allows one stderr capture at a time, so an
    // open one would break the next.
    testing::internal::GetCapturedStderr();
    // A 64-byte key is still fine.
    EXPECT_NE(hmacSha256HexChecked(std::string(64, 'k'), "x"), std::string(64, '0'));
}

TEST(CanonicalSigningText, Table)
{
    // Keys come out in byte order, which puts "B" before "a". A value that is not text keeps its
    // key but loses its value: 5 gives "n=". With flatten, one level of object is folded in by
    // joining the two keys, so x inside m becomes "mx"; anything nested deeper counts as not text.
    // A body that is not an object gives an empty text.
    const struct {
        const char* body;
        bool flatten;
        const char* text;
    } cases[] = {
        {R"({"b":"2","a":"1"})", true, "a=1|b=2"},
        {R"({"n":5,"s":"x"})", true, "n=|s=x"},
        {R"({"m":{"x":"1","y":"2"},"a":"0"})", true, "a=0|mx=1|my=2"},
        {R"({"m":{"x":"1","y":"2"},"a":"0"})", false, "a=0|m="},
        {R"({"m":{"x":{"deep":"1"}},"t":true,"z":null,"l":["a"]})", true, "l=|mx=|t=|z="},
        // A flattened key that collides with a plain one: the later outer key wins.
        {R"({"ab":"plain","a":{"b":"inner"}})", true, "ab=plain"},
        {R"({"B":"upper","a":"lower"})", true, "B=upper|a=lower"},
        {"{}", true, ""},
        {"[1,2]", true, ""},
    };
    for (const auto& c : cases) {
        const Json body = Json::parse(c.body);
        EXPECT_EQ(canonicalSigningText(body, c.flatten), c.text) << c.body;
    }
    const Json body = Json::parse(R"({"b":"2","a":"1"})");
    // The body lists b before a, yet the signature is that of "a=1|b=2": the order of the members
    // in the source text has no influence.
    EXPECT_EQ(signBody(body, "Jefe", true), hmacSha256HexChecked("Jefe", "a=1|b=2"));
}

TEST(SigningKeys, ComeFromTheBuildWithTheirLengths)
{
    EXPECT_EQ(accountSigningKey().size(), 27u);
    for (char c : accountSigningKey())
        EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    EXPECT_EQ(paymentReportSigningKey().size(), 21u);
}

TEST(ReplyEnvelope, StatusRecordIsReadLeniently)
{
    const ResponseStatus ok = ResponseStatus::read(Json::parse(R"({"code":2000,"type":"OK"})"));
    EXPECT_EQ(ok.code, 2000);
    EXPECT_EQ(ok.type, "OK");
    // A fractional code is cut, not rounded: 4001.9 becomes 4001.
    const ResponseStatus failed = ResponseStatus::read(Json::parse(R"({"code":4001.9,"errorMessage":"m"})"));
    EXPECT_EQ(failed.code, 4001);
    EXPECT_EQ(failed.errorMessage, "m");
    // Members of the wrong type fall back to their defaults: the text "2000" is not converted to a
    // number, nor the number 3 to a text.
    const ResponseStatus empty = ResponseStatus::read(Json::parse(R"({"code":"2000","type":3})"));
    EXPECT_EQ(empty.code, 0);
    EXPECT_EQ(empty.type, "");
    Json data;
    // The HTTP status is 200, but the code inside the envelope decides: 4001 and its message end
    // up in the returned error.
    const NetworkError error = NetworkService::readEnvelopeReply(
        200, R"({"status":{"code":4001,"errorMessage":"nope"},"data":{}})", {}, "", "", data);
    EXPECT_EQ(error.code, 4001);
    EXPECT_EQ(error.message, "nope");
}

} // namespace vokcentralservices::test
