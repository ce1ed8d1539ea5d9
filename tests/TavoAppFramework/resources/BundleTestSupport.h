#pragma once

// Bundle fixtures for tests: a memory-backed resource-stream driver whose
// "textures" are byte arrays filled by its decode tasks, and a folder with a
// file driver in which tests write bundles with the project's own writer.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"
#include "TavoAppFramework/resources/streams/RSBResStreamsManager.h"

namespace TavoBundleTest {

// Texture data lands in byte arrays, one per texture name, exactly as the
// decode tasks hand it over (padding excluded).
class MemoryStreamsDriver : public Tavo::BaseResStreamsDriver {
public:
    class CopyTask : public Task {
    public:
        CopyTask(MemoryStreamsDriver& driver, TaskResource* resource, const uint8_t* entry, uint32_t name,
                 uint32_t first, uint32_t count)
            : mDriver(driver), mResource(resource), mEntry(entry), mName(name), mFirst(first), mCount(count)
        {
            mResource->AddRef();
        }
        bool Execute() override
        {
            mDone = true;
            const uint32_t unit = Tavo::BaseResStreamsDriver::TextureDataUnit(mEntry);
            std::vector<uint8_t>& texture = mDriver.textures[mName];
            const size_t at = size_t{mFirst} * unit, n = size_t{mCount} * unit;
            if (n > mResource->GetBufferSize() || at + n > texture.size()) {
                mFailed = true;
                return false;
            }
            std::memcpy(texture.data() + at, mResource->GetBuffer(), n);
            ++mDriver.tasksRun;
            return true;
        }
        bool IsDone() const override { return mDone; }
        bool HasFailed() const override { return mFailed || mDriver.failTasks; }
        bool ReleaseResource() override { return mResource->Release(); }

    private:
        MemoryStreamsDriver& mDriver;
        TaskResource* mResource;
        const uint8_t* mEntry;
        uint32_t mName, mFirst, mCount;
        bool mDone = false, mFailed = false;
    };

    bool AllocateTextures(Tavo::RSBPool&, int32_t, Tavo::RSBGroup* previous, Tavo::RSBGroup* next) override
    {
        if (previous != nullptr) {
            for (uint32_t name : previous->mTextureNames)
                textures.erase(name);
            previous->mTextureNames.clear();
        }
        if (next != nullptr)
            for (uint32_t i = 0; i < next->mTextureCount; ++i) {
                next->mTextureNames.push_back(++lastName);
                textures[lastName].assign(TextureDataSize(next->GetTextureEntry(i)), 0);
            }
        return true;
    }
    bool AllocatePool(Tavo::RSBPool& pool) override
    {
        ++poolsAllocated;
        return BaseResStreamsDriver::AllocatePool(pool);
    }
    bool FreePool(Tavo::RSBPool& pool) override
    {
        ++poolsFreed;
        return BaseResStreamsDriver::FreePool(pool);
    }
    Tavo::BaseResource* CreateImage(const std::string&, uint32_t, const uint32_t*, const uint8_t*) override
    {
        return nullptr;
    }
    Task* CreateDecodeTask(TaskResource* resource, uint64_t, const uint8_t* entry, uint32_t name, uint32_t first,
                           uint32_t count) override
    {
        return new CopyTask(*this, resource, entry, name, first, count);
    }
    // Small blocks so that units straddle blocks and pools recycle.
    uint32_t GetReadBlockSize() override { return 4096; }
    uint32_t GetDecompressBlockSize() override { return 6144; }

    std::map<uint32_t, std::vector<uint8_t>> textures;
    uint32_t lastName = 0;
    int tasksRun = 0;
    int poolsAllocated = 0;
    int poolsFreed = 0;
    bool failTasks = false;
};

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
    MemoryStreamsDriver driver;
    std::unique_ptr<Tavo::RSBResStreamsManager> manager;
    uint32_t resolution = 640;
    uint32_t locale = 0;
};

}  // namespace TavoBundleTest
