#include "sdk/torvin/persistence/TorvinPersistence.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <json/reader.h>
#include <json/writer.h>

#include "TavoAppFramework/app/PrivateFileDriver.h"
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/persistence/TorvinEncryptor.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"

namespace QZ::Torvin {

namespace {

constexpr auto kSaveDelay = std::chrono::milliseconds(500);
// Stored forms beyond this are refused unread.
constexpr std::size_t kMaxStoredFormBytes = 16u << 20;

std::string CanonicalText(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

constexpr int kMaxNesting = 64;

// Deeper nesting than any store holds is refused before the reader sees it (the reader would
// otherwise give up by throwing).
bool NestingWithinLimit(const std::string& text)
{
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<Json::Value> ParseJson(const std::string& text)
{
    if (!NestingWithinLimit(text))
        return std::nullopt;
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["stackLimit"] = kMaxNesting * 4;
    builder["rejectDupKeys"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
            return std::nullopt;
    } catch (const Json::Exception&) {
        return std::nullopt;  // the reader's own limits
    }
    return value;
}

std::string ToHex(const std::string& bytes)
{
    static const char* kHex = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

std::optional<std::string> FromHex(const std::string& text)
{
    if (text.size() % 2)
        return std::nullopt;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out(text.size() / 2, '\0');
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out[i] = static_cast<char>(high * 16 + low);
    }
    return out;
}

bool ContentFromObject(const Json::Value& object, std::map<std::string, std::string>& content)
{
    if (!object.isObject())
        return false;
    for (const std::string& key : object.getMemberNames())
        if (!key.empty())
            content[key] = CanonicalText(object[key]);
    return true;
}

Json::Value ObjectFromContent(const std::map<std::string, std::string>& content)
{
    Json::Value object(Json::objectValue);
    for (const auto& [key, text] : content)
        if (std::optional<Json::Value> value = ParseJson(text))
            object[key] = *value;
    return object;
}

} // namespace

TorvinPersistenceImpl::TorvinPersistenceImpl(std::string identifier, int storage,
                                             std::shared_ptr<TorvinEncryptor> encryptor, std::string accessGroup,
                                             TorvinPersistenceFolders folders, TorvinRunLoop* saveLoop)
    : mIdentifier(std::move(identifier)), mStorage(storage), mEncryptor(std::move(encryptor)),
      mAccessGroup(std::move(accessGroup)), mFolders(std::move(folders)), mSaveLoop(saveLoop)
{
}

TorvinPersistenceImpl::~TorvinPersistenceImpl()
{
    *mAlive = false;
    if (mTimer && mSaveLoop)
        mSaveLoop->cancel(*mTimer);
}

std::string TorvinPersistenceImpl::storageToName(int storage)
{
    switch (storage) {
    case kTorvinStorageCache: return "cache";
    case kTorvinStorageTemp: return "temp";
    case kTorvinStorageKeychain: return "keychain";
    default: return "document";
    }
}

std::optional<std::string> TorvinPersistenceImpl::getPersistencePath(const std::string& identifier, int storage,
                                                                     const TorvinPersistenceFolders& folders)
{
    // The identifier names a file in the store folder: never a path elsewhere.
    if (identifier.empty() || identifier == "." || identifier == ".." ||
        identifier.find_first_of(std::string("/\0", 2)) != std::string::npos)
        return std::nullopt;
    std::string folder;
    switch (storage) {
    case kTorvinStorageDocument: folder = folders.document; break;
    case kTorvinStorageCache: folder = folders.cache; break;
    case kTorvinStorageTemp: folder = folders.temp; break;
    default:
        TorvinWrite(kTorvinLogFatal, "Persistence", "Error: Can't get persistence path for storage: " + storageToName(storage));
        return std::nullopt;
    }
    if (folder.empty())
        return std::nullopt;
    folder += "/persistence";
    if (!Tavo::MakePrivateFolderThroughDriver(folder)) {
        TorvinWrite(kTorvinLogError, "Persistence", "Cannot create persistence folder for id[" + identifier + "] in storage " +
                                                        storageToName(storage) + " on path " + folder);
        return std::nullopt;
    }
    return folder + "/" + identifier + ".dat";
}

bool TorvinPersistenceImpl::exists(const std::string& identifier, int storage, const std::string& accessGroup,
                                   const TorvinPersistenceFolders& folders)
{
    if (storage == kTorvinStorageKeychain)
        return TorvinKeychainWrapper::exists(identifier, accessGroup);
    std::optional<std::string> path = getPersistencePath(identifier, storage, folders);
    std::error_code error;
    return path && std::filesystem::is_regular_file(*path, error);
}

bool TorvinPersistenceImpl::hasKey(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mContent.count(key) > 0;
}

void TorvinPersistenceImpl::setValue(const std::optional<Json::Value>& value, const std::string& key)
{
    TorvinWrite(kTorvinLogVerbose, this, "setValue:forKey:");
    if (key.empty()) {
        TorvinWrite(kTorvinLogError, this, "Cannot accept an invalid string as key");
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!value) {
        if (mContent.erase(key) > 0)
            flagChangeLocked();
        return;
    }
    std::string text = CanonicalText(*value);
    auto it = mContent.find(key);
    if (it != mContent.end() && it->second == text)
        return;
    mContent[key] = std::move(text);
    flagChangeLocked();
}

std::optional<Json::Value> TorvinPersistenceImpl::getValue(const std::string& key) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mContent.find(key);
    if (it == mContent.end())
        return std::nullopt;
    return ParseJson(it->second);
}

std::optional<std::string> TorvinPersistenceImpl::getStringValue(const std::string& key) const
{
    std::optional<Json::Value> value = getValue(key);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        TorvinWrite(kTorvinLogFatal, this, "Invalid value type for getStringValue call");
        return std::nullopt;
    }
    return value->asString();
}

bool TorvinPersistenceImpl::getBoolValue(const std::string& key) const
{
    std::optional<Json::Value> value = getValue(key);
    if (!value)
        return false;
    if (!value->isBool()) {
        TorvinWrite(kTorvinLogFatal, this, "Invalid value type for getBoolValue call");
        return false;
    }
    return value->asBool();
}

void TorvinPersistenceImpl::merge(const TorvinPersistenceImpl& other, int policy)
{
    const std::map<std::string, std::string> theirs = other.contentCopy();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    const std::map<std::string, std::string> before = mContent;
    if (policy == 0) {
        mContent = theirs;
    } else if (policy == 1) {
        for (const auto& [key, text] : theirs)
            mContent[key] = text;
    } else if (policy == 2) {
        mContent.insert(theirs.begin(), theirs.end());
    }
    if (mContent != before)
        flagChangeLocked();
}

std::map<std::string, std::string> TorvinPersistenceImpl::contentCopy() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mContent;
}

void TorvinPersistenceImpl::replaceContent(std::map<std::string, std::string> content)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mContent = std::move(content);
    flagChangeLocked();
}

bool TorvinPersistenceImpl::encryption() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mEncryption;
}

void TorvinPersistenceImpl::setEncryption(bool on)
{
    if (mStorage == kTorvinStorageKeychain) {
        TorvinWrite(kTorvinLogFatal, this, "Error: Encryption flag not supported for storage: " + storageToName(mStorage));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mEncryption == on)
        return;
    mEncryption = on;
    flagChangeLocked();
}

bool TorvinPersistenceImpl::backUp() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mBackUp;
}

// This platform has no device backup to exclude files from; the flag is kept in the stored
// form for the stores that share it with other platforms.
void TorvinPersistenceImpl::setBackUp(bool on)
{
    if (mStorage != kTorvinStorageDocument) {
        TorvinWrite(kTorvinLogFatal, this, "Error: Backup flag not supported for storage: " + storageToName(mStorage));
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mBackUp = on;
}

bool TorvinPersistenceImpl::hasUnsavedChanges() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mChanged;
}

void TorvinPersistenceImpl::flagChangeLocked()
{
    mChanged = true;
    if (!mSaveLoop)
        return;
    if (mTimer)
        mSaveLoop->cancel(*mTimer);
    std::weak_ptr<bool> alive = mAlive;
    mTimer = mSaveLoop->schedule(kSaveDelay, [this, alive] {
        if (alive.lock() && *alive.lock())
            synchronize();
    });
}

std::string TorvinPersistenceImpl::buildStoredForm(bool& ok) const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ok = true;
    Json::Value form(Json::objectValue);
    form["version"] = kVersion;
    form["ecryption"] = mEncryption;  // the stored key is spelled this way
    form["backUp"] = mBackUp;
    const Json::Value content = ObjectFromContent(mContent);
    if (mEncryption) {
        std::optional<std::string> sealed = mEncryptor ? mEncryptor->encrypt(CanonicalText(content)) : std::nullopt;
        if (!sealed) {
            ok = false;  // never fall back to writing the content in the clear
            return std::string();
        }
        form["*content"] = ToHex(*sealed);
    } else {
        form["content"] = content;
    }
    return CanonicalText(form);
}

TorvinPersistenceImpl::RestoreResult TorvinPersistenceImpl::parseStoredForm(
    const std::string& bytes, TorvinEncryptor* encryptor, std::map<std::string, std::string>& content,
    bool& encrypted, bool& backUp, bool& wantsRewrite)
{
    content.clear();
    encrypted = false;
    backUp = false;
    wantsRewrite = false;
    if (bytes.size() > kMaxStoredFormBytes)
        return RestoreResult::Invalid;
    std::optional<Json::Value> form = ParseJson(bytes);
    if (!form || !form->isObject())
        return RestoreResult::Invalid;
    const Json::Value& version = (*form)["version"];
    if (!version.isInt() || version.asInt() != kVersion)
        return RestoreResult::IncompatibleVersion;
    encrypted = (*form)["ecryption"].isBool() && (*form)["ecryption"].asBool();
    backUp = (*form)["backUp"].isBool() && (*form)["backUp"].asBool();
    Json::Value object;
    if (encrypted) {
        const Json::Value& sealedText = (*form)["*content"];
        std::optional<std::string> sealed = sealedText.isString() ? FromHex(sealedText.asString()) : std::nullopt;
        bool legacy = false;
        std::optional<std::string> plain = sealed && encryptor ? encryptor->decrypt(*sealed, &legacy) : std::nullopt;
        std::optional<Json::Value> parsed = plain ? ParseJson(*plain) : std::nullopt;
        if (!parsed)
            return RestoreResult::Invalid;
        object = *parsed;
        wantsRewrite = legacy;
    } else {
        object = (*form)["content"];
    }
    if (!ContentFromObject(object, content)) {
        content.clear();
        return RestoreResult::Invalid;
    }
    return RestoreResult::Restored;
}

TorvinPersistenceImpl::RestoreResult TorvinPersistenceImpl::restore()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::string bytes;
    bool found = false;
    if (mStorage == kTorvinStorageKeychain) {
        // A store never saved has no item yet: missing, as a file never written is.
        std::optional<std::string> item;
        if (TorvinKeychainWrapper::exists(mIdentifier, mAccessGroup))
            item = TorvinKeychainWrapper::readData(mIdentifier, mAccessGroup);
        if (item) {
            bytes = *item;
            found = true;
        }
    } else if (std::optional<std::string> path = getPersistencePath(mIdentifier, mStorage, mFolders)) {
        found = Tavo::ReadPrivateFileThroughDriver(*path, bytes);
    }
    const std::string where = "id[" + mIdentifier + "] from storage " + storageToName(mStorage);
    if (!found) {
        TorvinWrite(kTorvinLogDebug, this, "No persistence file for " + where + " to restore");
        return RestoreResult::Missing;
    }
    bool encrypted = false;
    bool backUpFlag = false;
    bool wantsRewrite = false;
    std::map<std::string, std::string> content;
    const RestoreResult result = parseStoredForm(bytes, mEncryptor.get(), content, encrypted, backUpFlag, wantsRewrite);
    switch (result) {
    case RestoreResult::IncompatibleVersion:
        TorvinWrite(kTorvinLogInfo, this, "Incompatible persistence data found for " + where + ", expect version 101, skip it");
        mContent.clear();
        break;
    case RestoreResult::Invalid:
        // The file stays as it is until a change replaces it, so nothing is lost by reading.
        TorvinWrite(kTorvinLogError, this, "Fail to load persistence file for " + where + ", invalid content");
        mContent.clear();
        break;
    default:
        mContent = std::move(content);
        mEncryption = encrypted;
        mBackUp = backUpFlag;
        TorvinWrite(kTorvinLogDebug, this, "Persistence file for " + where + " restored");
        // Data in an older cipher is rewritten in the current one.
        if (wantsRewrite)
            flagChangeLocked();
        break;
    }
    return result;
}

bool TorvinPersistenceImpl::saveLocked()
{
    bool ok = false;
    const std::string form = buildStoredForm(ok);
    if (ok) {
        if (mStorage == kTorvinStorageKeychain) {
            ok = TorvinKeychainWrapper::writeData(form, mIdentifier, mAccessGroup);
        } else {
            std::optional<std::string> path = getPersistencePath(mIdentifier, mStorage, mFolders);
            ok = path && Tavo::SavePrivateFileThroughDriver(*path, form);
        }
    }
    if (ok) {
        mChanged = false;
        TorvinWrite(kTorvinLogDebug, this, "Synchronize persistence for id[" + mIdentifier + "] in storage " + storageToName(mStorage));
    } else {
        TorvinWrite(kTorvinLogError, this, "Fail to save persistence file for id[" + mIdentifier + "] in storage " + storageToName(mStorage));
    }
    return ok;
}

bool TorvinPersistenceImpl::synchronize()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mChanged)
        return true;
    if (mTimer && mSaveLoop)
        mSaveLoop->cancel(*mTimer);
    mTimer.reset();
    return saveLocked();
}

void TorvinPersistenceImpl::clean()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mContent.clear();
    mChanged = false;
    if (mTimer && mSaveLoop)
        mSaveLoop->cancel(*mTimer);
    mTimer.reset();
    if (mStorage == kTorvinStorageKeychain) {
        TorvinKeychainWrapper::clean(mIdentifier, mAccessGroup);
        return;
    }
    std::optional<std::string> path = getPersistencePath(mIdentifier, mStorage, mFolders);
    std::error_code error;
    if (path && std::filesystem::exists(*path, error) && !std::filesystem::remove(*path, error))
        TorvinWrite(kTorvinLogError, this, "Fail to clean persistence file for id[" + mIdentifier + "] in storage " + storageToName(mStorage));
}

TorvinPersistenceServiceImpl::TorvinPersistenceServiceImpl(TorvinApplicationEnvironment* environment,
                                                           TorvinRunLoop* saveLoop, std::string accessGroup)
    : mEnvironment(environment), mSaveLoop(saveLoop), mAccessGroup(std::move(accessGroup))
{
}

TorvinPersistenceFolders TorvinPersistenceServiceImpl::folders() const
{
    if (!mEnvironment)
        return {};
    return {mEnvironment->getDocumentPath(), mEnvironment->getCachePath(), mEnvironment->getTempPath()};
}

void TorvinPersistenceServiceImpl::setup()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (mAccessGroup.empty())
        TorvinWrite(kTorvinLogWarn, this, "Warning: No entry for \"TorvinKeychainAccessGroup\". Keychain persistence won't be shared across apps.");
    TorvinApplicationEnvironment* environment = mEnvironment;
    mEncryptor = std::make_shared<TorvinEncryptor>(
        [environment] { return environment ? environment->getIdentifierForVendor() : std::string(); },
        mEnvironment ? mEnvironment->getApplicationBundleId() : std::string(), mAccessGroup);
}

namespace {

// Deletes every entry of one folder; an entry that cannot go is logged and the rest go on.
void ClearFolder(const std::string& folder)
{
    const std::filesystem::path path(folder);
    std::error_code error;
    if (folder.empty() || !path.is_absolute() || path == path.root_path() ||
        !std::filesystem::is_directory(std::filesystem::symlink_status(path, error)))
        return;
    std::vector<std::filesystem::path> entries;
    for (std::filesystem::directory_iterator it(path, error), endIt; !error && it != endIt; it.increment(error))
        entries.push_back(it->path());
    for (const std::filesystem::path& entry : entries) {
        std::error_code removeError;
        // remove_all takes a link itself away, not what it points to.
        std::filesystem::remove_all(entry, removeError);
        if (removeError)
            std::fprintf(stderr, "Failed to delete file %s\n", entry.c_str());
    }
}

} // namespace

void TorvinPersistenceServiceImpl::wipeAllDataAndForceTerminate(const std::function<void()>& terminating,
                                                                const std::function<void(int status)>& end)
{
    const TorvinPersistenceFolders paths = folders();
    if (terminating)
        terminating();
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        mStores.clear();
    }
    std::fprintf(stderr, "!!! Wipe begin !!!\n");
    std::fprintf(stderr, "Clearing DOC folder\n");
    ClearFolder(paths.document);
    std::fprintf(stderr, "Clearing TEMP folder\n");
    ClearFolder(paths.temp);
    std::fprintf(stderr, "Clearing CACHE folder\n");
    ClearFolder(paths.cache);
    std::fprintf(stderr, "!!! Wipe complete.  Force terminating the application !!!\n");
    std::fflush(stderr);
    if (end)
        end(0);
    else
        std::exit(0);
}

void TorvinPersistenceServiceImpl::teardown()
{
    synchronize();
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mStores.clear();
}

std::shared_ptr<TorvinPersistenceImpl> TorvinPersistenceServiceImpl::loadLocked(const std::string& identifier, int storage)
{
    const std::string key = identifier + "-" + std::to_string(storage);
    auto it = mStores.find(key);
    if (it != mStores.end())
        return it->second;
    if (!TorvinPersistenceImpl::exists(identifier, storage, mAccessGroup, folders()))
        return nullptr;
    auto store = std::make_shared<TorvinPersistenceImpl>(identifier, storage, mEncryptor, mAccessGroup, folders(), mSaveLoop);
    store->restore();
    mStores[key] = store;
    return store;
}

std::shared_ptr<TorvinPersistenceImpl> TorvinPersistenceServiceImpl::getPersistence(const std::string& identifier, int storage)
{
    if (identifier.empty()) {
        TorvinWrite(kTorvinLogFatal, this, "Invalid identifier for persistence");
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mEncryptor)
        setup();
    if (std::shared_ptr<TorvinPersistenceImpl> store = loadLocked(identifier, storage))
        return store;
    auto store = std::make_shared<TorvinPersistenceImpl>(identifier, storage, mEncryptor, mAccessGroup, folders(), mSaveLoop);
    mStores[identifier + "-" + std::to_string(storage)] = store;
    return store;
}

std::shared_ptr<TorvinPersistenceImpl> TorvinPersistenceServiceImpl::getPersistenceForTorvinComponent(
    const std::string& componentId, int storage)
{
    if (componentId.empty()) {
        TorvinWrite(kTorvinLogFatal, this, "Invalid componentId for component persistence");
        return nullptr;
    }
    return getPersistence("[COMPONENT]" + componentId, storage);
}

void TorvinPersistenceServiceImpl::migratePersistence(const std::string& from, int storage, const std::string& to,
                                                      int mergePolicy)
{
    if (from.empty() || to.empty()) {
        TorvinWrite(kTorvinLogFatal, this, "Invalid identifiers for persistence");
        return;
    }
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    if (!mEncryptor)
        setup();
    std::shared_ptr<TorvinPersistenceImpl> source = loadLocked(from, storage);
    if (source) {
        if (std::shared_ptr<TorvinPersistenceImpl> target = loadLocked(to, storage)) {
            target->merge(*source, mergePolicy);
            return;
        }
        auto copy = std::make_shared<TorvinPersistenceImpl>(to, storage, mEncryptor, mAccessGroup, folders(), mSaveLoop);
        copy->replaceContent(source->contentCopy());
        copy->setEncryption(source->encryption());
        mStores[to + "-" + std::to_string(storage)] = copy;
        copy->synchronize();
        return;
    }
    if (mergePolicy == 0) {
        const std::string key = to + "-" + std::to_string(storage);
        std::shared_ptr<TorvinPersistenceImpl> target = mStores.count(key) ? mStores[key] : nullptr;
        mStores.erase(key);
        if (!target)
            target = std::make_shared<TorvinPersistenceImpl>(to, storage, mEncryptor, mAccessGroup, folders(), mSaveLoop);
        target->clean();
    }
}

void TorvinPersistenceServiceImpl::synchronize()
{
    std::map<std::string, std::shared_ptr<TorvinPersistenceImpl>> stores;
    {
        std::lock_guard<std::recursive_mutex> lock(mMutex);
        stores = mStores;
    }
    for (auto& [key, store] : stores)
        store->synchronize();
}

} // namespace QZ::Torvin
