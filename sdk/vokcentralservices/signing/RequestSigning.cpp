/*
 * Computes the signature of a JSON request body: the body becomes one ordered line of text, which
 * is put through HMAC-SHA256 and written as hexadecimal digits. signBody joins these steps, and
 * the caller picks the key and whether nested objects are flattened. Client and service must build
 * the same text byte for byte, so a change to order, separators or value rules changes the
 * signatures.
 */
#include "sdk/vokcentralservices/signing/RequestSigning.h"

#include "TavoAppFramework/core/HexFormat.h"
#include "VokSigningKeys.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <cstring>
#include <map>

namespace vokcentralservices {

struct Sha256::Context {
    EVP_MD_CTX* md = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(md); }
    // Needed before the first update and again after each final, since a finished OpenSSL context
    // takes no more data until it is initialised.
    void reset() { EVP_DigestInit_ex(md, EVP_sha256(), nullptr); }
};

Sha256::Sha256() : mContext(std::make_unique<Context>()) { mContext->reset(); }

Sha256::~Sha256() = default;

void Sha256::update(const std::uint8_t* bytes, std::size_t length)
{
    if (length > 0)
        EVP_DigestUpdate(mContext->md, bytes, length);
}

void Sha256::update(const std::string& text)
{
    update(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

Sha256::Digest Sha256::final()
{
    Digest digest{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(mContext->md, digest.data(), &length);
    mContext->reset();
    return digest;
}

Sha256::Digest Sha256::of(const std::string& text)
{
    Sha256 sha;
    sha.update(text);
    return sha.final();
}

namespace {

bool signingCheck(bool passed, const char* check, int line)
{
    if (!passed) {
        std::fprintf(stderr, "API check '%s' failed at %s (%s:%d)\n", check, "hmac_sha256", "crypto/hmac-sha256",
                     line);
        std::fflush(stderr);
    }
    return passed;
}

} // namespace

void hmac_sha256(std::uint8_t* out, const std::uint8_t* data, std::size_t dataLength, const std::uint8_t* key,
                 std::size_t keyLength)
{
    // The checks stop at the first failure, so one message is printed at most. The key limit also
    // keeps the cast to int below lossless.
    if (!signingCheck(out != nullptr, "out", 37) || !signingCheck(data != nullptr, "data", 38) ||
        !signingCheck(key != nullptr, "key", 39) || !signingCheck(keyLength <= 64, "key_len <= 64", 40))
        return;
    // Stands in for a pointer of zero length, which need not address a readable byte.
    static const std::uint8_t kEmpty = 0;
    std::uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest goes to a local buffer first, so a failing HMAC call leaves out untouched.
    if (HMAC(EVP_sha256(), keyLength ? key : &kEmpty, static_cast<int>(keyLength), dataLength ? data : &kEmpty,
             dataLength, digest, &length) && length == Sha256::kDigestSize)
        std::memcpy(out, digest, Sha256::kDigestSize);
}

std::string hmacSha256HexChecked(const std::string& key, const std::string& data)
{
    // The zeros matter: they are what gets formatted when hmac_sha256 returns without writing.
    std::uint8_t out[Sha256::kDigestSize] = {};
    hmac_sha256(out, reinterpret_cast<const std::uint8_t*>(data.data()), data.size(),
                reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
    return Tavo::HexOfBytes(out, sizeof out);
}

std::string canonicalSigningText(const Json& body, bool flatten)
{
    if (!body.is_object())
        return "";
    // nlohmann's object keeps its members in byte-wise key order, so the walk below is ordered
    // by outer key; the map orders the flattened keys again.
    std::map<std::string, const Json*> entries;
    // With flatten, {"a":{"b":"x"},"c":1} gives ab=x|c= and without it a=|c=. An empty inner
    // object adds no entry when flattened. The map points into body, which outlives it.
    for (auto it = body.begin(); it != body.end(); ++it) {
        if (flatten && it->is_object()) {
            for (auto inner = it->begin(); inner != it->end(); ++inner)
                entries[it.key() + inner.key()] = &inner.value();
        } else {
            entries[it.key()] = &it.value();
        }
    }
    std::string text;
    for (const auto& [key, value] : entries) {
        if (!text.empty())
            text += '|';
        text += key;
        text += '=';
        if (value->is_string())
            text += value->get_ref<const std::string&>();
    }
    return text;
}

std::string signBody(const Json& body, const std::string& key, bool flatten)
{
    return hmacSha256HexChecked(key, canonicalSigningText(body, flatten));
}

const std::string& accountSigningKey()
{
    // The length is that of the array, so the key is taken whole without a search for a
    // terminating zero.
    static const std::string key(TavoBuild::kVokAccountSigningKey, sizeof TavoBuild::kVokAccountSigningKey);
    return key;
}

const std::string& paymentReportSigningKey()
{
    static const std::string key(TavoBuild::kVokPaymentReportSigningKey, sizeof TavoBuild::kVokPaymentReportSigningKey);
    return key;
}

} // namespace vokcentralservices
