#pragma once

// A resource-stream driver without a GPU: each texture is a byte array that
// its decode tasks fill with the texture's stored data (padding left out).
// Tools, headless runs and benchmarks load bundles through it.

#include <map>
#include <vector>

#include "TavoAppFramework/resources/streams/ResStreamsDriver.h"

namespace Tavo {

class MemoryResStreamsDriver : public BaseResStreamsDriver {
public:
    // Small blocks by default, so that units straddle blocks and pools recycle.
    explicit MemoryResStreamsDriver(uint32_t readBlockSize = 4096, uint32_t decompressBlockSize = 6144)
        : mReadBlockSize(readBlockSize), mDecompressBlockSize(decompressBlockSize)
    {
    }
    bool AllocatePool(RSBPool& pool) override;
    bool FreePool(RSBPool& pool) override;
    bool AllocateTextures(RSBPool& pool, int32_t slot, RSBGroup* previousGroup, RSBGroup* newGroup) override;
    // No images: there is no device to make them on.
    BaseResource* CreateImage(const std::string&, uint32_t, const uint32_t*, const uint8_t*) override { return nullptr; }
    Task* CreateDecodeTask(TaskResource* resource, uint64_t offset, const uint8_t* textureEntry, uint32_t textureName,
                           uint32_t firstUnit, uint32_t unitCount) override;
    uint32_t GetReadBlockSize() override { return mReadBlockSize; }
    uint32_t GetDecompressBlockSize() override { return mDecompressBlockSize; }

    // The data of a texture by its name; null for an unknown name.
    const std::vector<uint8_t>* GetTexture(uint32_t name) const;
    size_t GetTextureCount() const { return mTextures.size(); }
    int GetPoolsAllocated() const { return mPoolsAllocated; }
    int GetPoolsFreed() const { return mPoolsFreed; }
    // Copies a task's units into its texture; false when they do not fit.
    bool CopyUnits(uint32_t name, const uint8_t* entry, const uint8_t* source, uint64_t available, uint32_t firstUnit,
                   uint32_t unitCount);

private:
    uint32_t mReadBlockSize;
    uint32_t mDecompressBlockSize;
    std::map<uint32_t, std::vector<uint8_t>> mTextures;
    uint32_t mLastName = 0;
    int mPoolsAllocated = 0;
    int mPoolsFreed = 0;
};

}  // namespace Tavo
