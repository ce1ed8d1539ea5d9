#pragma once

// A picture whose pixels live in memory, and at the same time the software
// render device that draws into them.
//
// Pixels are kept in one or more forms: 32-bit words 0xAARRGGBB (rows top to
// bottom, stride = width, followed by one guard word kGuardWord), a 256-entry
// colour table with one index byte per pixel, and a premultiplied copy in the
// display's pixel format (the native data). When a colour table exists its
// indices are the picture; converting to 32-bit pixels discards them. Any form
// may be missing: GetPixels rebuilds the 32-bit form from whatever is left
// (table, native data, the device's texture, the atlas sheet) or zeros.
//
// Every change to the pixels goes through PixelsChanged, which bumps the
// change count the render device compares against when it decides to rebuild
// a texture. Drawing operations (the RenderDevice side) are exact integer
// arithmetic; see MemoryImageDrawing.cpp.
//
// Sizes are bounded (ImageLimits.h): Create and SetPixels refuse other sizes
// and leave the image as it was.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/imagelib/ImageLimits.h"
#include "TavoAppFramework/graphics/RenderDevice.h"

namespace Tavo {

// Naming: the hardware side also calls these operations MarkPixelsChanged
// (PixelsChanged), ApplyPixelChanges (CommitPixels), CreateBlank (Create),
// ReleasePixelMemory (PurgePixels), GetNativeAlphaPixels (GetNativeData),
// ClearAll (ClearPixels), SetAlphaFlags (ForceTransparencyFlags); and the
// fields mPalette / mPaletteIndices (mColorTable / mColorIndices),
// mHasTransparent / mHasTranslucent (mHasTransparency / mHasPartialAlpha),
// mAlphaFlagsFixed (mTransparencyForced), mPixelsReleased (mPurgeRequested),
// mPixelsChangedCount (mChangeCount), mNativeAlphaPixels (mNativeData). The
// names below are the only ones.
class MemoryImage : public Image, public RenderDevice {
public:
    static constexpr std::uint32_t kGuardWord = 0x4BEEFADE;
    static constexpr std::int32_t kMaxDimension = kMaxImageDimension;
    static constexpr std::int64_t kMaxPixels = kMaxImagePixels;

    // True when width x height is an acceptable picture size (see above).
    static bool IsValidSize(std::int64_t width, std::int64_t height);

    // On the process-wide image host, or on the given one (not owned; it is
    // told of the image now and when it goes away).
    MemoryImage();
    explicit MemoryImage(ImageHost* host);
    ~MemoryImage() override;

    // Class object "MemoryImage" (a resource class, super "Image").
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* CreateInstance();

    MemoryImage* ToMemoryImage() override { return this; }

    // --- pixel storage -------------------------------------------------------
    // The premultiplied copy in the given display format, built on demand
    // (256 words for a palettized image, else one word per pixel). Commits
    // pending changes first.
    virtual const std::uint32_t* GetNativeData(const PixelFormat& format);
    // Run-length data is never built: both answer null.
    virtual const std::uint8_t* GetAlphaRuns() { return nullptr; }
    virtual const std::uint8_t* GetAdditiveRuns() { return nullptr; }
    // Asks for the memory copies to be dropped; they go at once when the
    // render device already holds the picture.
    virtual void PurgePixels();
    virtual void DeleteSoftwareCaches();
    virtual void DeleteDeviceData();
    virtual void DeleteCaches();
    virtual void PurgeIfRequested();
    // Counts a change and drops the native data.
    virtual void PixelsChanged();
    // After a change: recomputes the transparency flags (unless forced) and
    // prepares derived data (unless skipped).
    virtual void CommitPixels();
    virtual void DeleteNativeData();
    virtual void ClearPixels();
    // Copies width x height pixels in. Passing the image's own array does
    // nothing. False (image unchanged) for a refused size or null pixels.
    virtual bool SetPixels(const std::uint32_t* pixels, int width, int height, bool commit);
    // The same without a copy: the image takes the array over. It holds
    // width x height words and room for the guard word after them (as a
    // decoded picture's array does). False (image unchanged) for a refused
    // size or a null array.
    bool AdoptPixels(std::unique_ptr<std::uint32_t[]> pixels, int width, int height, bool commit);
    // A blank picture of the size; its pixels (zeros) appear on the first
    // GetPixels. False (image unchanged) for a refused size.
    virtual bool Create(int width, int height);
    // The 32-bit pixels (width x height words and the guard word), rebuilt
    // when missing.
    virtual std::uint32_t* GetPixels();
    virtual void ForceTransparencyFlags(bool hasTransparency, bool hasPartialAlpha);
    virtual bool PurgeHook() { return false; }
    // Device-side data of a derived class; a memory image builds none.
    virtual bool BuildDerivedData(void* list, int kind, bool flag)
    {
        (void)list; (void)kind; (void)flag;
        return true;
    }
    virtual bool PrepareDerivedData(bool flag);

    // A palettized picture: a 256-entry table and width x height indices.
    // False (image unchanged) for a refused size or null arrays.
    bool SetPalettizedPixels(const std::uint32_t* colorTable, const std::uint8_t* indices, int width, int height,
                             bool commit);

    // --- render device side (software drawing) -------------------------------
    RenderContextHandle CreateContext(Image*, void*) override { return 1; }
    void DeleteContext(RenderContextHandle*) override {}
    void SetCurrentContext(RenderContextHandle*) override {}
    RenderContextHandle GetCurrentContext() override { return 1; }
    void PushState() override {}
    void PopState() override {}

    // FillRect, ClearRect, Blt and the coverage spans do not clip: the
    // graphics context keeps their rectangles inside the images.
    void ClearRect(const Rect& rect) override;
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const ScanLineSpan* spans, int spanCount, const Color& color, int drawMode,
                                   const std::uint8_t* coverage, int left, int top, int width,
                                   int height) override;
    void FillPoly(const int (*)[2], int, const Rect*, const Color&, int, int, int) override {}
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode) override;
    void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
              int drawMode) override;
    void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect, const Color& color,
                    int drawMode, double angle, float centerX, float centerY) override;
    void BltMatrix(Image* image, float x, float y, const TavoMatrix3& matrix, const Rect& clipRect,
                   const Color& color, int drawMode, const Rect& srcRect, bool smooth) override;
    void BltTrianglesTex(Image* image, const TexturedVertex* triangles, int count, const Color& color,
                         int drawMode, bool smooth, const Rect* clipRect, float transX, float transY) override;
    // Mirrored drawing into memory draws nothing.
    void BltMirror(Image*, int, int, const Rect&, const Color&, int) override {}
    void BltStretched(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                      const Color& color, int drawMode, bool fastStretch, bool mirror) override;

    // --- helpers shared with the device image's own drawing --------------------
    // destRect cut by clipRect (all zero when empty) and the source rectangle
    // moved and cut in the same proportion; false when a source extent is
    // not above 0. The mirrored form takes what the clip cuts on the right of
    // the destination from the left of the source.
    static bool ClipStretch(const Rect& srcRect, const Rect& clipRect, const Rect& destRect, FRect& outSrc,
                            Rect& outDest);
    static bool ClipStretchMirrored(const Rect& srcRect, const Rect& clipRect, const Rect& destRect,
                                    FRect& outSrc, Rect& outDest);
    // Bounds of the source rectangle rotated by angle about (x + centerX,
    // y + centerY), kept within +-10000000 and cut by clipRect; false when empty.
    static bool GetRotatedBounds(float x, float y, const Rect& srcRect, const Rect& clipRect, double angle,
                                 float centerX, float centerY, FRect& outBounds);
    // Area-average (shrinking) or linear (enlarging) resampling of the source
    // part into destRect; colour and draw mode do not apply. Nothing when the
    // source has no memory pixels.
    static void SmoothStretch(MemoryImage* dest, Image* source, const Rect& destRect, const FRect& srcRect);

    // --- storage fields ---------------------------------------------------------
    std::unique_ptr<std::uint32_t[]> mPixels;
    std::int32_t mChangeCount = 0;
    std::unique_ptr<std::uint32_t[]> mColorTable;    // 256 entries
    std::unique_ptr<std::uint8_t[]> mColorIndices;   // width x height
    std::uint8_t mTransparencyForced = 0;
    std::uint8_t mHasTransparency = 0;
    std::uint8_t mHasPartialAlpha = 0;
    std::uint8_t mSkipDerivedData = 0;
    std::uint8_t mPurgeRequested = 0;
    std::unique_ptr<std::uint32_t[]> mNativeData;
    std::size_t mNativeDataCount = 0;                // words in mNativeData
    bool mNativeDataIsTable = false;                 // converted from the colour table
    std::uint8_t mPixelsChanged = 0;
    ImageHost* mHost = nullptr;

protected:
    std::size_t PixelCount() const
    {
        return static_cast<std::size_t>(mWidth > 0 ? mWidth : 0) * static_cast<std::size_t>(mHeight > 0 ? mHeight : 0);
    }
    // A fresh array of PixelCount() words plus the guard word.
    std::unique_ptr<std::uint32_t[]> AllocatePixels() const;
    void FreeNativeData();

private:
    void RecomputeTransparencyFlags();
    // After new pixels: the guard word, the change count, the commit.
    void PixelsReplaced(bool commit);
    // The picture of the parent atlas sheet, copied into pixels; false when
    // there is no usable parent.
    bool CopyFromAtlasParent(std::uint32_t* pixels);
};

}  // namespace Tavo
