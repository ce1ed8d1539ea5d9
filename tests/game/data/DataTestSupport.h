/*
 * Gives each test a private folder on the real disk, a file driver rooted in it and a log of what
 * the code under test reports. SetUp builds the folder and driver before the test body and
 * TearDown deletes the whole tree. Tests pass Reporter() to the object they check, then count the
 * collected lines by text or by error flag. The byte helpers go around the driver, so a test can
 * plant or inspect exact file contents.
 */
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/files/FileDriver.h"
#include "game/data/DataFileStore.h"

namespace DataTest {

// A disk file driver under a fresh folder, with the "userdata/" folder made,
// and a record of every report line.
class DataFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id separates test programs running side by side, and the counter separates
        // tests within one program.
        static std::atomic<int> counter{0};
        mRoot = ::testing::TempDir() + "/data-test-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter++) + "/";
        // Clears what an earlier run with the same process id may have left behind.
        std::filesystem::remove_all(mRoot);
        std::filesystem::create_directories(mRoot);
        mDriver = std::make_unique<Tavo::DiskFileDriver>(Tavo::AppFolderLayout::UnderRoot(mRoot));
        ASSERT_TRUE(mDriver->Init());
        std::filesystem::create_directories(mDriver->GetDocumentsPath() + "userdata");
    }
    void TearDown() override { std::filesystem::remove_all(mRoot); }

    Tavo::DataFileReport Reporter()
    {
        // The callback holds `this`, so it must not be called after the fixture is gone.
        return [this](const char* category, const std::string& text, bool isError) {
            mLines.push_back({std::string(category) + ": " + text, isError});
        };
    }
    int CountLines(const std::string& text) const
    {
        int count = 0;
        for (const auto& line : mLines)
            count += line.first.find(text) != std::string::npos ? 1 : 0;
        return count;
    }
    int CountErrors() const
    {
        int count = 0;
        for (const auto& line : mLines)
            count += line.second ? 1 : 0;
        return count;
    }
    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // Replaces any earlier content. The temporary stream closes at the end of the statement,
        // so the bytes can be read back at once.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    static std::string ReadBytes(const std::string& path)
    {
        // A file that cannot be opened reads as an empty string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Names in a folder that start with `prefix`.
    static std::vector<std::string> NamesStartingWith(const std::string& folder, const std::string& prefix)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0)
                names.push_back(name);
        }
        return names;
    }

    std::string mRoot;
    std::unique_ptr<Tavo::DiskFileDriver> mDriver;
    // The line as "category: text", and whether it was reported as an error.
    std::vector<std::pair<std::string, bool>> mLines;
};

}  // namespace DataTest
