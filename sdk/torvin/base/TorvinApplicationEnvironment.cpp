/*
 * Keeps the SDK's view of the running application: its private folders, current language, player
 * ids and a per-install vendor id. setup makes the folders; restore then fills the language and
 * game player id from the document store, so the persistence service has to be set before it runs.
 * Setters change memory under mMutex, post a notification on a real change, and write to the store
 * outside the lock. Without a store the values still work in memory but are not kept.
 */
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sys/utsname.h>
#include <openssl/rand.h>

#include "platform/linux/PrivateFile.h"
#include "sdk/torvin/base/TorvinRunLoop.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin {

namespace {

// An empty folder yields the bare name, so the result is then a relative path. A trailing slash is
// not doubled: "/a/" and "/a" joined with "b" both give "/a/b".
std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

constexpr const char* kVendorIdItem = "com.qz.torvin.identifierForVendor";
constexpr const char* kGamePlayerIdKey = "gamePlayerId";
constexpr const char* kStoredGamePlayerId = "torvin_applicationenvironment_game_specified_id";
constexpr const char* kStoredLanguage = "language";

} // namespace

// mTempPath is built from the finished mCachePath, so mCachePath must stay declared before it in
// the class. With caches folder "/u/Caches" and configuration "live" the temp path is
// "/u/Caches/Torvin/live/temp".
TorvinApplicationEnvironment::TorvinApplicationEnvironment(std::string bundleId, std::string version,
                                                           std::string documentsFolder, std::string cachesFolder,
                                                           const std::string& configurationName)
    : mBundleId(std::move(bundleId)), mVersion(std::move(version)),
      mDocumentPath(JoinPath(JoinPath(documentsFolder, "Torvin"), configurationName)),
      mCachePath(JoinPath(JoinPath(cachesFolder, "Torvin"), configurationName)), mTempPath(JoinPath(mCachePath, "temp"))
{
}

void TorvinApplicationEnvironment::setup()
{
    if (!Tavo::MakePrivateFolder(mDocumentPath) || !Tavo::MakePrivateFolder(mTempPath)) {
        TorvinWrite(kTorvinLogFatal, this, "Cannot create necessary folder for error " + mDocumentPath);
        return;
    }
    std::error_code error;
    // If the folder can't be opened, the error code overload gives an end iterator and the loop
    // body doesn't run. An entry that can't be removed is left behind and does not stop the
    // others.
    for (const auto& entry : std::filesystem::directory_iterator(mTempPath, error)) {
        TorvinWrite(kTorvinLogVerbose, this, "Delete temp file " + entry.path().filename().string());
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

// The stored id wins, so a new one is made only when the keychain has none. On a random generator
// failure the result is empty and nothing is written, which lets a later call try again.
std::string TorvinApplicationEnvironment::getIdentifierForVendor() const
{
    if (std::optional<std::string> stored = TorvinKeychainWrapper::readData(kVendorIdItem, std::string()))
        return *stored;
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        return std::string();
    // These two lines set the version 4 and variant bits of a random UUID: a byte 6 of 0xF3
    // becomes 0x43, and a byte 8 of 0xFF becomes 0xBF.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static const char* kHex = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the usual 8-4-4-4-12 grouping, 36 characters in
        // all.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            id += '-';
        id += kHex[bytes[i] >> 4];
        id += kHex[bytes[i] & 15];
    }
    TorvinKeychainWrapper::writeData(id, kVendorIdItem, std::string());
    return id;
}

void TorvinApplicationEnvironment::restore()
{
    std::shared_ptr<TorvinPersistenceImpl> store =
        mPersistence ? mPersistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageDocument) : nullptr;
    if (!store) {
        // Passing true marks the language as the device's, so it is used now but never saved as if
        // it had been chosen.
        setApplicationLanguageCode(getDeviceLanguage(), true);
        TorvinWrite(kTorvinLogWarn, "ApplicationEnvironment",
                    "Persistence is null - Couldn't read Game Specified Player ID or Language from Persistence");
        return;
    }
    if (std::optional<std::string> id = store->getStringValue(kStoredGamePlayerId); id && !id->empty()) {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        // Written straight into the map rather than through setPlayerId, so restoring posts no
        // player id notification.
        mPlayerIds[kGamePlayerIdKey] = *id;
        TorvinWrite(kTorvinLogDebug, this, "Restored Game Player ID from persistence.");
    }
    if (std::optional<std::string> language = store->getStringValue(kStoredLanguage); language && !language->empty()) {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mLanguage = *language;
        TorvinWrite(kTorvinLogDebug, this, "Restored language (" + *language + ") from persistence.");
    } else {
        TorvinWrite(kTorvinLogDebug, this, "Unable to restore language from persistence. Setting language to device language.");
        setApplicationLanguageCode(getDeviceLanguage(), true);
    }
}

std::optional<std::string> TorvinApplicationEnvironment::validatedLanguageCode(const std::string& code) const
{
    if (code.empty()) {
        TorvinWrite(kTorvinLogInfo, this, "Language parameter is nil or empty; keeping language at previous value.");
        return std::nullopt;
    }
    std::string normalised = code;
    for (char& c : normalised)
        if (c == '_')
            c = '-';
    // Every part is optional, but a part after the language must start with a dash. "zh_Hans_CN"
    // arrives here as "zh-Hans-CN" and matches; "en-us" passes through the last group; "EN" fails
    // because the language must be lower case. The static is compiled once, on the first call.
    static const std::regex kShape("^([a-z]{2,3})?(-([A-Z][a-z]{3}))?(-([A-Z]{2}))?(-.*)*$");
    // The length test comes first so that text over 256 characters never reaches the backtracking
    // regex match. A failure here only logs; the code is still returned.
    if (normalised.size() > 256 || !std::regex_match(normalised, kShape))
        TorvinWrite(kTorvinLogError, this,
                    "Malformed language code " + normalised + " cannot be validated; backend system will likely treat it as en-US.");
    return normalised;
}

std::string TorvinApplicationEnvironment::getApplicationLanguageCode() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mLanguage;
}

std::string TorvinApplicationEnvironment::getShortApplicationLanguageCode() const
{
    // An empty language gives an empty result, since substr from position 0 doesn't throw on an
    // empty string.
    return getApplicationLanguageCode().substr(0, 2);
}

void TorvinApplicationEnvironment::setApplicationLanguageCode(const std::string& code, bool fromDevice)
{
    std::optional<std::string> validated = validatedLanguageCode(code);
    if (!validated)
        return;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        const bool same = !mLanguage.empty() && mLanguage == *validated;
        // An explicit choice equal to the current language goes on to be saved. If the device gave
        // "en-US" and the user then picks "en-US", nothing changes in memory and no notification
        // is posted, but the choice is now stored and survives a change of device language.
        if (same && fromDevice) {
            TorvinWrite(kTorvinLogDebug, this, "Setting the same language code " + *validated + ", skipping assignment.");
            return;
        }
        if (!same) {
            mLanguage = *validated;
            TorvinWrite(kTorvinLogInfo, this, "Successfully set language code to " + *validated + ".");
            // Posted with mMutex still held. The mutex is recursive, so code run by the post on
            // this same thread can read the language back without deadlock.
            TorvinNotificationCenter::defaultCenter().post(kLanguageChangeNotification, this);
        }
    }
    if (fromDevice)
        return;  // a language taken from the device is not kept
    std::shared_ptr<TorvinPersistenceImpl> store =
        mPersistence ? mPersistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageDocument) : nullptr;
    if (!store) {
        TorvinWrite(kTorvinLogError, this, "Could not get application environment persistence object to save to.");
        return;
    }
    TorvinWrite(kTorvinLogDebug, this, "Saving language data to persistence.");
    store->setValue(Json::Value(*validated), kStoredLanguage);
}

std::string TorvinApplicationEnvironment::getDeviceLanguage()
{
    // The first variable with a usable value wins. "C" and "POSIX" name no language, so they are
    // passed over and the next variable is tried.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        std::string text(value);
        // Drops the encoding and modifier: "de_DE.UTF-8@euro" becomes "de_DE", later "de-DE", and
        // "C.UTF-8" becomes "C" and is skipped. With neither mark present the whole text is kept.
        text = text.substr(0, text.find_first_of(".@"));
        if (text.empty() || text == "C" || text == "POSIX")
            continue;
        for (char& c : text)
            if (c == '_')
                c = '-';
        return text;
    }
    return "en-US";
}

std::string TorvinApplicationEnvironment::getDeviceString() const
{
    struct utsname name {};
    // The machine field is the hardware name, such as "x86_64"; a failed call gives an empty
    // string.
    return ::uname(&name) == 0 ? std::string(name.machine) : std::string();
}

std::map<std::string, std::string> TorvinApplicationEnvironment::getPlayerIdMap() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Returns a copy, so the caller can walk it without holding the lock.
    return mPlayerIds;
}

void TorvinApplicationEnvironment::setPlayerId(const std::string& value, const std::string& key)
{
    if (key.empty()) {
        TorvinWrite(kTorvinLogWarn, this, "setPlayerId: Empty/Null key");
        return;
    }
    std::map<std::string, std::string> copy;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        auto it = mPlayerIds.find(key);
        // A missing key counts as an empty value, so clearing a key that isn't there is skipped
        // and posts nothing.
        const std::string current = it == mPlayerIds.end() ? std::string() : it->second;
        if (current == value) {
            TorvinWrite(kTorvinLogVerbose, this, "setPlayerId: [" + key + "] skipped. Same key/value exists ot the new value to be set is empty");
            return;
        }
        if (value.empty()) {
            // An empty value removes the entry, so the map never holds an empty id and a lookup
            // can treat missing and empty alike.
            mPlayerIds.erase(key);
            TorvinWrite(kTorvinLogVerbose, this, "setPlayerId: Empty value. Removed entry for key " + key);
        } else {
            mPlayerIds[key] = value;
            TorvinWrite(kTorvinLogVerbose, this, "setPlayerId: [" + key + "] success");
        }
        // The snapshot is taken under the lock and posted after its release, so observers get the
        // map as this change left it and run without this call's lock.
        copy = mPlayerIds;
    }
    TorvinNotificationCenter::defaultCenter().post(kPlayerIdMapChangeNotification, this, copy);
}

std::string TorvinApplicationEnvironment::getGameSpecifiedPlayerId() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mPlayerIds.find(kGamePlayerIdKey);
    return it == mPlayerIds.end() ? std::string() : it->second;
}

void TorvinApplicationEnvironment::setGameSpecifiedPlayerId(const std::string& id)
{
    setPlayerId(id, kGamePlayerIdKey);
    std::shared_ptr<TorvinPersistenceImpl> store =
        mPersistence ? mPersistence->getPersistenceForTorvinComponent(kComponentId, kTorvinStorageDocument) : nullptr;
    if (!store) {
        TorvinWrite(kTorvinLogWarn, "ApplicationEnvironment", "Persistence is null - Couldn't save Game Specified Player ID to Persistence");
        return;
    }
    // Saved even when setPlayerId skipped an unchanged value. An empty id is stored as an empty
    // string, which restore ignores, so clearing the id lasts across launches.
    store->setValue(Json::Value(id), kStoredGamePlayerId);
}

} // namespace QZ::Torvin
