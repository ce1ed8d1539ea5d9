#pragma once

// The resource-stream driver over OpenGL ES 2: pool memory from the heap,
// one GL texture per bundle texture (created with its final size when a
// group takes a slot, filled with sub-image uploads as data streams in), and
// decode tasks taken from a fixed pool of 32 slots. Every call runs on the
// main thread with the GL context current.

#include <functional>
#include <string>

#include "TavoAppFramework/resources/streams/ResStreamsDriver.h"

namespace Tavo {

// What the driver needs of the graphics side.
struct GLResStreamsHooks {
    // Flushes the render device's batched drawing and unbinds its stage-0
    // texture before textures are created or uploaded.
    std::function<void()> mFlushDevice;
    // A device image named `name` over the GL texture `glName`; null when
    // none can be made. `opaque` asks for the transparency flags cleared.
    std::function<BaseResource*(const std::string& name, uint32_t glName, int32_t width, int32_t height, bool opaque)>
        mMakeImage;
};

// Named for the device family it first served; it runs on any GL ES 2.
class iPhoneOSResStreamsDriver : public BaseResStreamsDriver {
public:
    iPhoneOSResStreamsDriver() = default;

    bool Init() override;
    bool InitGraphics(GLResStreamsHooks hooks);
    bool FreePool(RSBPool& pool) override;
    bool AllocateTextures(RSBPool& pool, int32_t slot, RSBGroup* previousGroup, RSBGroup* newGroup) override;
    BaseResource* CreateImage(const std::string& name, uint32_t textureName, const uint32_t* fileIndexValue,
                              const uint8_t* textureEntry) override;
    Task* CreateDecodeTask(TaskResource* resource, uint64_t offset, const uint8_t* textureEntry, uint32_t textureName,
                           uint32_t firstUnit, uint32_t unitCount) override;
    uint32_t GetReadBlockSize() override { return 131072; }
    uint32_t GetReadBlockCount() override { return 4; }
    uint32_t GetDecompressBlockSize() override { return 524288; }
    uint32_t GetDecompressBlockCount() override { return 4; }

    // Uploads one chunk of a texture's data (what a decode task does).
    void UploadChunk(const uint8_t* entry, uint32_t textureName, const uint8_t* source, uint32_t firstUnit,
                     uint32_t unitCount);
    void FlushDevice();
    // Tasks alive now (they come from a pool of 32 slots, then from the heap).
    static uint32_t GetLiveTaskCount();

private:
    void UploadRows(const uint8_t* entry, uint32_t textureName, const uint8_t* source, uint32_t firstUnit,
                    uint32_t unitCount);
    void UploadTiles(const uint8_t* entry, uint32_t textureName, const uint8_t* source, uint32_t firstUnit,
                     uint32_t unitCount);
    void UploadCompressed(const uint8_t* entry, uint32_t textureName, const uint8_t* source, uint32_t bytes);

    GLResStreamsHooks mHooks;
    bool mHasGraphics = false;
    bool mHasBgra = false;
    // The GL takes PVRTC data itself; without it the driver decodes such textures to RGBA.
    bool mHasPvrtc = false;
    TextureStagingBuffer mStaging;
};

}  // namespace Tavo
