/*
 * Draws pictures, shapes, lines and caller-supplied primitives through OpenGL ES 2, and keeps
 * track of the framebuffer, projection and state context they go to. A 2-D call opens the scene,
 * logs blend, texture and program in the state manager, and turns its shape into vertices in one
 * shared triangle batch. The batch holds triangles for a single set of applied states, so it is
 * drawn before a pending state, program or target change takes effect. BindVertexArrays and
 * DrawArrays are the last step, and DrawArrays can leave out drawing meant for the screen. Images
 * carry texture records that the device registers under the shared mutex.
 */
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/GLViewHost.h"
#include "TavoAppFramework/gles2/iPhoneOSGL20RenderEffect.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace Tavo {

namespace {

using SM = iPhoneOSGL20StateManager;
using Vertex = iPhoneOSGL20Vertex;

// glGetString returns null when it fails, for example with no current context, and that counts as
// the extension being absent.
bool GLHasExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, name) != nullptr;
}

// Turns 0xAARRGGBB into 0xAABBGGRR, so 0xFF112233 becomes 0xFF332211. On a little-endian machine
// the result lies in memory as R, G, B, A, the byte order the colour attribute reads. Applying it
// twice gives the first word back.
std::uint32_t SwapRedBlue(std::uint32_t argb)
{
    return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
}

// Ortho projection of an offscreen target of w x h pixels: pixel (0, 0) to clip (-1, -1), no
// vertical flip. Depth is dropped like the screen's (see MakeScreenProjection).
void MakeTargetProjection(int width, int height, float out[16])
{
    std::fill(out, out + 16, 0.0f);
    // The matrix is column-major: 0 and 5 scale, 12 and 13 move. With a width of 200, x = 150
    // becomes 150 * 0.01 - 1 = 0.5. The sizes are divisors, so callers pass at least 1.
    out[0] = 2.0f / static_cast<float>(width);
    out[5] = 2.0f / static_cast<float>(height);
    out[12] = -1.0f;
    out[13] = -1.0f;
    out[15] = 1.0f;
}

// Each texture coordinate set has a two-bit size code, starting at bit 16 of the format. Set 1 is
// therefore read from bits 18 and 19; code 1 there means three 4-byte values, 12 bytes. Code 3 is
// the odd one out and means a single value.
int TexSetSize(std::uint32_t format, int set)
{
    switch ((format >> (16 + 2 * set)) & 3u) {
    case 0: return 8;
    case 1: return 12;
    case 2: return 16;
    default: return 4;
    }
}

// Bit 0x2 is a three-value position and bit 0x4 a four-value one; the first wins if both are set.
// The offset and size functions below start from this number, so a change here moves every later
// field of the vertex.
int PositionBytes(std::uint32_t format)
{
    if (format & 0x2)
        return 12;
    if (format & 0x4)
        return 16;
    return 0;
}

bool RectCoversTarget(const Rect& clip, int width, int height)
{
    return clip.mX == 0 && clip.mY == 0 && clip.mWidth == width && clip.mHeight == height;
}

}  // namespace

void MakeScreenProjection(int width, int height, float out[16])
{
    std::fill(out, out + 16, 0.0f);
    // The negative y scale puts row 0 at the top: with a height of 400, y = 0 maps to 1 and y =
    // 400 to -1. Elements 10 and 14 stay 0, so z does not reach clip depth. A size of 0 or less is
    // taken as 1 to keep the division valid.
    out[0] = 2.0f / static_cast<float>(width > 0 ? width : 1);
    out[5] = -2.0f / static_cast<float>(height > 0 ? height : 1);
    out[12] = -1.0f;
    out[13] = 1.0f;
    out[15] = 1.0f;
}

// One drawing context: a target image and the state block its changes are logged in.
struct iPhoneOSRenderDeviceES20::DrawingContext {
    Image* mTarget = nullptr;
    std::unique_ptr<RenderStateManager::Context> mStates;
    // False until a context made without a parent is first selected; SetCurrentContext then
    // applies its states once.
    bool mInitialised = false;
    // Null for a context made while none was current, and also once the parent has been destroyed:
    // children outlive their parent.
    DrawingContext* mParent = nullptr;
    std::vector<DrawingContext*> mChildren;
    // Slots are reused, not freed. A handle is accepted only while its slot is in use.
    bool mInUse = false;
};

iPhoneOSRenderDeviceES20::iPhoneOSRenderDeviceES20(GLViewHost* host, std::recursive_mutex* mutex)
    : mHost(host), mMutex(mutex), mBatch(kBatchCapacity), mScratch(kScratchBytes)
{
    // The slots are allocated once and stay put, because their addresses serve as the context
    // handles.
    for (auto& slot : mContextPool)
        slot = std::make_unique<DrawingContext>();
    mHasBgraUpload = GLHasExtension("GL_EXT_texture_format_BGRA8888");
    // The version text starts like "OpenGL ES 3.0"; the number after the prefix is read as major,
    // and 3 or more turns framebuffer blits on. A missing or differently worded text leaves them
    // off.
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    mHasFramebufferBlit = version != nullptr && std::sscanf(version, "OpenGL ES %d", &major) == 1 && major >= 3;
    mStateManager.InitDevice();
    mClipA.reserve(100);
    mClipB.reserve(100);
}

iPhoneOSRenderDeviceES20::~iPhoneOSRenderDeviceES20()
{
    // Images that outlive the device must not keep a record that points at it.
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    // Definitions that outlive the device must not tell it of their end; the effects go while
    // the state manager they use is still here.
    for (const auto& effect : mOwnedEffects)
        effect->GetDefinition()->RemoveListener(this);
    // The map holds plain pointers into mOwnedEffects, so it is emptied before the effects
    // themselves are destroyed.
    mEffects.clear();
    mOwnedEffects.clear();
    for (MemoryImage* image : mTextureImages) {
        delete image->mRenderData;
        image->mRenderData = nullptr;
    }
    mTextureImages.clear();
}

// Null comes back for a null image, for an image without a record and for a record of another
// type, so callers need a single check.
GLImageRenderData* iPhoneOSRenderDeviceES20::GetRenderData(Image* image) const
{
    return image != nullptr ? dynamic_cast<GLImageRenderData*>(image->mRenderData) : nullptr;
}

// ---- scenes and the batch ---------------------------------------------------------------

bool iPhoneOSRenderDeviceES20::BeginScene()
{
    // An open scene is left as it is, so every drawing call can begin here without knowing whether
    // it is the first of the frame.
    if (mInScene)
        return true;
    mInScene = true;
    glLineWidth(1.0f);
    // Scene set-up works on the root context. The context in use before is remembered here and
    // made current again by Flush when the scene ends.
    mSceneRememberedContext = mStateManager.GetCurrentContext();
    mStateManager.SetContext(nullptr);
    mStateManager.GetRootContext()->RevertToMark();
    mStateManager.ResetAllStates();
    SetupOrthoTarget(mCurrentTarget);
    // Pushed after the defaults and the projection are logged, so the PopState at the end of the
    // scene takes back what the scene changed and leaves this base in place.
    mStateManager.GetRootContext()->PushState();
    if (!mStateManager.ApplyChanges()) {
        mStateManager.SetContext(mSceneRememberedContext);
        return false;
    }
    return true;
}

bool iPhoneOSRenderDeviceES20::Flush(std::uint32_t flags)
{
    // The batch is drawn before pending states are applied, since its triangles were built under
    // the states GL has now. The batch holds whole triangles, so the count divides evenly by 3.
    if ((flags & (kFlushBatch | kFlushEndScene)) != 0 && mInScene && mBatchCount > 0) {
        DrawPrimitive(4, mBatchCount / 3, mBatch.data(), kBatchVertexSize, kBatchFormat, false);
        mBatchCount = 0;
    }
    if ((flags & kFlushStates) != 0)
        ApplyStatesFlushing();
    if ((flags & kFlushEndScene) != 0 && mInScene) {
        // The state pushed by BeginScene lies on the root context, so the root must be current
        // before it is popped and the remembered context restored.
        mStateManager.SetContext(nullptr);
        mStateManager.GetRootContext()->PopState();
        mInScene = false;
        mStateManager.SetContext(mSceneRememberedContext);
    }
    return true;
}

// The rule that keeps batching correct: triangles already collected belong to the states GL has
// now, so they are drawn before pending changes reach GL. Code that adds to mBatch calls this
// first.
bool iPhoneOSRenderDeviceES20::ApplyStatesFlushing()
{
    if (mInScene && mBatchCount > 0 && mStateManager.HasPendingChanges())
        FlushBatch();
    return mStateManager.ApplyChanges();
}

void iPhoneOSRenderDeviceES20::FlushBatch()
{
    if (mInScene && mBatchCount > 0) {
        // Drawn with prepare off. With it on, DrawPrimitive would call ApplyStatesFlushing, which
        // would find pending changes and a batch not yet emptied, and would come back here without
        // end.
        DrawPrimitive(4, mBatchCount / 3, mBatch.data(), kBatchVertexSize, kBatchFormat, false);
        mBatchCount = 0;
    }
}

void iPhoneOSRenderDeviceES20::BindVertexArrays(const void* vertices, std::uint32_t format,
                                                int stride)
{
    // Remembered for DrawArrays, which copies the first vertex in this same layout when it draws
    // only to warm up the driver. GL also keeps the bare pointer, so the memory must stay valid
    // until the draw is done.
    mBoundVertices = vertices;
    mBoundFormat = format;
    mBoundStride = stride;
    const auto* base = static_cast<const std::uint8_t*>(vertices);
    const bool fixed = (format & 0x1) != 0;
    const GLenum scalar = fixed ? GL_SHORT : GL_FLOAT;
    const int positionBytes = PositionBytes(format);
    int offset = 0;
    if (positionBytes > 0) {
        glVertexAttribPointer(0, positionBytes / 4, scalar, GL_FALSE, stride, base);
        glEnableVertexAttribArray(0);
        offset = positionBytes;
    } else {
        // With its array off, an attribute takes this constant value for every vertex. The same is
        // done below for a missing colour, which becomes opaque white, and for missing texture
        // coordinates.
        glDisableVertexAttribArray(0);
        glVertexAttrib4f(0, 0.0f, 0.0f, 0.0f, 1.0f);
    }
    // These 12 bytes are stepped over: no attribute is fed from them here, but the colour lies
    // behind them.
    if (format & 0x10)
        offset += 12;
    if (format & 0x40) {
        // The four bytes are normalised, so 255 arrives in the program as 1.0. Their order in
        // memory is red, green, blue, alpha.
        glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offset);
        glEnableVertexAttribArray(1);
    } else {
        glDisableVertexAttribArray(1);
        glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    for (int set = 0; set < 2; ++set) {
        const GLuint attribute = static_cast<GLuint>(2 + set);
        // A set the format does not have gives -1 and takes the constant branch, so a program that
        // reads both sets still gets defined values.
        const int at = GetTexCoordOffset(format, set);
        if (at >= 0) {
            const int components = TexSetSize(format, set) / 4;
            glVertexAttribPointer(attribute, std::min(components, 4), scalar, GL_FALSE, stride,
                                  base + at);
            glEnableVertexAttribArray(attribute);
        } else {
            glDisableVertexAttribArray(attribute);
            glVertexAttrib4f(attribute, 0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
    // This layout has nothing for attribute 4. If other GL code left its array on, the draw would
    // read through that old pointer.
    glDisableVertexAttribArray(4);
}

// The framebuffer number alone does not settle it: when the app asks for an offscreen screen, the
// screen target is a picture with a framebuffer of its own.
bool iPhoneOSRenderDeviceES20::TargetIsScreen() const
{
    // Name 0 is the host's own framebuffer: the screen, or what stands for it headless.
    return mCurrentFramebuffer == 0 || (mScreenTarget != nullptr && mCurrentTarget == mScreenTarget);
}

// Lets callers skip building vertices that would not be used. While left-out draws still warm up
// the driver, the vertices are needed, because DrawArrays copies the first of them.
bool iPhoneOSRenderDeviceES20::DrawsReachTarget() const { return !ScreenLeftOutNow() || mScreenDrawsWarmOnly; }

void iPhoneOSRenderDeviceES20::KeepScreenDraws(bool keep)
{
    // The batch so far was built under the other rule.
    FlushBatch();
    mKeepScreenDraws = keep;
}

void iPhoneOSRenderDeviceES20::DrawArrays(std::uint32_t mode, int count)
{
    if (!ScreenLeftOutNow()) {
        glDrawArrays(static_cast<GLenum>(mode), 0, count);
        return;
    }
    // Outside the warm-up mode a left-out draw ends here. In that mode it needs a bound array with
    // a positive stride, since one vertex of that many bytes is about to be copied.
    if (!mScreenDrawsWarmOnly || mBoundVertices == nullptr || mBoundStride <= 0 || count < 1)
        return;
    // Three copies of the first vertex, in the layout the arrays were bound with: the draw goes
    // through every state the real one would (the driver builds its code for them), on no pixel.
    const auto stride = static_cast<std::size_t>(mBoundStride);
    mWarmVertices.resize(3 * stride);
    const auto* first = static_cast<const std::uint8_t*>(mBoundVertices);
    for (int copy = 0; copy < 3; ++copy)
        std::copy(first, first + stride, mWarmVertices.begin() + static_cast<std::ptrdiff_t>(copy * stride));
    BindVertexArrays(mWarmVertices.data(), mBoundFormat, mBoundStride);
    // A line strip gets two vertices and other modes three, enough for one primitive. The arrays
    // now point at mWarmVertices, which does no harm because the drawing methods bind their own
    // arrays before each draw.
    glDrawArrays(static_cast<GLenum>(mode), 0, mode == GL_LINE_STRIP ? 2 : 3);
    ++mWarmDraws;
}

void iPhoneOSRenderDeviceES20::Clear(std::uint32_t mask)
{
    // Unlike a draw, a clear of the left-out screen is dropped in the warm-up mode too.
    if (!ScreenLeftOutNow())
        glClear(static_cast<GLbitfield>(mask));
}

void iPhoneOSRenderDeviceES20::PrepareVertexStreams()
{
    // mBatch gets its full size in the constructor, so the pointer given to GL here does not move
    // while vertices are added.
    BindVertexArrays(mBatch.data(), kBatchFormat, kBatchVertexSize);
}

void iPhoneOSRenderDeviceES20::DrawPrimitive(int kind, int count, const void* vertices,
                                             int vertexSize, std::uint32_t vertexFormat,
                                             bool prepare)
{
    if (prepare)
        ApplyStatesFlushing();
    int vertexCount = 0;
    // Ten primitives need 30 vertices as a triangle list (4), 12 as a strip or fan (5, 6) and 11
    // as a line strip (3). These kinds have the same numbers as GL's own modes, which is why the
    // kind can be cast for DrawArrays. Other kinds draw nothing.
    switch (kind) {
    case 4: vertexCount = count * 3; break;
    case 5:
    case 6: vertexCount = count + 2; break;
    case 3: vertexCount = count + 1; break;
    default: return;
    }
    if (count <= 0 || vertexCount <= 0)
        return;
    // Other GL code of the frame may have pointed the arrays elsewhere: bind them every draw.
    BindVertexArrays(vertices, vertexFormat, vertexSize);
    DrawArrays(static_cast<GLenum>(kind), vertexCount);
    ++mStats.mDrawCalls;
    mStats.mVertices += vertexCount;
    mStats.mLastDrawVertices = vertexCount;
}

void iPhoneOSRenderDeviceES20::AddPrimitives(int kind, int count, const Vertex* vertices)
{
    if (count <= 0)
        return;
    // Only triangles fit the batch. Another kind is drawn directly, after the batch, so that what
    // was asked for first also lands first.
    if (kind != 4 && kind != 5 && kind != 6) {
        FlushBatch();
        DrawPrimitive(kind, count, vertices, kBatchVertexSize, kBatchFormat, true);
        return;
    }
    // Turned into a list, a strip or fan takes three slots per triangle. One that could not fit
    // even an empty batch is drawn as it is. A triangle list needs no such test, because it is
    // copied triangle by triangle with flushes in between.
    if ((kind == 5 || kind == 6) && 3 * count > kBatchCapacity) {
        FlushBatch();
        DrawPrimitive(kind, count, vertices, kBatchVertexSize, kBatchFormat, true);
        return;
    }
    // Must come before the first copy: it draws the older triangles under their own states and
    // applies the new ones for those added now.
    ApplyStatesFlushing();
    auto freeSlots = [this] { return kBatchCapacity - mBatchCount; };
    if (kind == 4) {
        for (int t = 0; t < count; ++t) {
            if (freeSlots() < 3)
                FlushBatch();
            std::copy(vertices + 3 * t, vertices + 3 * t + 3, mBatch.begin() + mBatchCount);
            mBatchCount += 3;
        }
    } else {
        // Room for the whole expanded shape is made at once. A strip of 4 triangles has 6 vertices
        // and takes 12 slots: the first triangle as it stands, then three vertices for each
        // further one.
        if (freeSlots() < 3 * count)
            FlushBatch();
        std::copy(vertices, vertices + 3, mBatch.begin() + mBatchCount);
        mBatchCount += 3;
        for (int i = 3; i < count + 2; ++i) {
            if (freeSlots() <= 2)
                FlushBatch();
            // A strip becomes a list (the two vertices written last, then the new one); a fan
            // repeats its first vertex and the one written last.
            mBatch[mBatchCount++] = kind == 5 ? vertices[i - 2] : vertices[0];
            mBatch[mBatchCount++] = vertices[i - 1];
            mBatch[mBatchCount++] = vertices[i];
        }
    }
    // A batch without room for one more triangle is drawn straight away, so the next call starts
    // with at least three free slots.
    if (freeSlots() < 3)
        FlushBatch();
}

void iPhoneOSRenderDeviceES20::AppendQuad(const Vertex corners[4])
{
    ApplyStatesFlushing();
    if (kBatchCapacity - mBatchCount < 6)
        FlushBatch();
    // The corners come in strip order: top left, top right, bottom left, bottom right. The two
    // triangles share the edge between corners 1 and 2. Corners given around the outline would
    // leave a hole and an overlap.
    const int order[6] = {0, 1, 2, 1, 2, 3};
    for (int i : order)
        mBatch[mBatchCount++] = corners[i];
    if (kBatchCapacity - mBatchCount < 6)
        FlushBatch();
}

// ---- 2-D set-up ---------------------------------------------------------------------

void iPhoneOSRenderDeviceES20::SetupBlend(int drawMode)
{
    // 65535 means no override. Source and destination are looked up separately, so one can be
    // overridden while the other still follows the draw mode. Without overrides, draw mode 1
    // differs from the rest only in the destination factor.
    const int sourceOverride = mStateManager.GetMiscInt(SM::Misc_SrcBlendOverride);
    const int destOverride = mStateManager.GetMiscInt(SM::Misc_DestBlendOverride);
    mStateManager.SetRenderInt(SM::Render_SrcBlend, sourceOverride != 65535 ? sourceOverride : 5);
    mStateManager.SetRenderInt(SM::Render_DestBlend,
                               destOverride != 65535 ? destOverride : (drawMode == 1 ? 2 : 6));
}

void iPhoneOSRenderDeviceES20::SelectBuiltInProgram(BuiltInProgram program)
{
    // GL switches programs at once: triangles batched for another pair are drawn with it first.
    // The pair GL draws with counts, not only the pair state: a popped state can hold another
    // pair that is not applied yet, while the batch was filled under the one in use.
    const GL20ProgramPair* pair = program == BuiltInProgram::Plain     ? &mStateManager.GetPlainPair()
                                  : program == BuiltInProgram::Picture ? &mStateManager.GetPicturePair()
                                                                       : &mStateManager.GetBuiltInPair();
    if (mStateManager.GetCurrentProgramPair() != pair || mStateManager.GetPairInUse() != pair)
        FlushBatch();
    if (program == BuiltInProgram::Plain)
        mStateManager.UsePlainProgram();
    else if (program == BuiltInProgram::Picture)
        mStateManager.UsePictureProgram();
    else
        mStateManager.UseDefaultProgram();
}

void iPhoneOSRenderDeviceES20::Setup2DUntextured(int drawMode)
{
    SetupBlend(drawMode);
    // Only logged here. Triangles batched with the previous texture are still drawn with it,
    // because the next ApplyStatesFlushing empties the batch before this change reaches GL.
    mStateManager.SetTexture(0, 0, GL_TEXTURE_2D);
    mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 0);
    SelectBuiltInProgram(BuiltInProgram::Plain);
}

bool iPhoneOSRenderDeviceES20::Setup2DTextured(Image*& image, int drawMode,
                                               GLImageRenderData*& record)
{
    SetupBlend(drawMode);
    // If the picture lives in an atlas, the sheet comes back here, and image is changed to it for
    // the caller. Callers therefore keep the picture they were asked for in a variable of their
    // own.
    Image* drawn = ResolveAtlasImage(0, image);
    MemoryImage* memory = drawn != nullptr ? drawn->ToMemoryImage() : nullptr;
    if (memory == nullptr || !PrepareImage(memory))
        return false;
    // Looked up after PrepareImage, since preparing can give the image its record. A record
    // without pieces counts as failure, so callers may use the first piece.
    record = GetRenderData(drawn);
    image = drawn;
    return record != nullptr && !record->mPieces.empty();
}

void iPhoneOSRenderDeviceES20::MapPoint(float& x, float& y) const
{
    // Only the top of the stack is used, because PushTransform has already multiplied the outer
    // transforms into it.
    if (!mTransformStack.empty())
        mTransformStack.back().TransformPoint(x, y, x, y);
}

// Packs alpha into the top byte and red into the lowest, the layout SwapRedBlue produces. Opaque
// red becomes 0xFF0000FF. Components are clamped first: 300 would otherwise spill into the
// neighbouring byte.
std::uint32_t iPhoneOSRenderDeviceES20::VertexColor(const Color& color) const
{
    auto clamp = [](int v) { return static_cast<std::uint32_t>(std::clamp(v, 0, 255)); };
    return clamp(color.mAlpha) << 24 | clamp(color.mBlue) << 16 | clamp(color.mGreen) << 8 |
           clamp(color.mRed);
}

void iPhoneOSRenderDeviceES20::MapAtlas(float& u, float& v)
{
    // The first value switches the mapping on, and the third and fourth are the picture's corner
    // in the sheet. With the corner (0.5, 0.25) and the factors (0.25, 0, 0, 0.25), u = 1 and v =
    // 0 map to (0.75, 0.25). The cross factors allow for a picture stored turned. Both results are
    // worked out before either is stored, as each needs the old u and v.
    const auto& base = mStateManager.GetMisc(SM::Misc_AtlasEnabledAndBase, 0)->GetValue();
    if (base.mFloats[0] < 0.5f)
        return;
    const auto& uv = mStateManager.GetMisc(SM::Misc_AtlasUV, 0)->GetValue();
    const float nu = base.mFloats[2] + uv.mFloats[0] * u + uv.mFloats[2] * v;
    const float nv = base.mFloats[3] + uv.mFloats[1] * u + uv.mFloats[3] * v;
    u = nu;
    v = nv;
}

// ---- 2-D drawing ----------------------------------------------------------------------

void iPhoneOSRenderDeviceES20::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    if (!BeginScene() || !DrawsReachTarget())
        return;
    const float z = mStateManager.GetMisc(SM::Misc_BltDepth)->GetValue().mFloat;
    const std::uint32_t word = VertexColor(color);
    const float x0 = static_cast<float>(rect.mX);
    const float y0 = static_cast<float>(rect.mY);
    const float x1 = static_cast<float>(rect.mX + rect.mWidth);
    const float y1 = static_cast<float>(rect.mY + rect.mHeight);
    Vertex quad[4];
    // Strip order, so the two triangles given to AddPrimitives below cover the whole rectangle.
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
        float x = xs[i];
        float y = ys[i];
        MapPoint(x, y);
        // Added after the transform, so the offset is in target units and is not scaled or turned
        // with the shape.
        quad[i].mX = x + mCoordinateOffset;
        quad[i].mY = y + mCoordinateOffset;
        quad[i].mZ = z;
        quad[i].mColor = word;
    }
    Setup2DUntextured(drawMode);
    // A large opaque fill needs no blending: the same pixels without reading the target back.
    const bool opaque = drawMode == DrawMode_Normal && !BlendOverridden() && (word >> 24) == 0xFF &&
                        static_cast<std::int64_t>(rect.mWidth) * rect.mHeight >= kOpaqueShortcutArea;
    if (opaque) {
        // The override lives just long enough for AddPrimitives to apply the blend factors and add
        // the quad. Clearing it afterwards leaves the factors in force for the batch; the next
        // SetupBlend logs the usual ones, and the batch is drawn before they apply.
        SetBlendOverride(2, 1);
        SetupBlend(drawMode);
    }
    AddPrimitives(5, 2, quad);
    if (opaque)
        SetBlendOverride(65535, 65535);
}

void iPhoneOSRenderDeviceES20::FillPoly(const int (*points)[2], int count, const Rect* clipRect,
                                        const Color& color, int drawMode, int transX, int transY)
{
    if (points == nullptr || count < 3 || !BeginScene() || !DrawsReachTarget())
        return;
    // A fill of its own colour: without its program it would be drawn through the texture and
    // program of whatever picture came before it.
    Setup2DUntextured(drawMode);
    const float z = mStateManager.GetMisc(SM::Misc_BltDepth)->GetValue().mFloat;
    const std::uint32_t word = VertexColor(color);
    std::vector<Vertex> polygon(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        float x = static_cast<float>(points[i][0] + transX);
        float y = static_cast<float>(points[i][1] + transY);
        MapPoint(x, y);
        polygon[static_cast<std::size_t>(i)].mX = x;
        polygon[static_cast<std::size_t>(i)].mY = y;
        polygon[static_cast<std::size_t>(i)].mZ = z;
        polygon[static_cast<std::size_t>(i)].mColor = word;
    }
    // Drawn as a fan around the first point: 5 points make 3 triangles. That fills a convex
    // outline exactly; one that folds back behind the first point would be covered outside its
    // edges.
    if (clipRect == nullptr)
        AddPrimitives(6, count - 2, polygon.data());
    else
        ClipPolygonToRect(polygon.data(), count, *clipRect);
}

// Clips a convex polygon against one edge of the rectangle at a time. Each pass reads mClipA,
// writes the surviving outline to mClipB and swaps the two, so the next pass works on the result.
// A polygon reduced to fewer than three vertices ends the work and nothing is drawn.
void iPhoneOSRenderDeviceES20::ClipPolygonToRect(const Vertex* vertices, int count,
                                                 const Rect& clip)
{
    mClipA.assign(vertices, vertices + count);
    const float left = static_cast<float>(clip.mX);
    const float top = static_cast<float>(clip.mY);
    const float right = static_cast<float>(clip.mX + clip.mWidth);
    const float bottom = static_cast<float>(clip.mY + clip.mHeight);
    // Passes: x >= left, y >= top, x <= right, y <= bottom.
    for (int pass = 0; pass < 4 && mClipA.size() >= 3; ++pass) {
        const bool onX = pass == 0 || pass == 2;
        const float bound = pass == 0 ? left : pass == 1 ? top : pass == 2 ? right : bottom;
        const bool keepAbove = pass < 2;
        auto coordinate = [onX](const Vertex& v) { return onX ? v.mX : v.mY; };
        auto inside = [&](const Vertex& v) {
            return keepAbove ? coordinate(v) >= bound : coordinate(v) <= bound;
        };
        auto cross = [&](const Vertex& a, const Vertex& b) {
            // Called for an edge whose ends lie on different sides of the bound, so the divisor is
            // not 0. From x = -10 to x = 30 with the bound at 0, t is 10 / 40 = 0.25. Depth is
            // copied from a, which suffices because callers give the whole polygon one depth.
            const float t = (bound - coordinate(a)) / (coordinate(b) - coordinate(a));
            Vertex r = a;
            r.mX = a.mX + (b.mX - a.mX) * t;
            r.mY = a.mY + (b.mY - a.mY) * t;
            r.mU = a.mU + (b.mU - a.mU) * t;
            r.mV = a.mV + (b.mV - a.mV) * t;
            // Equal colours are kept untouched, since the mix rounds down: two channels of 255
            // would give 65025 >> 8 = 254. For different ones, t = 0.25 gives k = 63, and a
            // channel going from 255 to 0 becomes (255 * 192) >> 8 = 191.
            if (a.mColor != b.mColor) {
                const std::uint32_t k =
                    static_cast<std::uint32_t>(std::clamp(static_cast<int>(t * 255.0f), 0, 255));
                std::uint32_t mixed = 0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const std::uint32_t ca = (a.mColor >> shift) & 0xFF;
                    const std::uint32_t cb = (b.mColor >> shift) & 0xFF;
                    mixed |= (((ca * (255 - k) + cb * k) >> 8) & 0xFF) << shift;
                }
                r.mColor = mixed;
            }
            return r;
        };
        mClipB.clear();
        const std::size_t n = mClipA.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Each step looks at the edge that ends in the current vertex. Adding n before the
            // modulo lets vertex 0 pair with the last one without the unsigned index going below
            // zero.
            const Vertex& previous = mClipA[(i + n - 1) % n];
            const Vertex& current = mClipA[i];
            const bool previousIn = inside(previous);
            const bool currentIn = inside(current);
            // Entering the kept side adds the crossing and then the vertex; staying inside adds
            // the vertex; leaving adds the crossing alone; staying outside adds nothing. This
            // order keeps the outline connected. A convex polygon gains at most one vertex per
            // pass, so a quad ends with no more than 8.
            if (currentIn) {
                if (!previousIn)
                    mClipB.push_back(cross(previous, current));
                mClipB.push_back(current);
            } else if (previousIn) {
                mClipB.push_back(cross(previous, current));
            }
        }
        mClipA.swap(mClipB);
    }
    if (mClipA.size() >= 3) {
        // AddPrimitives may draw the batch; keep the polygon apart from the scratch lists.
        const std::vector<Vertex> polygon = mClipA;
        AddPrimitives(6, static_cast<int>(polygon.size()) - 2, polygon.data());
    }
}

void iPhoneOSRenderDeviceES20::DrawLine(double x1, double y1, double x2, double y2,
                                        const Color& color, int drawMode, bool)
{
    if (!BeginScene())
        return;
    Setup2DUntextured(drawMode);
    const float z = mStateManager.GetMisc(SM::Misc_BltDepth)->GetValue().mFloat;
    Vertex line[2];
    const double xs[2] = {x1, x2};
    const double ys[2] = {y1, y2};
    for (int i = 0; i < 2; ++i) {
        float x = static_cast<float>(xs[i]);
        float y = static_cast<float>(ys[i]);
        MapPoint(x, y);
        line[i].mX = x;
        line[i].mY = y;
        line[i].mZ = z;
        line[i].mColor = VertexColor(color);
    }
    // A line cannot join the triangle batch. What was asked for earlier is drawn first, so the
    // line lies on top of it.
    FlushBatch();
    DrawPrimitive(3, 1, line, kBatchVertexSize, kBatchFormat, true);
}

void iPhoneOSRenderDeviceES20::ForEachPiece(
    GLImageRenderData& record, Image* image, const Image* asked, const Rect& srcRect,
    const std::function<void(const GLTexHolder&, const Rect&, float, float, float, float)>& visit)
{
    if (asked != nullptr && asked != image) {
        // Measured over the sheet's texture, the picture's coordinates would take the picture's
        // size of the sheet from the sheet's corner, not its own place in the sheet.
        if (record.mPieces.empty())
            return;
        // Here the coordinates run over the picture's own size, and MapAtlas later moves them to
        // its place in the sheet. For a 64 x 32 picture, the source rectangle at (16, 8) sized 32
        // x 16 gives u and v from 0.25 to 0.75.
        const float width = static_cast<float>(std::max(asked->mWidth, 1));
        const float height = static_cast<float>(std::max(asked->mHeight, 1));
        visit(record.mPieces[0], srcRect, static_cast<float>(srcRect.mX) / width,
              static_cast<float>(srcRect.mY) / height, static_cast<float>(srcRect.mX + srcRect.mWidth) / width,
              static_cast<float>(srcRect.mY + srcRect.mHeight) / height);
        return;
    }
    // Taken as at least 1, because the loops divide by them.
    const int pieceWidth = std::max(record.mPieceWidth, 1);
    const int pieceHeight = std::max(record.mPieceHeight, 1);
    const int right = srcRect.mX + srcRect.mWidth;
    const int bottom = srcRect.mY + srcRect.mHeight;
    const bool byImageSize = (image->mFlags & kImageFlag_Atlas) != 0;
    for (int y = srcRect.mY; y < bottom;) {
        const int row = y / pieceHeight;
        // A part ends at the edge of the source rectangle or of the current texture piece,
        // whichever comes first. With pieces 256 wide, a source from x = 200 to 300 is visited as
        // 200 to 256 in column 0 and 256 to 300 in column 1.
        const int partBottom = std::min(bottom, (row + 1) * pieceHeight);
        for (int x = srcRect.mX; x < right;) {
            const int column = x / pieceWidth;
            const int partRight = std::min(right, (column + 1) * pieceWidth);
            const std::size_t index = static_cast<std::size_t>(row) * record.mColumns + column;
            // Parts that fall outside the grid of pieces are skipped, but the walk goes on, so a
            // source rectangle larger than the image still draws what exists.
            if (row < record.mRows && column < record.mColumns && index < record.mPieces.size()) {
                const GLTexHolder& piece = record.mPieces[index];
                // The divisor is the texture's size, which may exceed the part of the picture it
                // holds: 44 pixels in a texture 64 wide end at u = 0.6875. An image flagged as an
                // atlas is measured by its own size instead.
                const float textureWidth =
                    static_cast<float>(byImageSize ? image->mWidth : std::max(piece.mWidth, 1));
                const float textureHeight =
                    static_cast<float>(byImageSize ? image->mHeight : std::max(piece.mHeight, 1));
                const int localX = x - column * pieceWidth;
                const int localY = y - row * pieceHeight;
                const Rect part(x, y, partRight - x, partBottom - y);
                visit(piece, part, localX / textureWidth, localY / textureHeight,
                      (localX + part.mWidth) / textureWidth, (localY + part.mHeight) / textureHeight);
            }
            x = partRight;
        }
        y = partBottom;
    }
}

void iPhoneOSRenderDeviceES20::DrawTexturedQuads(Image* image, float x, float y,
                                                 const Rect& srcRect, const Color& color,
                                                 int drawMode)
{
    GLImageRenderData* record = nullptr;
    // Setup2DTextured may replace image with its atlas sheet. ForEachPiece compares the two to
    // know which way to measure texture coordinates.
    const Image* asked = image;
    if (!BeginScene() || !Setup2DTextured(image, drawMode, record))
        return;
    // Tested after the set-up, so a picture whose draw is left out has still gone through
    // PrepareImage.
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || !DrawsReachTarget())
        return;
    const std::uint32_t word = VertexColor(color);
    const float z = mStateManager.GetMisc(SM::Misc_BltDepth)->GetValue().mFloat;
    ForEachPiece(*record, image, asked, srcRect,
                 [&](const GLTexHolder& piece, const Rect& part, float u0, float v0, float u1, float v1) {
                     // A texture change stays pending until AppendQuad, which draws the collected
                     // quads before applying it. A picture in several pieces is therefore drawn in
                     // piece order, each part with its own texture.
                     mStateManager.SetTexture(0, piece.mTexture, piece.mTarget);
                     mStateManager.SetTexture(1, piece.mTexture2, piece.mTarget2);
                     mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 0);
                     mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 1);
                     // Opaque white leaves the picture's colours as they are, so the program
                     // without the colour product is enough. It may change from picture to
                     // picture; SelectBuiltInProgram then draws the batch first.
                     SelectBuiltInProgram(word == 0xFFFFFFFFu ? BuiltInProgram::Picture : BuiltInProgram::Textured);
                     // Where the part belongs within the whole: drawn at x = 10 with a source
                     // starting at 200, the part starting at 256 lands at 10 + 56 = 66.
                     const float px = x + static_cast<float>(part.mX - srcRect.mX) + mCoordinateOffset;
                     const float py = y + static_cast<float>(part.mY - srcRect.mY) + mCoordinateOffset;
                     const float w = static_cast<float>(part.mWidth);
                     const float h = static_cast<float>(part.mHeight);
                     Vertex c[4];
                     const float xs[4] = {px, px + w, px, px + w};
                     const float ys[4] = {py, py, py + h, py + h};
                     const float us[4] = {u0, u1, u0, u1};
                     const float vs[4] = {v0, v0, v1, v1};
                     for (int i = 0; i < 4; ++i) {
                         c[i].mX = xs[i];
                         c[i].mY = ys[i];
                         c[i].mZ = z;
                         c[i].mColor = word;
                         c[i].mU = us[i];
                         c[i].mV = vs[i];
                         MapAtlas(c[i].mU, c[i].mV);
                     }
                     AppendQuad(c);
                 });
}

void iPhoneOSRenderDeviceES20::DrawTransformedQuads(Image* image, const TavoMatrix3& matrix,
                                                    const Rect* clipRect, const Color& color,
                                                    int drawMode, const Rect& srcRect,
                                                    bool centred)
{
    GLImageRenderData* record = nullptr;
    Image* source = image;
    if (!BeginScene() || !Setup2DTextured(image, drawMode, record))
        return;
    if (srcRect.mWidth <= 0 || srcRect.mHeight <= 0 || !DrawsReachTarget())
        return;
    // Large opaque pictures are drawn without blending. An image with fully transparent
    // pixels is not opaque either: without blending those would show their colour.
    MemoryImage* drawn = image->ToMemoryImage();
    // The opacity flags come from the image actually drawn, which may be the atlas sheet, while
    // the area is that of the picture asked for. The 64-bit product keeps large sizes from
    // overflowing.
    const bool opaqueShortcut = drawMode == 0 && drawn != nullptr && !drawn->mHasPartialAlpha &&
                                !drawn->mHasTransparency && color.mAlpha >= 255 &&
                                static_cast<std::int64_t>(source->mWidth) * source->mHeight >= kOpaqueShortcutArea;
    if (opaqueShortcut) {
        SetBlendOverride(2, 1);
        SetupBlend(drawMode);
    }
    // The caller's matrix acts first and the stack's top on its result, so a picture is placed
    // within whatever transform is in force.
    TavoMatrix3 m = matrix;
    if (!mTransformStack.empty())
        m = mTransformStack.back() * matrix;
    // A clip that equals the whole target is ignored, because the viewport cuts there anyway. This
    // spares the corner tests below and keeps quads whole.
    bool clipping = clipRect != nullptr && !RectCoversTarget(*clipRect, mTargetWidth, mTargetHeight);
    float clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;
    if (clipping) {
        clipLeft = static_cast<float>(clipRect->mX);
        clipTop = static_cast<float>(clipRect->mY);
        clipRight = static_cast<float>(clipRect->mX + clipRect->mWidth);
        clipBottom = static_cast<float>(clipRect->mY + clipRect->mHeight);
        MapPoint(clipLeft, clipTop);
        MapPoint(clipRight, clipBottom);
    }
    const std::uint32_t word = VertexColor(color);
    const float z = mStateManager.GetMisc(SM::Misc_BltDepth)->GetValue().mFloat;
    // Moves the picture's middle to the origin, so that the matrix turns and scales it about its
    // centre.
    const float shiftX = centred ? -static_cast<float>(srcRect.mWidth) / 2.0f : 0.0f;
    const float shiftY = centred ? -static_cast<float>(srcRect.mHeight) / 2.0f : 0.0f;
    ForEachPiece(*record, image, source, srcRect,
                 [&](const GLTexHolder& piece, const Rect& part, float u0, float v0, float u1, float v1) {
                     mStateManager.SetTexture(0, piece.mTexture, piece.mTarget);
                     mStateManager.SetTexture(1, piece.mTexture2, piece.mTarget2);
                     mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 0);
                     mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 1);
                     SelectBuiltInProgram(word == 0xFFFFFFFFu ? BuiltInProgram::Picture : BuiltInProgram::Textured);
                     const float px = static_cast<float>(part.mX - srcRect.mX) + shiftX;
                     const float py = static_cast<float>(part.mY - srcRect.mY) + shiftY;
                     const float w = static_cast<float>(part.mWidth);
                     const float h = static_cast<float>(part.mHeight);
                     Vertex c[4];
                     const float xs[4] = {px, px + w, px, px + w};
                     const float ys[4] = {py, py, py + h, py + h};
                     const float us[4] = {u0, u1, u0, u1};
                     const float vs[4] = {v0, v0, v1, v1};
                     bool outside = false;
                     for (int i = 0; i < 4; ++i) {
                         m.TransformPoint(xs[i], ys[i], c[i].mX, c[i].mY);
                         c[i].mX += mCoordinateOffset;
                         c[i].mY += mCoordinateOffset;
                         c[i].mZ = z;
                         c[i].mColor = word;
                         c[i].mU = us[i];
                         c[i].mV = vs[i];
                         MapAtlas(c[i].mU, c[i].mV);
                         // The right and bottom edges count as outside here but as inside in
                         // ClipPolygonToRect. A quad that exactly touches them takes the longer
                         // way through the clipper and comes out unchanged.
                         if (clipping && (c[i].mX < clipLeft || c[i].mX >= clipRight ||
                                          c[i].mY < clipTop || c[i].mY >= clipBottom))
                             outside = true;
                     }
                     if (outside) {
                         // The clipper needs the corners in order around the outline, so the last
                         // two change places compared with the strip order. Left as they were, the
                         // outline would cross itself.
                         const Vertex polygon[4] = {c[0], c[1], c[3], c[2]};
                         const Rect clip(static_cast<int>(clipLeft), static_cast<int>(clipTop),
                                         static_cast<int>(clipRight - clipLeft),
                                         static_cast<int>(clipBottom - clipTop));
                         ClipPolygonToRect(polygon, 4, clip);
                     } else {
                         AppendQuad(c);
                     }
                 });
    if (opaqueShortcut)
        SetBlendOverride(65535, 65535);
}

void iPhoneOSRenderDeviceES20::Blt(Image* image, int x, int y, const Rect& srcRect,
                                   const Color& color, int drawMode)
{
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    // Without a transform the corners need no matrix, so the simpler method does the work.
    if (mTransformStack.empty()) {
        DrawTexturedQuads(image, static_cast<float>(x), static_cast<float>(y), srcRect, color,
                          drawMode);
        return;
    }
    // Only the move is filled in here; the rest relies on a new TavoMatrix3 being the identity.
    // The other calls below that set single elements rely on it as well.
    TavoMatrix3 m;
    m.m02 = static_cast<float>(x);
    m.m12 = static_cast<float>(y);
    DrawTransformedQuads(image, m, nullptr, color, drawMode, srcRect, false);
}

void iPhoneOSRenderDeviceES20::BltF(Image* image, float x, float y, const Rect& srcRect,
                                    const Rect& clipRect, const Color& color, int drawMode)
{
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    // Length of the overlap of picture and clip: x = 90 with a width of 20 against a clip from 0
    // to 100 gives 100 - 90 = 10. Zero or less means they do not meet, and the call ends before a
    // texture is prepared.
    const float visibleWidth =
        std::min(x + static_cast<float>(srcRect.mWidth),
                 static_cast<float>(clipRect.mX + clipRect.mWidth)) -
        std::max(x, static_cast<float>(clipRect.mX));
    const float visibleHeight =
        std::min(y + static_cast<float>(srcRect.mHeight),
                 static_cast<float>(clipRect.mY + clipRect.mHeight)) -
        std::max(y, static_cast<float>(clipRect.mY));
    if (visibleWidth <= 0.0f || visibleHeight <= 0.0f)
        return;
    // The picture lies fully within the clip, so no clipping is needed. Rounding at fractional
    // positions can make this exact comparison fail; the matrix path then does the same job with
    // the clip.
    if (mTransformStack.empty() && visibleWidth == static_cast<float>(srcRect.mWidth) &&
        visibleHeight == static_cast<float>(srcRect.mHeight)) {
        DrawTexturedQuads(image, x, y, srcRect, color, drawMode);
        return;
    }
    TavoMatrix3 m;
    m.m02 = x;
    m.m12 = y;
    DrawTransformedQuads(image, m, &clipRect, color, drawMode, srcRect, false);
}

void iPhoneOSRenderDeviceES20::BltRotated(Image* image, float x, float y, const Rect& srcRect,
                                          const Rect& clipRect, const Color& color, int drawMode,
                                          double angle, float centerX, float centerY)
{
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    const float a = static_cast<float>(angle);
    const float c = std::cos(a);
    const float s = std::sin(a);
    // R x T(-centre), then moved to (x + centre x, y + centre y).
    TavoMatrix3 m;
    // The angle is in radians, and a positive one turns counter-clockwise on a target whose y runs
    // down. With a quarter turn about (10, 10) at x = y = 0, the move works out as (0, 20): the
    // centre stays at (10, 10), and the top left corner goes to (0, 20).
    m.m00 = c;
    m.m01 = s;
    m.m10 = -s;
    m.m11 = c;
    m.m02 = -(c * centerX + s * centerY) + x + centerX;
    m.m12 = -(-s * centerX + c * centerY) + y + centerY;
    DrawTransformedQuads(image, m, &clipRect, color, drawMode, srcRect, false);
}

void iPhoneOSRenderDeviceES20::BltMatrix(Image* image, float x, float y,
                                         const TavoMatrix3& matrix, const Rect& clipRect,
                                         const Color& color, int drawMode, const Rect& srcRect,
                                         bool)
{
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    TavoMatrix3 m = matrix;
    // The offset is added to the finished matrix, so it is not turned or scaled by it. Since the
    // picture is drawn centred, its middle lands at (x, y) when the matrix itself has no move.
    m.m02 += x;
    m.m12 += y;
    DrawTransformedQuads(image, m, &clipRect, color, drawMode, srcRect, true);
}

void iPhoneOSRenderDeviceES20::BltMirror(Image* image, int x, int y, const Rect& srcRect,
                                         const Color& color, int drawMode)
{
    if (image == nullptr)
        return;
    image->mDrawnFrom = 1;
    TavoMatrix3 m;
    // Negated x runs leftwards, so the origin moves to the right edge: at x = 100 with a width of
    // 32, local 0 lands at 132 and local 32 at 100. The picture fills the same place, mirrored.
    m.m00 = -1.0f;
    m.m02 = static_cast<float>(x + srcRect.mWidth);
    m.m12 = static_cast<float>(y);
    DrawTransformedQuads(image, m, nullptr, color, drawMode, srcRect, false);
}

void iPhoneOSRenderDeviceES20::BltStretched(Image* image, const Rect& destRect,
                                            const Rect& srcRect, const Rect& clipRect,
                                            const Color& color, int drawMode, bool, bool mirror)
{
    if (image == nullptr || srcRect.mWidth <= 0 || srcRect.mHeight <= 0)
        return;
    image->mDrawnFrom = 1;
    // Sizes were checked above, as they divide here. Stretching 100 source pixels to a destination
    // at 50 with a width of 200 gives a scale of 2. Mirrored, local 0 lands at 250 and local 100
    // at 50.
    const float sx = static_cast<float>(destRect.mWidth) / static_cast<float>(srcRect.mWidth);
    const float sy = static_cast<float>(destRect.mHeight) / static_cast<float>(srcRect.mHeight);
    TavoMatrix3 m;
    m.m00 = mirror ? -sx : sx;
    m.m11 = sy;
    m.m02 = static_cast<float>(mirror ? destRect.mX + destRect.mWidth : destRect.mX);
    m.m12 = static_cast<float>(destRect.mY);
    DrawTransformedQuads(image, m, &clipRect, color, drawMode, srcRect, false);
}

void iPhoneOSRenderDeviceES20::BltTrianglesTex(Image* image, const TexturedVertex* triangles,
                                               int count, const Color& color, int drawMode, bool,
                                               const Rect* clipRect, float transX, float transY)
{
    if (image == nullptr || triangles == nullptr || count <= 0)
        return;
    image->mDrawnFrom = 1;
    GLImageRenderData* record = nullptr;
    if (!BeginScene() || !Setup2DTextured(image, drawMode, record))
        return;
    // The vertices' texture coordinates span the whole picture, which works only if it lies in one
    // texture. A picture split into several pieces is not drawn by this call.
    if (record->mPieces.size() != 1 || record->mMaxU > 1.0f || record->mMaxV > 1.0f || !DrawsReachTarget())
        return;
    const GLTexHolder& piece = record->mPieces[0];
    mStateManager.SetTexture(0, piece.mTexture, piece.mTarget);
    mStateManager.SetTexture(1, piece.mTexture, piece.mTarget);
    mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, 0);
    const std::uint32_t callColor = VertexColor(color);
    // An untinted picture (every vertex colour opaque white) needs no product with its colour:
    // the software driver shades such pixels a good share faster.
    bool untinted = true;
    // A vertex colour of 0 stands for the colour of the call. The comparison works although vertex
    // words and callColor order red and blue differently, because white is the same in both.
    for (int i = 0; i < 3 * count && untinted; ++i)
        untinted = (triangles[i].mColor != 0 ? triangles[i].mColor : callColor) == 0xFFFFFFFFu;
    SelectBuiltInProgram(untinted ? BuiltInProgram::Picture : BuiltInProgram::Textured);
    const float z = mStateManager.GetMisc(SM::Misc_BltDepth)->GetValue().mFloat;
    const bool clipping =
        clipRect != nullptr && !RectCoversTarget(*clipRect, mTargetWidth, mTargetHeight);
    // Large opaque triangles (an opaque picture under opaque vertex colours) are drawn without
    // blending, as the picture calls do: the same pixels, without reading the target back.
    const bool opaqueShortcut = drawMode == DrawMode_Normal && !BlendOverridden() &&
                                TrianglesDrawOpaque(image, triangles, count, callColor);
    if (opaqueShortcut) {
        SetBlendOverride(2, 1);
        SetupBlend(drawMode);
    }
    std::vector<Vertex> built(static_cast<std::size_t>(3 * count));
    for (int i = 0; i < 3 * count; ++i) {
        const TexturedVertex& in = triangles[i];
        float x = in.mX + transX;
        float y = in.mY + transY;
        MapPoint(x, y);
        Vertex& out = built[static_cast<std::size_t>(i)];
        out.mX = x;
        out.mY = y;
        out.mZ = z;
        // Coordinates from 0 to 1 cover the picture, which may fill just a part of its texture.
        // With mMaxU at 0.75, the right edge u = 1 becomes 0.75.
        out.mU = in.mU * record->mMaxU;
        out.mV = in.mV * record->mMaxV;
        // Vertex colours arrive with red above blue and are swapped to the batch's order;
        // callColor has that order already.
        out.mColor = in.mColor != 0 ? SwapRedBlue(in.mColor) : callColor;
    }
    // Texels laid one to a pixel with their centres on the pixels' (text, icons at their own
    // size) read the same through the nearest filter as through the linear one, which the
    // software driver samples at a good share of the cost.
    const int minFilter = mStateManager.GetMiscInt(SM::Misc_TextureMinFilter, 0);
    const int magFilter = mStateManager.GetMiscInt(SM::Misc_TextureMagFilter, 0);
    const bool nearest = (minFilter != GL_NEAREST || magFilter != GL_NEAREST) &&
                         TexelsOnPixels(built.data(), 3 * count, piece.mWidth, piece.mHeight);
    if (nearest)
        SetTextureFilter(0, false);
    // The triangles below go straight into mBatch, so blend, texture and filter must be applied
    // first, as AddPrimitives does for its callers.
    ApplyStatesFlushing();
    for (int t = 0; t < count; ++t) {
        const Vertex* tri = &built[static_cast<std::size_t>(3 * t)];
        if (clipping) {
            ClipPolygonToRect(tri, 3, *clipRect);
        } else {
            if (kBatchCapacity - mBatchCount < 3)
                FlushBatch();
            std::copy(tri, tri + 3, mBatch.begin() + mBatchCount);
            mBatchCount += 3;
        }
    }
    if (kBatchCapacity - mBatchCount < 3)
        FlushBatch();
    if (opaqueShortcut)
        SetBlendOverride(65535, 65535);
    if (nearest) {
        // Back to the filters the caller set; the batch is drawn with the nearest one first.
        mStateManager.SetMiscInt(SM::Misc_TextureMinFilter, minFilter, 0);
        mStateManager.SetMiscInt(SM::Misc_TextureMagFilter, magFilter, 0);
    }
}

bool iPhoneOSRenderDeviceES20::TexelsOnPixels(const Vertex* vertices, int count, int textureWidth, int textureHeight)
{
    if (count <= 0 || textureWidth <= 0 || textureHeight <= 0)
        return false;
    // The projection must put one unit on one pixel of the viewport, with whole-pixel edges.
    int viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    mStateManager.GetViewport(viewX, viewY, viewWidth, viewHeight);
    // With m[0] times the viewport width equal to 2, one unit is one pixel. The moves of -1 and
    // plus or minus 1 put whole coordinates on pixel edges; either direction of y will do.
    // Anything else, such as a projection with a turn, fails the test and the filter is left
    // alone.
    const float* m = mStateManager.GetScreenMatrix();
    const auto near = [](float a, float b) { return std::fabs(a - b) < 1e-5f; };
    if (viewWidth <= 0 || viewHeight <= 0 || !near(m[0] * static_cast<float>(viewWidth), 2.0f) ||
        !near(std::fabs(m[5]) * static_cast<float>(viewHeight), 2.0f) || !near(m[1], 0.0f) || !near(m[4], 0.0f) ||
        !near(m[3], 0.0f) || !near(m[7], 0.0f) || !near(m[15], 1.0f) || !near(m[12], -1.0f) ||
        !near(std::fabs(m[13]), 1.0f))
        return false;
    // Every vertex the same whole number of texels from its pixel position, in both directions:
    // no scale, no turn, no mirror, and texel centres on pixel centres.
    const float width = static_cast<float>(textureWidth), height = static_cast<float>(textureHeight);
    // Distance between texel and pixel position at the first vertex. In a texture 256 wide, u =
    // 0.25 is texel 64; at x = 10 the distance is 54, a whole number, so the test goes on. At x =
    // 10.5 it would be 53.5, and the linear filter stays.
    const float dx = vertices[0].mU * width - vertices[0].mX, dy = vertices[0].mV * height - vertices[0].mY;
    constexpr float kTolerance = 1.0f / 256.0f;
    if (std::fabs(dx - std::round(dx)) > kTolerance || std::fabs(dy - std::round(dy)) > kTolerance)
        return false;
    // A scale shows as a distance that changes: with the first vertex at 54, one at x = 30 on
    // texel 104 has 74 and ends the test.
    for (int i = 1; i < count; ++i)
        if (std::fabs(vertices[i].mU * width - vertices[i].mX - dx) > kTolerance ||
            std::fabs(vertices[i].mV * height - vertices[i].mY - dy) > kTolerance)
            return false;
    return true;
}

bool iPhoneOSRenderDeviceES20::TrianglesDrawOpaque(Image* image, const TexturedVertex* triangles, int count,
                                                   std::uint32_t callColor) const
{
    MemoryImage* drawn = image->ToMemoryImage();
    if (drawn == nullptr || drawn->mHasPartialAlpha || drawn->mHasTransparency)
        return false;
    float left = triangles[0].mX, right = left, top = triangles[0].mY, bottom = top;
    for (int i = 0; i < 3 * count; ++i) {
        // Alpha is the top byte in both colour orders, so vertex words and callColor can be tested
        // without a swap.
        const std::uint32_t word = triangles[i].mColor != 0 ? triangles[i].mColor : callColor;
        if ((word >> 24) != 0xFF)
            return false;
        left = std::min(left, triangles[i].mX);
        right = std::max(right, triangles[i].mX);
        top = std::min(top, triangles[i].mY);
        bottom = std::max(bottom, triangles[i].mY);
    }
    // The box around all triangles stands in for their area. It may be too large for scattered
    // triangles, which affects speed and not the picture: the alpha tests above decide whether
    // blending can be left out.
    return (right - left) * (bottom - top) >= static_cast<float>(kOpaqueShortcutArea);
}

// ---- 3-D side ---------------------------------------------------------------------------

void iPhoneOSRenderDeviceES20::GetScreenSize(int& width, int& height)
{
    width = mScreenWidth;
    height = mScreenHeight;
}

void iPhoneOSRenderDeviceES20::SetScreenSize(int width, int height)
{
    // Only stored. The viewport and projection follow when SetupOrthoTarget next lays out the
    // screen.
    mScreenWidth = width;
    mScreenHeight = height;
}

void iPhoneOSRenderDeviceES20::PushTransform(const TavoMatrix3& matrix, bool concatenate)
{
    // The finished product is stored, so drawing reads just the top entry and a pop restores the
    // outer transform without any arithmetic. Without concatenate, the new matrix replaces the
    // outer ones until it is popped.
    if (concatenate && !mTransformStack.empty())
        mTransformStack.push_back(mTransformStack.back() * matrix);
    else
        mTransformStack.push_back(matrix);
}

void iPhoneOSRenderDeviceES20::PopTransform()
{
    if (!mTransformStack.empty())
        mTransformStack.pop_back();
}

bool iPhoneOSRenderDeviceES20::PopTransformInto(TavoMatrix3& matrix)
{
    // With an empty stack, false is returned and the caller's matrix is left untouched.
    if (mTransformStack.empty())
        return false;
    matrix = mTransformStack.back();
    mTransformStack.pop_back();
    return true;
}

void iPhoneOSRenderDeviceES20::SetBltDepth(float z)
{
    // Read by the 2-D calls as they build their vertices, so shapes already in the batch keep the
    // depth they were given.
    mStateManager.GetMisc(SM::Misc_BltDepth)->SetValue(RenderStateManager::StateValue::Float(z));
}

void iPhoneOSRenderDeviceES20::SetDepthTest(int compareFunction, bool writeEnable)
{
    // GL writes no depth while the depth test is off. The test is therefore switched on for
    // writing too, even with compare function 8, which without writing turns it off.
    mStateManager.SetRenderInt(SM::Render_ZEnable, (writeEnable || compareFunction != 8) ? 1 : 0);
    mStateManager.SetRenderInt(SM::Render_ZWriteEnable, writeEnable ? 1 : 0);
    mStateManager.SetRenderInt(SM::Render_ZFunc, compareFunction);
}

void iPhoneOSRenderDeviceES20::SetAlphaTest(int compareFunction, int reference)
{
    mStateManager.SetRenderInt(SM::Render_AlphaTestEnable, compareFunction != 8 ? 1 : 0);
    mStateManager.SetRenderInt(SM::Render_AlphaFunc, compareFunction);
    mStateManager.SetRenderInt(SM::Render_AlphaRef, reference);
}

void iPhoneOSRenderDeviceES20::SetColorWriteMask(bool red, bool green, bool blue, int alpha)
{
    // The three flags add 8, 4 and 2, while alpha is added as the number given. All colours with
    // alpha 1 make 15; alpha 0 makes 14.
    mStateManager.SetRenderInt(SM::Render_ColorWrite,
                               (red ? 8 : 0) + (green ? 4 : 0) + (blue ? 2 : 0) + alpha);
}

// Asked before the opaque shortcuts in FillRect and BltTrianglesTex, which set their own override
// and then clear it: one chosen by the caller would be lost.
bool iPhoneOSRenderDeviceES20::BlendOverridden()
{
    return mStateManager.GetMiscInt(SM::Misc_SrcBlendOverride) != 65535 ||
           mStateManager.GetMiscInt(SM::Misc_DestBlendOverride) != 65535;
}

void iPhoneOSRenderDeviceES20::SetBlendOverride(int sourceMode, int destMode)
{
    // Changes no blending by itself. SetupBlend reads the overrides, so they take effect with the
    // next call that goes through it. Passing 65535 gives that side back to the draw mode.
    mStateManager.SetMiscInt(SM::Misc_SrcBlendOverride, sourceMode);
    mStateManager.SetMiscInt(SM::Misc_DestBlendOverride, destMode);
}

void iPhoneOSRenderDeviceES20::SetCullMode(int mode)
{
    // Bit 2 is added to any mode but 0, so 1 becomes 3 while 2 and 3 stay as they are. Mode 0 is
    // passed on as 0.
    mStateManager.SetMiscInt(SM::Misc_CullMode, mode != 0 ? (mode | 2) : 0);
}

namespace {

void SetGL20TransformStates(iPhoneOSGL20StateManager& sm, int transform, const TavoMatrix4* matrix)
{
    const TavoMatrix4 identity;
    const float* m = matrix != nullptr ? matrix->m : identity.m;
    // Each row is a state of its own, logged with four consecutive elements of the matrix. A null
    // matrix resets the transform through the default one.
    for (int row = 0; row < 4; ++row)
        sm.GetTransformRow(transform, row)
            .SetValue(RenderStateManager::StateValue::Floats(m[4 * row], m[4 * row + 1],
                                                             m[4 * row + 2], m[4 * row + 3]));
}

}  // namespace

void iPhoneOSRenderDeviceES20::SetWorldTransform(const TavoMatrix4* matrix)
{
    SetGL20TransformStates(mStateManager, SM::Transform_World, matrix);
}

void iPhoneOSRenderDeviceES20::SetViewTransform(const TavoMatrix4* matrix)
{
    SetGL20TransformStates(mStateManager, SM::Transform_View, matrix);
}

void iPhoneOSRenderDeviceES20::SetProjectionTransform(const TavoMatrix4* matrix)
{
    SetGL20TransformStates(mStateManager, SM::Transform_Projection, matrix);
}

void iPhoneOSRenderDeviceES20::SetViewportRect(int x, int y, int width, int height, float minZ,
                                               float maxZ)
{
    mStateManager.SetViewport(x, y, width, height, minZ, maxZ);
}

bool iPhoneOSRenderDeviceES20::SetTextureImage(int stage, Image* image)
{
    // Refused stages change nothing. A picture that cannot be prepared also gives false, and the
    // stage keeps the texture it had.
    if (stage < 0 || stage >= SM::kStageCount)
        return false;
    if (image == nullptr) {
        mStateManager.SetTexture(stage, 0, GL_TEXTURE_2D);
        mStateManager.SetMiscFloats(SM::Misc_TexScale, 1, 1, 1, 1, stage);
    } else {
        Image* drawn = ResolveAtlasImage(stage, image);
        MemoryImage* memory = drawn != nullptr ? drawn->ToMemoryImage() : nullptr;
        if (memory == nullptr || !PrepareImage(memory))
            return false;
        GLImageRenderData* record = GetRenderData(drawn);
        if (record == nullptr || record->mPieces.empty())
            return false;
        const GLTexHolder& piece = record->mPieces[0];
        mStateManager.SetTexture(stage, piece.mTexture, piece.mTarget);
        // Lets callers address the picture from 0 to 1 although its texture may be larger: 200
        // pixels in a texture 256 wide give the factor 0.78125. Only the first piece is bound, so
        // a picture split into several shows just that part.
        mStateManager.SetMiscFloats(
            SM::Misc_TexScale,
            static_cast<float>(drawn->mWidth) / static_cast<float>(std::max(piece.mWidth, 1)),
            static_cast<float>(drawn->mHeight) / static_cast<float>(std::max(piece.mHeight, 1)),
            1, 1, stage);
    }
    SelectBuiltInProgram(BuiltInProgram::Textured);
    return true;
}

void iPhoneOSRenderDeviceES20::SetTextureWrap(int stage, bool repeatS, bool repeatT)
{
    mStateManager.SetMiscInt(SM::Misc_TextureWrapS, repeatS ? GL_REPEAT : GL_CLAMP_TO_EDGE, stage);
    mStateManager.SetMiscInt(SM::Misc_TextureWrapT, repeatT ? GL_REPEAT : GL_CLAMP_TO_EDGE, stage);
}

void iPhoneOSRenderDeviceES20::SetTextureFilter(int stage, bool linear)
{
    mStateManager.SetMiscInt(SM::Misc_TextureMinFilter, linear ? GL_LINEAR : GL_NEAREST, stage);
    mStateManager.SetMiscInt(SM::Misc_TextureMagFilter, linear ? GL_LINEAR : GL_NEAREST, stage);
}

int iPhoneOSRenderDeviceES20::GetTexCoordOffset(std::uint32_t format, int set)
{
    // Fields lie in a fixed order: position, 12 bytes for bit 0x10, 4 each for 0x40 and 0x80, then
    // the texture sets, whose number is in bits 8 to 11. For format 0x142, set 0 starts at 12 + 4
    // = 16, and asking for set 1 gives -1.
    int offset = PositionBytes(format);
    if (format & 0x10)
        offset += 12;
    if (format & 0x40)
        offset += 4;
    if (format & 0x80)
        offset += 4;
    const int sets = static_cast<int>((format >> 8) & 15u);
    if (set < 0 || set >= sets || set >= 8)
        return -1;
    for (int i = 0; i < set; ++i)
        offset += TexSetSize(format, i);
    return offset;
}

int iPhoneOSRenderDeviceES20::GetVertexSize(std::uint32_t format)
{
    // Counts the same fields as GetTexCoordOffset, and the two must stay in step. Format 0x142
    // gives 12 + 4 + 8 = 24 bytes.
    int size = PositionBytes(format) + ((format & 0x10) ? 12 : 0) + ((format & 0x40) ? 4 : 0) +
               ((format & 0x80) ? 4 : 0);
    const int sets = std::min(static_cast<int>((format >> 8) & 15u), 8);
    for (int i = 0; i < sets; ++i)
        size += TexSetSize(format, i);
    return size;
}

int iPhoneOSRenderDeviceES20::ApplyAtlasToTexCoords(std::uint32_t format, void* vertices,
                                                    int count, int stride)
{
    const int offset = GetTexCoordOffset(format, 0);
    const auto& base = mStateManager.GetMisc(SM::Misc_AtlasEnabledAndBase, 0)->GetValue();
    // With no first texture set or no atlas in use, the vertices stay as they are. The offset is
    // returned in every case.
    if (offset < 0 || base.mFloats[0] < 0.5f)
        return offset;
    auto* bytes = static_cast<std::uint8_t*>(vertices);
    for (int i = 0; i < count; ++i) {
        std::uint8_t* at = bytes + static_cast<std::size_t>(i) * stride + offset;
        if (format & 0x1) {
            // Short coordinates hold 1.0 as 16384, so 8192 is 0.5. They are turned into floats for
            // MapAtlas and back again. Copying with memcpy works at any address, also where the
            // vertex layout leaves the field unaligned.
            std::int16_t uv[2];
            std::memcpy(uv, at, sizeof(uv));
            float u = uv[0] / 16384.0f;
            float v = uv[1] / 16384.0f;
            MapAtlas(u, v);
            uv[0] = static_cast<std::int16_t>(u * 16384.0f);
            uv[1] = static_cast<std::int16_t>(v * 16384.0f);
            std::memcpy(at, uv, sizeof(uv));
        } else {
            float uv[2];
            std::memcpy(uv, at, sizeof(uv));
            MapAtlas(uv[0], uv[1]);
            std::memcpy(at, uv, sizeof(uv));
        }
    }
    return offset;
}

namespace {

// The GL primitive of a user primitive kind (1 points, 2 lines, 3 line strip, 4 triangles, 5 strip,
// 6 fan): the kinds are not GL's own numbers from points to lines.
GLenum UserPrimitiveMode(int primitiveKind)
{
    switch (primitiveKind) {
    case 1: return GL_POINTS;
    case 2: return GL_LINES;
    case 3: return GL_LINE_STRIP;
    case 4: return GL_TRIANGLES;
    case 5: return GL_TRIANGLE_STRIP;
    // Reached by kind 6 alone, since DrawUserPrimitive refuses kinds outside 1 to 6 before it
    // asks.
    default: return GL_TRIANGLE_FAN;
    }
}

}  // namespace

void iPhoneOSRenderDeviceES20::DrawUserPrimitive(std::uint32_t vertexFormat, int primitiveKind,
                                                 const void* vertices, int count,
                                                 const Color& color, int drawMode,
                                                 bool linearFilter, float offsetX, float offsetY)
{
    int vertexCount = 0;
    int perPrimitive = 0;  // vertices per primitive of a list kind; 0 for strips and fans
    switch (primitiveKind) {
    case 1: vertexCount = count; perPrimitive = 1; break;
    case 2: vertexCount = count * 2; perPrimitive = 2; break;
    case 3: vertexCount = count + 1; break;
    case 4: vertexCount = count * 3; perPrimitive = 3; break;
    case 5:
    case 6: vertexCount = count + 2; break;
    default: return;
    }
    if (vertices == nullptr || count <= 0 || vertexCount <= 0 || !BeginScene())
        return;
    // The batch was filled under the states in force now, so it is drawn before the states of this
    // call are logged. It is then empty, and ApplyChanges can be called directly below.
    FlushBatch();
    RenderStateManager::Context* states = mStateManager.GetCurrentContext();
    states->PushState();
    SetupBlend(drawMode);
    SetTextureFilter(0, linearFilter);
    const int size = GetVertexSize(vertexFormat);
    mStateManager.SetMiscInt(SM::Misc_VertexFormat, static_cast<std::int32_t>(vertexFormat));
    mStateManager.SetMiscInt(SM::Misc_VertexSize, size);
    mStateManager.SetMiscInt(SM::Misc_3DMode, (vertexFormat & 0x4) ? 0 : 1);
    mStateManager.ApplyChanges();

    const bool hasRhw = (vertexFormat & 0x4) != 0;
    // A copy is needed where vertices are changed: ones with a four-value position are shifted and
    // recoloured, and draw mode 0 may remap texture coordinates to an atlas. The caller's memory
    // is never written to.
    const bool copy = hasRhw || drawMode == 0;
    const auto* source = static_cast<const std::uint8_t*>(vertices);
    if (!copy || size <= 0) {
        // Drawn straight from the caller's memory: no copy, so no size limit.
        BindVertexArrays(vertices, vertexFormat, size > 0 ? size : 1);
        DrawArrays(UserPrimitiveMode(primitiveKind), vertexCount);
        ++mStats.mDrawCalls;
        mStats.mVertices += vertexCount;
        states->PopState();
        return;
    }

    const int diffuseAt = PositionBytes(vertexFormat) + ((vertexFormat & 0x10) ? 12 : 0);
    const int set0 = GetTexCoordOffset(vertexFormat, 0);
    const int set1 = GetTexCoordOffset(vertexFormat, 1);
    const auto& scale0 = mStateManager.GetMisc(SM::Misc_TexScale, 0)->GetValue();
    const auto& scale1 = mStateManager.GetMisc(SM::Misc_TexScale, 1)->GetValue();
    const std::uint32_t callColor = VertexColor(color);
    auto adjust = [&](std::uint8_t* v) {
        // Vertices with a three-value position pass through unchanged; the transforms logged in
        // the state manager place them.
        if (hasRhw) {
            float xy[2];
            std::memcpy(xy, v, sizeof(xy));
            // The offsets are added before the transform stack, so it scales and turns them along
            // with the position.
            xy[0] += mCoordinateOffset + offsetX + 0.5f;
            xy[1] += mCoordinateOffset + offsetY + 0.5f;
            MapPoint(xy[0], xy[1]);
            std::memcpy(v, xy, sizeof(xy));
            if (vertexFormat & 0x40) {
                std::uint32_t word = 0;
                std::memcpy(&word, v + diffuseAt, 4);
                // As in BltTrianglesTex, a colour of 0 takes the colour of the call, and others
                // have red and blue swapped.
                word = word != 0 ? SwapRedBlue(word) : callColor;
                std::memcpy(v + diffuseAt, &word, 4);
            }
            const struct { int at; const RenderStateManager::StateValue* scale; } sets[2] = {
                {set0, &scale0}, {set1, &scale1}};
            for (const auto& s : sets) {
                // Sets the format lacks and coordinates stored as shorts are left alone; the scale
                // is applied to floats.
                if (s.at < 0 || (vertexFormat & 0x1))
                    continue;
                float uv[2];
                std::memcpy(uv, v + s.at, sizeof(uv));
                uv[0] *= s.scale->mFloats[0];
                uv[1] *= s.scale->mFloats[1];
                std::memcpy(v + s.at, uv, sizeof(uv));
            }
        }
    };

    // Caller vertices are copied into the scratch buffer in pieces that fit it; each piece is
    // a whole number of primitives (strips keep their winding, fans their first vertex).
    const int capacity = kScratchBytes / size;
    auto drawPiece = [&](int first, int n, bool withFanCentre) {
        std::uint8_t* out = mScratch.data();
        int written = 0;
        // A later part of a fan does not contain the centre, so vertex 0 is put in front of it.
        if (withFanCentre) {
            std::memcpy(out, source, static_cast<std::size_t>(size));
            written = 1;
        }
        std::memcpy(out + static_cast<std::size_t>(written) * size,
                    source + static_cast<std::size_t>(first) * size,
                    static_cast<std::size_t>(n) * size);
        written += n;
        for (int i = 0; i < written; ++i)
            adjust(out + static_cast<std::size_t>(i) * size);
        if (drawMode == 0)
            ApplyAtlasToTexCoords(vertexFormat, out, written, size);
        BindVertexArrays(out, vertexFormat, size);
        DrawArrays(UserPrimitiveMode(primitiveKind), written);
        ++mStats.mDrawCalls;
        mStats.mVertices += written;
    };
    if (perPrimitive > 0) {
        // Rounded down to whole primitives: with room for 100 vertices, triangles go out 99 at a
        // time and none is split between two draws.
        const int step = (capacity / perPrimitive) * perPrimitive;
        for (int first = 0; step > 0 && first < vertexCount; first += step)
            drawPiece(first, std::min(step, vertexCount - first), false);
    } else if (primitiveKind == 3) {
        // Neighbouring pieces share one vertex. With room for 100, the first takes 0 to 99 and the
        // next starts at 99, so the line between them is not lost.
        for (int first = 0; capacity >= 2 && first < vertexCount - 1; first += capacity - 1)
            drawPiece(first, std::min(capacity, vertexCount - first), false);
    } else if (primitiveKind == 5) {
        const int advance = ((capacity - 2) / 2) * 2;  // even, so every piece keeps the winding
        for (int first = 0; advance > 0 && first < vertexCount - 2; first += advance)
            drawPiece(first, std::min(capacity, vertexCount - first), false);
    } else {
        drawPiece(0, std::min(capacity, vertexCount), false);
        // Later pieces hold the centre and one vertex less of the rim, and repeat the last rim
        // vertex. With room for 100, the first takes 0 to 99, the next the centre and 99 to 197,
        // the one after starts at 197. A fan that fitted whole never enters the loop.
        for (int first = capacity - 1; capacity >= 3 && first < vertexCount - 1;
             first += capacity - 2)
            drawPiece(first, std::min(capacity - 1, vertexCount - first), true);
    }
    states->PopState();
}

void iPhoneOSRenderDeviceES20::ClearColor(const Color& color)
{
    // Triangles asked for before the clear must be drawn before it; later they would lie on top of
    // the cleared target.
    FlushBatch();
    RenderStateManager::Context* states = mStateManager.GetCurrentContext();
    states->PushState();
    int x = 0, y = 0, width = 0, height = 0;
    mStateManager.GetViewport(x, y, width, height);
    const int targetWidth = mCurrentTarget != nullptr ? mCurrentTarget->mWidth : mScreenWidth;
    const int targetHeight = mCurrentTarget != nullptr ? mCurrentTarget->mHeight : mScreenHeight;
    if (!(x == 0 && y == 0 && width == targetWidth && height == targetHeight)) {
        // Only the viewport is cleared: scissor it. (Drawing a rectangle instead would go
        // through the target's projection, which a partial viewport squeezes.)
        mStateManager.SetScissor(x, y, width, height, 1);
    }
    mStateManager.ApplyChanges();
    glClearColor(color.mRed / 255.0f, color.mGreen / 255.0f, color.mBlue / 255.0f,
                 color.mAlpha / 255.0f);
    Clear(GL_COLOR_BUFFER_BIT);
    // Takes the scissor back off, so later drawing is not cut to the old viewport.
    states->PopState();
}

void iPhoneOSRenderDeviceES20::ClearDepth()
{
    FlushBatch();
    RenderStateManager::Context* states = mStateManager.GetCurrentContext();
    states->PushState();
    // glClear obeys the depth write mask, so with writing off the clear would have no effect. The
    // pop below puts the caller's setting back.
    mStateManager.SetRenderInt(SM::Render_ZWriteEnable, 1);
    mStateManager.ApplyChanges();
    glClearDepthf(1.0f);
    Clear(GL_DEPTH_BUFFER_BIT);
    states->PopState();
}

void iPhoneOSRenderDeviceES20::PushState()
{
    mStateManager.GetCurrentContext()->PushState();
}

void iPhoneOSRenderDeviceES20::PopState()
{
    mStateManager.GetCurrentContext()->PopState();
}

// ---- targets and contexts ---------------------------------------------------------------

void iPhoneOSRenderDeviceES20::SetupOrthoTarget(Image* image)
{
    mStateManager.SetMiscInt(SM::Misc_VertexFormat, static_cast<std::int32_t>(kBatchFormat));
    mStateManager.SetMiscInt(SM::Misc_VertexSize, kBatchVertexSize);
    SelectBuiltInProgram(BuiltInProgram::Textured);
    float projection[16];
    // Null and the main screen image both mean the screen layout. The offscreen screen image
    // counts as a picture here and gets the unflipped projection; Present turns it over when it
    // draws it to the window.
    if (image != nullptr && image != mScreenImage) {
        mTargetWidth = image->mWidth;
        mTargetHeight = image->mHeight;
        mStateManager.SetViewport(0, 0, mTargetWidth, mTargetHeight, 0.0f, 1.0f);
        MakeTargetProjection(std::max(mTargetWidth, 1), std::max(mTargetHeight, 1), projection);
        mStateManager.SetScreenTransform(projection);
    } else {
        mStateManager.SetViewport(0, 0, mScreenWidth, mScreenHeight, 0.0f, 1.0f);
        if (mRenderSurface->mMadeBySwap) {
            // The screen's drawing goes into a picture (SwapWithScreen): laid out as every
            // picture drawn into is, not flipped as the window's framebuffer is, so that the
            // picture drawn later shows it the right way up.
            MakeTargetProjection(std::max(mScreenWidth, 1), std::max(mScreenHeight, 1), projection);
            mStateManager.SetScreenTransform(projection);
        } else if (mHost != nullptr) {
            mStateManager.SetScreenTransform(mHost->GetScreenProjection());
        } else {
            MakeScreenProjection(mScreenWidth, mScreenHeight, projection);
            mStateManager.SetScreenTransform(projection);
        }
        // Kept for the clip tests, which drop a clip that covers the whole target. They must match
        // the target laid out here.
        mTargetWidth = mScreenWidth;
        mTargetHeight = mScreenHeight;
    }
}

bool iPhoneOSRenderDeviceES20::BindFramebuffer(std::uint32_t name)
{
    if (!BeginScene())
        return false;
    // The number counts only after a first bind. Until then GL's binding is unknown, even where
    // the stored number happens to match.
    if (mFramebufferChosen && name == mCurrentFramebuffer)
        return true;
    // Batched triangles belong to the framebuffer still bound, so they are drawn before the
    // switch.
    FlushBatch();
    mCurrentTarget = nullptr;
    // Name 0 stands for the host's own framebuffer, whose GL name need not be 0. The name as asked
    // for is remembered, so later comparisons with 0 still mean the screen.
    const std::uint32_t system = mHost != nullptr ? mHost->GetSystemFramebuffer() : 0;
    const std::uint32_t wanted = name != 0 ? name : system;
    glBindFramebuffer(GL_FRAMEBUFFER, wanted);
    mCurrentFramebuffer = name;
    mFramebufferChosen = true;
    return true;
}

bool iPhoneOSRenderDeviceES20::SetRenderTarget(Image* image)
{
    // Null selects the screen target, which may be the offscreen picture. It fails while
    // SelectScreenTarget has not yet chosen one.
    if (image == nullptr) {
        if (mScreenTarget == nullptr)
            return false;
        image = mScreenTarget;
    }
    if (image == mCurrentTarget && mCurrentTarget != nullptr)
        return true;
    MemoryImage* memory = image->ToMemoryImage();
    if (memory == nullptr || !PrepareImage(memory))
        return false;
    GLImageRenderData* record = GetRenderData(image);
    if (record == nullptr || !BindFramebuffer(record->mTarget.mFramebuffer))
        return false;
    // Set after the bind, because BindFramebuffer clears it when it switches.
    mCurrentTarget = image;
    return true;
}

void iPhoneOSRenderDeviceES20::SelectScreenTarget(DeviceImage* screenImage,
                                                  DeviceImage* offscreenScreenImage)
{
    if (screenImage == nullptr)
        return;
    if (GetRenderData(screenImage) == nullptr) {
        // The screen has no texture of its own: a record that owns nothing and names the
        // system framebuffer.
        auto* record = new GLImageRenderData();
        GLTexHolder piece;
        piece.mWidth = screenImage->mWidth;
        piece.mHeight = screenImage->mHeight;
        record->mPieces.push_back(piece);
        record->mColumns = record->mRows = 1;
        record->mPieceWidth = screenImage->mWidth;
        record->mPieceHeight = screenImage->mHeight;
        record->mImageWidth = screenImage->mWidth;
        record->mImageHeight = screenImage->mHeight;
        record->mFormat = 16;
        record->mMaxU = record->mMaxV = 1.0f;
        record->mKeep = true;
        record->mTarget.mBorrowed = true;
        record->mTarget.mOwnsFramebuffer = false;
        record->mTarget.mFramebuffer = 0;  // 0 binds the host's system framebuffer
        // Copied from the image so that the record counts as current. A record that looks out of
        // date would be laid out anew and lose its link to the system framebuffer.
        record->mChangeCount = screenImage->mChangeCount;
        record->mImageFlags = screenImage->mFlags;
        screenImage->mRenderData = record;
        std::lock_guard<std::recursive_mutex> lock(*mMutex);
        mTextureImages.insert(screenImage);
    }
    mScreenImage = screenImage;
    const bool offscreen = offscreenScreenImage != nullptr && mHost != nullptr &&
                           mHost->WantsOffscreenScreen();
    mScreenTarget = offscreen ? static_cast<Image*>(offscreenScreenImage) : screenImage;
    // Forgotten on purpose: SetRenderTarget returns early for the target it already has, and here
    // it must go through the preparing and binding again.
    mCurrentTarget = nullptr;
    if (GLImageRenderData* target = GetRenderData(mScreenTarget))
        mRenderSurface->mFramebuffer = target->mTarget.mFramebuffer;
    SetRenderTarget(mScreenTarget);
    SetupOrthoTarget(mScreenTarget);
    mStateManager.ApplyChanges();
    // Each selection starts from opaque black and fresh depth, so BeginFrame needs no clear of its
    // own.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool iPhoneOSRenderDeviceES20::SwapWithScreen(Image* image, std::unique_ptr<RenderSurface>& surface)
{
    // Two records of different sizes would each be laid out anew for the picture that holds it
    // (its framebuffer dropped) the next time it is drawn: only a picture of the screen's size
    // with a framebuffer of its own can stand in for it.
    MemoryImage* memory = image != nullptr ? image->ToMemoryImage() : nullptr;
    if (memory == nullptr || mScreenImage == nullptr || memory == mScreenImage ||
        (memory->mFlags & kImageFlag_RenderTarget) == 0 || memory->mWidth != mScreenImage->mWidth ||
        memory->mHeight != mScreenImage->mHeight)
        return false;
    // A surface handed in is the one an earlier swap gave out, and its framebuffer is bound again.
    // With none, the picture's own framebuffer is bound and described in a new surface marked as
    // made by a swap.
    if (surface != nullptr) {
        if (!BindFramebuffer(surface->mFramebuffer))
            return false;
    } else {
        // A picture that holds the screen's record (swapped already) has no framebuffer to give.
        const GLImageRenderData* own = GetRenderData(image);
        if (own != nullptr && own->mTarget.mFramebuffer == 0)
            return false;
        // Cleared so that SetRenderTarget prepares and binds the picture even if it was the target
        // before. The record is looked up again afterwards, since preparing may have changed it.
        mCurrentTarget = nullptr;
        if (!SetRenderTarget(image))
            return false;
        own = GetRenderData(image);
        if (own == nullptr || own->mTarget.mFramebuffer == 0)
            return false;
        surface = std::make_unique<RenderSurface>();
        surface->mFramebuffer = mCurrentFramebuffer;
        surface->mMadeBySwap = true;
        ClearColor(Color(0, 0, 0, 255));
    }
    GLImageRenderData* screenRecord = GetRenderData(mScreenImage);
    GLImageRenderData* imageRecord = GetRenderData(image);
    {
        std::lock_guard<std::recursive_mutex> lock(*mMutex);
        // The heart of the swap: drawing for the screen now goes to the picture's framebuffer, and
        // the picture holds the screen's record, with framebuffer 0. A second call with the
        // returned surface exchanges them back.
        std::swap(mScreenImage->mRenderData, memory->mRenderData);
    }
    // Each record now stands for the other picture: it takes that one's state, so that preparing
    // the picture finds it current and keeps its framebuffer.
    for (auto [record, holder] :
         {std::pair{imageRecord, static_cast<MemoryImage*>(mScreenImage)}, std::pair{screenRecord, memory}})
        if (record != nullptr) {
            record->mChangeCount = holder->mChangeCount;
            record->mImageFlags = holder->mFlags;
        }
    // Must precede SetupOrthoTarget, which reads mMadeBySwap to choose the upright or flipped
    // projection. The surface used until now goes back to the caller, who passes it in to undo the
    // swap.
    std::swap(mRenderSurface, surface);
    mCurrentTarget = mScreenImage;
    SetupOrthoTarget(mScreenImage);
    return true;
}

void iPhoneOSRenderDeviceES20::DrawImageToFramebuffer(Image* image, int x, int y, int width,
                                                      int height)
{
    // Expects the destination framebuffer to be bound already, as Present does. Older triangles
    // are drawn first, under their own viewport and projection.
    FlushBatch();
    PushState();
    SelectBuiltInProgram(BuiltInProgram::Textured);
    mStateManager.SetViewport(0, 0, mScreenWidth, mScreenHeight, 0.0f, 1.0f);
    float projection[16];
    MakeScreenProjection(mScreenWidth, mScreenHeight, projection);
    mStateManager.SetScreenTransform(mHost != nullptr ? mHost->GetScreenProjection() : projection);
    mTargetWidth = mScreenWidth;
    mTargetHeight = mScreenHeight;
    mStateManager.ApplyChanges();
    Blt(image, x, y, Rect(0, 0, width, height), Color(255, 255, 255, 255), 0);
    // The quad must be drawn before PopState, while the viewport and projection set for it are
    // still applied.
    FlushBatch();
    PopState();
}

iPhoneOSRenderDeviceES20::DrawingContext*
iPhoneOSRenderDeviceES20::ContextFromHandle(RenderContextHandle handle) const
{
    // The handle is compared with the slots' addresses and never followed as a pointer, so 0 or a
    // handle whose slot is free gives null.
    for (const auto& slot : mContextPool)
        if (slot->mInUse && reinterpret_cast<RenderContextHandle>(slot.get()) == handle)
            return slot.get();
    return nullptr;
}

RenderContextHandle iPhoneOSRenderDeviceES20::CreateContext(Image* dest, void*)
{
    // Only a device image flagged as a render target can have a context; for others the handle is
    // 0.
    DeviceImage* device = dest != nullptr ? dest->ToDeviceImage() : nullptr;
    if (device == nullptr || (device->mFlags & kImageFlag_RenderTarget) == 0)
        return 0;
    DrawingContext* context = nullptr;
    for (auto& slot : mContextPool)
        if (!slot->mInUse) {
            context = slot.get();
            break;
        }
    if (context == nullptr)
        return 0;  // every context is in use: refuse the destination
    context->mInUse = true;
    context->mChildren.clear();
    if (mCurrentContext == nullptr) {
        // With no current context, the new one draws to dest and starts with states of its own,
        // still to be applied on first use.
        context->mTarget = dest;
        context->mParent = nullptr;
        context->mStates = std::make_unique<RenderStateManager::Context>(&mStateManager);
        context->mInitialised = false;
    } else {
        DrawingContext* parent = mCurrentContext;
        RenderContextHandle parentHandle = reinterpret_cast<RenderContextHandle>(parent);
        SetCurrentContext(&parentHandle);
        // A nested context takes over its parent's target and builds on the parent's states, so it
        // counts as initialised.
        context->mTarget = parent->mTarget;
        context->mParent = parent;
        context->mStates = std::make_unique<RenderStateManager::Context>(parent->mStates.get());
        context->mInitialised = true;
        parent->mChildren.push_back(context);
    }
    return reinterpret_cast<RenderContextHandle>(context);
}

void iPhoneOSRenderDeviceES20::DestroyContext(DrawingContext* context)
{
    // Children are not destroyed with their parent. They lose the link, so deleting one later does
    // not reach into a slot that may have been reused.
    for (DrawingContext* child : context->mChildren)
        child->mParent = nullptr;
    context->mChildren.clear();
    if (context->mParent != nullptr) {
        auto& siblings = context->mParent->mChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), context), siblings.end());
    }
    // The state manager must not go on pointing at states freed on the next line.
    if (mStateManager.GetCurrentContext() == context->mStates.get())
        mStateManager.SetContext(nullptr);
    context->mStates.reset();
    context->mParent = nullptr;
    context->mTarget = nullptr;
    context->mInUse = false;
}

void iPhoneOSRenderDeviceES20::DeleteContext(RenderContextHandle* handle)
{
    if (handle == nullptr)
        return;
    DrawingContext* context = ContextFromHandle(*handle);
    if (context == nullptr)
        return;
    // The current context steps back to its parent first, which also draws the batch while the old
    // target and states still exist. Without a parent, the handle is 0 and the screen becomes
    // current.
    if (context == mCurrentContext) {
        RenderContextHandle parent = reinterpret_cast<RenderContextHandle>(context->mParent);
        SetCurrentContext(&parent);
    }
    DestroyContext(context);
    *handle = 0;
}

void iPhoneOSRenderDeviceES20::SetCurrentContext(RenderContextHandle* handle)
{
    DrawingContext* context = handle != nullptr ? ContextFromHandle(*handle) : nullptr;
    if (context == mCurrentContext)
        return;
    // The batch belongs to the old context's target and states, so it goes out before either
    // changes.
    if (mInScene)
        FlushBatch();
    mCurrentContext = context;
    if (context == nullptr) {
        SetRenderTarget(nullptr);
        mStateManager.SetContext(nullptr);
        // The screen matrix is no logged state: put the screen's back explicitly.
        SetupOrthoTarget(mScreenTarget);
        return;
    }
    Image* target = context->mTarget;
    MemoryImage* memory = target != nullptr ? target->ToMemoryImage() : nullptr;
    if (memory != nullptr)
        SetRenderTarget(target);
    // Comes after SetRenderTarget, which may open a scene and thereby make the root context
    // current; set earlier, this choice would be undone.
    mStateManager.SetContext(context->mStates.get());
    SetupOrthoTarget(target);
    if (!context->mInitialised) {
        mStateManager.ApplyChanges();
        context->mInitialised = true;
    }
}

RenderContextHandle iPhoneOSRenderDeviceES20::GetCurrentContext()
{
    return reinterpret_cast<RenderContextHandle>(mCurrentContext);
}

std::string iPhoneOSRenderDeviceES20::GetInfoString(int kind)
{
    auto glText = [](GLenum name) {
        const GLubyte* text = glGetString(name);
        return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
    };
    switch (kind) {
    case 0: return "Vendor: " + glText(GL_VENDOR) + " - " + "Renderer: " + glText(GL_RENDERER);
    case 1: return glText(GL_VERSION);
    case 6: {
        // Each feature adds a leading space, so the text starts with one, as in " FBO
        // MAX_TEX=4096". The texture limit is present in every case.
        const std::string extensions = glText(GL_EXTENSIONS);
        std::string features;
        if (extensions.find("GL_EXT_framebuffer_object") != std::string::npos)
            features += " FBO";
        if (extensions.find("GL_ARB_vertex_shader") != std::string::npos)
            features += " VERTEXSHADER";
        if (extensions.find("GL_ARB_fragment_shader") != std::string::npos)
            features += " PIXELSHADER";
        if (mFramebuffersPowerOfTwo)
            features += " FBO_MUST_BE_POW2";
        if (mTexturesPowerOfTwo)
            features += " TEX_MUST_BE_POW2";
        features += " MAX_TEX=" + std::to_string(mMaxTextureWidth);
        return features;
    }
    default: return std::string();
    }
}

// ---- render effects -----------------------------------------------------------------------

iPhoneOSGL20RenderEffect* iPhoneOSRenderDeviceES20::GetRenderEffect(const RenderEffectDefinition* definition)
{
    if (definition == nullptr)
        return nullptr;
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    // One effect per definition is shared by everyone who asks. mOwnedEffects owns it and mEffects
    // finds it, while listening to the definition lets the device drop both when the definition
    // ends.
    auto found = mEffects.find(definition);
    if (found != mEffects.end())
        return found->second;
    mOwnedEffects.push_back(
        std::make_unique<iPhoneOSGL20RenderEffect>(this, definition, definition->GetData(), definition->GetSize()));
    iPhoneOSGL20RenderEffect* effect = mOwnedEffects.back().get();
    mEffects[definition] = effect;
    definition->AddListener(this);
    return effect;
}

void iPhoneOSRenderDeviceES20::OnRenderEffectDefinitionDestroyed(const RenderEffectDefinition* definition)
{
    // Every effect of the definition goes, the cached one and those a rebuild left uncached.
    std::lock_guard<std::recursive_mutex> lock(*mMutex);
    // Taken out of the map first, so no pointer to an effect remains there once the effects are
    // erased below.
    mEffects.erase(definition);
    std::erase_if(mOwnedEffects, [definition](const std::unique_ptr<iPhoneOSGL20RenderEffect>& effect) {
        return effect->GetDefinition() == definition;
    });
}

void iPhoneOSRenderDeviceES20::RebuildRenderEffects()
{
    for (auto& entry : mEffects)
        entry.second->Rebuild();
    // Only the lookup is emptied. The rebuilt effects stay in mOwnedEffects, so pointers handed
    // out earlier remain valid, and the next GetRenderEffect for a definition makes a new one.
    mEffects.clear();
    PrepareVertexStreams();
}

}  // namespace Tavo
