#pragma once

// The platform half of bundle loading: pool memory, the GPU textures a
// group's texture part fills, images over those textures, the block sizes of
// the reading pipelines, and the decode tasks that upload texture data.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "TavoAppFramework/resources/streams/RSBResStreamsTypes.h"

namespace Tavo {

class BaseResource;

class IResStreamsDriver {
public:
    // Reference-counted data that a decode task reads from.
    class TaskResource {
    public:
        virtual ~TaskResource() = default;
        virtual int32_t GetKind() const = 0;
        virtual bool IsReferenced() const = 0;
        virtual bool AddRef() = 0;
        // Never deletes the resource.
        virtual bool Release() = 0;
        virtual uint8_t* GetBuffer() = 0;
        virtual uint64_t GetBufferSize() = 0;
        virtual const char* GetName() const = 0;
    };

    // One chunk of a texture's data, uploaded on the main thread.
    class Task {
    public:
        virtual ~Task() = default;
        virtual void Poll() {}
        virtual bool Execute() = 0;
        virtual bool IsDone() const = 0;
        virtual bool HasFailed() const = 0;
        virtual bool ReleaseResource() = 0;
        void SetLoadDesc(RSBLoadDesc* desc) { mLoadDesc = desc; }
        RSBLoadDesc* GetLoadDesc() const { return mLoadDesc; }

    private:
        RSBLoadDesc* mLoadDesc = nullptr;
    };

    virtual ~IResStreamsDriver() = default;

    virtual bool Init() { return true; }
    // A pool's slots, without their memory (the bundle's slot count x slot size is only a bound).
    // False when the pool is larger than a driver allocates.
    virtual bool AllocatePool(RSBPool& pool) = 0;
    // Gives back every slot's memory.
    virtual bool FreePool(RSBPool& pool) = 0;
    // Makes the slot hold at least `bytes` (at most the pool's slot size), growing its memory on
    // demand; false when the memory cannot be had.
    virtual bool ReserveSlot(RSBPool& pool, int32_t slot, uint32_t bytes) = 0;
    // Gives back one slot's memory.
    virtual void ReleaseSlot(RSBPool& pool, int32_t slot) = 0;
    // Deletes the textures of previousGroup and creates those of newGroup (either may be null).
    virtual bool AllocateTextures(RSBPool& pool, int32_t slot, RSBGroup* previousGroup, RSBGroup* newGroup) = 0;
    // An image over one of a group's textures; null when it cannot.
    virtual BaseResource* CreateImage(const std::string& name, uint32_t textureName, const uint32_t* fileIndexValue,
                                      const uint8_t* textureEntry) = 0;
    virtual uint32_t GetTextureDataSize(const uint8_t* textureEntry) = 0;
    virtual uint32_t GetTextureDataUnit(const uint8_t* textureEntry) = 0;
    // A task over `unitCount` units from unit `firstUnit` of the texture's
    // data, which starts `offset` bytes into the resource; null when the task
    // cannot be made.
    virtual Task* CreateDecodeTask(TaskResource* resource, uint64_t offset, const uint8_t* textureEntry,
                                   uint32_t textureName, uint32_t firstUnit, uint32_t unitCount) = 0;
    virtual uint32_t GetReadBlockSize() = 0;
    virtual uint32_t GetReadBlockCount() = 0;
    virtual uint32_t GetDecompressBlockSize() = 0;
    virtual uint32_t GetDecompressBlockCount() = 0;
};

// Defaults shared by drivers: pool memory from the heap, the small default
// block sizes, and the texture size rules of the bundle's format codes.
class BaseResStreamsDriver : public IResStreamsDriver {
public:
    // Pools larger than this are refused (a downloaded bundle cannot ask for
    // unbounded memory).
    static constexpr uint64_t kMaxPoolBytes = uint64_t{1} << 30;

    bool AllocatePool(RSBPool& pool) override;
    bool FreePool(RSBPool& pool) override;
    bool ReserveSlot(RSBPool& pool, int32_t slot, uint32_t bytes) override;
    void ReleaseSlot(RSBPool& pool, int32_t slot) override;
    uint32_t GetTextureDataSize(const uint8_t* textureEntry) override { return TextureDataSize(textureEntry); }
    uint32_t GetTextureDataUnit(const uint8_t* textureEntry) override { return TextureDataUnit(textureEntry); }
    uint32_t GetReadBlockSize() override { return 16384; }
    uint32_t GetReadBlockCount() override { return 2; }
    uint32_t GetDecompressBlockSize() override { return 65536; }
    uint32_t GetDecompressBlockCount() override { return 2; }

    // Bytes of the texture's data in the stream (before its padding); 0 when
    // the entry's sizes do not fit 32 bits.
    static uint32_t TextureDataSize(const uint8_t* textureEntry);
    // The size of the pieces in which the data is handed to tasks; 4096
    // without an entry, 0 for an entry whose width is 0 (such entries are
    // refused when the bundle opens).
    static uint32_t TextureDataUnit(const uint8_t* textureEntry);
    // Bytes per pixel of the row and tile formats (codes outside the table
    // are treated as 16-bit RGBA 4444); 0 for the compressed codes.
    static uint32_t BytesPerPixel(uint32_t format);
    static bool IsTiled(uint32_t format) { return format >= 21 && format <= 23; }
    static bool IsCompressed(uint32_t format) { return format == 30 || format == 31; }
};

// Gathers the chunks of one compressed texture until it is whole.
class TextureStagingBuffer {
public:
    void Begin(uint32_t size);
    void Append(const uint8_t* bytes, uint32_t count);
    void Reset()
    {
        mFilled = 0;
        mInUse = false;
    }
    bool IsInUse() const { return mInUse; }
    uint32_t GetFilled() const { return mFilled; }
    const uint8_t* GetData() const { return mStorage.data(); }

private:
    bool mInUse = false;
    std::vector<uint8_t> mStorage;
    uint32_t mFilled = 0;
};

}  // namespace Tavo
