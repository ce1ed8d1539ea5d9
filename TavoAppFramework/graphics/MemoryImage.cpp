/*
 * Keeps one picture in whichever stored forms exist and converts between them on demand. Writers
 * such as SetPixels, SetPalettizedPixels and Create replace the stored forms and then call
 * PixelsChanged, which drops the native copy and marks the image; CommitPixels later brings the
 * alpha flags and derived data up to date. Readers go through GetPixels or GetNativeData, and both
 * may rebuild a missing form, so even a read can allocate and discard a colour table. The host
 * chosen at construction supplies the display format, the render device and the tracking of live
 * images.
 */
#include "TavoAppFramework/graphics/MemoryImage.h"

#include <algorithm>
#include <cstring>

#include "TavoAppFramework/graphics/RenderDevice3D.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"

namespace Tavo {

namespace {

// Shift that stays defined for any count a pixel format may hold.
inline std::uint32_t MiShiftRightSafe(std::uint32_t value, std::int32_t count)
{
    // Shifting a 32-bit value by a negative count or by 32 and more is undefined in C++, so such
    // counts give 0. A channel of 10 bits makes 8 - bits equal to -2 and therefore reads as 0.
    return (count < 0 || count > 31) ? 0u : value >> count;
}

inline std::uint32_t MiShiftLeftSafe(std::uint32_t value, std::int32_t count)
{
    return (count < 0 || count > 31) ? 0u : value << count;
}

// One colour-table entry in the display format: channels scaled by
// (alpha + 1) before they are cut to the format's width.
std::uint32_t MiNativeFromTableEntry(std::uint32_t entry, const PixelFormat& f)
{
    // Example in a 5-6-5 format with alpha 128 and red 200: (200 x 129) >> 8 = 100, cut to five
    // bits 12, then moved to bit 11. Alpha 255 multiplies by 256 and leaves the channel as it was.
    const std::uint32_t a = entry >> 24;
    auto channel = [&](std::uint32_t c, std::int32_t bits, std::int32_t shift, std::uint32_t mask) {
        const std::uint32_t scaled = MiShiftRightSafe((c * (a + 1)) >> 8, 8 - bits);
        return MiShiftLeftSafe(scaled, shift) & mask;
    };
    return (entry & 0xFF000000u) | channel((entry >> 16) & 0xFF, f.mRedBits, f.mRedShift, f.mRedMask) |
           channel((entry >> 8) & 0xFF, f.mGreenBits, f.mGreenShift, f.mGreenMask) |
           channel(entry & 0xFF, f.mBlueBits, f.mBlueShift, f.mBlueMask);
}

// One pixel in the display format: channels cut to the format's width first,
// then premultiplied as (a x c + a) >> 8.
std::uint32_t MiNativeFromPixel(std::uint32_t p, const PixelFormat& f)
{
    // The same red 200 under alpha 128 is first cut to 25 and then gives (128 x 25 + 128) >> 8 =
    // 13, one step above the table conversion's 12. The mask shifted down removes the neighbouring
    // channel bits that come along from p.
    const std::uint32_t a = p >> 24;
    auto channel = [&](std::int32_t topShift, std::int32_t bits, std::int32_t shift, std::uint32_t mask) {
        const std::uint32_t c = MiShiftRightSafe(p, topShift - bits) & MiShiftRightSafe(mask, shift);
        return MiShiftLeftSafe((a * c + a) >> 8, shift) & mask;
    };
    return (p & 0xFF000000u) | channel(24, f.mRedBits, f.mRedShift, f.mRedMask) |
           channel(16, f.mGreenBits, f.mGreenShift, f.mGreenMask) | channel(8, f.mBlueBits, f.mBlueShift, f.mBlueMask);
}

// A native word back to 0xAARRGGBB: each channel widened to 8 bits and
// divided by the alpha again.
std::uint32_t MiPixelFromNative(std::uint32_t w, const PixelFormat& f)
{
    // The way back is lossy: that 13 widens to 104 and returns as 104 x 255 / 128 = 207, not 200.
    // Alpha 0 keeps no colour and would divide by zero, so the pixel becomes 0.
    const std::uint32_t a = w >> 24;
    if (a == 0)
        return 0;
    auto channel = [&](std::uint32_t mask, std::int32_t bits, std::int32_t shift) {
        const std::uint32_t c = MiShiftRightSafe((w & mask) << 8, bits + shift);
        return ((c * 255) / a) & 0xFF;
    };
    return a << 24 | channel(f.mRedMask, f.mRedBits, f.mRedShift) << 16 |
           channel(f.mGreenMask, f.mGreenBits, f.mGreenShift) << 8 | channel(f.mBlueMask, f.mBlueBits, f.mBlueShift);
}

}  // namespace

bool MemoryImage::IsValidSize(std::int64_t width, std::int64_t height)
{
    return IsAcceptableImageSize(width, height);
}

MemoryImage::MemoryImage() : MemoryImage(ImageHost::GetInstance()) {}

// mHost is fixed here, so registration and removal reach the same host even if SetInstance
// installs another in between. The host must outlive the image.
MemoryImage::MemoryImage(ImageHost* host) : mHost(host != nullptr ? host : ImageHost::GetInstance())
{
    mHost->AddMemoryImage(this);
}

MemoryImage::~MemoryImage()
{
    // Unregistered before the arrays go, so that a broadcast over the tracked images cannot meet
    // one that is half freed.
    mHost->RemoveMemoryImage(this);
    mPixels.reset();
    FreeNativeData();
    mColorIndices.reset();
    mColorTable.reset();
}

RtClass* MemoryImage::StaticRtClass()
{
    static RtClass* cls = nullptr;
    return ResourceClass::GetOrCreateResourceClass(cls, "MemoryImage", &Image::StaticRtClass,
                                                   &MemoryImage::CreateInstance);
}

RtClass* MemoryImage::GetRtClass() const { return StaticRtClass(); }

RtObject* MemoryImage::CreateInstance() { return new MemoryImage(); }

namespace {
// Class objects exist before any manifest is read.
[[maybe_unused]] const RtClass* const MigMemoryImageClassAtStartup = MemoryImage::StaticRtClass();
}  // namespace

// The picture words are left uninitialised and only the guard is set, so callers must fill them.
// The size comes from mWidth and mHeight, which have to be set first; an empty picture still gets
// a non-null array of one word.
std::unique_ptr<std::uint32_t[]> MemoryImage::AllocatePixels() const
{
    const std::size_t count = PixelCount();
    std::unique_ptr<std::uint32_t[]> pixels(new std::uint32_t[count + 1]);
    pixels[count] = kGuardWord;
    return pixels;
}

void MemoryImage::FreeNativeData()
{
    mNativeData.reset();
    mNativeDataCount = 0;
    mNativeDataIsTable = false;
}

// The format counts only while the copy is built: until the native data is freed, later calls get
// the cached copy whatever format they pass. The pointer belongs to the image and ends with the
// next PixelsChanged.
const std::uint32_t* MemoryImage::GetNativeData(const PixelFormat& format)
{
    if (mNativeData != nullptr)
        return mNativeData.get();
    CommitPixels();
    if (mColorTable != nullptr && mColorIndices != nullptr) {
        std::unique_ptr<std::uint32_t[]> native(new std::uint32_t[256]);
        for (int i = 0; i < 256; ++i)
            native[i] = MiNativeFromTableEntry(mColorTable[i], format);
        mNativeData = std::move(native);
        mNativeDataCount = 256;
        // A 16 x 16 picture also has 256 words, so the count alone could not tell GetPixels that
        // these are table entries.
        mNativeDataIsTable = true;
    } else {
        const std::uint32_t* pixels = GetPixels();
        const std::size_t count = PixelCount();
        std::unique_ptr<std::uint32_t[]> native(new std::uint32_t[count + 1]);
        for (std::size_t i = 0; i < count; ++i)
            native[i] = MiNativeFromPixel(pixels[i], format);
        native[count] = 0;
        mNativeData = std::move(native);
        mNativeDataCount = count;
        mNativeDataIsTable = false;
    }
    return mNativeData.get();
}

void MemoryImage::PurgePixels()
{
    // The request stays recorded, but without render data nothing is freed, as the memory copy may
    // be the sole one; PurgeIfRequested repeats the attempt.
    mPurgeRequested = 1;
    if (mRenderData != nullptr) {
        mPixels.reset();
        mColorIndices.reset();
        mColorTable.reset();
    }
}

void MemoryImage::DeleteSoftwareCaches()
{
    if (mNativeData == nullptr)
        return;
    DeleteNativeData();
}

void MemoryImage::DeleteDeviceData() { mHost->ReleaseImageData(this); }

void MemoryImage::DeleteCaches()
{
    // Software caches go first: dropping the native data may make GetPixels read the device
    // texture back, which must still exist at that moment.
    DeleteSoftwareCaches();
    DeleteDeviceData();
}

void MemoryImage::PurgeIfRequested()
{
    if (mPurgeRequested != 0)
        PurgePixels();
}

void MemoryImage::PixelsChanged()
{
    mPixelsChanged = 1;
    ++mChangeCount;
    // The native data would otherwise let GetPixels rebuild the picture from before the change.
    // The alpha flags stay stale until CommitPixels.
    FreeNativeData();
}

void MemoryImage::RecomputeTransparencyFlags()
{
    const std::uint32_t* values = nullptr;
    std::size_t count = 0;
    if (mPixels != nullptr) {
        values = mPixels.get();
        count = PixelCount();
    } else if (mColorTable != nullptr) {
        values = mColorTable.get();
        count = 256;
    } else {
        mHasTransparency = 1;
        mHasPartialAlpha = 0;
        return;
    }
    bool transparent = false;
    bool partial = false;
    for (std::size_t i = 0; i < count && !(transparent && partial); ++i) {
        const std::uint32_t alpha = values[i] >> 24;
        if (alpha == 0)
            transparent = true;
        else if (alpha != 255)
            partial = true;
    }
    mHasTransparency = transparent ? 1 : 0;
    mHasPartialAlpha = partial ? 1 : 0;
}

void MemoryImage::CommitPixels()
{
    if (mPixelsChanged == 0)
        return;
    // The flags come before the derived data because PrepareDerivedData reads them to decide
    // whether kind 0 is needed.
    if (mTransparencyForced == 0)
        RecomputeTransparencyFlags();
    if (mSkipDerivedData == 0)
        PrepareDerivedData(true);
    mPixelsChanged = 0;
}

void MemoryImage::DeleteNativeData()
{
    // The native data may be the last form left; the pixels are rebuilt from it before it goes.
    if (mPixels == nullptr && mColorIndices == nullptr)
        GetPixels();
    FreeNativeData();
}

void MemoryImage::ClearPixels()
{
    if (std::uint32_t* pixels = GetPixels())
        std::fill(pixels, pixels + PixelCount(), 0u);
    PixelsChanged();
}

bool MemoryImage::SetPixels(const std::uint32_t* pixels, int width, int height, bool commit)
{
    if (pixels != nullptr && pixels == mPixels.get())
        return true;
    if (!IsValidSize(width, height) || (pixels == nullptr && static_cast<std::int64_t>(width) * height != 0))
        return false;
    // GetNativeData prefers a table to the pixels, so an old table would hide the new picture.
    mColorIndices.reset();
    mColorTable.reset();
    if (!(width == mWidth && height == mHeight && mPixels != nullptr)) {
        mPixels.reset();
        mWidth = width;
        mHeight = height;
        mPixels = AllocatePixels();
    }
    const std::size_t count = PixelCount();
    if (count != 0)
        std::memcpy(mPixels.get(), pixels, count * sizeof(std::uint32_t));
    PixelsReplaced(commit);
    return true;
}

bool MemoryImage::AdoptPixels(std::unique_ptr<std::uint32_t[]> pixels, int width, int height, bool commit)
{
    if (pixels == nullptr || !IsValidSize(width, height))
        return false;
    mColorIndices.reset();
    mColorTable.reset();
    mWidth = width;
    mHeight = height;
    mPixels = std::move(pixels);
    PixelsReplaced(commit);
    return true;
}

void MemoryImage::PixelsReplaced(bool commit)
{
    mPixels[PixelCount()] = kGuardWord;
    PixelsChanged();
    if (commit)
        CommitPixels();
}

bool MemoryImage::SetPalettizedPixels(const std::uint32_t* colorTable, const std::uint8_t* indices, int width,
                                      int height, bool commit)
{
    if (!IsValidSize(width, height) || colorTable == nullptr ||
        (indices == nullptr && static_cast<std::int64_t>(width) * height != 0))
        return false;
    // GetPixels returns existing pixels before it looks at a table, so the old ones must go.
    mPixels.reset();
    mWidth = width;
    mHeight = height;
    const std::size_t count = PixelCount();
    mColorTable.reset(new std::uint32_t[256]);
    std::memcpy(mColorTable.get(), colorTable, 256 * sizeof(std::uint32_t));
    mColorIndices.reset(new std::uint8_t[count + 1]);
    if (count != 0)
        std::memcpy(mColorIndices.get(), indices, count);
    PixelsChanged();
    if (commit)
        CommitPixels();
    return true;
}

bool MemoryImage::Create(int width, int height)
{
    if (!IsValidSize(width, height))
        return false;
    mPixels.reset();
    // A colour table and indices of another size would no longer describe
    // the picture.
    mColorIndices.reset();
    mColorTable.reset();
    mWidth = width;
    mHeight = height;
    mHasTransparency = 1;
    mHasPartialAlpha = 1;
    // Dropping the native data matters here: with an equal pixel count GetPixels would otherwise
    // bring the former picture back.
    PixelsChanged();
    return true;
}

bool MemoryImage::CopyFromAtlasParent(std::uint32_t* pixels)
{
    if (mAtlasImage.IsNull())
        return false;
    RtObject* object = RtDb::GetInstance().GetObject(mAtlasImage);
    if (object == nullptr || !object->IsA(Image::StaticRtClass()))
        return false;
    MemoryImage* parent = static_cast<Image*>(object)->ToMemoryImage();
    // A picture naming itself as its sheet would copy from the array being filled, because
    // GetPixels has already installed it.
    if (parent == nullptr || parent == this)
        return false;
    const std::uint32_t* parentPixels = parent->GetPixels();
    if (parentPixels == nullptr)
        return false;
    const std::int64_t parentWidth = parent->mWidth;
    const std::int64_t parentHeight = parent->mHeight;
    for (std::int32_t row = 0; row < mHeight; ++row) {
        std::uint32_t* out = pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(mWidth);
        const std::int64_t parentRow = static_cast<std::int64_t>(mAtlasStartY) + row;
        for (std::int32_t column = 0; column < mWidth; ++column) {
            const std::int64_t parentColumn = static_cast<std::int64_t>(mAtlasStartX) + column;
            // A region reaching outside the sheet reads as transparent there.
            const bool inside =
                parentRow >= 0 && parentRow < parentHeight && parentColumn >= 0 && parentColumn < parentWidth;
            out[column] = inside ? parentPixels[parentRow * parentWidth + parentColumn] : 0u;
        }
    }
    return true;
}

std::uint32_t* MemoryImage::GetPixels()
{
    if (mPixels != nullptr)
        return mPixels.get();
    std::unique_ptr<std::uint32_t[]> pixels = AllocatePixels();
    const std::size_t count = PixelCount();

    if (mColorTable != nullptr && mColorIndices != nullptr) {
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = mColorTable[mColorIndices[i]];
        mPixels = std::move(pixels);
        mColorIndices.reset();
        mColorTable.reset();
        FreeNativeData();
        return mPixels.get();
    }
    // Native data converted from a colour table that has since gone holds 256
    // words, not a picture: it cannot be turned back.
    if (mNativeData != nullptr && !mNativeDataIsTable && mNativeDataCount == count) {
        const PixelFormat format = mHost->GetDisplayPixelFormat();
        for (std::size_t i = 0; i < count; ++i)
            pixels[i] = MiPixelFromNative(mNativeData[i], format);
        mPixels = std::move(pixels);
        return mPixels.get();
    }
    // Installed before it is filled: a GetPixels call on this image during the read-back then
    // returns this array instead of starting again.
    mPixels = std::move(pixels);
    if (mRenderData != nullptr) {
        RenderDevice3D* device = mHost->GetRenderDevice();
        if (device != nullptr && device->ReadBackImage(this))
            return mPixels.get();
    }
    if (!CopyFromAtlasParent(mPixels.get()))
        std::fill(mPixels.get(), mPixels.get() + count, 0u);
    mPixels[count] = kGuardWord;
    return mPixels.get();
}

void MemoryImage::ForceTransparencyFlags(bool hasTransparency, bool hasPartialAlpha)
{
    mTransparencyForced = 1;
    mHasTransparency = hasTransparency ? 1 : 0;
    mHasPartialAlpha = hasPartialAlpha ? 1 : 0;
}

bool MemoryImage::PrepareDerivedData(bool flag)
{
    if ((mHost->GetRenderFlags() & 0x10) != 0)
        return false;
    bool runsDone = true;
    if (mHasTransparency != 0 || mHasPartialAlpha != 0)
        runsDone = BuildDerivedData(nullptr, 0, flag);
    // Kind 1 is built even if kind 0 failed; an opaque picture skips kind 0 and counts as done.
    const bool additiveDone = BuildDerivedData(nullptr, 1, flag);
    return runsDone && additiveDone;
}

}  // namespace Tavo
