#pragma once
// Request signing of the studio's web clients: SHA-256 and HMAC-SHA256 (through OpenSSL), the
// canonical text a request body is turned into before it is signed, and the signing keys, which
// are settings of the build (never written in the sources). The reply envelope's "status"
// record is ResponseStatus of the network service.
#include "sdk/vokcentralservices/core/JsonText.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace vokcentralservices {

// An incremental SHA-256. final() writes the digest and leaves the context ready for the next
// message.
class Sha256 {
public:
    static constexpr std::size_t kDigestSize = 32;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void update(const std::uint8_t* bytes, std::size_t length);
    void update(const std::string& text);
    Digest final();

    static Digest of(const std::string& text);

private:
    struct Context;
    std::unique_ptr<Context> mContext;
};

// HMAC-SHA256 into a 32-byte `out`. The checks, in order: out, data and key not null, a key of
// at most 64 bytes (longer keys are refused, not hashed down). A failed check writes
// "API check '<check>' failed at hmac_sha256 (crypto/hmac-sha256:<line>)" to standard error and
// leaves out unchanged. Empty key and empty data are valid.
void hmac_sha256(std::uint8_t* out, const std::uint8_t* data, std::size_t dataLength, const std::uint8_t* key,
                 std::size_t keyLength);

// The HMAC of `data` under `key` as 64 lower-case hexadecimal digits; a refused key gives the
// hex form of 32 zero bytes, so a signature made with it never matches a real one.
std::string hmacSha256HexChecked(const std::string& key, const std::string& data);

// The canonical signing text of a request body (a JSON object): members in byte-wise ascending
// key order as key=value joined by "|", the value a JSON string's text and empty for every other
// kind. `flatten` enters each member of an object member under outer key + inner key (one level;
// a later duplicate key replaces an earlier one). Anything but an object gives the empty text.
std::string canonicalSigningText(const Json& body, bool flatten);

// The signature of a body: the hex HMAC of its canonical text under `key`.
std::string signBody(const Json& body, const std::string& key, bool flatten);

// The signing keys of the build: the account service's (27 lower-case letters and digits) and
// the payment-report service's (21 printable ASCII characters).
const std::string& accountSigningKey();
const std::string& paymentReportSigningKey();

} // namespace vokcentralservices
