/*
 * Turns bundle texture data into OpenGL ES textures: allocation creates GL names and empty storage
 * for a group, decode tasks later fill that storage chunk by chunk. A task checks its byte range
 * against the resource and calls UploadChunk, which picks the row, tile or compressed path from
 * the format code in the texture entry. InitGraphics must run first, because without it allocation
 * creates no textures and uploads return at once. The extension flags read there steer both
 * storage and uploads, so the two agree on the pixel format. Compressed chunks share one staging
 * buffer, which ties them to arriving in order, one texture at a time.
 */
#include "TavoAppFramework/resources/streams/GLResStreamsDriver.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include "TavoAppFramework/core/FixedSlotPool.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/resources/streams/PvrtcCodec.h"

namespace Tavo {

namespace {

struct GLTexFormat {
    GLenum mInternal;
    GLenum mFormat;
    GLenum mType;
    uint32_t mBytesPerPixel;
};

// Maps a texture's format code to the GL triple used for both storage and sub-image uploads; ES 2
// wants the upload format to match the one the texture was created with, so both sides call this.
// Codes 2 and 22, and 3 and 23, share a pixel layout. Any code not listed, 1 and 21 among them,
// gets 4444.
GLTexFormat GLDriverFormatOf(uint32_t code, bool bgra)
{
    switch (code) {
    case 0:
        // Where BGRA uploads are supported the internal format must match them.
        return {static_cast<GLenum>(bgra ? GL_BGRA_EXT : GL_RGBA), static_cast<GLenum>(bgra ? GL_BGRA_EXT : GL_RGBA),
                GL_UNSIGNED_BYTE, 4};
    case 2:
    case 22:
        return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case 3:
    case 23:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 2};
    default:
        return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 2};
    }
}

// Codes outside this set still get a texture name and wrap parameters, but no image is defined for
// them.
bool GLDriverHasStorage(uint32_t code) { return code <= 3 || (code >= 21 && code <= 23) || code == 30 || code == 31; }

// Tells only 30 from the rest, so it is meaningful only once IsCompressed has accepted the code.
GLenum GLDriverPvrtcFormat(uint32_t code) { return code == 30 ? 0x8C02 : 0x8C03; }

// Declared ahead of the task class because its operator new needs the pool, while the pool's
// definition needs the size of the finished class.
FixedSlotPool& GLDriverTaskPool();
// Counts constructed tasks, whether their memory came from the pool or the heap. It is a plain
// integer, so tasks must be created and destroyed on one thread.
uint32_t gGLDriverLiveTasks = 0;

// One chunk of texture data; uploads it when executed.
class iPhoneOSDecodeTask : public IResStreamsDriver::Task {
public:
    iPhoneOSDecodeTask(iPhoneOSResStreamsDriver& driver, IResStreamsDriver::TaskResource* resource, uint64_t offset,
                       const uint8_t* entry, uint32_t textureName, uint32_t firstUnit, uint32_t unitCount)
        : mDriver(driver), mResource(resource), mOffset(offset), mEntry(entry), mTextureName(textureName),
          mFirstUnit(firstUnit), mUnitCount(unitCount)
    {
        ++gGLDriverLiveTasks;
        // The reference keeps the resource marked as in use until ReleaseResource; the destructor
        // does not drop it. With no resource or no buffer mData stays null, and Execute then
        // succeeds without uploading.
        if (mResource != nullptr) {
            mResource->AddRef();
            mData = mResource->GetBuffer() != nullptr ? mResource->GetBuffer() + offset : nullptr;
        }
    }
    ~iPhoneOSDecodeTask() override { --gGLDriverLiveTasks; }

    // Takes a pool slot when the object fits and one is free, otherwise the heap, so a burst of
    // more than 32 live tasks still works.
    static void* operator new(size_t size)
    {
        if (size <= GLDriverTaskPool().GetSlotSize())
            if (void* slot = GLDriverTaskPool().Alloc(size))
                return slot;
        return ::operator new(size);
    }
    static void operator delete(void* slot)
    {
        // The result of Free tells the two origins apart: false means the pool did not take the
        // pointer, so it goes back to the heap.
        if (!GLDriverTaskPool().Free(slot))
            ::operator delete(slot);
    }

    // Must run before ReleaseResource, since the range check reads mResource while mData stays set
    // after a release.
    bool Execute() override
    {
        // Set before the range check, so a failed task also counts as done and HasFailed tells the
        // outcomes apart.
        mExecuted = true;
        if (mData != nullptr) {
            // A chunk never reaches past the resource's bytes.
            const uint64_t unit = BaseResStreamsDriver::TextureDataUnit(mEntry);
            // Clamping the offset keeps the unsigned subtraction from wrapping: with 1000 bytes
            // and an offset of 1200, 1000 - 1000 leaves 0 available and any non-empty chunk fails.
            // The unit is held in 64 bits so the product below cannot wrap either.
            const uint64_t available = mResource->GetBufferSize() - std::min(mOffset, mResource->GetBufferSize());
            if (unit * mUnitCount > available) {
                mFailed = true;
                return false;
            }
            mDriver.UploadChunk(mEntry, mTextureName, mData, mFirstUnit, mUnitCount);
        }
        return true;
    }
    bool IsDone() const override { return mExecuted; }
    bool HasFailed() const override { return mFailed; }
    // Clearing the pointer makes a second call harmless: the reference is dropped once.
    bool ReleaseResource() override
    {
        if (mResource != nullptr)
            mResource->Release();
        mResource = nullptr;
        return true;
    }

private:
    iPhoneOSResStreamsDriver& mDriver;
    IResStreamsDriver::TaskResource* mResource;
    uint64_t mOffset;
    const uint8_t* mEntry;
    uint32_t mTextureName;
    uint32_t mFirstUnit;
    uint32_t mUnitCount;
    uint8_t* mData = nullptr;
    bool mExecuted = false;
    bool mFailed = false;
};

FixedSlotPool& GLDriverTaskPool()
{
    static FixedSlotPool pool(sizeof(iPhoneOSDecodeTask), 32);
    return pool;
}

}  // namespace

// Returns the driver to its state without graphics; InitGraphics has to follow before textures are
// created again.
bool iPhoneOSResStreamsDriver::Init()
{
    mHooks = {};
    mHasGraphics = false;
    return BaseResStreamsDriver::Init();
}

bool iPhoneOSResStreamsDriver::InitGraphics(GLResStreamsHooks hooks)
{
    mHooks = std::move(hooks);
    mHasGraphics = true;
    // Needs a current GL context, as glGetString returns null without one. Null counts as no
    // extensions, which selects RGBA uploads and PVRTC decoding on the CPU. Both flags must be
    // settled before the first allocation, because storage made under one setting cannot take
    // uploads in the other's format.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    mHasBgra = extensions != nullptr && std::strstr(extensions, "GL_EXT_texture_format_BGRA8888") != nullptr;
    mHasPvrtc = extensions != nullptr && std::strstr(extensions, "GL_IMG_texture_compression_pvrtc") != nullptr;
    return true;
}

uint32_t iPhoneOSResStreamsDriver::GetLiveTaskCount() { return gGLDriverLiveTasks; }

void iPhoneOSResStreamsDriver::FlushDevice()
{
    if (mHooks.mFlushDevice)
        mHooks.mFlushDevice();
}

bool iPhoneOSResStreamsDriver::FreePool(RSBPool& pool)
{
    BaseResStreamsDriver::FreePool(pool);
    if (mHasGraphics) {
        FlushDevice();
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    return true;
}

// Passes a slot from one group to the next: the old group's textures are deleted first, then the
// new group's are created. Either group may be null, so a null newGroup just releases the old
// textures.
bool iPhoneOSResStreamsDriver::AllocateTextures(RSBPool&, int32_t, RSBGroup* previousGroup, RSBGroup* newGroup)
{
    if (previousGroup != nullptr && !previousGroup->mTextureNames.empty()) {
        for (uint32_t& name : previousGroup->mTextureNames) {
            if (name != 0 && mHasGraphics)
                glDeleteTextures(1, &name);
            name = 0;
        }
        previousGroup->mTextureNames.clear();
    }
    if (newGroup == nullptr || newGroup->mTextureCount == 0 || !mHasGraphics)
        return true;
    const uint32_t count = newGroup->mTextureCount;
    newGroup->mTextureNames.assign(count, 0);
    DebugTrace("num textures created in allocate: %d\n", static_cast<int>(count));
    FlushDevice();
    glGenTextures(static_cast<GLsizei>(count), newGroup->mTextureNames.data());
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = newGroup->GetTextureEntry(i);
        const uint32_t code = RSB::Word(entry + RSB::kTexFormat);
        const uint32_t width = RSB::Word(entry + RSB::kTexWidth), height = RSB::Word(entry + RSB::kTexHeight);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, newGroup->mTextureNames[i]);
        // ES 2 samples textures whose sides are not powers of two only with clamped wrapping.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A linear minification filter reads level 0 alone, the only level filled here; the GL
        // default would expect mipmaps.
        if (IsTiled(code)) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        }
        if (!GLDriverHasStorage(code))
            continue;
        if (IsCompressed(code) && !mHasPvrtc) {
            // Decoded here as the data comes in (UploadCompressed).
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                         GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        } else if (IsCompressed(code)) {
            // The byte count must be exactly what GL derives from the format and size, and
            // UploadCompressed later passes the same TextureDataSize.
            glCompressedTexImage2D(GL_TEXTURE_2D, 0, GLDriverPvrtcFormat(code), static_cast<GLsizei>(width),
                                   static_cast<GLsizei>(height), 0, static_cast<GLsizei>(TextureDataSize(entry)),
                                   nullptr);
        } else {
            const GLTexFormat f = GLDriverFormatOf(code, mHasBgra);
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(f.mInternal), static_cast<GLsizei>(width),
                         static_cast<GLsizei>(height), 0, f.mFormat, f.mType, nullptr);
        }
    }
    return true;
}

BaseResource* iPhoneOSResStreamsDriver::CreateImage(const std::string& name, uint32_t textureName,
                                                    const uint32_t* value, const uint8_t* entry)
{
    if (!mHooks.mMakeImage || value == nullptr || entry == nullptr)
        return nullptr;
    const uint32_t code = RSB::Word(entry + RSB::kTexFormat);
    // Codes 2 and 22 are the 565 formats, which have no alpha bits, so their images are requested
    // as opaque.
    return mHooks.mMakeImage(name, textureName, static_cast<int32_t>(value[6]), static_cast<int32_t>(value[7]),
                             code == 2 || code == 22);
}

IResStreamsDriver::Task* iPhoneOSResStreamsDriver::CreateDecodeTask(TaskResource* resource, uint64_t offset,
                                                                     const uint8_t* entry, uint32_t textureName,
                                                                     uint32_t firstUnit, uint32_t unitCount)
{
    // The task comes from the class's own operator new, so it must be freed with delete for its
    // slot to return to the pool. It keeps the entry pointer, so the entry must outlive it.
    return new iPhoneOSDecodeTask(*this, resource, offset, entry, textureName, firstUnit, unitCount);
}

void iPhoneOSResStreamsDriver::UploadChunk(const uint8_t* entry, uint32_t textureName, const uint8_t* source,
                                           uint32_t firstUnit, uint32_t unitCount)
{
    if (!mHasGraphics || entry == nullptr)
        return;
    // Batched drawing has to go out before the texture binding changes under the render device.
    FlushDevice();
    const uint32_t code = RSB::Word(entry + RSB::kTexFormat);
    // The compressed path gets a byte count and no firstUnit: it cannot place a chunk by position
    // and relies on arrival order.
    if (IsTiled(code))
        UploadTiles(entry, textureName, source, firstUnit, unitCount);
    else if (IsCompressed(code))
        UploadCompressed(entry, textureName, source, unitCount * TextureDataUnit(entry));
    else
        UploadRows(entry, textureName, source, firstUnit, unitCount);
}

// Treats the chunk as a byte range of the pitched image and uploads it in up to three parts: the
// rest of a row already begun, whole rows, then the start of a last row. ES 2 has no unpack row
// length, so padding between rows must be stepped over here.
void iPhoneOSResStreamsDriver::UploadRows(const uint8_t* entry, uint32_t textureName, const uint8_t* src,
                                          uint32_t firstUnit, uint32_t unitCount)
{
    const uint32_t code = RSB::Word(entry + RSB::kTexFormat);
    const GLTexFormat f = GLDriverFormatOf(code, mHasBgra);
    const uint32_t width = RSB::Word(entry + RSB::kTexWidth), height = RSB::Word(entry + RSB::kTexHeight);
    const uint32_t pitch = RSB::Word(entry + RSB::kTexPitch), bpp = f.mBytesPerPixel;
    const uint32_t unit = TextureDataUnit(entry);
    if (unit == 0 || pitch == 0)
        return;
    uint64_t bytes = uint64_t{unitCount} * unit;
    const uint64_t start = uint64_t{firstUnit} * unit;
    // With a pitch of 256 and 2 bytes per pixel, a start at byte 700 falls in row 2 (700 / 256) at
    // column 94 (188 / 2).
    uint32_t row = static_cast<uint32_t>(start / pitch);
    uint32_t column = static_cast<uint32_t>((start % pitch) / bpp);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_2D, textureName);
    auto upload = [&](uint32_t x, uint32_t y, uint32_t w, uint32_t h, const uint8_t* data) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w),
                        static_cast<GLsizei>(h), f.mFormat, f.mType, data);
    };
    // Finishes the begun row. Continuing at column 94 with a width of 100, 12 bytes of pixels are
    // uploaded, then 256 - 200 = 56 bytes of padding are skipped and row 3 starts at column 0. If
    // the chunk ends before the row does, bytes reaches 0 and the later parts do nothing.
    if (column > 0 && row < height) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bytes, uint64_t{width - std::min(column, width)} * bpp));
        if (n / bpp > 0)
            upload(column, row, n / bpp, 1, src);
        src += n;
        column += n / bpp;
        bytes -= n;
        if (column >= width) {
            column = 0;
            const uint32_t padding = static_cast<uint32_t>(std::min<uint64_t>(pitch - width * bpp, bytes));
            src += padding;
            bytes -= padding;
            ++row;
        }
    }
    if (bytes >= 1 && row < height && column == 0) {
        // Limited to the rows left in the texture, so surplus data at the end cannot push an
        // upload past its bottom edge.
        const uint32_t rows = static_cast<uint32_t>(std::min<uint64_t>(bytes / pitch, height - row));
        if (rows > 0) {
            // Without padding the rows lie back to back and one call takes them all; otherwise
            // each row is sent from its own pitch offset.
            if (pitch == width * bpp) {
                upload(0, row, width, rows, src);
            } else {
                for (uint32_t r = 0; r < rows; ++r)
                    upload(0, row + r, width, 1, src + uint64_t{r} * pitch);
            }
        }
        row += rows;
        src += uint64_t{rows} * pitch;
        bytes -= uint64_t{rows} * pitch;
    }
    // What is left is less than a full pitch. Capping it at the row's pixel bytes keeps padding
    // out of the upload.
    if (bytes >= 1 && row < height && column < width) {
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(bytes, uint64_t{width - column} * bpp));
        if (n / bpp > 0)
            upload(column, row, n / bpp, 1, src);
    }
}

// Each unit is one 32 by 32 tile of 2-byte pixels, stored row by row from left to right. Tiles at
// the right and bottom edges are clipped on upload but still fill 2048 source bytes.
void iPhoneOSResStreamsDriver::UploadTiles(const uint8_t* entry, uint32_t textureName, const uint8_t* src,
                                           uint32_t firstUnit, uint32_t unitCount)
{
    const GLTexFormat f = GLDriverFormatOf(RSB::Word(entry + RSB::kTexFormat), mHasBgra);
    const uint32_t width = RSB::Word(entry + RSB::kTexWidth), height = RSB::Word(entry + RSB::kTexHeight);
    // Rounded up to count partial tiles: 100 by 40 pixels gives 4 across and 2 down, and unit 5 is
    // then the second tile of the second row.
    const uint32_t across = (width + 31) / 32, down = (height + 31) / 32;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, textureName);
    if (unitCount == 0 || across == 0)
        return;
    uint32_t ty = firstUnit / across, tx = firstUnit % across;
    // Valid only for y below down, which the loop condition guarantees; otherwise the subtraction
    // would wrap. For a height of 40, row 1 yields 8.
    auto tileHeight = [&](uint32_t y) { return 32 * y + 32 > height ? height - 32 * y : 32u; };
    for (uint32_t i = 0; i < unitCount && ty < down; ++i) {
        const uint32_t th = tileHeight(ty);
        // A tile cut by the right edge keeps its 64-byte source rows, so it is sent one row at a
        // time. At width 100 the last tile starts at x = 96 and sends 4 pixels per row.
        if (32 * tx + 32 > width) {
            for (uint32_t r = 0; r < th; ++r)
                glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(32 * tx), static_cast<GLint>(32 * ty + r),
                                static_cast<GLsizei>(width - 32 * tx), 1, f.mFormat, f.mType, src + 64 * r);
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(32 * tx), static_cast<GLint>(32 * ty), 32,
                            static_cast<GLsizei>(th), f.mFormat, f.mType, src);
        }
        if (++tx >= across) {
            tx = 0;
            ++ty;
        }
        src += 2048;
    }
}

// PVRTC data can only be replaced as a whole image, so chunks are gathered until the full size is
// there. The single staging buffer holds one texture: its chunks must come in order, without
// another compressed texture's between them.
void iPhoneOSResStreamsDriver::UploadCompressed(const uint8_t* entry, uint32_t textureName, const uint8_t* src,
                                                uint32_t bytes)
{
    const uint32_t code = RSB::Word(entry + RSB::kTexFormat);
    const uint32_t size = TextureDataSize(entry);
    const GLsizei width = static_cast<GLsizei>(RSB::Word(entry + RSB::kTexWidth));
    const GLsizei height = static_cast<GLsizei>(RSB::Word(entry + RSB::kTexHeight));
    auto upload = [&](const uint8_t* data) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, textureName);
        if (mHasPvrtc) {
            glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GLDriverPvrtcFormat(code),
                                      static_cast<GLsizei>(size), data);
            return;
        }
        // Without the GL's PVRTC the image is decoded to RGBA here; one that cannot be decoded
        // stays transparent, and the trace says why.
        std::vector<uint8_t> rgba;
        std::string error;
        if (!DecodePvrtc(data, size, static_cast<uint32_t>(width), static_cast<uint32_t>(height), code == 31, rgba,
                         &error)) {
            DebugTrace("PVRTC texture %d x %d left empty: %s\n", static_cast<int>(width), static_cast<int>(height),
                       error.c_str());
            // A size no texture can have got no storage either.
            if (width <= 0 || height <= 0 || static_cast<uint32_t>(width) > kPvrtcMaxSide ||
                static_cast<uint32_t>(height) > kPvrtcMaxSide)
                return;
            // Four zero bytes per pixel are transparent black, and the buffer is sized to cover
            // the whole upload below. The factors are widened first so the product is not computed
            // in GLsizei.
            rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
        }
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    };
    // A chunk that carries the whole texture skips the copy, but only while no other data is being
    // gathered.
    if (!mStaging.IsInUse() && bytes >= size) {
        upload(src);
        return;
    }
    if (!mStaging.IsInUse())
        mStaging.Begin(size);
    mStaging.Append(src, bytes);
    // Resetting after the upload frees the buffer for the next texture; until then IsInUse sends
    // every compressed chunk into it.
    if (mStaging.GetFilled() >= size) {
        upload(mStaging.GetData());
        mStaging.Reset();
    }
}

}  // namespace Tavo
