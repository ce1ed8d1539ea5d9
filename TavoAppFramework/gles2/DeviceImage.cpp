/*
 * Draws into an image whose picture can live in two places: a native surface locked and written
 * pixel by pixel, or the memory copies kept by MemoryImage. A drawing call marks the source as
 * used, commits pending pixels and picks a route; the surface routines lock, write in the
 * surface's own 16- or 32-bit layout and unlock. After a surface draw the memory copies are stale
 * and are dropped, while PixelsChanged goes the other way and deletes the surface. GetPixels reads
 * the surface back on demand, so a surface holding the sole picture must be read before it is
 * deleted. The lock count and the surface description filled by the first Lock are shared by the
 * drawing routines.
 */
#include "TavoAppFramework/gles2/DeviceImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TavoAppFramework/files/resources/BaseResource.h"
#include "TavoAppFramework/graphics/SWTriangleSetup.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace Tavo {

namespace {

// Not owned here. An image copies this pointer when it is constructed, so a later change does not
// reach existing images.
DeviceImageDriver* gDeviceImageDriver = nullptr;

// Tests the raw components before any clamping, so a red of 300 is not white although it later
// clamps to 255. White means full alpha too, which lets the blits leave out the colour
// multiplication.
bool IsWhiteColor(const Color& c)
{
    return c.mRed == 255 && c.mGreen == 255 && c.mBlue == 255 && c.mAlpha == 255;
}

// Colour components are plain ints and may lie outside a byte: -5 becomes 0 and 300 becomes 255.
// The mask products below rely on this limit to stay within 32 bits.
std::uint32_t ClampByte(int v)
{
    return static_cast<std::uint32_t>(std::clamp(v, 0, 255));
}

// A pixel of a locked 16- or 32-bit surface.
struct SurfacePixels {
    // First byte of row 0 of the locked surface; valid only while the lock is held.
    std::uint8_t* base = nullptr;
    // Bytes from one row to the next, not pixels, so rows are found with it rather than with the
    // image width.
    std::uint32_t pitch = 0;
    bool wide = false;  // 32 bits a pixel

    // Bounds are not checked, so the caller must have clipped x and y. A 16-bit pixel comes back
    // with its upper half zero.
    std::uint32_t Get(int x, int y) const
    {
        const std::uint8_t* row = base + static_cast<std::size_t>(pitch) * y;
        return wide ? reinterpret_cast<const std::uint32_t*>(row)[x]
                    : reinterpret_cast<const std::uint16_t*>(row)[x];
    }
    // Const because it changes the pixel memory and not this struct. On a 16-bit surface the upper
    // half of the value is cut off, so callers may pass a pixel that still has alpha in its top
    // byte.
    void Set(int x, int y, std::uint32_t value) const
    {
        std::uint8_t* row = base + static_cast<std::size_t>(pitch) * y;
        if (wide)
            reinterpret_cast<std::uint32_t*>(row)[x] = value;
        else
            reinterpret_cast<std::uint16_t*>(row)[x] = static_cast<std::uint16_t>(value);
    }
};

// Additive add of one channel through the display's saturation table.
std::uint32_t AddThroughTable(const std::int32_t* table, int index, int shift)
{
    // The index is the sum of two channel values already shifted down, so the table must reach the
    // largest sum: 31 + 31 = 62 for two 5-bit channels. The entry is shifted back to the channel's
    // place. A missing table or a negative index gives 0 for that channel.
    return table != nullptr && index >= 0 ? static_cast<std::uint32_t>(table[index]) << shift : 0;
}

// Per channel (red, green, blue): the surface mask, the display's shift and saturation table,
// and the drawing colour's value; with the colour's alpha and whether it is exactly white.
struct SurfaceChannels {
    // Masks come from the locked surface but shifts and tables from the display, so the two must
    // describe the same pixel layout for a masked value shifted down to be a valid table index.
    std::uint32_t masks[3];
    int shifts[3];
    const std::int32_t* tables[3];
    // Clamped red, green and blue, not yet multiplied by alpha; the users do that themselves.
    std::uint32_t channel[3];
    std::uint32_t alpha;
    bool white;

    // The surface description must be the one filled by a successful Lock, because the masks are
    // copied here and not looked up again.
    SurfaceChannels(const SurfaceDesc& desc, const NativeDisplay& display, const Color& color)
        : masks{desc.mRedMask, desc.mGreenMask, desc.mBlueMask},
          shifts{display.mFormat.mRedShift, display.mFormat.mGreenShift, display.mFormat.mBlueShift},
          tables{display.mRedTable, display.mGreenTable, display.mBlueTable},
          channel{ClampByte(color.mRed), ClampByte(color.mGreen), ClampByte(color.mBlue)},
          alpha(ClampByte(color.mAlpha)),
          white(IsWhiteColor(color))
    {
    }
};

}  // namespace

// Null until SetInstance has been called; images constructed before that have no driver and can
// never make a surface.
DeviceImageDriver* DeviceImageDriver::GetInstance()
{
    return gDeviceImageDriver;
}

// Only swaps the pointer: the previous driver is not deleted, and images already made stay
// registered with the one they were given.
void DeviceImageDriver::SetInstance(DeviceImageDriver* driver)
{
    gDeviceImageDriver = driver;
}

// Reads the global host and driver at the moment of construction, so both must be installed before
// images that need a surface are created.
DeviceImage::DeviceImage() : DeviceImage(ImageHost::GetInstance(), DeviceImageDriver::GetInstance())
{
}

// A null driver is allowed: MakeSurface and Lock then fail, and the calls that have a memory
// fallback draw through MemoryImage.
DeviceImage::DeviceImage(ImageHost* host, DeviceImageDriver* driver)
    : MemoryImage(host), mDriver(driver)
{
    if (mDriver != nullptr)
        mDriver->AddDeviceImage(this);
}

// The surface is deleted before the image leaves the driver's list, and both come before the base
// class is destroyed. The driver is called here, so it must outlive its images.
DeviceImage::~DeviceImage()
{
    DeleteSurface();
    if (mDriver != nullptr)
        mDriver->RemoveDeviceImage(this);
}

RtClass* DeviceImage::StaticRtClass()
{
    // One cache for the whole program; GetOrCreateResourceClass receives it by reference together
    // with the superclass accessor and the factory.
    static RtClass* cls = nullptr;
    return ResourceClass::GetOrCreateResourceClass(cls, "DeviceImage", &MemoryImage::StaticRtClass,
                                                   &DeviceImage::CreateInstance);
}

RtClass* DeviceImage::GetRtClass() const
{
    return StaticRtClass();
}

// Gives the caller a raw new object bound to whichever host and driver are installed at that time.
RtObject* DeviceImage::CreateInstance()
{
    return new DeviceImage();
}

namespace {
// The class exists before any manifest names it.
[[maybe_unused]] const RtClass* const DeviceImageClassAtStartup = DeviceImage::StaticRtClass();
}  // namespace

// ---- surface life cycle -------------------------------------------------------------------

bool DeviceImage::MakeSurface()
{
    // An existing surface is kept, so callers can ask for one freely; surfaces are made lazily,
    // mostly by the first Lock.
    if (mSurface != nullptr)
        return true;
    if (mDriver == nullptr)
        return false;
    NativeSurface* surface = mDriver->CreateNativeSurface();
    if (surface == nullptr)
        return false;
    // The flags are copied before Bind so that they are already in place when the surface is tied
    // to this image. mSurface is set last, so a failed creation leaves it null.
    surface->mImageFlags = mFlags;
    surface->Bind(this);
    mSurface = surface;
    return true;
}

// The image owns its surface. Clearing the count forgets outstanding locks, so an Unlock that
// comes afterwards finds no match and returns false. Calling this without a surface is harmless.
void DeviceImage::DeleteSurface()
{
    delete mSurface;
    mSurface = nullptr;
    mLockCount = 0;
}

// Locks nest: only the step from 0 to 1 locks the surface and fills mSurfaceDesc, and inner locks
// reuse that description. On failure the count is unchanged, so a caller that gets false must not
// call Unlock.
bool DeviceImage::Lock()
{
    // A render target under hardware rendering is refused, since its pixels are not for the
    // processor to write. Past this test mDriver is known to be non-null, which the drawing
    // routines rely on after a successful Lock.
    if (mDriver == nullptr ||
        (mDriver->IsHardwareRendering() && (mFlags & kImageFlag_RenderTarget) != 0))
        return false;
    if (mLockCount == 0) {
        if (!MakeSurface())
            return false;
        if (!mSurface->Lock(&mSurfaceDesc))
            return false;
    }
    ++mLockCount;
    return true;
}

// Undoes one Lock. With two locks held, the first Unlock only lowers the count to 1 and still
// returns true; the second one releases the surface.
bool DeviceImage::Unlock()
{
    if (mDriver == nullptr ||
        (mDriver->IsHardwareRendering() && (mFlags & kImageFlag_RenderTarget) != 0))
        return false;
    if (mLockCount <= 0)
        return false;  // no matching Lock
    // The surface can be gone although the count was positive only if it was cleared elsewhere,
    // hence the null test before the call.
    if (--mLockCount == 0 && mSurface != nullptr)
        mSurface->Unlock(nullptr);
    return true;
}

// Ties the image to a surface that the platform provides, or detaches it when given null. The
// image takes its size from the surface, so any earlier width and height are replaced.
void DeviceImage::AttachSurface(void* platformSurface)
{
    // Set on every call, a detaching one included, and not cleared here. It makes PurgePixels,
    // DeleteCaches and DeleteNativeData return at once, because such a picture is not this image's
    // to drop.
    mExternalSurface = true;
    // A surface object of the wrong kind, software against hardware, cannot be reused after the
    // rendering mode changed; it is deleted so that the next step makes a matching one.
    if (mSurface != nullptr && mDriver != nullptr &&
        mSurface->IsSoftwareSurface() != mDriver->IsSoftwareRendering())
        DeleteSurface();
    // Reuses the present surface object if there is one. When none can be made, control falls
    // through to the detached state below.
    if (platformSurface != nullptr && (mSurface != nullptr || MakeSurface())) {
        mSurface->Attach(platformSurface);
        int width = 0;
        int height = 0;
        // The size can be asked only after Attach, and the locals start at 0 so that the image
        // never takes an indeterminate size.
        mSurface->GetSize(&width, &height);
        mWidth = width;
        mHeight = height;
        mNoSurfaceAccess = false;
        return;
    }
    // Detached, or no surface to attach to: an empty image without surface access (never a
    // half-attached one).
    DeleteSurface();
    mWidth = 0;
    mHeight = 0;
    mNoSurfaceAccess = true;
}

// Called after the surface has been drawn on, when the pixels, native data and palette no longer
// match it. The surface then holds the picture alone, and the next GetPixels reads it back.
// Calling this without a current surface would lose the picture.
void DeviceImage::DropMemoryCopies()
{
    mPixels.reset();
    FreeNativeData();
    mColorTable.reset();
    mColorIndices.reset();
}

// The reverse of DropMemoryCopies. While a lock is held the surface must stay, because the holder
// is still using the pixel pointer in mSurfaceDesc.
void DeviceImage::PixelsChanged()
{
    MemoryImage::PixelsChanged();
    // The memory pixels are the picture now; the next Lock makes a fresh surface.
    if (mLockCount == 0)
        DeleteSurface();
}

// With a surface present the base step is skipped, as the picture is taken from the surface and
// not prepared from memory pixels. The drawing calls can therefore commit unconditionally.
void DeviceImage::CommitPixels()
{
    if (mSurface == nullptr)
        MemoryImage::CommitPixels();
}

// Returns existing memory pixels first and reads the surface only when there are none. The result
// is cached in mPixels and owned by the image, so the pointer is good only until the pixels are
// reset, for instance by the next surface draw.
std::uint32_t* DeviceImage::GetPixels()
{
    if (mPixels != nullptr || mSurface == nullptr)
        return MemoryImage::GetPixels();
    if (mNoSurfaceAccess)
        return nullptr;
    mPixels = mSurface->ReadPixels(this);
    return mPixels.get();
}

// An invalid size returns false and leaves the old picture untouched. Otherwise the old pixels are
// released and the new size is set before PixelsChanged, which also removes a surface of the old
// size unless it is locked.
bool DeviceImage::Create(int width, int height)
{
    if (!IsValidSize(width, height))
        return false;
    // Unlike a memory image, the transparency flags stay as they were.
    mPixels.reset();
    mWidth = width;
    mHeight = height;
    PixelsChanged();
    return true;
}

// Reduces the image to what MemoryImage keeps after a purge. The order matters: read back while
// the surface exists, delete the surface, then let the base class release what it can.
void DeviceImage::PurgePixels()
{
    if (mExternalSurface)
        return;
    mPurgeRequested = 1;
    CommitPixels();
    if (mSurface != nullptr) {
        // A palette counts as a full copy of the picture, so the read-back is needed only when
        // both palette and pixels are missing.
        if (mColorTable == nullptr && mPixels == nullptr)
            GetPixels();  // the surface holds the only picture: read it back first
        DeleteSurface();
    }
    MemoryImage::PurgePixels();
}

// Does nothing without a surface. It also accepts render data as a remaining copy, which
// PurgePixels does not, and so avoids a costly read-back when the picture survives there.
void DeviceImage::ReadBackAndDropSurface()
{
    if (mSurface == nullptr)
        return;
    // The surface holds the only picture when no other copy exists: read it back first.
    if (mColorTable == nullptr && mPixels == nullptr && mRenderData == nullptr)
        GetPixels();
    // Must follow the read-back above, because GetPixels takes its data from this surface.
    DeleteSurface();
}

// The base class drops its caches first, so the check for remaining copies in
// ReadBackAndDropSurface sees what is really left and reads the surface back if nothing is.
void DeviceImage::DeleteCaches()
{
    if (mExternalSurface)
        return;
    MemoryImage::DeleteCaches();
    ReadBackAndDropSurface();
}

// Same order as DeleteCaches: native data goes first, and only then is it decided whether the
// surface must be read back.
void DeviceImage::DeleteNativeData()
{
    if (mExternalSurface)
        return;
    MemoryImage::DeleteNativeData();
    ReadBackAndDropSurface();
}

// The base purge may have removed the surface through this class's overrides; an image marked as
// wanting one gets it again at once and not at its next Lock. Failure is ignored, since Lock tries
// again.
void DeviceImage::PurgeIfRequested()
{
    MemoryImage::PurgeIfRequested();
    if (mWantSurface && mSurface == nullptr)
        MakeSurface();
}

// ---- choosing the path -----------------------------------------------------------------------

bool DeviceImage::SurfacePathAllowed()
{
    // The blends below take only colour bits from the destination, so an image with transparent or
    // partly transparent pixels has to be drawn in memory, where its alpha is kept. Hardware
    // rendering also rules the surface route out.
    return !mMemoryDrawingOnly && !mHasPartialAlpha && !mHasTransparency && mDriver != nullptr &&
           !mDriver->IsHardwareRendering();
}

// Modes 0 (normal) and 1 (additive) are handled on the surface; another mode draws nothing there.
void DeviceImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    CommitPixels();
    if (!SurfacePathAllowed()) {
        MemoryImage::FillRect(rect, color, drawMode);
        return;
    }
    bool drew = false;
    if (drawMode == 0)
        drew = SurfaceFillRect(rect, color);
    else if (drawMode == 1)
        drew = SurfaceFillRectAdditive(rect, color);
    // The copies go only if the surface routine reports success. After a failure they may be the
    // only picture left.
    if (drew)
        DropMemoryCopies();
}

// On the surface route, horizontal and vertical lines become rectangles, so they come out solid
// even when antialiasing is asked for. Other slopes go to the line routines.
void DeviceImage::DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                           int drawMode, bool antiAlias)
{
    if (!SurfacePathAllowed()) {
        MemoryImage::DrawLine(x1, y1, x2, y2, color, drawMode, antiAlias);
        return;
    }
    if (y1 == y2) {
        // Both end pixels belong to the line: from x 2 to x 5 gives left 2 and width 5 - 2 + 1 =
        // 4, with height 1. The ends may come in either order. A single point also lands here as a
        // 1 by 1 rectangle.
        const int left = static_cast<int>(std::min(x1, x2));
        FillRect(Rect(left, static_cast<int>(y1), static_cast<int>(std::max(x1, x2)) - left + 1,
                      static_cast<int>(y2 - y1 + 1.0)),
                 color, drawMode);
        return;
    }
    if (x1 == x2) {
        const int top = static_cast<int>(std::min(y1, y2));
        FillRect(Rect(static_cast<int>(x1), top, static_cast<int>(x2 - x1 + 1.0),
                      static_cast<int>(std::max(y1, y2)) - top + 1),
                 color, drawMode);
        return;
    }
    // Needed only from here on, because FillRect commits for itself in the two cases above.
    CommitPixels();
    bool drew = false;
    if (drawMode == 0)
        drew = antiAlias ? SurfaceDrawLineAA(x1, y1, x2, y2, color)
                         : SurfaceDrawLine(x1, y1, x2, y2, color);
    else if (drawMode == 1 && !antiAlias)
        drew = SurfaceDrawLineAdditive(x1, y1, x2, y2, color);
    if (drew)
        DropMemoryCopies();
}

// The source is marked as drawn from on either route. On the surface route a rectangle that does
// not fit the source or this image draws nothing, as SurfaceBlit does not clip.
void DeviceImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                      int drawMode)
{
    if (image != nullptr)
        image->mDrawnFrom = 1;
    CommitPixels();
    if (!SurfacePathAllowed()) {
        MemoryImage::Blt(image, x, y, srcRect, color, drawMode);
        return;
    }
    bool drew = false;
    if (drawMode == 0)
        drew = SurfaceDrawImage(image, x, y, srcRect, color);
    else if (drawMode == 1)
        drew = SurfaceDrawImageAdditive(image, x, y, srcRect, color);
    if (drew)
        DropMemoryCopies();
}

// Has no memory route: SurfaceBlit and its Lock decide whether anything is drawn, and it also
// marks the source as used.
void DeviceImage::BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                            int drawMode)
{
    CommitPixels();
    bool drew = false;
    if (drawMode == 0)
        drew = SurfaceDrawImageMirrored(image, x, y, srcRect, color);
    else if (drawMode == 1)
        drew = SurfaceDrawImageMirroredAdditive(image, x, y, srcRect, color);
    if (drew)
        DropMemoryCopies();
}

// Meaningful only after a successful Lock, which fills mSurfaceDesc. A depth other than 16 or 32
// gives 0, which callers take as "do not draw". A 16-bit surface whose masks are not exactly the
// 565 ones is treated as 555, and a 32-bit one as 888 without looking at its masks.
std::uint32_t DeviceImage::SurfaceFormatCode() const
{
    if (mSurfaceDesc.mBitsPerPixel == 32)
        return kSWFormat888;
    if (mSurfaceDesc.mBitsPerPixel != 16)
        return 0;
    return mSurfaceDesc.mRedMask == 0xF800 && mSurfaceDesc.mGreenMask == 0x07E0 &&
                   mSurfaceDesc.mBlueMask == 0x001F
               ? kSWFormat565
               : kSWFormat555;
}

// Draws the source rectangle as a transformed quad centred on (x, y). The Lock itself chooses the
// route: if it fails, MemoryImage draws instead.
void DeviceImage::BltMatrix(Image* image, float x, float y, const TavoMatrix3& matrix,
                            const Rect& clipRect, const Color& color, int drawMode,
                            const Rect& srcRect, bool smooth)
{
    if (image != nullptr)
        image->mDrawnFrom = 1;
    if (!Lock()) {
        MemoryImage::BltMatrix(image, x, y, matrix, clipRect, color, drawMode, srcRect, smooth);
        return;
    }
    MemoryImage* source = image != nullptr ? image->ToMemoryImage() : nullptr;
    const std::uint32_t code = SurfaceFormatCode();
    if (source != nullptr && code != 0 && source->mWidth > 0 && source->mHeight > 0) {
        const float width = static_cast<float>(source->mWidth);
        const float height = static_cast<float>(source->mHeight);
        const float halfW = static_cast<float>(srcRect.mWidth) * 0.5f;
        const float halfH = static_cast<float>(srcRect.mHeight) * 0.5f;
        // Each corner is an offset from the rectangle's centre plus a texture coordinate from 0 to
        // 1. For a source 64 wide and a rectangle at x 16 of width 32, the offsets are -16 and 16
        // and the u values 0.25 and 0.75. The corners run in strip order, left then right for each
        // row, not around the outline.
        const float corners[4][4] = {
            {-halfW, -halfH, srcRect.mX / width, srcRect.mY / height},
            {halfW, -halfH, (srcRect.mX + srcRect.mWidth) / width, srcRect.mY / height},
            {-halfW, halfH, srcRect.mX / width, (srcRect.mY + srcRect.mHeight) / height},
            {halfW, halfH, (srcRect.mX + srcRect.mWidth) / width,
             (srcRect.mY + srcRect.mHeight) / height}};
        SWVertex vertices[4];
        for (int i = 0; i < 4; ++i) {
            // The matrix acts on centre-relative offsets, so it turns and scales about the
            // rectangle's middle; the position is added only afterwards, less half a pixel.
            matrix.TransformPoint(corners[i][0], corners[i][1], vertices[i].mX, vertices[i].mY);
            vertices[i].mX += x - 0.5f;
            vertices[i].mY += y - 0.5f;
            vertices[i].mU = corners[i][2];
            vertices[i].mV = corners[i][3];
        }
        SWTriangleSetup(vertices, 4, source, color, drawMode, clipRect.mX, clipRect.mY,
                        clipRect.mWidth, clipRect.mHeight,
                        static_cast<std::uint32_t*>(mSurfaceDesc.mPixels),
                        static_cast<int>(mSurfaceDesc.mPitch), code, 0);
    }
    Unlock();
    DropMemoryCopies();
}

// The count is in triangles, so the array must hold three vertices for each. Without an explicit
// clip rectangle the whole image is the clip area.
void DeviceImage::BltTrianglesTex(Image* image, const TexturedVertex* triangles, int count,
                                  const Color& color, int drawMode, bool, const Rect* clipRect,
                                  float transX, float transY)
{
    if (image != nullptr)
        image->mDrawnFrom = 1;
    // Triangles exist only on the surface: without one nothing is drawn.
    if (!Lock())
        return;
    MemoryImage* source = image != nullptr ? image->ToMemoryImage() : nullptr;
    const std::uint32_t code = SurfaceFormatCode();
    const Rect clip = clipRect != nullptr ? *clipRect : Rect(0, 0, mWidth, mHeight);
    // The tests on format and array sit in the loop condition so that a bad value skips the
    // drawing but still reaches the Unlock below.
    for (int t = 0; code != 0 && triangles != nullptr && t < count; ++t) {
        SWVertex vertices[3];
        // Reset for each triangle: one vertex with a non-zero colour turns vertex colours on for
        // that triangle alone. A colour of 0 counts as "not given".
        std::uint8_t flags = 0;
        for (int i = 0; i < 3; ++i) {
            const TexturedVertex& in = triangles[3 * t + i];
            vertices[i] = {in.mX + transX, in.mY + transY, in.mU, in.mV, in.mColor};
            if (in.mColor != 0)
                flags = kSWFlag_VertexColors;
        }
        SWTriangleSetup(vertices, 3, source, color, drawMode, clip.mX, clip.mY, clip.mWidth,
                        clip.mHeight, static_cast<std::uint32_t*>(mSurfaceDesc.mPixels),
                        static_cast<int>(mSurfaceDesc.mPitch), code, flags);
    }
    Unlock();
    DropMemoryCopies();
}

// Blends a colour into the surface with one coverage byte per pixel, taken from a box at (left,
// top) whose rows are width bytes long. There is no memory fallback.
void DeviceImage::FillScanLinesWithCoverage(const ScanLineSpan* spans, int spanCount,
                                            const Color& color, int, const std::uint8_t* coverage,
                                            int left, int top, int width, int height)
{
    // Lock stands last in the condition, so none of the other early exits can leave the surface
    // locked.
    if (spans == nullptr || spanCount <= 0 || coverage == nullptr || mNoSurfaceAccess || !Lock())
        return;
    const PixelFormat* format = mDriver->GetNativeDisplay() != nullptr
                                    ? &mDriver->GetNativeDisplay()->mFormat
                                    : nullptr;
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    if (format != nullptr && (bits == 16 || bits == 32)) {
        const std::uint32_t masks[3] = {mSurfaceDesc.mRedMask, mSurfaceDesc.mGreenMask,
                                        mSurfaceDesc.mBlueMask};
        const std::uint32_t channels[3] = {ClampByte(color.mRed), ClampByte(color.mGreen),
                                           ClampByte(color.mBlue)};
        std::uint32_t native[3];
        // The colour is scaled within its mask once, before the loops. The largest product for a
        // mask of 0xFF0000, times 255, still fits in 32 bits.
        for (int c = 0; c < 3; ++c)
            native[c] = ((masks[c] * channels[c]) >> 8) & masks[c];
        const std::uint32_t alpha = ClampByte(color.mAlpha);
        for (int s = 0; s < spanCount; ++s) {
            const ScanLineSpan& span = spans[s];
            for (int j = 0; j < span.mWidth; ++j) {
                const int px = span.mX + j;
                // The coverage box is checked here: spans outside it draw nothing.
                if (px < left || px >= left + width || span.mY < top || span.mY >= top + height ||
                    px < 0 || px >= mWidth || span.mY < 0 || span.mY >= mHeight)
                    continue;
                // Indexed relative to the box and not the image, which is why the range test above
                // must come first.
                const std::uint32_t cov =
                    coverage[static_cast<std::size_t>(px - left) +
                             static_cast<std::size_t>(span.mY - top) * width];
                // Joins alpha and coverage into a weight from 0 to 255. Alpha 128 with coverage
                // 127 gives (128 + 16256) >> 8 = 64; coverage 0 gives 0 for any alpha.
                const std::uint32_t n = (alpha + alpha * cov) >> 8;
                const std::size_t index = static_cast<std::size_t>(px) +
                                          static_cast<std::size_t>(span.mY) * mWidth;
                std::uint32_t d = bits == 32 ? static_cast<std::uint32_t*>(mSurfaceDesc.mPixels)[index]
                                             : static_cast<std::uint16_t*>(mSurfaceDesc.mPixels)[index];
                std::uint32_t out = 0;
                // The two weights add up to 256, so a channel cannot spill over its mask; the mask
                // then removes the fraction bits.
                for (int c = 0; c < 3; ++c)
                    out |= ((native[c] * n + (d & masks[c]) * (256 - n)) >> 8) & masks[c];
                if (bits == 32)
                    static_cast<std::uint32_t*>(mSurfaceDesc.mPixels)[index] = out;
                else
                    static_cast<std::uint16_t*>(mSurfaceDesc.mPixels)[index] =
                        static_cast<std::uint16_t>(out);
            }
        }
    }
    Unlock();
    DropMemoryCopies();
}

// A smooth, unmirrored stretch is done in two steps through a temporary image; fast or mirrored
// stretches sample the source directly in SurfaceStretch.
void DeviceImage::BltStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                               const Rect& clipRect, const Color& color, int drawMode,
                               bool fastStretch, bool mirror)
{
    if (image != nullptr)
        image->mDrawnFrom = 1;
    CommitPixels();
    if (!fastStretch && !mirror) {
        if (!SurfacePathAllowed()) {
            MemoryImage::BltStretched(image, destRect, srcRect, clipRect, color, drawMode, false,
                                      false);
            return;
        }
        FRect source;
        Rect dest;
        // Clipping first means that the temporary image is no larger than the visible part. The
        // source rectangle is fractional, since cutting the destination may fall between source
        // pixels.
        if (!MemoryImage::ClipStretch(srcRect, clipRect, destRect, source, dest))
            return;
        MemoryImage scaled(mHost);
        if (!scaled.Create(dest.mWidth, dest.mHeight))
            return;
        MemoryImage::SmoothStretch(&scaled, image, Rect(0, 0, dest.mWidth, dest.mHeight), source);
        // The scaled copy already has the final size, so the ordinary Blt applies colour and mode.
        // It also takes care of dropping the memory copies.
        Blt(&scaled, dest.mX, dest.mY, Rect(0, 0, dest.mWidth, dest.mHeight), color, drawMode);
        return;
    }
    DeviceImage* sourceDevice = image != nullptr ? image->ToDeviceImage() : nullptr;
    // Applies only to a plain opaque copy between device images whose surface answers that it
    // handles stretches; no pixel is written here in that case.
    if (fastStretch && !mirror && sourceDevice != nullptr && drawMode == 0 && IsWhiteColor(color) &&
        !sourceDevice->mHasTransparency && !sourceDevice->mHasPartialAlpha && mSurface != nullptr &&
        mSurface->IsStretchHandled()) {
        DropMemoryCopies();
        return;
    }
    // Nearest-sample and mirrored stretching exist only on the surface.
    if (SurfaceStretch(image, destRect, srcRect, clipRect, color, drawMode, mirror))
        DropMemoryCopies();
}

// An image without surface access draws nothing at all, not even in memory. Otherwise the route is
// chosen as in the other calls, with clipping left to the rotated bounds.
void DeviceImage::BltRotated(Image* image, float x, float y, const Rect& srcRect,
                             const Rect& clipRect, const Color& color, int drawMode, double angle,
                             float centerX, float centerY)
{
    if (image != nullptr)
        image->mDrawnFrom = 1;
    CommitPixels();
    if (mNoSurfaceAccess)
        return;
    if (!SurfacePathAllowed()) {
        MemoryImage::BltRotated(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX,
                                centerY);
        return;
    }
    if (SurfaceRotate(image, x, y, srcRect, clipRect, color, drawMode, angle, centerX, centerY))
        DropMemoryCopies();
}

// A rotation by 0 serves for fractional positions: on the surface route the sampler in
// SurfaceRotate mixes four neighbouring pixels, which gives the subpixel shift.
void DeviceImage::BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                       const Color& color, int drawMode)
{
    BltRotated(image, x, y, srcRect, clipRect, color, drawMode, 0.0, 0.0f, 0.0f);
}

// Mixes one native source pixel s into the surface pixel d. The surface must be locked and the
// driver must have a native display, as both are used unchecked. When skip comes back true the
// pixel is to be left alone and d is returned as it was.
std::uint32_t DeviceImage::BlendNative(std::uint32_t d, std::uint32_t s, const Color& color,
                                       int drawMode, bool& skip) const
{
    const SurfaceChannels ch(mSurfaceDesc, *mDriver->GetNativeDisplay(), color);
    const std::uint32_t a = s >> 24;
    skip = false;
    std::uint32_t out = 0;
    if (drawMode == 0) {
        if (ch.white) {
            if (a == 0) {
                skip = true;
                return d;
            }
            // The source colours are treated as already multiplied by their alpha, so they are
            // added whole and only the destination is scaled. With a at 128 the destination keeps
            // 128/256; with 255 its 1/256 remainder falls below each mask.
            out = s;
            for (int c = 0; c < 3; ++c)
                out += (((d & ch.masks[c]) * (256 - a)) >> 8) & ch.masks[c];
            return out;
        }
        // The source alpha and the drawing alpha combine: 128 and 128 give 64, so the destination
        // keeps 192/256. A product that rounds down to 0 leaves the pixel untouched.
        const std::uint32_t a2 = ch.alpha * a / 255;
        if (a2 == 0) {
            skip = true;
            return d;
        }
        for (int c = 0; c < 3; ++c) {
            // Held in 64 bits because the sum of two products with a high mask such as 0xFF0000
            // can pass 32 bits before the shift.
            const std::uint64_t cc = ch.channel[c] * ch.alpha / 255;
            const std::uint64_t mask = ch.masks[c];
            out += static_cast<std::uint32_t>(((cc * (s & mask) + (d & mask) * (256 - a2)) >> 8) &
                                              mask);
        }
        return out;
    }
    if (s == 0) {
        skip = true;
        return d;
    }
    for (int c = 0; c < 3; ++c) {
        const std::uint32_t cc = ch.channel[c] * ch.alpha / 255;
        const std::uint32_t mask = ch.masks[c];
        const int shift = ch.shifts[c];
        // The index is the sum of source and destination in channel units. For a 5-bit channel
        // holding 20 with 15 added it is 35, beyond the channel's 31, and the saturation table
        // supplies the value to store.
        const int index = ch.white ? static_cast<int>(((d & mask) + (s & mask)) >> shift)
                                   : static_cast<int>(((cc * ((s & mask) >> shift)) >> 8) +
                                                      ((d & mask) >> shift));
        out |= AddThroughTable(ch.tables[c], index, ch.shifts[c]);
    }
    return out;
}

// Nearest-pixel stretch, optionally mirrored. False means that nothing was locked or drawn; once
// the lock is held it returns true, and the caller then drops the memory copies.
bool DeviceImage::SurfaceStretch(Image* image, const Rect& destRect, const Rect& srcRect,
                                 const Rect& clipRect, const Color& color, int drawMode,
                                 bool mirror)
{
    MemoryImage* source = image != nullptr ? image->ToMemoryImage() : nullptr;
    const NativeDisplay* display = mDriver != nullptr ? mDriver->GetNativeDisplay() : nullptr;
    if (source == nullptr || display == nullptr || mNoSurfaceAccess)
        return false;
    FRect from;
    Rect to;
    const bool clipped = mirror ? MemoryImage::ClipStretchMirrored(srcRect, clipRect, destRect, from, to)
                                : MemoryImage::ClipStretch(srcRect, clipRect, destRect, from, to);
    if (!clipped || to.mWidth <= 0 || to.mHeight <= 0)
        return false;
    // Pending source pixels are committed before the native form is requested. That request comes
    // before Lock, so a source without native data leaves nothing to unlock.
    source->CommitPixels();
    const std::uint32_t* native = source->GetNativeData(display->mFormat);
    if (native == nullptr || !Lock())
        return false;
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    if (bits == 16 || bits == 32) {
        const SurfacePixels surface{static_cast<std::uint8_t*>(mSurfaceDesc.mPixels),
                                    mSurfaceDesc.mPitch, bits == 32};
        // For a palettized source the native array has one entry per palette colour, so it is read
        // through the pixel's colour index and not through its position.
        const bool palettized = source->mColorTable != nullptr && source->mColorIndices != nullptr;
        // Steps in 16.16 fixed point: 100 source pixels over 200 columns give 32768, half a pixel
        // a column, so each source pixel is used twice.
        const int stepU = static_cast<int>(from.mWidth * 65536.0f / static_cast<float>(to.mWidth));
        const int stepV = static_cast<int>(from.mHeight * 65536.0f / static_cast<float>(to.mHeight));
        int v = static_cast<int>(from.mY * 65536.0f);
        for (int row = 0; row < to.mHeight; ++row, v += stepV) {
            // The clamp catches rounding at the edges, which could otherwise place the last sample
            // one row outside the source.
            const int sy = std::clamp(v >> 16, 0, source->mHeight - 1);
            int u = static_cast<int>(from.mX * 65536.0f);
            for (int column = 0; column < to.mWidth; ++column, u += stepU) {
                const int sx = std::clamp(u >> 16, 0, source->mWidth - 1);
                // Mirroring reverses the order of writing while the source is still read from left
                // to right: a target at 10 of width 4 is filled 13, 12, 11, 10.
                const int dx = mirror ? to.mX + to.mWidth - 1 - column : to.mX + column;
                const int dy = to.mY + row;
                if (dx < 0 || dy < 0 || dx >= mWidth || dy >= mHeight)
                    continue;
                const std::size_t at = static_cast<std::size_t>(sy) * source->mWidth + sx;
                const std::uint32_t s = native[palettized ? source->mColorIndices[at] : at];
                bool skip = false;
                const std::uint32_t out = BlendNative(surface.Get(dx, dy), s, color, drawMode, skip);
                if (!skip)
                    surface.Set(dx, dy, out);
            }
        }
    }
    Unlock();
    return true;
}

// Walks over the pixels of the rotated bounds and maps each one back into the source, so the
// result has no holes. Each pixel mixes four source samples, weighted by position and alpha.
bool DeviceImage::SurfaceRotate(Image* image, float x, float y, const Rect& srcRect,
                                const Rect& clipRect, const Color& color, int drawMode,
                                double angle, float centerX, float centerY)
{
    FRect bounds;
    if (!MemoryImage::GetRotatedBounds(x, y, srcRect, clipRect, angle, centerX, centerY, bounds))
        return false;
    MemoryImage* source = image != nullptr ? image->ToMemoryImage() : nullptr;
    const NativeDisplay* display = mDriver != nullptr ? mDriver->GetNativeDisplay() : nullptr;
    // A sample needs a right and a lower neighbour, so a source part less than 2 pixels wide or
    // high cannot be drawn.
    if (source == nullptr || display == nullptr || srcRect.mWidth < 2 || srcRect.mHeight < 2)
        return false;
    source->CommitPixels();
    const bool palettized = source->mColorTable != nullptr && source->mColorIndices != nullptr;
    // Works from the 32-bit pixels or palette colours and not from native data, because the mixing
    // needs full 8-bit channels and alpha.
    const std::uint32_t* pixels = palettized ? nullptr : source->GetPixels();
    if ((!palettized && pixels == nullptr) || !Lock())
        return false;
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    if (bits == 16 || bits == 32) {
        const SurfacePixels surface{static_cast<std::uint8_t*>(mSurfaceDesc.mPixels),
                                    mSurfaceDesc.mPitch, bits == 32};
        const PixelFormat& f = display->mFormat;
        const SurfaceChannels ch(mSurfaceDesc, *display, color);
        const std::uint32_t* M = ch.masks;
        const int* shifts = ch.shifts;
        const std::int32_t* const* tables = ch.tables;
        const std::uint32_t A = ch.alpha;
        const std::uint32_t* channel = ch.channel;
        const bool white = ch.white;
        // Shifts that bring a weighted sum down to the surface's channel width. Red sits at bit 16
        // and gains 8 bits from the weights, so it ends at bit 32: with 5 red bits, 255 * 0xFF0000
        // >> 27 is 31.
        const int k[3] = {32 - f.mRedBits, 24 - f.mGreenBits, 16 - f.mBlueBits};
        const std::uint32_t places[3] = {0xFF0000u, 0xFF00u, 0xFFu};
        auto sample = [&](int sx, int sy) {
            const std::size_t at = static_cast<std::size_t>(srcRect.mY + sy) * source->mWidth +
                                   static_cast<std::size_t>(srcRect.mX + sx);
            return palettized ? source->mColorTable[source->mColorIndices[at]] : pixels[at];
        };
        const double sine = std::sin(angle);
        const double cosine = std::cos(angle);
        const double cx = x + centerX;
        const double cy = y + centerY;
        // Moving one pixel to the right on the surface moves the source position by (cosine,
        // sine), kept in 16.16 fixed point.
        const int stepU = static_cast<int>(cosine * 65536.0);
        const int stepV = static_cast<int>(sine * 65536.0);
        const int left = static_cast<int>(bounds.mX);
        const int top = static_cast<int>(bounds.mY);
        const int columns = static_cast<int>(bounds.mWidth);
        const int rows = static_cast<int>(bounds.mHeight);
        for (int row = 0; row < rows; ++row) {
            const int py = top + row;
            const double dx0 = left - cx;
            const double dy = py - cy;
            // Worked out afresh for each row, so the rounding of the steps does not build up from
            // row to row. At angle 0 this is left - x: with x at 10.5 and left at 11, sampling
            // starts at 0.5, midway between two source pixels.
            int u = static_cast<int>((cosine * dx0 - sine * dy + centerX) * 65536.0);
            int v = static_cast<int>((sine * dx0 + cosine * dy + centerY) * 65536.0);
            for (int column = 0; column < columns; ++column, u += stepU, v += stepV) {
                const int px = left + column;
                // The sample and its right and lower neighbours must lie in the source part.
                if (u < 0 || v < 0 || (u >> 16) >= srcRect.mWidth - 1 ||
                    (v >> 16) >= srcRect.mHeight - 1 || px < 0 || py < 0 || px >= mWidth ||
                    py >= mHeight)
                    continue;
                const int sx = u >> 16;
                const int sy = v >> 16;
                const std::uint32_t c00 = sample(sx, sy), c10 = sample(sx + 1, sy);
                const std::uint32_t c01 = sample(sx, sy + 1), c11 = sample(sx + 1, sy + 1);
                // Forcing the lowest bit keeps the fraction between 1 and 0xFFFF. With a fraction
                // of 0 in both directions, 0x10000 * 0x10000 would overflow 32 bits to 0 and an
                // exactly aligned pixel would vanish.
                const std::uint32_t fu = (static_cast<std::uint32_t>(u) & 0xFFFE) | 1;
                const std::uint32_t fv = (static_cast<std::uint32_t>(v) & 0xFFFE) | 1;
                // Each weight is the sample's share of the area times its alpha. At the midpoint
                // of four opaque samples each weight is 63, 252 together; exactly on one sample
                // the weights are 254, 0, 0, 0.
                std::uint32_t w[4] = {
                    (c00 >> 24) * ((((0x10000 - fu) * (0x10000 - fv)) >> 16)) >> 16,
                    (c10 >> 24) * (((fu * (0x10000 - fv)) >> 16)) >> 16,
                    (c01 >> 24) * ((((0x10000 - fu) * fv) >> 16)) >> 16,
                    (c11 >> 24) * (((fu * fv) >> 16)) >> 16};
                const std::uint32_t samples[4] = {c00, c10, c01, c11};
                // In normal mode the drawing alpha scales the weights and so also the share kept
                // from the destination. Additive mode puts alpha into the colour factor below
                // instead.
                if (drawMode == 0 && !white)
                    for (std::uint32_t& weight : w)
                        weight = (A * weight) >> 8;
                const std::uint32_t W = w[0] + w[1] + w[2] + w[3];
                const std::uint32_t d = surface.Get(px, py);
                std::uint32_t out = 0;
                for (int c = 0; c < 3; ++c) {
                    std::uint32_t S = 0;
                    // The channel is summed in its original place within the pixel. The weights
                    // total at most 255, so even red stays within 32 bits.
                    for (int i = 0; i < 4; ++i)
                        S += w[i] * (samples[i] & places[c]);
                    if (drawMode == 0) {
                        const std::uint32_t kept = (((d & M[c]) * (256 - std::min(W, 256u))) >> 8) & M[c];
                        // Using channel + 1 lets a value of 255 act as a full factor of 256/256.
                        // The sum is shifted down by 8 beforehand to leave room for that product.
                        const std::uint32_t added =
                            white ? (S >> k[c]) << shifts[c]
                                  : ((((channel[c] + 1) * (S >> 8)) >> k[c]) << shifts[c]);
                        out += kept + added;
                    } else {
                        const std::uint32_t cc = channel[c] * A / 255;
                        std::uint32_t t = 0;
                        if (c == 0)
                            t = ((S >> k[0]) * cc) >> 8;
                        else if (c == 1)
                            t = static_cast<std::uint32_t>((static_cast<std::uint64_t>(S) * cc) >> (32 - f.mGreenBits));
                        else
                            t = static_cast<std::uint32_t>((static_cast<std::uint64_t>(S) * cc) >> (24 - f.mBlueBits));
                        out |= AddThroughTable(tables[c],
                                               static_cast<int>(t + ((d & M[c]) >> shifts[c])),
                                               shifts[c]);
                    }
                }
                surface.Set(px, py, out);
            }
        }
    }
    Unlock();
    return true;
}

// ---- rectangles and lines on the surface --------------------------------------------------------

bool DeviceImage::SurfaceFillRect(const Rect& rect, const Color& color)
{
    // Expects a rectangle already clipped to the surface. An empty one draws nothing, yet the call
    // still returns true.
    if (mNoSurfaceAccess || !Lock())
        return false;
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    if ((bits == 16 || bits == 32) && rect.mWidth >= 1 && rect.mHeight >= 1) {
        const SurfacePixels surface{static_cast<std::uint8_t*>(mSurfaceDesc.mPixels),
                                    mSurfaceDesc.mPitch, bits == 32};
        const std::uint32_t M[3] = {mSurfaceDesc.mRedMask, mSurfaceDesc.mGreenMask,
                                    mSurfaceDesc.mBlueMask};
        const std::uint32_t c[3] = {ClampByte(color.mRed), ClampByte(color.mGreen),
                                    ClampByte(color.mBlue)};
        const std::uint32_t a = ClampByte(color.mAlpha);
        std::uint32_t solid = 0;
        std::uint32_t source = 0;
        // The opaque colour and the alpha-scaled colour are built once, before the pixel loops. In
        // the 16-bit form the mask is added once more so that 255 reaches the full channel: M *
        // 256 >> 8 is M.
        for (int i = 0; i < 3; ++i) {
            if (bits == 32) {
                solid |= ((M[i] * c[i]) >> 8) & M[i];
                source += ((M[i] + M[i] * ((a * c[i] + 127) >> 8)) >> 8) & M[i];
            } else {
                solid |= ((M[i] + M[i] * c[i]) >> 8) & M[i];
                source += ((M[i] + M[i] * ((a * c[i] + 128) >> 8)) >> 8) & M[i];
            }
        }
        for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
            for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x) {
                // Opaque fills store the colour without reading the surface.
                if (a == 255) {
                    surface.Set(x, y, solid);
                    continue;
                }
                const std::uint32_t d = surface.Get(x, y);
                // Starts from the colour's share and adds the destination channels scaled by 256 -
                // a; with alpha 128 both sides count about half.
                std::uint32_t out = source;
                for (int i = 0; i < 3; ++i)
                    out += bits == 32 ? ((((d & M[i]) * (256 - a)) >> 8) & M[i])
                                      : (((M[i] + (d & M[i]) * (256 - a)) >> 8) & M[i]);
                surface.Set(x, y, out);
            }
    }
    Unlock();
    return true;
}

// Like the normal fill it expects a clipped rectangle. Without a native display there is no layout
// or table to add with, so the surface stays as it was and the call still returns true.
bool DeviceImage::SurfaceFillRectAdditive(const Rect& rect, const Color& color)
{
    if (mNoSurfaceAccess || !Lock())
        return false;
    const NativeDisplay* display = mDriver->GetNativeDisplay();
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    if (display != nullptr && (bits == 16 || bits == 32)) {
        const PixelFormat& f = display->mFormat;
        const SurfacePixels surface{static_cast<std::uint8_t*>(mSurfaceDesc.mPixels),
                                    mSurfaceDesc.mPitch, bits == 32};
        const int a = static_cast<int>(ClampByte(color.mAlpha));
        // The added amount is scaled by alpha and then cut to the channel's width once for the
        // whole rectangle: red 200 at alpha 128 is 100, which becomes 12 in a 5-bit channel.
        const int addR = (static_cast<int>(ClampByte(color.mRed)) * a / 255) >> (8 - f.mRedBits);
        const int addG = (static_cast<int>(ClampByte(color.mGreen)) * a / 255) >> (8 - f.mGreenBits);
        const int addB = (static_cast<int>(ClampByte(color.mBlue)) * a / 255) >> (8 - f.mBlueBits);
        for (int y = rect.mY; y < rect.mY + rect.mHeight; ++y)
            for (int x = rect.mX; x < rect.mX + rect.mWidth; ++x) {
                const std::uint32_t d = surface.Get(x, y);
                surface.Set(
                    x, y,
                    AddThroughTable(display->mRedTable,
                                    addR + static_cast<int>((d & mSurfaceDesc.mRedMask) >> f.mRedShift),
                                    f.mRedShift) |
                        AddThroughTable(display->mGreenTable,
                                        addG + static_cast<int>((d & mSurfaceDesc.mGreenMask) >> f.mGreenShift),
                                        f.mGreenShift) |
                        AddThroughTable(display->mBlueTable,
                                        addB + static_cast<int>((d & mSurfaceDesc.mBlueMask) >> f.mBlueShift),
                                        f.mBlueShift));
            }
    }
    Unlock();
    return true;
}

bool DeviceImage::SurfaceDrawLine(double x1, double y1, double x2, double y2, const Color& color)
{
    return SurfaceLine(x1, y1, x2, y2, color, false);
}

bool DeviceImage::SurfaceDrawLineAdditive(double x1, double y1, double x2, double y2,
                                          const Color& color)
{
    return SurfaceLine(x1, y1, x2, y2, color, true);
}

// Draws a one-pixel line with an integer error term that decides when to step sideways. Unlike the
// fills it clips each pixel against the image, so the ends may lie outside.
bool DeviceImage::SurfaceLine(double x1, double y1, double x2, double y2, const Color& color,
                              bool additive)
{
    if (mNoSurfaceAccess || !Lock())
        return false;
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    const NativeDisplay* display = mDriver->GetNativeDisplay();
    if ((bits == 16 || bits == 32) && (!additive || display != nullptr)) {
        const SurfacePixels surface{static_cast<std::uint8_t*>(mSurfaceDesc.mPixels),
                                    mSurfaceDesc.mPitch, bits == 32};
        const std::uint32_t M[3] = {mSurfaceDesc.mRedMask, mSurfaceDesc.mGreenMask,
                                    mSurfaceDesc.mBlueMask};
        const std::uint32_t c[3] = {ClampByte(color.mRed), ClampByte(color.mGreen),
                                    ClampByte(color.mBlue)};
        const std::uint32_t a = ClampByte(color.mAlpha);
        std::uint32_t solid = 0;
        std::uint32_t source = 0;
        for (int i = 0; i < 3; ++i) {
            // Half a mask is added before the shift to round the scaled colour instead of cutting
            // it; solid serves alpha 255 and source the blended case.
            solid |= ((M[i] * c[i] + (M[i] >> 1)) >> 8) & M[i];
            const std::uint32_t q = (a * c[i] + 128) >> 8;
            source += ((M[i] * q + (M[i] >> 1)) >> 8) & M[i];
        }
        auto plot = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
                return;
            const std::uint32_t d = surface.Get(x, y);
            if (additive) {
                const PixelFormat& f = display->mFormat;
                const int shifts[3] = {f.mRedShift, f.mGreenShift, f.mBlueShift};
                const int bitCounts[3] = {f.mRedBits, f.mGreenBits, f.mBlueBits};
                const std::int32_t* tables[3] = {display->mRedTable, display->mGreenTable,
                                                 display->mBlueTable};
                std::uint32_t out = 0;
                for (int i = 0; i < 3; ++i) {
                    // The colour is multiplied by alpha and reduced to the channel's width, as in
                    // the additive fill.
                    const int add = (static_cast<int>(c[i]) * static_cast<int>(a) / 255) >>
                                    (8 - bitCounts[i]);
                    out |= AddThroughTable(tables[i],
                                           add + static_cast<int>((d & M[i]) >> shifts[i]),
                                           shifts[i]);
                }
                surface.Set(x, y, out);
            } else if (a == 255) {
                surface.Set(x, y, solid);
            } else {
                std::uint32_t out = source;
                for (int i = 0; i < 3; ++i)
                    out += (((M[i] >> 1) + (d & M[i]) * (256 - a)) >> 8) & M[i];
                surface.Set(x, y, out);
            }
        };
        const double boxLeft = std::min(x1, x2), boxRight = std::max(x1, x2);
        const double boxTop = std::min(y1, y2), boxBottom = std::max(y1, y2);
        double dx = x2 - x1;
        double dy = y2 - y1;
        // The line advances one pixel at a time along its longer axis, so there are no gaps; equal
        // lengths count as vertical.
        const bool yMajor = std::fabs(dy) >= std::fabs(dx);
        double startMajor = yMajor ? y1 : x1, startMinor = yMajor ? x1 : y1;
        double endMajor = yMajor ? y2 : x2;
        double majorDiff = yMajor ? dy : dx, minorDiff = yMajor ? dx : dy;
        // Swaps the ends so that the loop can always count upwards. From (10, 2) to (4, 5) it
        // starts at (4, 5) with a length of 6 and a sideways difference of -3, hence steps of -1
        // in y.
        if (majorDiff < 0) {
            startMajor = yMajor ? y2 : x2;
            startMinor = yMajor ? x2 : y2;
            endMajor = yMajor ? y1 : x1;
            majorDiff = -majorDiff;
            minorDiff = -minorDiff;
        }
        const double mag = std::fabs(minorDiff);
        const int step = minorDiff < 0 ? -1 : 1;
        int major = static_cast<int>(startMajor);
        int minor = static_cast<int>(startMinor);
        auto plotMajorMinor = [&](int M0, int m0) {
            if (yMajor)
                plot(m0, M0);
            else
                plot(M0, m0);
        };
        // The start pixel is drawn here because the loop begins one pixel further on.
        plotMajorMinor(major, minor);
        const double fraction = startMinor - minor;
        int e = (additive && bits == 32)
                    ? static_cast<int>(2 * mag - majorDiff)
                    : static_cast<int>(static_cast<double>(static_cast<int>(2 * mag)) * fraction +
                                       static_cast<double>(static_cast<int>(2 * mag - majorDiff)));
        // With length 6 and sideways distance 3, e starts at 0, rises to 6 after a straight move
        // and falls back to 0 after a sideways step, so the line steps on every second pixel.
        for (int M0 = major + 1; static_cast<double>(M0) <= endMajor; ++M0) {
            if (e < 1) {
                e += static_cast<int>(2 * mag);
            } else {
                minor += step;
                const double px = yMajor ? minor : M0;
                const double py = yMajor ? M0 : minor;
                // Stops before drawing a pixel outside the box spanned by the two ends, which
                // rounding of the error term could reach. The floor keeps the first pixel of a
                // fractional start inside.
                if (px < std::floor(boxLeft) || px > boxRight || py < std::floor(boxTop) ||
                    py > boxBottom)
                    break;
                e += static_cast<int>(2 * (mag - majorDiff));
            }
            plotMajorMinor(M0, minor);
        }
    }
    Unlock();
    return true;
}

// Draws two neighbouring pixels at each step and divides the intensity between them by the line's
// exact position. Pixels are clipped one by one in blend.
bool DeviceImage::SurfaceDrawLineAA(double x1, double y1, double x2, double y2, const Color& color)
{
    if (mNoSurfaceAccess || !Lock())
        return false;
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    if (bits == 16 || bits == 32) {
        const SurfacePixels surface{static_cast<std::uint8_t*>(mSurfaceDesc.mPixels),
                                    mSurfaceDesc.mPitch, bits == 32};
        const std::uint32_t R = mSurfaceDesc.mRedMask, G = mSurfaceDesc.mGreenMask,
                            B = mSurfaceDesc.mBlueMask;
        const std::uint32_t C = (((R * ClampByte(color.mRed)) >> 8) & R) |
                                (((G * ClampByte(color.mGreen)) >> 8) & G) |
                                (((B * ClampByte(color.mBlue)) >> 8) & B);
        const std::uint32_t a = ClampByte(color.mAlpha);
        const int pitchPixels = static_cast<int>(mSurfaceDesc.mPitch / (bits / 8));
        auto blend = [&](int x, int y, std::uint32_t k) {
            if (a < 255) {
                // Alpha scales the coverage, with a + 1 as the factor: coverage 200 at alpha 127
                // gives 200 * 128 >> 8 = 100. A product below 256 would round to weight 0, so it
                // is dropped before the surface is read.
                k = k * (a + 1);
                if (k < 256)
                    return;
                k >>= 8;
            } else if (k == 0) {
                return;
            }
            if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
                return;
            const std::uint32_t d = surface.Get(x, y);
            std::uint32_t out = 0;
            if (bits == 32) {
                // Red and blue are multiplied together, as the empty byte between them takes the
                // overflow of the lower one. The weights add up to 256, so the upper one still
                // fits in 32 bits.
                out = ((((C & 0xFF00FFu) * k + (d & 0xFF00FFu) * (256 - k)) >> 8) & 0xFF00FFu) |
                      ((((C & 0xFF00u) * k + (d & 0xFF00u) * (256 - k)) >> 8) & 0xFF00u);
            } else if (G == 0x07E0 || G == 0x03E0) {
                const std::uint32_t mask = G == 0x07E0 ? 0x07E0F81Fu : 0x03E07C1Fu;
                // Moves green into the upper half so that each channel has at least five free bits
                // above it; three channels can then be scaled in one multiplication by a weight of
                // up to 32.
                auto spread = [mask](std::uint32_t p) { return (p | p << 16) & mask; };
                const std::uint32_t s = ((spread(C) * (k >> 3)) >> 5) & mask;
                const std::uint32_t t = ((spread(d) * ((256 - k) >> 3)) >> 5) & mask;
                // Folds green back from the upper half and adds the two shares.
                out = ((s | s >> 16) + t + (t >> 16)) & 0xFFFF;
            } else {
                for (std::uint32_t X : {R, G, B})
                    out |= ((k * (C & X) + (d & X) * (256 - k)) >> 8) & X;
            }
            surface.Set(x, y, out);
        };
        double xs = x1, ys = y1, xe = x2, ye = y2;
        // Orders the ends so that y never decreases; only the direction of x is left to handle,
        // through xstep. The comparison uses whole pixels, since the step counts do too.
        if (static_cast<int>(y2) < static_cast<int>(y1)) {
            std::swap(xs, xe);
            std::swap(ys, ye);
        }
        const int xsi = static_cast<int>(xs), ysi = static_cast<int>(ys);
        const int xei = static_cast<int>(xe), yei = static_cast<int>(ye);
        const int dxi = xei - xsi;
        const int dyi = yei - ysi;
        const int xstep = dxi >= 0 ? 1 : -1;
        double DX = xe - xs;
        if (dxi < 0)
            DX = -DX;
        const double DY = ye - ys;
        // The first pixel is weakened by how far the start lies from the pixel's whole coordinate.
        // A start at x fraction 0.25 and y fraction 0 covers 0.75, so A becomes 0x4000 and the
        // weight 191.
        const float cov = (1.0f - std::fabs(static_cast<float>(xs - xsi))) *
                          (1.0f - std::fabs(static_cast<float>(ys - ysi)));
        std::uint32_t A = 0x10000u - static_cast<std::uint32_t>(cov * 65536.0f);
        blend(xsi, ysi, 0xFFu & ~(A >> 8));
        int x = xsi, y = ysi;
        // Steps between the end pixels; none when both ends fall in one pixel or neighbour.
        if (std::abs(dxi) < dyi) {
            if (dyi > 1) {
                // Sideways movement per row as a 16-bit fraction; the accumulator A carries it,
                // and passing 0x10000 means the line has entered the next column.
                const std::uint32_t gradient = static_cast<std::uint32_t>(DX / DY * 65536.0);
                for (int i = 0; i < dyi - 1; ++i) {
                    A += gradient;
                    ++y;
                    if (A >= 0x10000u)
                        x += xstep;
                    // The top byte of the fraction is the neighbour's share: with A at 0x4000 the
                    // pixel gets 191 and the one beside it 64, so the pair totals 255.
                    const std::uint32_t w = (A >> 8) & 0xFF;
                    blend(x, y, 255 - w);
                    if (x < pitchPixels - 1 && x + xstep >= 0 && x + xstep < mWidth)
                        blend(x + xstep, y, w);
                    // Removes the carry that has just been used for the column step; otherwise the
                    // next row would step again.
                    A &= 0xFFFF;
                }
            }
        } else if (std::abs(dxi) > 1) {
            // Flat lines and exact diagonals swap the roles: one column a step, with the
            // accumulator moving y. On an exact diagonal the gradient is 0x10000, so y advances
            // each time and the neighbour gets the same share throughout.
            const std::uint32_t gradient = static_cast<std::uint32_t>(DY / DX * 65536.0);
            for (int i = 0; i < std::abs(dxi) - 1; ++i) {
                A += gradient;
                x += xstep;
                if (A >= 0x10000u)
                    ++y;
                const std::uint32_t w = (A >> 8) & 0xFF;
                blend(x, y, 255 - w);
                if (y < mHeight - 1)
                    blend(x, y + 1, w);
                A &= 0xFFFF;
            }
        }
        // The last pixel is drawn separately, with the weight that the accumulator has reached.
        blend(xei, yei, 0xFFu & ~(A >> 8));
    }
    Unlock();
    return true;
}

// ---- image blits on the surface -------------------------------------------------------------

bool DeviceImage::SurfaceDrawImage(Image* image, int x, int y, const Rect& srcRect,
                                   const Color& color)
{
    // This wrapper and the three after it only fix the additive and mirrored choices; SurfaceBlit
    // does the work and supplies the result.
    return SurfaceBlit(image, x, y, srcRect, color, false, false);
}

bool DeviceImage::SurfaceDrawImageAdditive(Image* image, int x, int y, const Rect& srcRect,
                                           const Color& color)
{
    return SurfaceBlit(image, x, y, srcRect, color, true, false);
}

bool DeviceImage::SurfaceDrawImageMirrored(Image* image, int x, int y, const Rect& srcRect,
                                           const Color& color)
{
    return SurfaceBlit(image, x, y, srcRect, color, false, true);
}

bool DeviceImage::SurfaceDrawImageMirroredAdditive(Image* image, int x, int y,
                                                   const Rect& srcRect, const Color& color)
{
    return SurfaceBlit(image, x, y, srcRect, color, true, true);
}

// Copies a source rectangle one to one, choosing the cheapest formula that fits the colour, the
// alpha and the surface layout. False means that no source or no lock was available; true can also
// mean that the rectangle was rejected under the lock.
bool DeviceImage::SurfaceBlit(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                              bool additive, bool mirrored)
{
    if (image == nullptr)
        return false;
    image->mDrawnFrom = 1;
    MemoryImage* source = image->ToMemoryImage();
    if (source == nullptr)
        return false;
    // Done before the source's transparency flags and pixel data are looked at below.
    source->CommitPixels();
    if (mNoSurfaceAccess || !Lock())
        return false;
    const NativeDisplay* display = mDriver->GetNativeDisplay();
    const std::uint32_t bits = mSurfaceDesc.mBitsPerPixel;
    // The rectangle must lie in the source and on the surface; a caller error draws nothing.
    const bool inside = srcRect.mX >= 0 && srcRect.mY >= 0 &&
                        srcRect.mX + srcRect.mWidth <= source->mWidth &&
                        srcRect.mY + srcRect.mHeight <= source->mHeight && x >= 0 && y >= 0 &&
                        x + srcRect.mWidth <= mWidth && y + srcRect.mHeight <= mHeight;
    if (display == nullptr || (bits != 16 && bits != 32) || !inside || srcRect.mWidth <= 0 ||
        srcRect.mHeight <= 0) {
        // The lock is already held at this point, so this exit has to release it.
        Unlock();
        return true;
    }
    const bool white = IsWhiteColor(color);
    // An untinted source without a surface of its own is blended from its 32-bit pixels, whose
    // colours are not yet multiplied by alpha. Others go through native data, which for tinted or
    // additive drawing is the form the formulas expect.
    const bool direct = !additive && !mirrored && white &&
                        (source->ToDeviceImage() == nullptr ||
                         !source->ToDeviceImage()->HasSurface());
    // Reached only when the direct route above is not taken, since that one handles its pixels
    // first.
    const bool opaqueCopy = !additive && !mirrored && white && !source->mHasPartialAlpha &&
                            !source->mHasTransparency;
    const std::uint32_t* straight = direct ? source->GetPixels() : nullptr;
    const std::uint32_t* native = source->GetNativeData(display->mFormat);
    const bool palettized = source->mColorTable != nullptr && source->mColorIndices != nullptr;
    const SurfacePixels surface{static_cast<std::uint8_t*>(mSurfaceDesc.mPixels),
                                mSurfaceDesc.mPitch, bits == 32};
    const std::uint32_t M[3] = {mSurfaceDesc.mRedMask, mSurfaceDesc.mGreenMask,
                                mSurfaceDesc.mBlueMask};
    const PixelFormat& f = display->mFormat;
    const int shifts[3] = {f.mRedShift, f.mGreenShift, f.mBlueShift};
    const std::int32_t* tables[3] = {display->mRedTable, display->mGreenTable,
                                     display->mBlueTable};
    const std::uint32_t A = ClampByte(color.mAlpha);
    // The tint including its alpha: red 200 at alpha 128 is 100. Native source colours carry their
    // own alpha already, so this one factor completes the product.
    const std::uint32_t cc[3] = {ClampByte(color.mRed) * A / 255, ClampByte(color.mGreen) * A / 255,
                                 ClampByte(color.mBlue) * A / 255};
    // Equal factors allow several channels to be scaled by one multiplication in the packed
    // formulas below.
    const bool grey = cc[0] == cc[1] && cc[1] == cc[2];
    const std::uint32_t k = cc[0];
    const std::uint32_t green = mSurfaceDesc.mGreenMask;
    // Gives a palette number for palettized sources and a pixel position otherwise; the same
    // number fits the palette or pixel array and the native array.
    auto sourceIndex = [&](int sx, int sy) {
        const std::size_t at = static_cast<std::size_t>(sy) * source->mWidth + sx;
        return palettized ? static_cast<std::size_t>(source->mColorIndices[at]) : at;
    };
    for (int j = 0; j < srcRect.mHeight; ++j) {
        for (int i = 0; i < srcRect.mWidth; ++i) {
            const int dx = mirrored ? x + srcRect.mWidth - 1 - i : x + i;
            const int dy = y + j;
            const std::size_t at = sourceIndex(srcRect.mX + i, srcRect.mY + j);
            const std::uint32_t d = surface.Get(dx, dy);
            if (direct && straight != nullptr) {
                const std::uint32_t S = palettized ? source->mColorTable[at] : straight[at];
                const std::uint64_t sa = S >> 24;
                const std::uint32_t channel[3] = {(S >> 16) & 0xFF, (S >> 8) & 0xFF, S & 0xFF};
                std::uint32_t out = 0;
                for (int c = 0; c < 3; ++c) {
                    const std::uint64_t m = M[c];
                    if (bits == 32) {
                        // Source share, destination share and half a mask for rounding are summed
                        // in 64 bits. For blue with channel 200, alpha 128 and destination 50: 100
                        // * 255 + 50 * 128 + 127 is 32027, and shifted by 8 that is 125.
                        out += static_cast<std::uint32_t>(
                            m & (((d & m) * (256 - sa) + (m >> 1) + ((channel[c] * sa) >> 8) * m) >> 8));
                    } else {
                        // Stretches 0 to 255 onto 0 to 256, so an opaque pixel gets a weight of
                        // 256 and leaves exactly 0 for the destination.
                        const std::uint64_t a1 = sa + (sa >> 7);
                        const std::uint64_t i1 = (255 - sa) + ((255 - sa) >> 7);
                        out += static_cast<std::uint32_t>(
                            m & ((((channel[c] * m * a1) >> 8) + (m >> 1) + (d & m) * i1) >> 8));
                    }
                }
                surface.Set(dx, dy, out);
                continue;
            }
            const std::uint32_t s = native != nullptr ? native[at] : 0;
            const std::uint32_t a = s >> 24;
            // On a 16-bit surface the native value has its colour in the low half and its alpha in
            // the top byte, so the alpha is cut off here for the packed sums.
            const std::uint32_t s16 = bits == 32 ? s : (s & 0xFFFF);
            if (additive) {
                if ((s & 0xFFFFFF) == 0)
                    continue;  // dark
                std::uint32_t out = 0;
                for (int c = 0; c < 3; ++c) {
                    const int dest = static_cast<int>((d & M[c]) >> shifts[c]);
                    int add = static_cast<int>((s & M[c]) >> shifts[c]);
                    // An untinted add uses the channel as it is; otherwise the tint factor scales
                    // it, 20 with a factor of 128 becoming 10.
                    if (!white)
                        add = static_cast<int>((static_cast<std::uint32_t>(add) * cc[c]) >> 8);
                    out |= AddThroughTable(tables[c], dest + add, shifts[c]);
                }
                surface.Set(dx, dy, out);
                continue;
            }
            if (opaqueCopy) {
                if (!(source->mHasTransparency && a == 0))
                    surface.Set(dx, dy, s16);
                continue;
            }
            if (a == 0)
                continue;  // transparent run
            const bool opaque = a == 255;
            if (white) {
                if (opaque) {
                    surface.Set(dx, dy, s16);
                } else if (bits == 32) {
                    // The source colour is already scaled by its alpha, so only the destination is
                    // weighted, red and blue together and green apart.
                    surface.Set(dx, dy, s + ((((d & 0xFF00FFu) * (256 - a)) >> 8) & 0xFF00FFu) +
                                            ((((d & 0xFF00u) * (256 - a)) >> 8) & 0xFF00u));
                } else if (green == 0x07E0 || green == 0x03E0) {
                    const std::uint32_t mask = green == 0x07E0 ? 0x07E0F81Fu : 0x03E07C1Fu;
                    // The same packing as in the antialiased line: green goes to the upper half
                    // and one multiplication by a 5-bit weight scales three channels.
                    const std::uint32_t D = (d | (d << 16)) & mask;
                    const std::uint32_t t = ((D * ((256 - a) >> 3)) >> 5) & mask;
                    surface.Set(dx, dy, (s16 + t + (t >> 16)) & 0xFFFF);
                } else {
                    std::uint32_t out = s16;
                    for (int c = 0; c < 3; ++c)
                        out += M[c] & (((d & M[c]) * (256 - a)) >> 8);
                    surface.Set(dx, dy, out & 0xFFFF);
                }
                continue;
            }
            // The destination keeps what the combined alpha leaves: 128 with 128 gives 64, so w is
            // 192.
            const std::uint32_t w = 256 - a * A / 255;
            // With source and tint both fully opaque the destination's weight would be only 1 in
            // 256, so these formulas leave it out entirely.
            const bool tintOnly = opaque && A == 255;
            if (grey && bits == 32) {
                std::uint32_t out;
                if (tintOnly)
                    out = ((((s & 0xFF00FFu) * k) >> 8) & 0xFF00FFu) |
                          ((((s & 0xFF00u) * k) >> 8) & 0xFF00u);
                else
                    out = ((((d & 0xFF00FFu) * w + (s & 0xFF00FFu) * k) >> 8) & 0xFF00FFu) |
                          ((((d & 0xFF00u) * w + (s & 0xFF00u) * k) >> 8) & 0xFF00u);
                surface.Set(dx, dy, out);
            } else if (grey && (green == 0x07E0 || green == 0x03E0)) {
                const bool six = green == 0x07E0;
                const std::uint32_t mask = six ? 0x07E0F81Fu : 0x03E07C1Fu;
                // Brings the 16-bit source into the packed form by moving green to bit 21,
                // matching the mask used for the destination.
                const std::uint32_t S32 = six ? ((s16 & 0xF81F) | (((s16 >> 5) & 0x3F) << 21))
                                              : ((s16 & 0x7C1F) | (((s16 >> 5) & 0x1F) << 21));
                const std::uint32_t D = (d | (d << 16)) & mask;
                const std::uint32_t k5 = k >> 3;
                const std::uint32_t w5 = w >> 3;
                const std::uint32_t t = tintOnly ? ((S32 * k5) >> 5) & mask
                                                 : ((S32 * k5 + D * w5) >> 5) & mask;
                surface.Set(dx, dy, (t | (t >> 16)) & 0xFFFF);
            } else {
                // General case for unequal tint factors or other 16-bit layouts: one channel at a
                // time, in 64 bits because the two products together may exceed 32.
                std::uint64_t out = 0;
                for (int c = 0; c < 3; ++c) {
                    const std::uint64_t m = M[c];
                    out += tintOnly ? (m & (((s & m) * cc[c]) >> 8))
                                    : (m & (((s & m) * cc[c] + (d & m) * w) >> 8));
                }
                surface.Set(dx, dy, static_cast<std::uint32_t>(bits == 32 ? out : (out & 0xFFFF)));
            }
        }
    }
    Unlock();
    return true;
}

}  // namespace Tavo
