#pragma once

// A folder with a file driver in which tests write bundles with the
// project's own writer, and a manager over the memory driver to load them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/resources/streams/MemoryResStreamsDriver.h"
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

namespace TavoBundleTest {

// A temporary folder with a file driver and a manager over the memory driver.
class BundleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() /
               ("tavo_bundle_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        files = std::make_unique<Tavo::DiskFileDriver>(Tavo::AppFolderLayout::UnderRoot(root.string()));
        ASSERT_TRUE(files->Init());
        folder = (root / "packs").string() + "/";
        std::filesystem::create_directories(folder);
        Tavo::RSBManagerServices services;
        services.mFiles = files.get();
        services.mDriver = &driver;
        services.mArtResolution = [this] { return resolution; };
        services.mLocale = [this] { return locale; };
        manager = std::make_unique<Tavo::RSBResStreamsManager>(services);
    }
    void TearDown() override
    {
        manager.reset();
        files.reset();
        std::filesystem::remove_all(root);
    }
    bool Open() { return manager->Init({"/nonexistent/", folder}, "main.rsb"); }

    // 0xAARRGGBB pixels of a recognisable pattern.
    static std::vector<uint32_t> Pattern(uint32_t width, uint32_t height, uint32_t seed)
    {
        std::vector<uint32_t> pixels(size_t{width} * height);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | static_cast<uint32_t>((i * 2654435761u + seed * 40503u) & 0xFFFFFF);
        return pixels;
    }

    std::filesystem::path root;
    std::string folder;
    std::unique_ptr<Tavo::DiskFileDriver> files;
    Tavo::MemoryResStreamsDriver driver;
    std::unique_ptr<Tavo::RSBResStreamsManager> manager;
    uint32_t resolution = 640;
    uint32_t locale = 0;
};

}  // namespace TavoBundleTest
