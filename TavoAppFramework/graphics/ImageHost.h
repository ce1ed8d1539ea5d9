#pragma once

// What pictures need of the application object and its graphics driver.
//
// The application base sits below the drawing code in the build, so it cannot
// be called from here directly; instead the application installs an ImageHost
// (an adapter over itself, its graphics driver and its resource manager) with
// ImageHost::SetInstance. Until one is installed a built-in host answers as an
// application without graphics: images are not tracked, there is no render
// device and the display pixel format is all zero.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace Tavo {

class Image;
class MemoryImage;
class RenderDevice3D;

// The display's pixel layout as the graphics driver reports it: per channel
// the mask of its bits in a native word, its bit count and the position of
// its lowest bit. A cleared format (all zero) is valid and converts every
// colour to 0.
struct PixelFormat {
    std::uint32_t mRedMask = 0;
    std::uint32_t mGreenMask = 0;
    std::uint32_t mBlueMask = 0;
    std::int32_t mRedBits = 0;
    std::int32_t mGreenBits = 0;
    std::int32_t mBlueBits = 0;
    std::int32_t mRedShift = 0;
    std::int32_t mGreenShift = 0;
    std::int32_t mBlueShift = 0;
};

class ImageHost {
public:
    virtual ~ImageHost() = default;

    // The application's set of live memory images (kept under its image
    // mutex; only tracked while the application has a graphics driver).
    virtual void AddMemoryImage(MemoryImage* image) { (void)image; }
    // Forgets the image and has the graphics driver drop its device data.
    virtual void RemoveMemoryImage(MemoryImage* image) { (void)image; }
    // The graphics driver's render device; null while there is none.
    virtual RenderDevice3D* GetRenderDevice() { return nullptr; }
    // The graphics driver's render flags (bit 0x10: build no derived data).
    virtual std::uint32_t GetRenderFlags() { return 0; }
    virtual PixelFormat GetDisplayPixelFormat() { return PixelFormat(); }
    // Drops the image's device texture data (through the app driver).
    virtual void ReleaseImageData(Image* image) { (void)image; }
    // The resource manager forgets an image it kept outside any group; called
    // by images flagged kImageFlag_UngroupedShared when they go away.
    virtual void RemoveUngroupedSharedImage(Image* image) { (void)image; }

    // Broadcasts to every image the host tracks, each under the image lock so that no image
    // comes or goes meanwhile: pending pixel changes committed (and the pixels purged where a
    // purge was asked for); the extra pixel copies dropped; the device data dropped, of every
    // image except `keep` (the screen's own image).
    void CommitAllImageBits();
    void DeleteAllImageExtraBuffers();
    void DeleteAllImageNativeData(const Image* keep = nullptr);
    std::size_t GetTrackedImageCount();

    // The installed host, or the built-in one; never null.
    static ImageHost* GetInstance();
    // Installs a host (not owned); null goes back to the built-in one.
    static void SetInstance(ImageHost* host);

protected:
    // For a host with a graphics driver: its AddMemoryImage and RemoveMemoryImage enter and
    // take out the image here, under the image lock (held while the host then releases it).
    void TrackImage(MemoryImage* image);
    void ForgetImage(MemoryImage* image);
    std::recursive_mutex& GetImageLock() { return mImageLock; }

private:
    std::recursive_mutex mImageLock;
    std::set<MemoryImage*> mImages;
};

// Saturating add table of additive software drawing: entry i is i below 256
// and 255 from 256 to 511.
const std::uint8_t* GetSaturationTable();

}  // namespace Tavo
