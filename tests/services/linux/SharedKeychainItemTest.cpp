/*
 * Checks a file-backed keychain item that is shared by access group and kept apart by account.
 * Separate objects on one folder stand for separate apps, so what one writes another can see just
 * through the disk. The fixture clears the folder before and after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "services/linux/SharedKeychainItem.h"

namespace {

namespace fs = std::filesystem;

class SharedKeychainItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SetUp removes the folder but does not create it, so the first successful Write has to
        // make it.
        folder = ::testing::TempDir() + "/shared-keychain-" + std::to_string(::getpid()) + "/";
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    std::string folder;
};

TEST_F(SharedKeychainItemTest, AppsOfOneGroupShareTheItemPerAccount)
{
    // The leading zero bytes show that the data is kept as binary, since handling it as C text
    // would end it at the first byte.
    const std::vector<unsigned char> key = {0, 0, 0, 0, 0, 0, 0xD0, 0x3F};
    Tavo::SharedKeychainItem first(folder, "TEAM123");
    ASSERT_TRUE(first.IsAvailable());
    EXPECT_EQ(first.GetAccessGroup(), "TEAM123.VexlinSharing");
    std::string url;
    std::vector<unsigned char> data;
    EXPECT_FALSE(first.Read("device-a", url, data));
    ASSERT_TRUE(first.Write("device-a", "https://metrics.example/in", key));

    // Another app of the group sees the item and updates it; other accounts stay apart.
    Tavo::SharedKeychainItem second(folder, "TEAM123");
    ASSERT_TRUE(second.Read("device-a", url, data));
    EXPECT_EQ(url, "https://metrics.example/in");
    EXPECT_EQ(data, key);
    EXPECT_FALSE(second.Read("device-b", url, data));
    // Both still held device-a's values from the read above, so a failed Read has to clear them.
    EXPECT_TRUE(url.empty() && data.empty());
    ASSERT_TRUE(second.Write("device-a", "https://metrics.example/v2", {1, 2, 3}));
    Tavo::SharedKeychainItem third(folder, "TEAM123");
    ASSERT_TRUE(third.Read("device-a", url, data));
    EXPECT_EQ(url, "https://metrics.example/v2");
    // Three bytes replace eight, and nothing of the longer value may remain.
    EXPECT_EQ(data, (std::vector<unsigned char>{1, 2, 3}));

    // Another group does not see it.
    Tavo::SharedKeychainItem foreign(folder, "OTHER9");
    EXPECT_FALSE(foreign.Read("device-a", url, data));
}

TEST_F(SharedKeychainItemTest, NoGroupOrAnUnusableOneTouchesNothing)
{
    for (const char* prefix : {"", "../escape", "a/b"}) {
        SCOPED_TRACE(prefix);
        Tavo::SharedKeychainItem item(folder, prefix);
        EXPECT_FALSE(item.IsAvailable());
        std::string url = "kept";
        std::vector<unsigned char> data = {9};
        EXPECT_FALSE(item.Read("device-a", url, data));
        EXPECT_FALSE(item.Write("device-a", "https://metrics.example/", {1}));
    }
    // The first parent_path only drops the trailing slash and the second climbs to the temp
    // folder, where a prefix of "../escape" would have landed.
    EXPECT_FALSE(fs::exists(fs::path(folder).parent_path().parent_path() / "escape.VexlinSharing"));
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
}

} // namespace
