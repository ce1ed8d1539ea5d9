#pragma once

#include <cstdint>

#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SurfaceLockable.h"

namespace Tavo {

class DeviceImage;

// What a surface reports while locked.
struct SurfaceDesc {
    std::uint32_t mPitch = 0;  // bytes per row
    void* mPixels = nullptr;
    std::uint32_t mBitsPerPixel = 0;
    std::uint32_t mRedMask = 0;
    std::uint32_t mGreenMask = 0;
    std::uint32_t mBlueMask = 0;
};

// A block of pixels in the display's own format that a graphics driver may make for a device
// image. No driver of the shipped program makes one (GL draws from textures), so device images
// there always take the memory path; drivers that draw in software (and the tests) do.
class NativeSurface {
public:
    virtual ~NativeSurface() = default;
    virtual bool Lock(SurfaceDesc* desc) = 0;
    virtual void Unlock(const Rect* rect) = 0;
    virtual bool IsSoftwareSurface() = 0;
    // From now on the surface shows the image's current picture.
    virtual void Bind(DeviceImage* image) = 0;
    virtual bool IsStretchHandled() { return false; }
    // A new array of width x height 0xAARRGGBB pixels (plus the guard word) that the image adopts.
    virtual std::unique_ptr<std::uint32_t[]> ReadPixels(DeviceImage* image) = 0;
    // Wraps a surface of the platform; GetSize reports its size.
    virtual void Attach(void* platformSurface) { (void)platformSurface; }
    virtual void GetSize(int* width, int* height) { *width = 0; *height = 0; }

    std::uint32_t mImageFlags = 0;
};

// The display format for software drawing on native surfaces: per channel mask, bit count and
// shift (ImageHost's PixelFormat) and a saturation table per channel, whose entry i is i clamped
// to the channel's maximum for every index up to twice that maximum.
struct NativeDisplay {
    PixelFormat mFormat;
    const std::int32_t* mRedTable = nullptr;
    const std::int32_t* mGreenTable = nullptr;
    const std::int32_t* mBlueTable = nullptr;
};

// What device images need of the graphics driver.
class DeviceImageDriver {
public:
    virtual ~DeviceImageDriver() = default;
    virtual bool IsHardwareRendering() = 0;
    virtual bool IsSoftwareRendering() = 0;
    // Null when the driver makes no native surfaces.
    virtual NativeSurface* CreateNativeSurface() = 0;
    virtual const NativeDisplay* GetNativeDisplay() = 0;
    virtual void AddDeviceImage(DeviceImage* image) { (void)image; }
    virtual void RemoveDeviceImage(DeviceImage* image) { (void)image; }

    // The process-wide driver that new device images take (null: none yet).
    static DeviceImageDriver* GetInstance();
    static void SetInstance(DeviceImageDriver* driver);
};

// The image class the system instantiates for pictures, screen images, off-screen drawing
// images and wrapped GL textures: a memory image (pixels in memory, software drawing) that may
// also hold a native surface made by its driver. Drawing takes the surface path only when the
// driver draws in software and the image has no transparent pixels (a surface has no alpha);
// after a drawing has reached the surface the memory copies are dropped and read back on
// demand. With a hardware driver (the GL one) it never holds a surface.
class DeviceImage : public MemoryImage, public ISurfaceLockable {
public:
    // On the process-wide image host and driver, or on the given ones (not owned).
    DeviceImage();
    DeviceImage(ImageHost* host, DeviceImageDriver* driver);
    ~DeviceImage() override;

    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* CreateInstance();

    DeviceImage* ToDeviceImage() override { return this; }
    ISurfaceLockable* ToSurfaceLockable() override { return this; }

    // ISurfaceLockable: a render target refuses while the driver renders in hardware; the first
    // lock makes (and binds) the surface when there is none. Nested locks only count.
    bool Lock() override;
    bool Unlock() override;
    // Makes the image stand for a platform surface (null: detaches, size 0 x 0, no access).
    void AttachSurface(void* platformSurface);

    // Memory and surface consistency.
    void PixelsChanged() override;
    void CommitPixels() override;
    std::uint32_t* GetPixels() override;
    bool Create(int width, int height) override;
    void PurgePixels() override;
    void DeleteCaches() override;
    void DeleteNativeData() override;
    void PurgeIfRequested() override;
    // Frees the memory copies after a drawing reached the surface.
    void DropMemoryCopies();
    bool HasSurface() const { return mSurface != nullptr; }
    int GetLockCount() const { return mLockCount; }
    const SurfaceDesc& GetSurfaceDesc() const { return mSurfaceDesc; }

    // Drawing: each operation chooses the memory path or the surface.
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color,
             int drawMode) override;
    void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) override;

    // With a GL driver these draw nothing (they exist only on the surface path).
    void BltTrianglesTex(Image* image, const TexturedVertex* triangles, int count,
                         const Color& color, int drawMode, bool smooth, const Rect* clipRect,
                         float transX, float transY) override;
    void FillScanLinesWithCoverage(const ScanLineSpan* spans, int spanCount, const Color& color,
                                   int drawMode, const std::uint8_t* coverage, int left, int top,
                                   int width, int height) override;
    void BltStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                      const Rect& clipRect, const Color& color, int drawMode, bool fastStretch,
                      bool mirror) override;
    void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                    const Color& color, int drawMode, double angle, float centerX,
                    float centerY) override;
    void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
              const Color& color, int drawMode) override;
    void BltMatrix(Image* image, float x, float y, const TavoMatrix3& matrix,
                   const Rect& clipRect, const Color& color, int drawMode, const Rect& srcRect,
                   bool smooth) override;

    // The surface rasterizers: each locks the surface, draws on a 16- or 32-bit one in its own
    // format, unlocks, and answers whether it held the lock (the memory copies are then stale).
    bool SurfaceFillRect(const Rect& rect, const Color& color);
    bool SurfaceFillRectAdditive(const Rect& rect, const Color& color);
    bool SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color);
    bool SurfaceDrawLineAdditive(double x1, double y1, double x2, double y2, const Color& color);
    bool SurfaceDrawLineAA(double x1, double y1, double x2, double y2, const Color& color);
    bool SurfaceDrawImage(Image* image, int x, int y, const Rect& srcRect, const Color& color);
    bool SurfaceDrawImageAdditive(Image* image, int x, int y, const Rect& srcRect,
                                  const Color& color);
    bool SurfaceDrawImageMirrored(Image* image, int x, int y, const Rect& srcRect,
                                  const Color& color);
    bool SurfaceDrawImageMirroredAdditive(Image* image, int x, int y, const Rect& srcRect,
                                          const Color& color);

    DeviceImageDriver* mDriver = nullptr;
    bool mExternalSurface = false;
    bool mNoSurfaceAccess = false;
    bool mWantSurface = false;
    bool mMemoryDrawingOnly = false;

private:
    bool SurfacePathAllowed();
    bool MakeSurface();
    void DeleteSurface();
    void ReadBackAndDropSurface();
    bool SurfaceBlit(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                     bool additive, bool mirrored);
    bool SurfaceLine(double x1, double y1, double x2, double y2, const Color& color,
                     bool additive);
    // The software triangle set-up's format code of the locked surface (0: not drawable).
    std::uint32_t SurfaceFormatCode() const;
    // Nearest-sample stretching on the surface (fast or mirrored stretches).
    bool SurfaceStretch(Image* image, const Rect& destRect, const Rect& srcRect,
                        const Rect& clipRect, const Color& color, int drawMode, bool mirror);
    // Bilinear rotated drawing on the surface.
    bool SurfaceRotate(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                       const Color& color, int drawMode, double angle, float centerX,
                       float centerY);
    // One pixel of the stretched and rotated drawings: source s (native, alpha on top) blended
    // into d by the draw mode's rule.
    std::uint32_t BlendNative(std::uint32_t d, std::uint32_t s, const Color& color, int drawMode,
                              bool& skip) const;

    std::int32_t mLockCount = 0;
    SurfaceDesc mSurfaceDesc;
    NativeSurface* mSurface = nullptr;
};

}  // namespace Tavo
