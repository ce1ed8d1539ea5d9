#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>

#include "TorvinTestSupport.h"
#include "platform/linux/files/PrivateFile.h"
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/base/TorvinLog.h"
#include "sdk/torvin/persistence/TorvinEncryptor.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin {
namespace {

class TorvinPersistenceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TorvinKeychainWrapper::setFolder(mScratch.Path() + "/Keychain");
        mEnvironment = std::make_unique<TorvinApplicationEnvironment>(TorvinTest::TestApplication(mScratch.Path()), "live");
        mEnvironment->setup();
        mService = std::make_unique<TorvinPersistenceServiceImpl>(mEnvironment.get(), &mLoop, std::string());
        mService->setup();
    }
    void TearDown() override { TorvinKeychainWrapper::setFolder(std::string()); }

    // A second service over the same folders, as after a restart.
    std::unique_ptr<TorvinPersistenceServiceImpl> Reopened()
    {
        auto service = std::make_unique<TorvinPersistenceServiceImpl>(mEnvironment.get(), &mLoop, std::string());
        service->setup();
        return service;
    }
    std::string StoreFile(const std::string& identifier) const
    {
        return mEnvironment->getDocumentPath() + "/persistence/" + identifier + ".dat";
    }

    TorvinTest::ScratchFolder mScratch;
    TorvinRunLoop mLoop;
    std::unique_ptr<TorvinApplicationEnvironment> mEnvironment;
    std::unique_ptr<TorvinPersistenceServiceImpl> mService;
};

TEST_F(TorvinPersistenceTest, StoresRoundTripInEveryLocationPlainAndEncrypted)
{
    for (int storage : {kTorvinStorageDocument, kTorvinStorageCache, kTorvinStorageTemp, kTorvinStorageKeychain}) {
        for (bool encrypted : {false, true}) {
            if (encrypted && storage == kTorvinStorageKeychain)
                continue;  // the keychain is not encrypted twice
            const std::string id = "store" + std::to_string(storage) + (encrypted ? "e" : "p");
            auto store = mService->getPersistenceForTorvinComponent(id, storage);
            ASSERT_TRUE(store);
            store->setEncryption(encrypted);
            Json::Value list(Json::arrayValue);
            list.append(1);
            list.append("two");
            store->setValue(Json::Value("clientSecret-value"), "text");
            store->setValue(Json::Value(true), "flag");
            store->setValue(list, "list");
            ASSERT_TRUE(store->synchronize());
            auto again = Reopened()->getPersistenceForTorvinComponent(id, storage);
            EXPECT_EQ(again->getStringValue("text"), "clientSecret-value") << id;
            EXPECT_TRUE(again->getBoolValue("flag")) << id;
            EXPECT_EQ(again->getValue("list"), list) << id;
            EXPECT_EQ(again->encryption(), encrypted) << id;
        }
    }
    // Encrypted data never shows the values, and the files are private to the user.
    std::string bytes;
    ASSERT_TRUE(Tavo::ReadPrivateFile(StoreFile("[COMPONENT]store0e"), bytes));
    EXPECT_EQ(bytes.find("clientSecret-value"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(StoreFile("[COMPONENT]store0e").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat((mEnvironment->getDocumentPath() + "/persistence").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(TorvinPersistenceTest, TheCipherIsAuthenticatedAndKeyedByAStoredRandomKey)
{
    TorvinEncryptor encryptor([] { return std::string("vendor"); }, "com.example.torvintest");
    const std::optional<std::string> a = encryptor.encrypt("player data");
    const std::optional<std::string> b = encryptor.encrypt("player data");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->substr(0, 4), "TEV3");
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->size(), 4u + 12u + 11u + 16u);
    EXPECT_EQ(encryptor.decrypt(*a), "player data");
    // Any altered byte is refused, the header included.
    for (std::size_t i : {std::size_t(0), std::size_t(5), a->size() / 2, a->size() - 1}) {
        std::string altered = *a;
        altered[i] = static_cast<char>(altered[i] ^ 1);
        EXPECT_FALSE(encryptor.decrypt(altered).has_value()) << i;
    }
    EXPECT_FALSE(encryptor.decrypt(a->substr(0, 20)).has_value());
    // The key lives in the keychain, so another encryptor of the app reads the data.
    EXPECT_TRUE(TorvinKeychainWrapper::exists(TorvinEncryptor::kKeychainItem, std::string()));
    TorvinEncryptor other([] { return std::string("another vendor"); }, "com.example.other");
    EXPECT_EQ(other.decrypt(*a), "player data");
}

TEST_F(TorvinPersistenceTest, OlderCipherDataIsReadOnceAndRewrittenInTheCurrentOne)
{
    TorvinEncryptor encryptor([this] { return mEnvironment->getIdentifierForVendor(); }, "com.example.torvintest");
    const std::string content = "{\"id\":\"kept\"}";
    for (const bool tagged : {true, false}) {
        const std::optional<std::string> key = tagged ? encryptor.getPreviousKey() : encryptor.getLegacyKey();
        ASSERT_TRUE(key);
        const std::optional<std::string> sealed = TorvinEncryptor::encryptCbcForTesting(content, tagged ? "TEV2" : "", *key);
        ASSERT_TRUE(sealed);
        std::string hex;
        for (unsigned char c : *sealed) {
            static const char* kHex = "0123456789abcdef";
            hex += kHex[c >> 4];
            hex += kHex[c & 15];
        }
        const std::string id = tagged ? "old2" : "old1";
        ASSERT_TRUE(Tavo::MakePrivateFolder(mEnvironment->getDocumentPath() + "/persistence"));
        ASSERT_TRUE(Tavo::WritePrivateFileAtomically(
            StoreFile(id), "{\"version\":101,\"ecryption\":true,\"backUp\":false,\"*content\":\"" + hex + "\"}"));
        auto store = Reopened()->getPersistence(id, kTorvinStorageDocument);
        EXPECT_EQ(store->getStringValue("id"), "kept");
        EXPECT_TRUE(store->hasUnsavedChanges());
        ASSERT_TRUE(store->synchronize());
        std::string bytes;
        ASSERT_TRUE(Tavo::ReadPrivateFile(StoreFile(id), bytes));
        EXPECT_EQ(Reopened()->getPersistence(id, kTorvinStorageDocument)->getStringValue("id"), "kept");
        // Now in the authenticated form: the hexadecimal of "TEV3".
        EXPECT_NE(bytes.find("\"*content\":\"54455633"), std::string::npos);
    }
}

TEST_F(TorvinPersistenceTest, ChangesAreWrittenOnceHalfASecondAfterTheLast)
{
    auto store = mService->getAppPersistence(kTorvinStorageDocument);
    for (int i = 0; i < 5; ++i)
        store->setValue(Json::Value(i), "k" + std::to_string(i));
    store->setValue(Json::Value(4), "k4");  // unchanged: no new change
    EXPECT_FALSE(std::filesystem::exists(StoreFile("[APPLICATION]")));
    EXPECT_EQ(mLoop.runPending(), 0);
    ASSERT_TRUE(TorvinTest::PumpUntil(mLoop, [&] { return !store->hasUnsavedChanges(); }, std::chrono::milliseconds(3000)));
    EXPECT_EQ(Reopened()->getAppPersistence(kTorvinStorageDocument)->getValue("k3"), Json::Value(3));
    EXPECT_EQ(mService->getAppPersistence(kTorvinStorageDocument), store);
}

TEST_F(TorvinPersistenceTest, BadStoredFormsLeaveAnEmptyStoreAndTheFileUntouched)
{
    const char* forms[] = {
        "{\"version\":100,\"content\":{\"a\":1}}",
        "not json at all",
        "{\"version\":101,\"content\":[1,2]}",
        "{\"version\":101,\"ecryption\":true,\"*content\":\"zz\"}",
        "{\"version\":101,\"ecryption\":true,\"*content\":\"544556330000\"}",
    };
    int n = 0;
    for (const char* form : forms) {
        const std::string id = "bad" + std::to_string(n++);
        ASSERT_TRUE(Tavo::MakePrivateFolder(mEnvironment->getDocumentPath() + "/persistence"));
        ASSERT_TRUE(Tavo::WritePrivateFileAtomically(StoreFile(id), form));
        auto store = mService->getPersistence(id, kTorvinStorageDocument);
        EXPECT_TRUE(store->contentCopy().empty()) << form;
        std::string bytes;
        ASSERT_TRUE(Tavo::ReadPrivateFile(StoreFile(id), bytes));
        EXPECT_EQ(bytes, form);
    }
}

TEST_F(TorvinPersistenceTest, IdentifiersCannotNameFilesOutsideTheStoreFolder)
{
    for (const char* id : {"../escape", "a/b", "..", "."})
        EXPECT_FALSE(TorvinPersistenceImpl::getPersistencePath(id, kTorvinStorageDocument,
                                                               {mEnvironment->getDocumentPath(), "", ""}))
            << id;
    auto store = mService->getPersistence("../escape", kTorvinStorageDocument);
    store->setValue(Json::Value(1), "a");
    EXPECT_FALSE(store->synchronize());
    EXPECT_FALSE(std::filesystem::exists(mEnvironment->getDocumentPath() + "/escape.dat"));
}

TEST_F(TorvinPersistenceTest, MergePoliciesAndMigration)
{
    auto source = mService->getPersistence("source", kTorvinStorageCache);
    source->setValue(Json::Value("s"), "shared");
    source->setValue(Json::Value("only"), "sourceOnly");
    source->synchronize();
    auto target = mService->getPersistence("target", kTorvinStorageCache);
    target->setValue(Json::Value("t"), "shared");
    target->setValue(Json::Value("mine"), "targetOnly");
    target->synchronize();
    mService->migratePersistence("source", kTorvinStorageCache, "target", 2);
    EXPECT_EQ(target->getStringValue("shared"), "t");
    EXPECT_EQ(target->getStringValue("sourceOnly"), "only");
    mService->migratePersistence("source", kTorvinStorageCache, "target", 1);
    EXPECT_EQ(target->getStringValue("shared"), "s");
    EXPECT_EQ(target->getStringValue("targetOnly"), "mine");
    mService->migratePersistence("source", kTorvinStorageCache, "fresh", 0);
    EXPECT_EQ(Reopened()->getPersistence("fresh", kTorvinStorageCache)->getStringValue("shared"), "s");
}

// The wipe tells the core first, empties the documents, temp and cache folders (a link inside
// goes, what it points to stays), and ends the process with status 0.
TEST_F(TorvinPersistenceTest, TheWipeEmptiesTheSdksFoldersAndEndsTheProcess)
{
    namespace fs = std::filesystem;
    std::shared_ptr<TorvinPersistenceImpl> store = mService->getAppPersistence(kTorvinStorageDocument);
    ASSERT_TRUE(store);
    store->setValue(Json::Value("kept"), "key");
    mService->synchronize();
    ASSERT_TRUE(fs::exists(StoreFile("[APPLICATION]")));
    const std::vector<std::string> folders = {mEnvironment->getDocumentPath(), mEnvironment->getTempPath(),
                                              mEnvironment->getCachePath()};
    for (const std::string& folder : folders) {
        fs::create_directories(fs::path(folder) / "nested");
        std::ofstream(fs::path(folder) / "nested" / "file.txt") << "data";
    }
    const fs::path outside = fs::path(mScratch.Path()) / "outside.txt";
    std::ofstream(outside) << "not the SDK's";
    fs::create_symlink(outside, fs::path(mEnvironment->getDocumentPath()) / "link");

    bool toldFirst = false;
    int status = -1;
    mService->wipeAllDataAndForceTerminate(
        [&] { toldFirst = fs::exists(StoreFile("[APPLICATION]")); }, [&](int code) { status = code; });
    EXPECT_TRUE(toldFirst);
    EXPECT_EQ(status, 0);
    // (A folder inside another, as the temp folder may be in the cache folder, goes with it.)
    for (const std::string& folder : folders) {
        EXPECT_FALSE(fs::exists(fs::path(folder) / "nested")) << folder;
        EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << folder;
    }
    EXPECT_TRUE(fs::is_directory(mEnvironment->getDocumentPath()));
    EXPECT_TRUE(fs::exists(outside)) << "a link is not followed";
    std::shared_ptr<TorvinPersistenceImpl> after = Reopened()->getAppPersistence(kTorvinStorageDocument);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->hasKey("key")) << "nothing of the store is left";
}

TEST_F(TorvinPersistenceTest, KeychainItemsWriteReadCleanAndExist)
{
    EXPECT_FALSE(TorvinKeychainWrapper::readData("item", std::string()));
    EXPECT_TRUE(TorvinKeychainWrapper::writeData("one", "item", std::string()));
    EXPECT_TRUE(TorvinKeychainWrapper::writeData("two", "item", std::string()));
    EXPECT_EQ(TorvinKeychainWrapper::readData("item", std::string()), "two");
    EXPECT_FALSE(TorvinKeychainWrapper::readData("item", "group.shared"));
    EXPECT_TRUE(TorvinKeychainWrapper::clean("item", std::string()));
    EXPECT_FALSE(TorvinKeychainWrapper::clean("item", std::string()));
    EXPECT_FALSE(TorvinKeychainWrapper::exists("item", std::string()));
}

} // namespace
} // namespace QZ::Torvin
