// Personal values sealed under a key of the app's keychain folder: the sealed text hides the
// value, opens again in a later process (the key is kept in the keychain item, mode 0600), and
// does not open once edited, cut, under another folder's key, or after the key was lost.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/linux/files/KeychainItem.h"
#include "platform/linux/files/KeychainSealer.h"
#include "platform/linux/files/PrivateFile.h"

namespace {

namespace fs = std::filesystem;

class KeychainSealerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mRoot = fs::temp_directory_path() / ("keychainsealer_" + std::to_string(::getpid()));
        fs::remove_all(mRoot);
        // The shell makes the keychain folders, private to the user.
        ASSERT_TRUE(Tavo::MakePrivateFolder(Folder("keys")));
        ASSERT_TRUE(Tavo::MakePrivateFolder(Folder("other")));
    }
    void TearDown() override { fs::remove_all(mRoot); }

    std::string Folder(const char* name) const { return (mRoot / name).string(); }

    fs::path mRoot;
};

TEST_F(KeychainSealerTest, ASealedValueHidesItAndOpensOnlyUnderItsOwnKey)
{
    const std::string plain = "631152000";
    const std::string sealed = Tavo::KeychainSealer(Folder("keys"), "Seal").Seal(plain);
    ASSERT_FALSE(sealed.empty());
    EXPECT_EQ(sealed.find(plain), std::string::npos);
    EXPECT_EQ(sealed.rfind("k1:", 0), 0u);
    // Each seal draws its own nonce.
    EXPECT_NE(Tavo::KeychainSealer(Folder("keys"), "Seal").Seal(plain), sealed);
    // Another process's sealer of the same item opens it; the key's file is the user's alone.
    EXPECT_EQ(Tavo::KeychainSealer(Folder("keys"), "Seal").Open(sealed), plain);
    struct stat status {};
    ASSERT_EQ(::stat((mRoot / "keys" / "Seal.prefs").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(Tavo::KeychainSealer(Folder("keys"), "Seal").Open(Tavo::KeychainSealer(Folder("keys"), "Seal").Seal("")),
              std::string());

    std::string flipped = sealed;
    flipped[flipped.size() / 2] = flipped[flipped.size() / 2] == '0' ? '1' : '0';
    const struct {
        const char* what;
        std::string text;
        std::string folder;
    } refused[] = {
        {"edited", flipped, Folder("keys")},
        {"cut", sealed.substr(0, sealed.size() - 2), Folder("keys")},
        {"odd length", sealed.substr(0, sealed.size() - 1), Folder("keys")},
        {"not hex", "k1:" + std::string(80, 'z'), Folder("keys")},
        {"no mark", sealed.substr(3), Folder("keys")},
        {"clear", plain, Folder("keys")},
        {"another key", sealed, Folder("other")},
    };
    ASSERT_FALSE(Tavo::KeychainSealer(Folder("other"), "Seal").Seal("x").empty());
    for (const auto& c : refused)
        EXPECT_FALSE(Tavo::KeychainSealer(c.folder, "Seal").Open(c.text).has_value()) << c.what;

    // A lost key opens nothing, and opening makes none.
    ASSERT_TRUE(Tavo::KeychainItem(Folder("keys"), "Seal").Reset());
    EXPECT_FALSE(Tavo::KeychainSealer(Folder("keys"), "Seal").Open(sealed).has_value());
    EXPECT_TRUE(Tavo::KeychainItem(Folder("keys"), "Seal").GetValue("key").empty());
}

}  // namespace
