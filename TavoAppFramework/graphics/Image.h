#pragma once

// The abstract base of every picture: size, the grid of cells that cuts a
// strip or sheet into equal frames, the link to an atlas sheet when the
// picture is a region of a larger one, the render device's record of it and
// one life-cycle listener.
//
// Code never casts images: it asks ToMemoryImage before touching pixels and
// ToDeviceImage before touching device-only state.
//
// Naming: these conversions and the memory-image operations are also known by
// a second set of names on the hardware side (AsMemoryImage, AsDeviceImage,
// GetSurfaceLockable, MarkPixelsChanged, ApplyPixelChanges, CreateBlank,
// ReleasePixelMemory, GetNativeAlphaPixels). The names declared here and in
// MemoryImage.h are the only ones.

#include <cstdint>
#include <string>

#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/reflection/runtime/RtId.h"

namespace Tavo {

class DeviceImage;
class ISurfaceLockable;
class Image;
class MemoryImage;
struct RtSerialCommand;

// Image flag bits.
enum ImageFlags : std::uint32_t {
    kImageFlag_FromManifest = 0x1,        // made from a manifest entry
    kImageFlag_A8R8G8B8 = 0x8,            // keep full 32-bit colour in the texture
    kImageFlag_RenderTarget = 0x10,       // screen and off-screen drawing images
    kImageFlag_NotKept = 0x80,            // loaded by the resource manager without its keep flag
    kImageFlag_Atlas = 0x200,             // an atlas sheet
    kImageFlag_UngroupedShared = 0x400,   // held in the resource manager's ungrouped shared images
};

// Told when an image goes away; at most one per image, not owned by it.
class ImageLifeCycleListener {
public:
    virtual ~ImageLifeCycleListener() = default;
    // The image is being destroyed; the listener must forget it.
    virtual void OnImageDestroyed(Image* image) = 0;
};

// Base of the render device's per-image record (its textures and the size,
// flags and change count they were built for). The device creates and owns
// it; images never free it.
class ImageRenderData {
public:
    virtual ~ImageRenderData() = default;
};

class Image : public BaseResource {
public:
    ~Image() override;

    // Class object "Image" (a resource class, super "BaseResource"); creating
    // it also registers the image's reflected members.
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return true; }

    virtual MemoryImage* ToMemoryImage() { return nullptr; }
    virtual DeviceImage* ToDeviceImage() { return nullptr; }
    virtual ISurfaceLockable* ToSurfaceLockable() { return nullptr; }

    int GetWidth() const { return mWidth; }
    int GetHeight() const { return mHeight; }
    // width / columns and height / rows, truncated; 0 for a zero count.
    int GetCellWidth() const;
    int GetCellHeight() const;
    int GetCellCount() const { return mNumRows * mNumCols; }
    // Cells are numbered row by row, left to right.
    Rect GetCellRect(int cell) const;

    // Has the render device build or refresh the texture of the image's
    // memory pixels; false without memory pixels or without a render device.
    bool PrepareTexture();

    // Reflection hook: writes "name (width x height)" under the command's key.
    static void WriteDescription(Image* image, RtSerialCommand* command);
    // Registers the reflected members of "Image" (done when the class object
    // is made; call again once the symbol database exists).
    static void RegisterReflectionType();

    std::uint32_t mFlags = 0;
    ImageRenderData* mRenderData = nullptr;
    ImageLifeCycleListener* mLifeCycleListener = nullptr;
    // Set to 1 by every drawing operation that reads from this image.
    std::uint8_t mDrawnFrom = 0;
    // The file or resource path the image was loaded from.
    std::string mFilePath;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
    std::int32_t mNumRows = 1;
    std::int32_t mNumCols = 1;
    // The atlas sheet holding this image's pixels (null id when none), and
    // the region: end = start + size of the region.
    RtId mAtlasImage;
    std::int32_t mAtlasStartX = 0;
    std::int32_t mAtlasStartY = 0;
    std::int32_t mAtlasEndX = 0;
    std::int32_t mAtlasEndY = 0;

protected:
    Image() = default;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
};

}  // namespace Tavo
