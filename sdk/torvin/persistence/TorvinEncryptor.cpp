/*
 * Encrypts and decrypts data with AES-256. New data is sealed with GCM under a random key kept in
 * the keychain, while two older CBC formats can still be read with keys derived by PBKDF2. The
 * first four bytes decide which format and key decrypt() uses. The three keys are made or loaded
 * when first needed and cached under mKeyMutex; the cipher work itself runs outside that lock. A
 * failure gives an empty optional, never partial text.
 */
#include "sdk/torvin/persistence/TorvinEncryptor.h"

#include <memory>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include "TorvinLegacySalt.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"

namespace QZ::Torvin {

namespace {

// TEV3 data is tag, 12-byte nonce, cipher text and 16-byte MAC; TEV2 data is tag, 16-byte vector
// and CBC blocks; the oldest format has no tag and starts with the vector. The arrays also hold a
// closing zero, hence the separate tag length.
constexpr char kCurrentTag[] = "TEV3";
constexpr char kPreviousTag[] = "TEV2";
constexpr std::size_t kTagLength = 4;
constexpr std::size_t kNonceLength = 12;
constexpr std::size_t kMacLength = 16;
constexpr std::size_t kBlock = 16;

// Frees the context on each early return below.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

const unsigned char* Bytes(const std::string& text)
{
    return reinterpret_cast<const unsigned char*>(text.data());
}

// The same password, salt and iteration count give the same key again, so the older keys needn't
// be stored. The result must have the 32 bytes AES-256 reads, as OpenSSL takes the key without a
// length.
std::optional<std::string> DeriveKey(const std::string& password, const std::string& salt, unsigned iterations)
{
    std::string key(TorvinEncryptor::kKeyLength, '\0');
    if (PKCS5_PBKDF2_HMAC_SHA1(password.data(), static_cast<int>(password.size()), Bytes(salt),
                               static_cast<int>(salt.size()), static_cast<int>(iterations),
                               static_cast<int>(key.size()), reinterpret_cast<unsigned char*>(key.data())) != 1) {
        TorvinWrite(kTorvinLogFatal, "Encryptor", "Unable to create AES key for password");
        return std::nullopt;
    }
    return key;
}

} // namespace

TorvinEncryptor::TorvinEncryptor(std::function<std::string()> vendorId, std::string bundleId, std::string accessGroup)
    : mVendorId(std::move(vendorId)), mBundleId(std::move(bundleId)), mAccessGroup(std::move(accessGroup))
{
}

std::optional<std::string> TorvinEncryptor::randomDataOfLength(std::size_t length)
{
    std::string bytes(length, '\0');
    if (length > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(length)) != 1) {
        TorvinWrite(kTorvinLogError, "Encryptor", "Can't generate random bytes");
        return std::nullopt;
    }
    return bytes;
}

// The lock is held from the lookup to the write, so two threads on the first launch can't each
// make a key and replace the other's.
std::optional<std::string> TorvinEncryptor::getCurrentKey()
{
    std::lock_guard<std::mutex> lock(mKeyMutex);
    if (mKey)
        return mKey;
    // The key is made on the first launch: not there yet is no failed read.
    std::optional<std::string> stored;
    if (TorvinKeychainWrapper::exists(kKeychainItem, mAccessGroup))
        stored = TorvinKeychainWrapper::readData(kKeychainItem, mAccessGroup);
    if (stored && stored->size() == kKeyLength) {
        mKey = stored;
        return mKey;
    }
    if (stored) {
        // A key of the wrong size can't be ours; keep it rather than lose data it may open.
        TorvinWrite(kTorvinLogFatal, "Encryptor", "Stored key has an unexpected length; refusing to replace it");
        return std::nullopt;
    }
    // The new key counts only once the keychain has taken it. Used without that, it would be lost
    // with the process, and whatever it sealed couldn't be opened again.
    std::optional<std::string> fresh = randomDataOfLength(kKeyLength);
    if (!fresh || !TorvinKeychainWrapper::writeData(*fresh, kKeychainItem, mAccessGroup)) {
        TorvinWrite(kTorvinLogFatal, "Encryptor", "Unable to keep a new key in the keychain");
        return std::nullopt;
    }
    mKey = fresh;
    return mKey;
}

// Derives the TEV2 key from the vendor id, salted with the SHA-256 of the bundle id. A missing id
// isn't cached as a result, so a later call asks again. The vendor id function runs with mKeyMutex
// held and must not call back into this object's key methods, or it would deadlock.
std::optional<std::string> TorvinEncryptor::getPreviousKey() const
{
    std::lock_guard<std::mutex> lock(mKeyMutex);
    if (mPreviousKey)
        return *mPreviousKey;
    const std::string vendorId = mVendorId ? mVendorId() : std::string();
    if (vendorId.empty() || mBundleId.empty())
        return std::nullopt;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(Bytes(mBundleId), mBundleId.size(), digest);
    mPreviousKey = DeriveKey(vendorId, std::string(reinterpret_cast<const char*>(digest), sizeof digest), mIterations);
    return *mPreviousKey;
}

// The key for untagged data depends on the bundle id and the built-in salt, so it needs no vendor
// id. A derived key is kept, as each derivation runs through all the iterations.
std::optional<std::string> TorvinEncryptor::getLegacyKey() const
{
    std::lock_guard<std::mutex> lock(mKeyMutex);
    if (mLegacyKey)
        return *mLegacyKey;
    if (mBundleId.empty())
        return std::nullopt;
    mLegacyKey = DeriveKey(mBundleId,
                     std::string(reinterpret_cast<const char*>(TavoBuild::kTorvinLegacySalt), sizeof TavoBuild::kTorvinLegacySalt),
                     mIterations);
    return *mLegacyKey;
}

// Returns tag, nonce, cipher text and MAC in one string: 10 bytes of text become 4 + 12 + 10 + 16
// = 42. Each call draws a new nonce, because GCM must not use one twice with the same key.
std::optional<std::string> TorvinEncryptor::encrypt(const std::string& plain)
{
    std::optional<std::string> key = getCurrentKey();
    std::optional<std::string> nonce = randomDataOfLength(kNonceLength);
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!key || !nonce || !context) {
        TorvinWrite(kTorvinLogFatal, "Encryptor", "TorvinEncryptor: Can't create encryptor");
        return std::nullopt;
    }
    std::string out(kCurrentTag, kTagLength);
    out += *nonce;
    const std::size_t cipherStart = out.size();
    // The full size is set before the pointer is taken; growing the string later could move its
    // buffer and leave cipher dangling.
    out.resize(cipherStart + plain.size() + kMacLength);
    auto* cipher = reinterpret_cast<unsigned char*>(out.data() + cipherStart);
    int written = 0;
    int aadWritten = 0;
    // The order matters: cipher first, then the nonce length, then key and nonce. The tag goes in
    // as additional data, which produces no output but is covered by the MAC.
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceLength), nullptr) != 1 ||
        EVP_EncryptInit_ex(context.get(), nullptr, nullptr, Bytes(*key), Bytes(*nonce)) != 1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &aadWritten, Bytes(out), static_cast<int>(kTagLength)) != 1 ||
        (!plain.empty() &&
         EVP_EncryptUpdate(context.get(), cipher, &written, Bytes(plain), static_cast<int>(plain.size())) != 1)) {
        TorvinWrite(kTorvinLogFatal, "Encryptor", "TorvinEncryptor: encryption failed");
        return std::nullopt;
    }
    int finalWritten = 0;
    // The MAC exists only after the final call. GCM doesn't pad, so it belongs right behind
    // plain.size() bytes.
    if (EVP_EncryptFinal_ex(context.get(), cipher + written, &finalWritten) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kMacLength),
                            cipher + plain.size()) != 1)
        return std::nullopt;
    return out;
}

// legacyFormat becomes true only after one of the CBC formats has been opened, which tells the
// caller that the data isn't in the current form.
std::optional<std::string> TorvinEncryptor::decrypt(const std::string& data, bool* legacyFormat)
{
    if (legacyFormat)
        *legacyFormat = false;
    if (data.compare(0, kTagLength, kCurrentTag) == 0 && data.size() >= kTagLength) {
        // 32 bytes is a sealed empty text, the shortest valid input. Anything shorter would make
        // the unsigned cipherLength below wrap around.
        if (data.size() < kTagLength + kNonceLength + kMacLength)
            return std::nullopt;
        std::optional<std::string> key = getCurrentKey();
        CipherContext context(EVP_CIPHER_CTX_new());
        if (!key || !context)
            return std::nullopt;
        const std::string nonce = data.substr(kTagLength, kNonceLength);
        const std::size_t cipherLength = data.size() - kTagLength - kNonceLength - kMacLength;
        std::string mac = data.substr(data.size() - kMacLength);
        std::string plain(cipherLength, '\0');
        int written = 0;
        int aadWritten = 0;
        // Mirrors encrypt() with the same order and additional data. The expected MAC has to be
        // set before the final call, which does the comparison.
        if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceLength), nullptr) != 1 ||
            EVP_DecryptInit_ex(context.get(), nullptr, nullptr, Bytes(*key), Bytes(nonce)) != 1 ||
            EVP_DecryptUpdate(context.get(), nullptr, &aadWritten, Bytes(data), static_cast<int>(kTagLength)) != 1 ||
            (cipherLength > 0 &&
             EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                               Bytes(data) + kTagLength + kNonceLength, static_cast<int>(cipherLength)) != 1) ||
            EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kMacLength), mac.data()) != 1)
            return std::nullopt;
        // plain already holds decrypted bytes here, but they are returned only if the MAC matches.
        // GCM has nothing left to write at this point; scratch just gives the call a destination.
        int finalWritten = 0;
        unsigned char scratch[kBlock];
        if (EVP_DecryptFinal_ex(context.get(), scratch, &finalWritten) != 1)
            return std::nullopt;  // altered data or another key
        return plain;
    }
    std::optional<std::string> result;
    // TEV2 data whose key can't be had gives no result; the legacy key is tried only for data
    // without a known tag.
    if (data.compare(0, kTagLength, kPreviousTag) == 0 && data.size() >= kTagLength) {
        if (std::optional<std::string> key = getPreviousKey())
            result = decryptCbc(data, kTagLength, *key);
    } else if (std::optional<std::string> key = getLegacyKey()) {
        result = decryptCbc(data, 0, *key);
    }
    if (result && legacyFormat)
        *legacyFormat = true;
    return result;
}

// Skips headerLength bytes (4 for TEV2, 0 for untagged data), takes the next 16 as the vector and
// decrypts the rest.
std::optional<std::string> TorvinEncryptor::decryptCbc(const std::string& data, std::size_t headerLength,
                                                       const std::string& key)
{
    // At least the vector must be there, or cipherLength would wrap. With nothing behind it the
    // final call fails, since padded CBC has at least one block.
    if (key.size() != kKeyLength || data.size() < headerLength + kBlock)
        return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    if (!context) {
        TorvinWrite(kTorvinLogError, "Encryptor", "TorvinEncryptor: Can't create decryptor");
        return std::nullopt;
    }
    const std::size_t cipherLength = data.size() - headerLength - kBlock;
    // The extra block is the room OpenSSL asks for beyond the input length. For 20 bytes of text
    // there are 32 of cipher text: the update writes 16 and holds back the last block, the final
    // call strips its padding and writes 4, and the resize cuts 48 down to 20.
    std::string plain(cipherLength + kBlock, '\0');
    int written = 0;
    int finalWritten = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(data) + headerLength) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                          Bytes(data) + headerLength + kBlock, static_cast<int>(cipherLength)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &finalWritten) != 1)
        return std::nullopt;
    plain.resize(static_cast<std::size_t>(written + finalWritten));
    return plain;
}

// Builds data that decrypt() can read as an older format: header TEV2 with the previous key, or an
// empty header with the legacy key.
std::optional<std::string> TorvinEncryptor::encryptCbcForTesting(const std::string& plain, const std::string& header,
                                                                 const std::string& key)
{
    std::optional<std::string> vector = randomDataOfLength(kBlock);
    CipherContext context(EVP_CIPHER_CTX_new());
    if (key.size() != kKeyLength || !vector || !context)
        return std::nullopt;
    std::string out = header + *vector;
    // Padding adds 1 to 16 bytes, so 16 bytes of text become 32 and the buffer is just large
    // enough.
    std::string cipher(plain.size() + kBlock, '\0');
    int written = 0;
    int finalWritten = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, Bytes(key), Bytes(*vector)) != 1 ||
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char*>(cipher.data()), &written, Bytes(plain),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(cipher.data()) + written, &finalWritten) != 1)
        return std::nullopt;
    cipher.resize(static_cast<std::size_t>(written + finalWritten));
    return out + cipher;
}

} // namespace QZ::Torvin
