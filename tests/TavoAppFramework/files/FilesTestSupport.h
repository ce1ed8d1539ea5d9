#pragma once

// A file driver rooted in a fresh temporary folder, installed as the
// process's driver for the length of a test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "TavoAppFramework/files/FileDriver.h"

namespace TavoFilesTest {

class DriverFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("tavo_files_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        driver = std::make_unique<Tavo::DiskFileDriver>(Tavo::AppFolderLayout::UnderRoot(root.string()));
        ASSERT_TRUE(driver->Init());
        Tavo::SetFileDriver(driver.get());
    }
    void TearDown() override
    {
        Tavo::SetFileDriver(nullptr);
        driver.reset();
        std::filesystem::remove_all(root);
    }

    // Writes a file directly, below the test's root.
    void Put(const std::string& relative, const std::string& bytes)
    {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string Bundle() const { return (root / "Bundle").string() + "/"; }

    std::filesystem::path root;
    std::unique_ptr<Tavo::DiskFileDriver> driver;
};

}  // namespace TavoFilesTest
