/*
 * Checks the lock that keeps a data folder to one holder: a first lock is taken, a second on the
 * same path is turned away, and the path is free again once the first is destroyed.
 */
#include "platform/linux/files/DataFolderLock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Tavo::DataFolderLock;

TEST(DataFolderLockTest, OneHolderAtATimeAndTheLockGoesWithItsHolder)
{
    const fs::path dir = fs::temp_directory_path() / ("tavo_folder_lock_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The inner folder makes it non-empty, so a plain remove would not clear it.
    fs::create_directories(dir / "game.lock" / "inner");  // a folder in the lock file's place
    const std::string path = (dir / "game.lock").string();
    {
        DataFolderLock first;
        ASSERT_EQ(first.Acquire(path), DataFolderLock::Result::Locked);
        EXPECT_TRUE(fs::is_regular_file(path));
        DataFolderLock second;
        EXPECT_EQ(second.Acquire(path), DataFolderLock::Result::HeldElsewhere);
    }
    DataFolderLock after;
    EXPECT_EQ(after.Acquire(path), DataFolderLock::Result::Locked);
    // The parent folder does not exist, which is told apart from a lock held elsewhere.
    EXPECT_EQ(DataFolderLock().Acquire((dir / "missing" / "game.lock").string()), DataFolderLock::Result::Unavailable);
    fs::remove_all(dir);
}

} // namespace
