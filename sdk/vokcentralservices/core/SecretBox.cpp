/*
 * Short texts are encrypted into one printable string and back, with OpenSSL doing the cipher
 * work. sealSecret lays nonce, cipher text and tag into a single buffer and encodes it behind a
 * fixed prefix; openSecret takes the same layout apart, so the two must change together. No state
 * is kept between calls: the caller supplies the key each time, and failure shows as an empty
 * string from the one and nullopt from the other.
 */
#include "sdk/vokcentralservices/core/SecretBox.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace vokcentralservices {

namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char* kPrefix = "s1:";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string toBase64(const std::vector<std::uint8_t>& bytes)
{
    // Every 3 bytes, or part of 3, take 4 characters: 32 bytes give 44. EVP_EncodeBlock also
    // writes a closing NUL, which lands on the string's own terminator.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::vector<std::uint8_t>> fromBase64(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    std::size_t size = static_cast<std::size_t>(written);
    // EVP_DecodeBlock counts padding as decoded zero bytes, so one byte is dropped for each "=". A
    // sealed empty text has 28 bytes in 40 characters ending in "==": 30 are reported and 28 kept.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '='; --i)
        --size;
    out.resize(size);
    return out;
}

} // namespace

std::string sealSecret(const std::vector<std::uint8_t>& key, const std::string& plain)
{
    if (key.size() != kSecretKeySize)
        return "";
    std::vector<std::uint8_t> bytes(kNonceSize + plain.size() + kTagSize);
    // Each seal draws a new nonce, because GCM loses its protection when a nonce repeats under one
    // key. Sealing the same text twice therefore gives different results.
    if (RAND_bytes(bytes.data(), static_cast<int>(kNonceSize)) != 1)
        return "";
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    // GCM adds no padding, so the cipher text is as long as the plain text and the tag's place is
    // known beforehand. The tag exists only after the final step and must be read after it.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes.data()) != 1 ||
        EVP_EncryptUpdate(context.get(), bytes.data() + kNonceSize, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), bytes.data() + kNonceSize + length, &final) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            bytes.data() + kNonceSize + plain.size()) != 1)
        return "";
    return kPrefix + toBase64(bytes);
}

std::optional<std::string> openSecret(const std::vector<std::uint8_t>& key, const std::string& sealed)
{
    if (key.size() != kSecretKeySize || sealed.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    // The 3 is the length of kPrefix and has to follow any change to it.
    const auto bytes = fromBase64(sealed.substr(3));
    if (!bytes || bytes->size() < kNonceSize + kTagSize)
        return std::nullopt;
    const std::size_t size = bytes->size() - kNonceSize - kTagSize;
    std::string plain(size, '\0');
    std::vector<std::uint8_t> tag(bytes->end() - kTagSize, bytes->end());
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    // The decrypted bytes are written before they are verified. The expected tag must be set
    // before EVP_DecryptFinal_ex, which compares it, and plain is returned only if that succeeds.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), bytes->data()) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          bytes->data() + kNonceSize, static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length, &final) != 1)
        return std::nullopt;
    return plain;
}

} // namespace vokcentralservices
