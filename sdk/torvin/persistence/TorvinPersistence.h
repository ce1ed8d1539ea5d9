#pragma once

#include <json/value.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/torvin/base/TorvinComponent.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/base/TorvinRunLoop.h"

namespace QZ::Torvin {

class TorvinApplicationEnvironment;
class TorvinEncryptor;

enum TorvinPersistenceStorage : int {
    kTorvinStorageDocument = 0,
    kTorvinStorageCache = 1,
    kTorvinStorageTemp = 2,
    kTorvinStorageKeychain = 3,
};

// The folders of the file locations.
struct TorvinPersistenceFolders {
    std::string document;
    std::string cache;
    std::string temp;
};

// One named key/value store. Each value is kept as its own canonical JSON text, so setting a
// value equal to the stored one changes nothing. A change is written half a second after the
// last one, through a timer on the owner's run loop.
//
// Stored form (a file "<folder>/persistence/<identifier>.dat", mode 0600, or one keychain
// item): a JSON object {"version": 101, "ecryption": flag, "backUp": flag} with either
// "content" (an object of the values) or, when encrypted, "*content" (the hexadecimal
// encryptor output of the content object's text).
class TorvinPersistenceImpl : public TorvinLogSource {
public:
    static constexpr int kVersion = 101;

    enum class RestoreResult { Restored, Missing, IncompatibleVersion, Invalid };

    TorvinPersistenceImpl(std::string identifier, int storage, std::shared_ptr<TorvinEncryptor> encryptor,
                          std::string accessGroup, TorvinPersistenceFolders folders, TorvinRunLoop* saveLoop);
    ~TorvinPersistenceImpl() override;
    std::string getLogSourceTitle() const override { return "Persistence"; }

    bool hasKey(const std::string& key) const;
    // None removes the key.
    void setValue(const std::optional<Json::Value>& value, const std::string& key);
    std::optional<Json::Value> getValue(const std::string& key) const;
    std::optional<std::string> getStringValue(const std::string& key) const;
    bool getBoolValue(const std::string& key) const;
    // Policy 0 replaces the content, 1 adds and overwrites, 2 adds only missing keys.
    void merge(const TorvinPersistenceImpl& other, int policy);

    void clean();
    // Writes now when there are unsaved changes; false when a write failed.
    bool synchronize();
    RestoreResult restore();

    const std::string& identifier() const { return mIdentifier; }
    int storage() const { return mStorage; }
    bool encryption() const;
    void setEncryption(bool on);
    bool backUp() const;
    void setBackUp(bool on);
    bool hasUnsavedChanges() const;
    std::map<std::string, std::string> contentCopy() const;
    void replaceContent(std::map<std::string, std::string> content);

    // The store's file, none for the keychain or an identifier unfit for a file name.
    static std::optional<std::string> getPersistencePath(const std::string& identifier, int storage,
                                                         const TorvinPersistenceFolders& folders);
    static bool exists(const std::string& identifier, int storage, const std::string& accessGroup,
                       const TorvinPersistenceFolders& folders);
    static std::string storageToName(int storage);

    // The stored form, both ways (also for the fuzzer). Parsing never throws: bad input gives
    // Invalid (or IncompatibleVersion) and leaves `content` empty.
    std::string buildStoredForm(bool& ok) const;
    static RestoreResult parseStoredForm(const std::string& bytes, TorvinEncryptor* encryptor,
                                         std::map<std::string, std::string>& content, bool& encrypted, bool& backUp,
                                         bool& wantsRewrite);

private:
    void flagChangeLocked();
    bool saveLocked();

    mutable std::recursive_mutex mMutex;
    std::map<std::string, std::string> mContent;
    std::string mIdentifier;
    int mStorage;
    std::shared_ptr<TorvinEncryptor> mEncryptor;
    std::string mAccessGroup;
    TorvinPersistenceFolders mFolders;
    TorvinRunLoop* mSaveLoop;
    bool mEncryption = false;
    bool mBackUp = false;
    bool mChanged = false;
    std::optional<TorvinRunLoop::TimerId> mTimer;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

// The persistence service component: hands out the stores by identifier and location, the same
// object for the same pair until teardown.
class TorvinPersistenceServiceImpl : public TorvinComponent, public TorvinLogSource {
public:
    static constexpr const char* kComponentId = "com.qz.torvin.persistence";

    TorvinPersistenceServiceImpl(TorvinApplicationEnvironment* environment, TorvinRunLoop* saveLoop,
                                 std::string accessGroup);
    std::string getComponentId() const override { return kComponentId; }
    std::string getLogSourceTitle() const override { return "PersistenceService"; }
    void setup() override;
    void suspend() override { synchronize(); }
    void teardown() override;

    std::shared_ptr<TorvinPersistenceImpl> getPersistence(const std::string& identifier, int storage);
    std::shared_ptr<TorvinPersistenceImpl> getAppPersistence(int storage) { return getPersistence("[APPLICATION]", storage); }
    std::shared_ptr<TorvinPersistenceImpl> getPersistenceForTorvinComponent(const std::string& componentId, int storage);
    void migratePersistence(const std::string& from, int storage, const std::string& to, int mergePolicy);
    void synchronize();
    // Tells `terminating` (the core's end of the application) first, deletes every entry of the
    // SDK's documents, temp and cache folders, writing each step to the system log, and ends the
    // process through `end` with status 0 (`std::exit` when none is given). Only what is inside
    // a folder goes: a link among the entries is removed, never followed, and a folder that is
    // not absolute or is the file system's root is left alone.
    void wipeAllDataAndForceTerminate(const std::function<void()>& terminating = {},
                                      const std::function<void(int status)>& end = {});
    std::shared_ptr<TorvinEncryptor> encryptor() const { return mEncryptor; }

private:
    std::shared_ptr<TorvinPersistenceImpl> loadLocked(const std::string& identifier, int storage);
    TorvinPersistenceFolders folders() const;

    std::recursive_mutex mMutex;
    TorvinApplicationEnvironment* mEnvironment;
    TorvinRunLoop* mSaveLoop;
    std::string mAccessGroup;
    std::shared_ptr<TorvinEncryptor> mEncryptor;
    std::map<std::string, std::shared_ptr<TorvinPersistenceImpl>> mStores;
};

} // namespace QZ::Torvin
