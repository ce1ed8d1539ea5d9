/*
 * Keeps the GL textures behind the engine's images in step with their pixels, and copies pixels
 * between images, textures and the current render target. PrepareImage is the entry point for
 * drawing: it attaches a render record to the image and, when size, flags or change count differ,
 * has RefreshTextures lay out, create and fill the pieces. Textures made elsewhere or straight
 * from decoded files enter through AdoptTexture and skip that refresh. Direct GL work flushes the
 * batch before touching contents that queued vertices may use, and puts the texture or framebuffer
 * binding back afterwards. A record format of 0 means there is nothing usable to draw with.
 */
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/GLViewHost.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/reflection/runtime/RtDb.h"

namespace Tavo {

namespace {

using SM = iPhoneOSGL20StateManager;

// Makes AdjustTextureSize cut the image into 64x64 tiles: a 130x70 image becomes 3 columns by 2
// rows.
constexpr std::uint32_t kTexImageFlagPieces64 = 0x2;
// Takes effect only for images with some transparency, and only while bit 2 of
// mTextureFormatPolicy is set; RefreshTextures then picks code 2 even if bit 1 is set too.
constexpr std::uint32_t kTexImageFlagKeep4444 = 0x4;
// Either bit is enough to stop RefreshTextures from making textures.
constexpr std::uint32_t kTexImageFlagOwnTextures = 0x20 | 0x40;

// Restores the texture bound to unit 0 (and the active unit) when it goes out of scope, so
// that direct texture work never leaves GL out of step with the state manager's belief.
class GLTextureBindingGuard {
public:
    // The active unit is saved before switching to unit 0, because GL reports
    // GL_TEXTURE_BINDING_2D for whichever unit is active at the time of the query.
    GLTextureBindingGuard()
    {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &mActive);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &mBound);
    }
    // Undoes the constructor in reverse: the saved texture belongs to unit 0, so that unit must be
    // active for the bind before the caller's unit is selected again.
    ~GLTextureBindingGuard()
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(mBound));
        glActiveTexture(static_cast<GLenum>(mActive));
    }
    // A copy would restore the same binding a second time, possibly over a texture bound in
    // between.
    GLTextureBindingGuard(const GLTextureBindingGuard&) = delete;
    GLTextureBindingGuard& operator=(const GLTextureBindingGuard&) = delete;

private:
    GLint mActive = GL_TEXTURE0;
    GLint mBound = 0;
};

// Acts on the texture bound to the active unit. Only level 0 is ever supplied, so the minifying
// filter must be one without mipmaps, or the texture would be incomplete; ES 2 also requires edge
// clamping for sizes that are not powers of two.
void SetTextureSampling(GLenum filter)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
}

}  // namespace

// Returns true when the image has a record with a usable format. An unchanged image costs only the
// comparisons, so this can be called before every use.
bool iPhoneOSRenderDeviceES20::PrepareImage(MemoryImage* image)
{
    if (image == nullptr)
        return false;
    GLImageRenderData* record = GetRenderData(image);
    bool wasPurged = false;
    if (record == nullptr) {
        if (image->mRenderData != nullptr)
            return false;  // a record of some other device
        record = new GLImageRenderData();
        image->mRenderData = record;
        wasPurged = image->mPurgeRequested != 0;
        std::lock_guard<std::recursive_mutex> lock(*mMutex);
        mTextureImages.insert(image);
    }
    // Format 0 covers both a new record and one whose last texture creation failed, so a failed
    // image is tried again on the next call.
    if (record->mFormat == 0 || record->mImageWidth != image->mWidth ||
        record->mImageHeight != image->mHeight || record->mChangeCount != image->mChangeCount ||
        record->mImageFlags != image->mFlags) {
        // An adopted texture has no source pixels in the image to rebuild it from; only the flags
        // are noted, and the texture stays as it is.
        if (record->mKeep)
            record->mImageFlags = image->mFlags;
        else
            RefreshTextures(*record, image, true);
    }
    // This must follow the refresh, since UploadTexture reads the image's pixels and they have to
    // be in the textures before a purge. The purge request is looked at only when the record is
    // first made, while render targets ask every time.
    if (wasPurged || (image->mFlags & kImageFlag_RenderTarget) != 0)
        image->PurgeIfRequested();
    return record->mFormat != 0;
}

// Reuses the existing textures when size, format code and flags all match, so a mere pixel change
// only uploads again. Otherwise everything is deleted, laid out and created anew. With upload
// false, the pieces are set up without sending pixels.
void iPhoneOSRenderDeviceES20::RefreshTextures(GLImageRenderData& record, MemoryImage* image,
                                               bool upload)
{
    if (upload)
        image->CommitPixels();
    // Codes: 16 for images without transparency, 1 for eight bits per channel with alpha, 2 for
    // four bits per channel. CreateTexture applies them to render targets only; other textures are
    // uploaded as 8-bit RGBA or BGRA whatever the code, which then mainly tells whether the
    // textures must be remade.
    int code = 0;
    if (!image->mHasPartialAlpha && !image->mHasTransparency)
        code = 16;
    else if ((image->mFlags & kTexImageFlagKeep4444) != 0 && (mTextureFormatPolicy & 2) != 0)
        code = 2;
    else
        code = (mTextureFormatPolicy & 1) != 0 ? 1 : 2;

    bool mustCreate = record.mFormat == 0;
    if (record.mImageWidth != image->mWidth || record.mImageHeight != image->mHeight ||
        record.mFormat != code || record.mImageFlags != image->mFlags || record.mFormat == 0) {
        // Deletion has to come before the layout, because LayoutTextures replaces mPieces and the
        // old texture names would be lost with it.
        DeleteTextures(record);
        record.mFormat = code;
        record.mImageFlags = image->mFlags;
        LayoutTextures(record, image);
        mustCreate = true;
    }
    if ((image->mFlags & kTexImageFlagOwnTextures) != 0) {
        // Textures supplied by the image itself are not made here.
        record.mFormat = 0;
        return;
    }
    const bool renderTarget = (image->mFlags & kImageFlag_RenderTarget) != 0;
    if (image->mWidth > 0 && image->mHeight > 0) {
        std::size_t index = 0;
        // Walks the image in the same row-by-row order in which LayoutTextures filled mPieces, so
        // index and the x, y origin always speak of the same piece.
        for (int y = 0; y < image->mHeight; y += record.mPieceHeight) {
            for (int x = 0; x < image->mWidth; x += record.mPieceWidth, ++index) {
                if (index >= record.mPieces.size())
                    break;
                GLTexHolder& piece = record.mPieces[index];
                if (mustCreate &&
                    !CreateTexture(piece.mWidth, piece.mHeight, code, renderTarget, record, piece)) {
                    // Format 0 makes the next PrepareImage try again, and the deletion at the
                    // start of that attempt removes the pieces already created in this one.
                    record.mFormat = 0;
                    return;
                }
                // A render target's contents come from drawing, so the image's pixels are not sent
                // to it.
                if (upload && !renderTarget)
                    UploadTexture(piece, image, x, y, piece.mWidth, piece.mHeight);
            }
        }
    }
    // Recorded only once every piece has succeeded; these are the values PrepareImage compares to
    // decide whether the textures are still current.
    record.mImageWidth = image->mWidth;
    record.mImageHeight = image->mHeight;
    record.mChangeCount = image->mChangeCount;
    record.mFormat = code;
}

// Turns a wanted size into one the device accepts. The order matters: rounding first, then the
// limits, then the aspect ratio, which only ever enlarges the shorter side.
void iPhoneOSRenderDeviceES20::AdjustTextureSize(int& width, int& height, bool powerOfTwo,
                                                 std::uint32_t flags) const
{
    if ((flags & kTexImageFlagPieces64) != 0) {
        width = height = 64;
        return;
    }
    if (powerOfTwo) {
        // Rounds up to a power of two but stops at the maximum: with a maximum of 1024, 100 gives
        // 128 and 1500 gives 1024, leaving the rest to further pieces.
        auto grow = [](int value, int maximum) {
            if (value >= maximum)
                return maximum;
            int p = 1;
            while (p < value)
                p <<= 1;
            return p;
        };
        width = grow(width, mMaxTextureWidth);
        height = grow(height, mMaxTextureHeight);
    }
    const bool renderTarget = (flags & kImageFlag_RenderTarget) != 0;
    width = std::max(width, mMinTextureWidth);
    height = std::max(height, mMinTextureHeight);
    // A render target is not cut down here, since splitting it would spread it over several
    // textures while its record holds a single framebuffer.
    if (!renderTarget) {
        width = std::min(width, mMaxTextureWidth);
        height = std::min(height, mMaxTextureHeight);
    }
    // With a maximum aspect of 8, 1024x16 grows in height to 32, 64 and then 128, where 8 * 128
    // reaches 1024 and the loop ends.
    while (width > mMaxTextureAspect * height)
        height *= 2;
    while (height > mMaxTextureAspect * width)
        width *= 2;
}

// Fills mPieces with sizes only; the texture names stay empty until CreateTexture. For a width of
// 300 and a maximum of 256 with powers of two, pieceWidth is 256, there are 2 columns, and the
// last one covers 44 pixels in a texture 64 wide, if the minimum and aspect limits allow it.
void iPhoneOSRenderDeviceES20::LayoutTextures(GLImageRenderData& record, MemoryImage* image)
{
    const bool renderTarget = (image->mFlags & kImageFlag_RenderTarget) != 0;
    const bool powerOfTwo = renderTarget ? mFramebuffersPowerOfTwo : mTexturesPowerOfTwo;
    // At least 1, so that an empty image still yields a valid piece size and the divisions below
    // never see zero.
    int pieceWidth = std::max(image->mWidth, 1);
    int pieceHeight = std::max(image->mHeight, 1);
    AdjustTextureSize(pieceWidth, pieceHeight, powerOfTwo, image->mFlags);
    record.mPieceWidth = pieceWidth;
    record.mPieceHeight = pieceHeight;
    record.mColumns = std::max(1, (image->mWidth + pieceWidth - 1) / pieceWidth);
    record.mRows = std::max(1, (image->mHeight + pieceHeight - 1) / pieceHeight);
    int lastWidth = pieceWidth;
    int lastHeight = pieceHeight;
    // With a single column the piece was already sized for the whole image, so only a real
    // remainder column gets its own, smaller width.
    if (image->mWidth % pieceWidth != 0 && record.mColumns > 1) {
        lastWidth = image->mWidth % pieceWidth;
        // Passed so that the aspect limit is judged against the true height of the column; the
        // adjusted height is dropped because all pieces in a row must share one.
        int unused = pieceHeight;
        AdjustTextureSize(lastWidth, unused, powerOfTwo, image->mFlags);
    }
    if (image->mHeight % pieceHeight != 0 && record.mRows > 1) {
        lastHeight = image->mHeight % pieceHeight;
        int unused = pieceWidth;
        AdjustTextureSize(unused, lastHeight, powerOfTwo, image->mFlags);
    }
    record.mPieces.assign(static_cast<std::size_t>(record.mColumns) * record.mRows, GLTexHolder());
    for (int row = 0; row < record.mRows; ++row)
        for (int column = 0; column < record.mColumns; ++column) {
            GLTexHolder& piece = record.mPieces[static_cast<std::size_t>(row) * record.mColumns + column];
            piece.mWidth = column == record.mColumns - 1 ? lastWidth : pieceWidth;
            piece.mHeight = row == record.mRows - 1 ? lastHeight : pieceHeight;
        }
    // Measured in full pieces, not clamped to 1: an image 100 wide in a 128 texture gives 0.78125,
    // while 300 over pieces of 256 gives about 1.17.
    record.mMaxU = static_cast<float>(image->mWidth) / static_cast<float>(pieceWidth);
    record.mMaxV = static_cast<float>(image->mHeight) / static_cast<float>(pieceHeight);
}

// Makes one texture and, for a render target, the framebuffer that draws into it. On failure it
// deletes what it made and leaves piece untouched, so the holder never names a dead texture.
bool iPhoneOSRenderDeviceES20::CreateTexture(int width, int height, int format,
                                             bool renderTarget, GLImageRenderData& record,
                                             GLTexHolder& piece)
{
    mStateManager.SetTexture(0, 0, GL_TEXTURE_2D);
    mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 0);
    SelectBuiltInProgram(BuiltInProgram::Textured);
    // Constructed after the state manager calls, so the binding it saves and restores is the one
    // in force once they have run.
    GLTextureBindingGuard binding;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (texture == 0)
        return false;
    ++mTexturesMade;
    glBindTexture(GL_TEXTURE_2D, texture);
    SetTextureSampling(GL_LINEAR);
    if (renderTarget) {
        GLenum layout = GL_RGBA;
        GLenum type = GL_UNSIGNED_BYTE;
        switch (format) {
        case 1: break;
        case 4: layout = GL_RGB; type = GL_UNSIGNED_SHORT_5_6_5; break;
        case 16: layout = GL_RGB; break;
        default: type = GL_UNSIGNED_SHORT_4_4_4_4; break;
        }
        piece.mInternalFormat = layout;
        // Storage is allocated now, with undefined contents, because a framebuffer is not complete
        // without it. Ordinary textures get theirs from glTexImage2D in UploadTexture.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout), width, height, 0, layout, type,
                     nullptr);
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        // Back to what was bound: the device keeps its own idea of the bound framebuffer.
        const std::uint32_t system = mHost != nullptr ? mHost->GetSystemFramebuffer() : 0;
        glBindFramebuffer(GL_FRAMEBUFFER, mCurrentFramebuffer != 0 ? mCurrentFramebuffer : system);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            // An incomplete framebuffer cannot be drawn into: the image gets no textures.
            glDeleteFramebuffers(1, &framebuffer);
            glDeleteTextures(1, &texture);
            mLastTextureError = "render target framebuffer incomplete";
            return false;
        }
        record.mTarget.mFramebuffer = framebuffer;
        record.mTarget.mOwnsFramebuffer = true;
    } else {
        piece.mInternalFormat = mHasBgraUpload ? GL_BGRA_EXT : GL_RGBA;
    }
    piece.mTexture = texture;
    piece.mTarget = GL_TEXTURE_2D;
    return true;
}

// Replaces the whole content of one piece with the part of the image starting at x, y. The width
// and height are the texture's, which can reach past the image's edge.
void iPhoneOSRenderDeviceES20::UploadTexture(const GLTexHolder& piece, MemoryImage* image, int x,
                                             int y, int width, int height)
{
    // Batched vertices that use the old contents must be drawn first.
    FlushBatch();
    ApplyStatesFlushing();
    const std::uint32_t* pixels = image->GetPixels();
    if (pixels == nullptr)
        return;
    GLTextureBindingGuard binding;
    glBindTexture(GL_TEXTURE_2D, piece.mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The image's own array can go to GL directly only when the piece matches it exactly and BGRA
    // is accepted, as 0xAARRGGBB words lie in memory as B, G, R, A on a little-endian machine.
    const bool whole = x == 0 && y == 0 && width == image->mWidth && height == image->mHeight;
    const void* data = pixels;
    if (!whole || !mHasBgraUpload) {
        // Staging copy: the part inside the image; columns right of the picture repeat its
        // last column and rows below it its last row, so filtering at the edge of a texture
        // larger than the picture never blends in dark texels.
        const int copyWidth = std::max(0, std::min(width, image->mWidth - x));
        const int copyHeight = std::max(0, std::min(height, image->mHeight - y));
        mUploadBuffer.assign(static_cast<std::size_t>(width) * height * 4, 0);
        auto* out = reinterpret_cast<std::uint32_t*>(mUploadBuffer.data());
        for (int row = 0; row < height && copyHeight > 0; ++row) {
            const int sourceRow = y + std::min(row, copyHeight - 1);
            const std::uint32_t* in = pixels + static_cast<std::size_t>(sourceRow) * image->mWidth + x;
            std::uint32_t* dest = out + static_cast<std::size_t>(row) * width;
            for (int i = 0; i < width && copyWidth > 0; ++i) {
                const std::uint32_t c = in[std::min(i, copyWidth - 1)];
                // Without BGRA support red and blue trade places: 0x80112233 becomes 0x80332211,
                // whose bytes in memory read R, G, B, A.
                dest[i] = mHasBgraUpload
                              ? c
                              : (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
            }
        }
        data = mUploadBuffer.data();
    }
    // ES wants the internal format to match the pixel layout, so the same value is passed for
    // both.
    const GLenum layout = mHasBgraUpload ? GL_BGRA_EXT : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout), width, height, 0, layout,
                 GL_UNSIGNED_BYTE, data);
    ++mStats.mUploads;
}

// Borrowed textures and framebuffers are forgotten but not deleted, since they belong to someone
// else. The record itself survives and can be laid out again.
void iPhoneOSRenderDeviceES20::DeleteTextures(GLImageRenderData& record)
{
    for (GLTexHolder& piece : record.mPieces) {
        if (piece.mTexture != 0 && !record.mTarget.mBorrowed)
            glDeleteTextures(1, &piece.mTexture);
        piece.mTexture = 0;
    }
    record.mPieces.clear();
    if (record.mTarget.mOwnsFramebuffer && !record.mTarget.mBorrowed &&
        record.mTarget.mFramebuffer != 0) {
        // Deleting a bound framebuffer makes GL fall back to name 0, which need not be the host's
        // screen framebuffer. The host's is bound first, and the cached choice is reset so that
        // the target gets selected afresh.
        if (mCurrentFramebuffer == record.mTarget.mFramebuffer) {
            const std::uint32_t system = mHost != nullptr ? mHost->GetSystemFramebuffer() : 0;
            glBindFramebuffer(GL_FRAMEBUFFER, system);
            mCurrentFramebuffer = 0;
            mFramebufferChosen = false;
        }
        glDeleteFramebuffers(1, &record.mTarget.mFramebuffer);
    }
    record.mTarget.mFramebuffer = 0;
}

// Detaches the image from this device; an image without a record here is left alone. The pointers
// the device keeps to it are cleared too, so none outlives the record. A later PrepareImage starts
// over with a new record.
void iPhoneOSRenderDeviceES20::ReleaseImage(Image* image)
{
    GLImageRenderData* record = GetRenderData(image);
    if (record == nullptr)
        return;
    // Queued vertices may still refer to these textures and have to be drawn before the names are
    // deleted.
    FlushBatch();
    DeleteTextures(*record);
    delete record;
    image->mRenderData = nullptr;
    if (mCurrentTarget == image)
        mCurrentTarget = nullptr;
    if (mScreenTarget == image)
        mScreenTarget = nullptr;
    if (mScreenImage == image)
        mScreenImage = nullptr;
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    if (MemoryImage* memory = image->ToMemoryImage())
        mTextureImages.erase(memory);
}

// Copies a render target's pixels into the image's existing array; it does not allocate one, so
// mPixels must be there already. It fails for borrowed targets and images without a framebuffer.
bool iPhoneOSRenderDeviceES20::ReadBackImage(MemoryImage* image)
{
    GLImageRenderData* record = GetRenderData(image);
    if (record == nullptr || record->mTarget.mBorrowed || record->mTarget.mFramebuffer == 0 ||
        image->mPixels == nullptr || image->mWidth <= 0 || image->mHeight <= 0)
        return false;
    FlushBatch();
    const std::size_t count = static_cast<std::size_t>(image->mWidth) * image->mHeight;
    std::vector<std::uint8_t> rgba(count * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, record->mTarget.mFramebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image->mWidth, image->mHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const std::uint32_t system = mHost != nullptr ? mHost->GetSystemFramebuffer() : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, mCurrentFramebuffer != 0 ? mCurrentFramebuffer : system);
    // Offscreen targets are not flipped: GL row 0 is the picture's top row.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &rgba[i * 4];
        // Packs the bytes R, G, B, A into one word: 11 22 33 80 in hex becomes 0x80112233.
        image->mPixels[i] = static_cast<std::uint32_t>(p[3]) << 24 |
                            static_cast<std::uint32_t>(p[0]) << 16 |
                            static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    }
    return true;
}

// Returns the image whose texture should really be bound, and sets the stage's atlas values to
// match. The caller must draw with the returned image, as the coordinates are meant for the sheet.
Image* iPhoneOSRenderDeviceES20::ResolveAtlasImage(int stage, Image* image)
{
    if (image == nullptr)
        return nullptr;
    Image* atlas = nullptr;
    if (!image->mAtlasImage.IsNull())
        atlas = dynamic_cast<Image*>(RtDb::GetInstance().GetObject(image->mAtlasImage));
    if (atlas != nullptr && atlas->mWidth > 0 && atlas->mHeight > 0) {
        const float w = static_cast<float>(atlas->mWidth);
        const float h = static_cast<float>(atlas->mHeight);
        const float sx = image->mAtlasStartX / w;
        const float sy = image->mAtlasStartY / h;
        const float ex = image->mAtlasEndX / w;
        const float ey = image->mAtlasEndY / h;
        // For a 512x256 sheet and an area from 64,32 to 192,96, the base is 0.125, 0.125 and the
        // extent 0.25, 0.25.
        mStateManager.SetMiscFloats(SM::Misc_AtlasEnabledAndBase, 1.0f, 0.0f, sx, sy, stage);
        // The four values act as a 2x2 matrix on the texture coordinates. An end above the start
        // marks a turned picture, so the extents move off the diagonal and the two axes trade
        // places.
        if (ey >= sy)
            mStateManager.SetMiscFloats(SM::Misc_AtlasUV, ex - sx, 0.0f, 0.0f, ey - sy, stage);
        else  // stored turned in the sheet
            mStateManager.SetMiscFloats(SM::Misc_AtlasUV, 0.0f, ey - sy, ex - sx, 0.0f, stage);
        return atlas;
    }
    // Written even without an atlas, or the stage would keep the rectangle of the image used
    // before.
    mStateManager.SetMiscFloats(SM::Misc_AtlasEnabledAndBase, 0, 0, 0, 0, stage);
    return image;
}

// Wraps an existing texture in a new image with a single piece. With borrowed set, DeleteTextures
// will leave the texture to its owner.
DeviceImage* iPhoneOSRenderDeviceES20::AdoptTexture(const std::string& name, int width, int height,
                                                    bool translucent, const GLTexHolder& piece,
                                                    bool borrowed)
{
    auto* image = new DeviceImage();
    image->mFilePath = name;
    image->mWidth = width;
    image->mHeight = height;
    image->ForceTransparencyFlags(false, translucent);
    auto* record = new GLImageRenderData();
    // Without this, a changed image would go to RefreshTextures, which would drop the adopted
    // texture and rebuild from the image's own pixels.
    record->mKeep = true;
    record->mTarget.mBorrowed = borrowed;
    // Any value other than 0 lets PrepareImage report the image as ready.
    record->mFormat = 1;
    record->mColumns = record->mRows = 1;
    record->mPieceWidth = piece.mWidth;
    record->mPieceHeight = piece.mHeight;
    record->mImageWidth = width;
    record->mImageHeight = height;
    record->mMaxU = static_cast<float>(width) / static_cast<float>(std::max(piece.mWidth, 1));
    record->mMaxV = static_cast<float>(height) / static_cast<float>(std::max(piece.mHeight, 1));
    // Copied after the transparency flags are set, so the record starts out equal to the image and
    // PrepareImage sees no change.
    record->mChangeCount = image->mChangeCount;
    record->mImageFlags = image->mFlags;
    record->mPieces.push_back(piece);
    image->mRenderData = record;
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    mTextureImages.insert(image);
    return image;
}

// Builds one texture from decoded pixels, converting them in place: a caller that keeps the source
// finds its pixel array overwritten. Opaque pictures go down to 16 bits per pixel, others keep 8
// bits per channel.
DeviceImage* iPhoneOSRenderDeviceES20::CreateImageFromMemoryImage(ImageLib::Image* decoded,
                                                                  bool deleteSource,
                                                                  const std::string& name)
{
    if (decoded == nullptr || decoded->GetPixels() == nullptr || decoded->mWidth <= 0 ||
        decoded->mHeight <= 0)
        return nullptr;
    std::unique_ptr<ImageLib::Image> owned(deleteSource ? decoded : nullptr);
    const int width = decoded->mWidth;
    const int height = decoded->mHeight;
    std::uint32_t* pixels = decoded->GetPixels();
    const std::size_t count = decoded->GetPixelCount();
    const bool translucent =
        std::any_of(pixels, pixels + count, [](std::uint32_t c) { return (c >> 24) < 255; });
    GLenum layout = GL_RGBA;
    GLenum type = GL_UNSIGNED_BYTE;
    if (translucent) {
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t c = pixels[i];
            pixels[i] = (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
        }
    } else {
        // 5-6-5 words packed in place at the front of the array.
        auto* packed = reinterpret_cast<std::uint16_t*>(pixels);
        // Going forward is what makes packing in place work: word i ends at byte 2i + 1, never
        // beyond pixel i, which has been read by then. As an example, 0xFF336699 becomes 0x3333.
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t c = pixels[i];
            packed[i] = static_cast<std::uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) |
                                                   ((c >> 3) & 0x001F));
        }
        layout = GL_RGB;
        type = GL_UNSIGNED_SHORT_5_6_5;
    }
    int textureWidth = width;
    int textureHeight = height;
    if (mTexturesPowerOfTwo) {
        // The smallest side is 16: 10 gives 16 and 100 gives 128.
        auto grow = [](int v) {
            int p = 16;
            while (p < v)
                p <<= 1;
            return p;
        };
        textureWidth = grow(width);
        textureHeight = grow(height);
    }
    GLTexHolder piece;
    piece.mWidth = textureWidth;
    piece.mHeight = textureHeight;
    piece.mInternalFormat = layout;
    FlushBatch();
    {
        GLTextureBindingGuard binding;
        GLint alignment = 4;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        glGenTextures(1, &piece.mTexture);
        // Rows of 16-bit pixels need not fill whole 4-byte units: 3 pixels take 6 bytes, and an
        // alignment of 4 would make GL skip 2 more after each row.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glBindTexture(GL_TEXTURE_2D, piece.mTexture);
        SetTextureSampling(GL_LINEAR);
        if (textureWidth == width && textureHeight == height) {
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout), width, height, 0, layout,
                         type, pixels);
        } else {
            // The larger texture is allocated empty and the picture put in its first corner; mMaxU
            // and mMaxV, set in AdoptTexture, tell how much of it is used, such as 50 / 64.
            glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout), textureWidth,
                         textureHeight, 0, layout, type, nullptr);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, layout, type, pixels);
        }
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    }
    return AdoptTexture(name, width, height, translucent, piece, false);
}

// Loads a file straight into a single texture, returning null if it cannot be decoded or exceeds
// the texture limits, because this path never splits a picture into pieces.
DeviceImage* iPhoneOSRenderDeviceES20::GetGL11OptimizedImage(const std::string& path)
{
    std::unique_ptr<ImageLib::Image> decoded = ImageLib::LoadImage(path, true, -1);
    if (decoded == nullptr) {
        std::printf("GetGL11OptimizedImage: Failed to load %s\n", path.c_str());
        std::fflush(stdout);
        return nullptr;
    }
    if (decoded->mWidth > mMaxTextureWidth || decoded->mHeight > mMaxTextureHeight) {
        std::printf("WARNING: GetGL11OptimizedImage: %s %dx%d  too large for optimized load (max "
                    "size is %dx%d)\n",
                    path.c_str(), decoded->mWidth, decoded->mHeight, mMaxTextureWidth,
                    mMaxTextureHeight);
        std::fflush(stdout);
        return nullptr;
    }
    DeviceImage* image = CreateImageFromMemoryImage(decoded.release(), true, std::string());
    if (image != nullptr)
        image->mFilePath = path;
    return image;
}

// Shared checks for both copy directions. The image must be a render target of exactly the current
// target's size, with the rectangle inside it; record and y are meaningful only when this returns
// true.
bool iPhoneOSRenderDeviceES20::CopyRows(MemoryImage* image, const Rect& rect, GLImageRenderData*& record, int& y)
{
    // The plain comparisons come first, so that BeginScene and PrepareImage, which can change
    // state, run only for a copy that could succeed.
    if (!mHasFramebufferBlit || image == nullptr || (image->mFlags & kImageFlag_RenderTarget) == 0 ||
        image->mWidth != mTargetWidth || image->mHeight != mTargetHeight || rect.mWidth <= 0 || rect.mHeight <= 0 ||
        rect.mX < 0 || rect.mY < 0 || rect.mX + rect.mWidth > mTargetWidth || rect.mY + rect.mHeight > mTargetHeight ||
        !BeginScene() || !DrawsReachTarget() || !PrepareImage(image))
        return false;
    record = GetRenderData(image);
    if (record == nullptr || record->mPieces.size() != 1 || record->mTarget.mFramebuffer == 0)
        return false;
    // What is batched reaches the target first.
    FlushBatch();
    // The target's projection puts its first row at the framebuffer's top (the screen's) or its
    // bottom (an image's).
    const float* matrix = mStateManager.GetScreenMatrix();
    // On a target 480 high, a rectangle at y 100 and 50 high starts at GL row 330 when flipped,
    // and at 100 otherwise. Both copies use this y on either side, so rows saved from a target
    // return to the place they came from.
    y = matrix[5] < 0.0f ? mTargetHeight - rect.mY - rect.mHeight : rect.mY;
    return true;
}

bool iPhoneOSRenderDeviceES20::CopyTargetToImage(MemoryImage* image, const Rect& rect)
{
    GLImageRenderData* record = nullptr;
    int y = 0;
    // A screen left out holds nothing drawn to copy, nor takes a copy.
    if (ScreenLeftOutNow() || !CopyRows(image, rect, record, y))
        return false;
    GLTextureBindingGuard binding;
    glBindTexture(GL_TEXTURE_2D, record->mPieces[0].mTexture);
    // Reads from the framebuffer bound at this moment, so the current target must still be bound.
    // The scissor test does not affect this call, unlike the blit in CopyImageToTarget.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, rect.mX, y, rect.mX, y, rect.mWidth, rect.mHeight);
    return true;
}

bool iPhoneOSRenderDeviceES20::CopyImageToTarget(MemoryImage* image, const Rect& rect)
{
    GLImageRenderData* record = nullptr;
    int y = 0;
    // A screen left out holds nothing drawn to copy, nor takes a copy.
    if (ScreenLeftOutNow() || !CopyRows(image, rect, record, y))
        return false;
    const std::uint32_t system = mHost != nullptr ? mHost->GetSystemFramebuffer() : 0;
    const GLuint target = mCurrentFramebuffer != 0 ? mCurrentFramebuffer : system;
    // The copy obeys the scissor test; whatever the states hold, it is off for the copy.
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    if (scissor)
        glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, record->mTarget.mFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    // Source and destination rectangles are identical, so nothing is scaled and nearest filtering
    // copies the pixels exactly.
    glBlitFramebuffer(rect.mX, y, rect.mX + rect.mWidth, y + rect.mHeight, rect.mX, y, rect.mX + rect.mWidth,
                      y + rect.mHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binding GL_FRAMEBUFFER sets both the read and the draw side, so later reads no longer come
    // from the image.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (scissor)
        glEnable(GL_SCISSOR_TEST);
    return true;
}

}  // namespace Tavo
