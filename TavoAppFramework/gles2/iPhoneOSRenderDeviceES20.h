#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/gles2/iPhoneOSGL20StateManager.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace ImageLib {
class Image;
}

namespace Tavo {

class DeviceImage;
class GLMeshPiece;
class GLViewHost;
class Mesh;
class iPhoneOSGL20RenderEffect;

// The batched vertex (32 bytes, format code 0x1C4): position with rhw, colour as the bytes
// red, green, blue, alpha, an unused specular word, one texture coordinate set.
struct iPhoneOSGL20Vertex {
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mRhw = 1.0f;
    std::uint32_t mColor = 0;  // alpha << 24 | blue << 16 | green << 8 | red
    std::uint32_t mSpecular = 0;
    float mU = 0.0f;
    float mV = 0.0f;
};
static_assert(sizeof(iPhoneOSGL20Vertex) == 32, "batched vertex is 32 bytes");

// One texture piece of an image (pieces cover the image row by row, left to right).
struct GLTexHolder {
    std::uint32_t mTexture = 0;
    std::uint32_t mTarget = 0x0DE1;  // GL_TEXTURE_2D
    std::uint32_t mTexture2 = 0;
    std::uint32_t mTarget2 = 0x0DE1;
    std::uint32_t mInternalFormat = 0;
    std::int32_t mWidth = 0;
    std::int32_t mHeight = 0;
};

// The framebuffer side of a texture record.
struct GLExtraRenderDataInfo {
    std::uint32_t mFramebuffer = 0;
    bool mOwnsFramebuffer = true;
    // The textures belong to someone else (the screen, a wrapped texture): never deleted here.
    bool mBorrowed = false;
};

// The device's texture record of an image (the image's mRenderData). The image side names only
// the empty base ImageRenderData; this GL record is its one implementation, hence the GL prefix.
class GLImageRenderData : public ImageRenderData {
public:
    std::vector<GLTexHolder> mPieces;
    GLExtraRenderDataInfo mTarget;
    bool mKeep = false;
    std::int32_t mImageWidth = 0;
    std::int32_t mImageHeight = 0;
    std::int32_t mColumns = 0;
    std::int32_t mRows = 0;
    std::int32_t mPieceWidth = 64;
    std::int32_t mPieceHeight = 64;
    std::int32_t mChangeCount = 0;
    float mMaxU = 0.0f;
    float mMaxV = 0.0f;
    std::int32_t mFormat = 0;  // 1 RGBA8888, 2 RGBA4444, 4 RGB565, 16 RGB888; 0 = no textures
    std::uint32_t mImageFlags = 0;
};

// A framebuffer the screen's drawing goes to. The device holds the screen's own; SwapWithScreen
// hands the caller the one it takes back.
struct RenderSurface {
    std::uint32_t mFramebuffer = 0;  // 0 binds the host's system framebuffer
    bool mMadeBySwap = false;        // a record SwapWithScreen made
};

// The OpenGL ES 2 render device: turns the framework's drawing calls into 32-byte vertices,
// batches them into one triangle list per render state and draws them with the built-in
// programs of its state manager. Quads and polygons share one batch; the batch is drawn when a
// dirty render state is about to be applied, when it is full, on a target or context switch,
// a clear, a texture upload, and at the end of the scene.
//
// Every draw binds the vertex attribute arrays to the vertices it draws (other GL code of the
// frame may have pointed them elsewhere), and caller vertices are copied into the scratch
// buffer in pieces that fit it. The names of the 2-D operations are those of RenderDevice.
class iPhoneOSRenderDeviceES20 : public RenderDevice3D, private RenderEffectDefinitionListener {
public:
    static constexpr int kBatchCapacity = 24576;
    static constexpr int kScratchBytes = 32768;
    static constexpr std::uint32_t kBatchFormat = 0x1C4;
    static constexpr int kBatchVertexSize = 32;
    static constexpr int kMaxContexts = 12;
    static constexpr std::uint32_t kCapabilities = 270;

    // host and mutex are not owned; mutex guards the set of images with textures.
    iPhoneOSRenderDeviceES20(GLViewHost* host, std::recursive_mutex* mutex);
    ~iPhoneOSRenderDeviceES20() override;

    // False when the built-in programs could not be built (GetInitError says why).
    bool IsReady() const { return mStateManager.IsReady(); }
    const std::string& GetInitError() const { return mStateManager.GetInitError(); }
    iPhoneOSGL20StateManager& GetStateManager() { return mStateManager; }

    // --- RenderDevice ----------------------------------------------------------
    void PrepareVertexStreams() override;
    bool CanFillPoly() override { return true; }
    RenderContextHandle CreateContext(Image* dest, void* params) override;
    void DeleteContext(RenderContextHandle* handle) override;
    void SetCurrentContext(RenderContextHandle* handle) override;
    RenderContextHandle GetCurrentContext() override;
    void PushState() override;
    void PopState() override;
    void ClearRect(const Rect&) override {}
    void FillRect(const Rect& rect, const Color& color, int drawMode) override;
    void FillScanLinesWithCoverage(const ScanLineSpan*, int, const Color&, int, const std::uint8_t*,
                                   int, int, int, int) override {}
    void FillPoly(const int (*points)[2], int count, const Rect* clipRect, const Color& color,
                  int drawMode, int transX, int transY) override;
    void DrawLine(double x1, double y1, double x2, double y2, const Color& color, int drawMode,
                  bool antiAlias) override;
    void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color,
             int drawMode) override;
    void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
              const Color& color, int drawMode) override;
    void BltRotated(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                    const Color& color, int drawMode, double angle, float centerX,
                    float centerY) override;
    void BltMatrix(Image* image, float x, float y, const TavoMatrix3& matrix,
                   const Rect& clipRect, const Color& color, int drawMode, const Rect& srcRect,
                   bool smooth) override;
    void BltTrianglesTex(Image* image, const TexturedVertex* triangles, int count,
                         const Color& color, int drawMode, bool smooth, const Rect* clipRect,
                         float transX, float transY) override;
    void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                   int drawMode) override;
    void BltStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                      const Rect& clipRect, const Color& color, int drawMode, bool fastStretch,
                      bool mirror) override;

    // --- RenderDevice3D --------------------------------------------------------
    bool Flush(std::uint32_t flags) override;
    std::uint32_t GetCapabilities() override { return kCapabilities; }
    void GetScreenSize(int& width, int& height) override;
    bool IsInScene() override { return mInScene; }
    bool PrepareImage(MemoryImage* image) override;
    void ReleaseImage(Image* image) override;
    bool ReadBackImage(MemoryImage* image) override;
    bool SetRenderTarget(Image* image) override;
    // Through framebuffer copies (OpenGL ES 3), which the software driver makes as plain copies
    // of memory: a screenful for a tenth of a millisecond, where drawing it as a picture costs
    // several.
    bool CopyTargetToImage(MemoryImage* image, const Rect& rect) override;
    bool CopyImageToTarget(MemoryImage* image, const Rect& rect) override;
    void PushTransform(const TavoMatrix3& matrix, bool concatenate) override;
    void PopTransform() override;
    bool PopTransformInto(TavoMatrix3& matrix) override;
    void SetBltDepth(float z) override;
    void ClearColor(const Color& color) override;
    void ClearDepth() override;
    void SetDepthTest(int compareFunction, bool writeEnable) override;
    void SetAlphaTest(int compareFunction, int reference) override;
    void SetColorWriteMask(bool red, bool green, bool blue, int alpha) override;
    void SetBlendOverride(int sourceMode, int destMode) override;
    void SetCullMode(int mode) override;
    void SetWorldTransform(const TavoMatrix4* matrix) override;
    void SetViewTransform(const TavoMatrix4* matrix) override;
    void SetProjectionTransform(const TavoMatrix4* matrix) override;
    void SetViewportRect(int x, int y, int width, int height, float minZ, float maxZ) override;
    bool SetTextureImage(int stage, Image* image) override;
    void SetTextureWrap(int stage, bool repeatS, bool repeatT) override;
    void SetTextureFilter(int stage, bool linear) override;
    void DrawUserPrimitive(std::uint32_t vertexFormat, int primitiveKind, const void* vertices,
                           int count, const Color& color, int drawMode, bool linearFilter,
                           float offsetX, float offsetY) override;

    // --- device machinery --------------------------------------------------------
    bool BeginScene();
    // Draws the batch when a dirty state is about to change what it would draw with, then
    // applies the dirty states.
    bool ApplyStatesFlushing();
    void FlushBatch();
    // Draws count primitives of kind (3 line strip, 4 triangles, 5 strip, 6 fan) from the
    // vertices, binding the attribute arrays to them first.
    void DrawPrimitive(int kind, int count, const void* vertices, int vertexSize,
                       std::uint32_t vertexFormat, bool prepare);
    void SetupOrthoTarget(Image* image);
    bool BindFramebuffer(std::uint32_t name);
    void SetDriverFlags(int flags) { mDriverFlags = flags; }
    void SetScreenSize(int width, int height);
    void SelectScreenTarget(DeviceImage* screenImage, DeviceImage* offscreenScreenImage);
    // Sends what is drawn to the screen into `image` (a render-target picture of the screen
    // image's size), or back. Without a surface: the image's framebuffer is bound and cleared to
    // opaque black, and `surface` receives the screen's own record. With one (the record the
    // last swap handed out): its framebuffer is bound. Either way the screen image and the image
    // exchange their texture records, the device's surface and the caller's change places, and
    // the screen image is the current target. A second call with the surface the first gave
    // undoes it. False (nothing done) for a null image or one that cannot stand in for the
    // screen: another size, no render-target flag, no framebuffer.
    bool SwapWithScreen(Image* image, std::unique_ptr<RenderSurface>& surface);
    const RenderSurface& GetRenderSurface() const { return *mRenderSurface; }
    Image* GetScreenTarget() const { return mScreenTarget; }
    DeviceImage* GetScreenImage() const { return mScreenImage; }
    void DrawImageToFramebuffer(Image* image, int x, int y, int width, int height);
    // While on, the draws and clears aimed at the screen are not sent to GL: a frame nobody
    // looks at (a scripted run's frame between the ones it takes pictures of) costs the software
    // rasteriser nothing, and the quads and fills bound for it are not even built. Everything else
    // goes on as always: the states, the textures, and every draw into a picture of the program's
    // own.
    void SetScreenDrawsLeftOut(bool leftOut) { mScreenDrawsLeftOut = leftOut; }
    bool ScreenDrawsLeftOut() const { return mScreenDrawsLeftOut; }
    // While on, a frame left out builds and batches its screen draws as a drawn frame does, and
    // each reaches GL as one triangle without area: the software driver builds the machine code
    // of every draw state the frame draws with (a few milliseconds each, the first time), and no
    // pixel changes; the screen's clears and copies stay left out. A screen's first drawn frame
    // then finds its draw states built, as it finds its pictures uploaded.
    void SetScreenDrawsWarmOnly(bool warmOnly) { mScreenDrawsWarmOnly = warmOnly; }
    bool ScreenDrawsWarmOnly() const { return mScreenDrawsLeftOut && mScreenDrawsWarmOnly; }
    bool IsWarmPass() const override { return ScreenDrawsWarmOnly(); }
    // Asked and not yet made: the frame's view reads it as it begins a frame and takes it once a
    // warm pass or a drawn frame made what the pass would have.
    void AskWarmPass() override { mWarmPassAsked = true; }
    bool WarmPassAsked() const { return mWarmPassAsked; }
    bool TakeWarmPassAsked() { return std::exchange(mWarmPassAsked, false); }
    void KeepScreenDraws(bool keep) override;
    std::string GetInfoString(int kind);
    // Byte offset of texture set s in a vertex of format f, or -1.
    static int GetTexCoordOffset(std::uint32_t format, int set);
    // Bytes of a vertex of format f.
    static int GetVertexSize(std::uint32_t format);
    int ApplyAtlasToTexCoords(std::uint32_t format, void* vertices, int count, int stride);
    // The image whose texture is drawn (the atlas sheet for a region of one); sets the stage's
    // atlas states.
    Image* ResolveAtlasImage(int stage, Image* image);

    // A device image with a texture made straight from a decoded picture (kept as it is; the
    // picture's pixels are converted in place and not kept). deleteSource drops the picture.
    DeviceImage* CreateImageFromMemoryImage(ImageLib::Image* decoded, bool deleteSource,
                                            const std::string& name);
    // Loads an image file into such an image; null (with a line on standard output) when the
    // file does not load or is larger than the largest texture.
    DeviceImage* GetGL11OptimizedImage(const std::string& path);

    // Render effects, one per definition, made from its bytes on first request. An effect lives
    // no longer than its definition: when the definition is destroyed (its group unloaded) the
    // device destroys the effects it built from it, so a definition made later at the same
    // address gets an effect of its own.
    iPhoneOSGL20RenderEffect* GetRenderEffect(const RenderEffectDefinition* definition);
    // Rebuilds every effect's programs and forgets the effects (the next request makes new
    // ones; the rebuilt ones stay until their definition goes); used when the context was lost.
    void RebuildRenderEffects();
    void SuspendDevice() {}
    void ResumeDevice() { RebuildRenderEffects(); }
    // Meshes: LoadMesh reads the mesh's file into its pieces (a file that does not read or parse
    // leaves the mesh as it was and says why in its mLoadError); DrawMesh sets up each piece's
    // states (its textures bound) around the listener's calls and submits no geometry itself.
    bool LoadMesh(Mesh* mesh);
    void DrawMesh(Mesh* mesh, const TavoMatrix4* world, bool withDepth);
    // What a mesh's listener calls from OnPieceDrawEnd to put the piece on screen: its triangles
    // with the texture bound at stage 0, each position (three floats) through the mesh's world
    // matrix into target pixels, coloured by the vertices' own colours (0xAARRGGBB) or, where
    // they have none, by `color`. A piece whose format has no three-float position, or names more
    // than its 36 bytes hold, draws nothing.
    void DrawMeshPieceTriangles(const GLMeshPiece& piece, const Color& color);

    // How LoadMesh reads files (default: the running application's file reading, or the pak
    // layer without an application); the program adds the files packed in its bundle.
    void SetFileReader(std::function<bool(const std::string&, std::vector<std::uint8_t>&)> reader)
    {
        mReadFile = std::move(reader);
    }

    // Counters for tests and benchmarks: glDrawArrays calls and vertices sent since the last reset.
    struct DrawStats {
        int mDrawCalls = 0;
        int mVertices = 0;
        int mLastDrawVertices = 0;
        int mUploads = 0;  // texture pieces filled from image pixels
    };
    const DrawStats& GetDrawStats() const { return mStats; }
    // Since the device was made, whatever resets the counters above: textures made, and draws
    // sent without area (SetScreenDrawsWarmOnly).
    std::uint64_t GetTexturesMade() const { return mTexturesMade; }
    std::uint64_t GetWarmDraws() const { return mWarmDraws; }
    void ResetDrawStats() { mStats = DrawStats(); }
    int GetBatchCount() const { return mBatchCount; }
    int GetMaxTextureWidth() const { return mMaxTextureWidth; }
    GLImageRenderData* GetRenderData(Image* image) const;

private:
    struct DrawingContext;
    struct QuadCorner { float x, y, u, v; };

    void SetupBlend(int drawMode);
    // Opaque drawing skips blending only from this many pixels on (a 200 x 200 area): below it
    // the broken batch would cost more than the blending saves.
    static constexpr std::int64_t kOpaqueShortcutArea = 40001;
    // A caller's own blend factors are in force.
    bool BlendOverridden();
    // An opaque picture under opaque vertex colours covering a large enough area.
    bool TrianglesDrawOpaque(Image* image, const TexturedVertex* triangles, int count, std::uint32_t callColor) const;
    // The textured pair, the plain-colour one for untextured drawing or the picture one for
    // untinted pictures.
    enum class BuiltInProgram { Textured, Plain, Picture };
    // Whether the vertices (target pixels, texture coordinates of a texture of the size given)
    // lay the texels one to a pixel, each texel's centre on a pixel's, under the current
    // projection.
    bool TexelsOnPixels(const iPhoneOSGL20Vertex* vertices, int count, int textureWidth, int textureHeight);
    void SelectBuiltInProgram(BuiltInProgram program);
    // Untextured 2-D drawing: the plain-colour pair, texture stage 0 back to none.
    void Setup2DUntextured(int drawMode);
    bool Setup2DTextured(Image*& image, int drawMode, GLImageRenderData*& record);
    void MapPoint(float& x, float& y) const;
    std::uint32_t VertexColor(const Color& color) const;
    void AddPrimitives(int kind, int count, const iPhoneOSGL20Vertex* vertices);
    void AppendQuad(const iPhoneOSGL20Vertex corners[4]);
    void ClipPolygonToRect(const iPhoneOSGL20Vertex* vertices, int count, const Rect& clip);
    void DrawTexturedQuads(Image* image, float x, float y, const Rect& srcRect, const Color& color,
                           int drawMode);
    void DrawTransformedQuads(Image* image, const TavoMatrix3& matrix, const Rect* clipRect,
                              const Color& color, int drawMode, const Rect& srcRect, bool centred);
    // Visits the texture pieces of `image` (the picture drawn, after its atlas sheet was looked
    // up) that srcRect of `asked` overlaps. A picture cut from a sheet (asked is not image) is
    // one piece whose coordinates run from 0 to 1 over the picture; the atlas states place them
    // in the sheet.
    void ForEachPiece(GLImageRenderData& record, Image* image, const Image* asked, const Rect& srcRect,
                      const std::function<void(const GLTexHolder&, const Rect&, float, float, float, float)>& visit);
    void MapAtlas(float& u, float& v);
    void BindVertexArrays(const void* vertices, std::uint32_t format, int stride);
    // Whether what is drawn now reaches GL (see SetScreenDrawsLeftOut). A quad's picture is made
    // ready before this is asked, so the next frame that is drawn finds it as it would have.
    bool DrawsReachTarget() const;
    // Whether the current target is the screen (or what stands for it headless).
    bool TargetIsScreen() const;
    void DrawArrays(std::uint32_t mode, int count);
    void Clear(std::uint32_t mask);

    // Textures.
    // A new device image whose record holds the one given texture and is never refreshed.
    DeviceImage* AdoptTexture(const std::string& name, int width, int height, bool translucent,
                              const GLTexHolder& piece, bool borrowed);
    void RefreshTextures(GLImageRenderData& record, MemoryImage* image, bool upload);
    void LayoutTextures(GLImageRenderData& record, MemoryImage* image);
    void AdjustTextureSize(int& width, int& height, bool powerOfTwo, std::uint32_t flags) const;
    bool CreateTexture(int width, int height, int format, bool renderTarget,
                       GLImageRenderData& record, GLTexHolder& piece);
    void UploadTexture(const GLTexHolder& piece, MemoryImage* image, int x, int y, int width,
                       int height);
    void DeleteTextures(GLImageRenderData& record);
    std::vector<std::uint8_t> mUploadBuffer;
    std::string mLastTextureError;
    std::function<bool(const std::string&, std::vector<std::uint8_t>&)> mReadFile;

    // Contexts.
    DrawingContext* ContextFromHandle(RenderContextHandle handle) const;
    void DestroyContext(DrawingContext* context);

    GLViewHost* mHost;
    std::recursive_mutex* mMutex;
    iPhoneOSGL20StateManager mStateManager;
    float mCoordinateOffset = 0.0f;
    int mMinTextureWidth = 16;
    int mMinTextureHeight = 16;
    int mMaxTextureWidth = 2048;
    int mMaxTextureHeight = 2048;
    int mMaxTextureAspect = 65536;
    int mDriverFlags = 0;
    int mTextureFormatPolicy = 1;
    bool mTexturesPowerOfTwo = false;
    bool mFramebuffersPowerOfTwo = false;
    bool mHasBgraUpload = false;
    bool mHasFramebufferBlit = false;  // an OpenGL ES 3 context
    // The framebuffer rows (up from the bottom) of a target rectangle, with the image's record;
    // false when the image cannot take part in a copy with the current target.
    bool CopyRows(MemoryImage* image, const Rect& rect, GLImageRenderData*& record, int& y);
    int mScreenWidth = 0;
    int mScreenHeight = 0;
    int mTargetWidth = 0;
    int mTargetHeight = 0;
    bool mInScene = false;
    std::vector<TavoMatrix3> mTransformStack;
    std::vector<iPhoneOSGL20Vertex> mBatch;
    int mBatchCount = 0;
    std::vector<std::uint8_t> mScratch;
    std::set<MemoryImage*> mTextureImages;
    RenderStateManager::Context* mSceneRememberedContext = nullptr;
    DrawingContext* mCurrentContext = nullptr;
    std::array<std::unique_ptr<DrawingContext>, kMaxContexts> mContextPool;
    Image* mCurrentTarget = nullptr;
    std::uint32_t mCurrentFramebuffer = 0;
    bool mFramebufferChosen = false;
    Image* mScreenTarget = nullptr;
    DeviceImage* mScreenImage = nullptr;
    std::unique_ptr<RenderSurface> mRenderSurface = std::make_unique<RenderSurface>();
    void OnRenderEffectDefinitionDestroyed(const RenderEffectDefinition* definition) override;
    std::map<const RenderEffectDefinition*, iPhoneOSGL20RenderEffect*> mEffects;
    std::vector<std::unique_ptr<iPhoneOSGL20RenderEffect>> mOwnedEffects;
    std::vector<iPhoneOSGL20Vertex> mClipA;
    std::vector<iPhoneOSGL20Vertex> mClipB;
    DrawStats mStats;
    bool mScreenDrawsLeftOut = false;
    bool mScreenDrawsWarmOnly = false;
    bool mKeepScreenDraws = false;
    bool mWarmPassAsked = false;
    // Whether draws, clears and copies of the screen are left out now.
    bool ScreenLeftOutNow() const { return mScreenDrawsLeftOut && !mKeepScreenDraws && TargetIsScreen(); }
    // The vertices the attribute arrays were last bound to, for a draw without area of the same
    // layout (SetScreenDrawsWarmOnly).
    const void* mBoundVertices = nullptr;
    std::uint32_t mBoundFormat = 0;
    int mBoundStride = 0;
    std::vector<std::uint8_t> mWarmVertices;
    std::uint64_t mTexturesMade = 0;
    std::uint64_t mWarmDraws = 0;
};

}  // namespace Tavo
