/*
 * Turns text into a prefixed hexadecimal line with AES-256-GCM and back again. Seal and Open both
 * fetch the key through Key, which opens the keychain item anew on each call, so the object itself
 * keeps no key. Seal may make the key, Open only reads it. Both work on one byte layout: nonce,
 * cipher text as long as the plain text, then tag.
 */
#include "platform/linux/files/KeychainSealer.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

#include "TavoAppFramework/core/HexFormat.h"
#include "platform/linux/files/KeychainItem.h"

namespace Tavo {

namespace {

constexpr std::size_t kKeySize = 32;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char* kPrefix = "k1:";
constexpr const char* kKeyName = "key";

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string HexOf(const std::string& bytes)
{
    return HexOfBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Each pair of digits becomes one byte: "29" gives 2 * 16 + 9 = 41. An odd length or a character
// that is no hex digit rejects the whole text.
std::optional<std::string> BytesOfHex(const std::string& text)
{
    if (text.size() % 2 != 0)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexDigitValue(text[i]);
        const int low = HexDigitValue(text[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
    }
    return bytes;
}

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

}  // namespace

KeychainSealer::KeychainSealer(std::string folder, std::string item)
    : mFolder(std::move(folder)), mItem(std::move(item))
{
}

std::optional<std::string> KeychainSealer::Key(bool make)
{
    KeychainItem item(mFolder, mItem);
    if (!item.IsValid())
        return std::nullopt;
    const std::string key = item.GetValue(kKeyName);
    if (key.size() == kKeySize)
        return key;
    // A key of another size is no key of ours: a new one replaces it only when sealing, and what
    // the old one sealed stays unopened either way.
    if (!make)
        return std::nullopt;
    std::string made(kKeySize, '\0');
    // The new key counts only once it is stored; handing out an unsaved one would make sealed text
    // that nothing could open later.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(made.data()), static_cast<int>(made.size())) != 1 ||
        !item.SetValue(kKeyName, made))
        return std::nullopt;
    return made;
}

std::string KeychainSealer::Seal(const std::string& plain)
{
    const std::optional<std::string> key = Key(true);
    if (!key)
        return std::string();
    // A plain text of 5 bytes takes 12 + 5 + 16 = 33 bytes, so 66 hex digits after the prefix.
    std::string bytes(kNonceSize + plain.size() + kTagSize, '\0');
    unsigned char* out = reinterpret_cast<unsigned char*>(bytes.data());
    // Each seal draws a new nonce: GCM loses its protection when a nonce repeats under one key.
    if (RAND_bytes(out, static_cast<int>(kNonceSize)) != 1)
        return std::string();
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    // GCM adds no padding, so the cipher text ends after plain.size() bytes and the tag goes right
    // behind it. The tag can be read only after the final step.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), out) != 1 ||
        EVP_EncryptUpdate(context.get(), out + kNonceSize, &length, Bytes(plain), static_cast<int>(plain.size())) !=
            1 ||
        EVP_EncryptFinal_ex(context.get(), out + kNonceSize + length, &final) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            out + kNonceSize + plain.size()) != 1)
        return std::string();
    return kPrefix + HexOf(bytes);
}

std::optional<std::string> KeychainSealer::Open(const std::string& sealed)
{
    if (sealed.rfind(kPrefix, 0) != 0)
        return std::nullopt;
    const std::optional<std::string> bytes = BytesOfHex(sealed.substr(std::char_traits<char>::length(kPrefix)));
    // Keeps the subtraction below from wrapping; exactly 28 bytes is the sealed form of an empty
    // text.
    if (!bytes || bytes->size() < kNonceSize + kTagSize)
        return std::nullopt;
    const std::optional<std::string> key = Key(false);
    if (!key)
        return std::nullopt;
    const std::size_t size = bytes->size() - kNonceSize - kTagSize;
    std::string plain(size, '\0');
    std::string tag = bytes->substr(kNonceSize + size);
    unsigned char* out = reinterpret_cast<unsigned char*>(plain.data());
    CipherContext context(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int length = 0;
    int final = 0;
    // The tag has to be set before the final step, which checks it; until that succeeds the
    // decrypted bytes are unproven and are not returned.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(*key), Bytes(*bytes)) != 1 ||
        EVP_DecryptUpdate(context.get(), out, &length, Bytes(*bytes) + kNonceSize, static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out + length, &final) != 1)
        return std::nullopt;
    return plain;
}

}  // namespace Tavo
