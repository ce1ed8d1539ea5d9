#pragma once

#include <cstdint>

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Rect.h"

namespace Tavo {

class Image;
class MemoryImage;
class RenderDevice3D;
class TavoMatrix3;

// A render context handle as devices hand it out; 0 means the device refused the destination.
using RenderContextHandle = std::uint64_t;

// One horizontal run of pixels of a scan-converted shape.
struct ScanLineSpan {
    std::int32_t mY = 0;
    std::int32_t mX = 0;
    std::int32_t mWidth = 0;
};

// A textured vertex as the triangle draws take it (32 bytes, the layout of the hardware batch).
// A colour word of 0 means "use the colour of the call".
struct TexturedVertex {
    float mX = 0.0f;
    float mY = 0.0f;
    float mZ = 0.0f;
    float mW = 1.0f;
    std::uint32_t mColor = 0;  // 0xAARRGGBB
    std::uint32_t mReserved = 0;
    float mU = 0.0f;
    float mV = 0.0f;
};
static_assert(sizeof(TexturedVertex) == 32, "vertex layout is shared with the hardware batch");

// Draw modes of every drawing call.
enum DrawMode : int {
    DrawMode_Normal = 0,    // alpha blend
    DrawMode_Additive = 1,
};

// The interface through which a graphics context draws. Memory images draw into their own
// pixels, the hardware device draws with the GPU, and NullRenderDevice draws nothing.
//
// Naming: the graphics-context side and the hardware side of the renderer once called these
// operations by two sets of names (CreateContext / CreateRenderContext, Blt / DrawImage,
// CanFillPoly / IsAccelerated, GetRenderDevice3D / Get3DInterface, PrepareVertexStreams /
// BindBatchVertexArrays, FillScanLinesWithCoverage / FillSpansWithCoverage, FillPoly /
// FillPolygon, BltStretchedFlipped / DrawImageRect ...). The names below, and their argument
// orders, are the only ones: this interface is where they are declared, and every device,
// hardware or software, overrides exactly these.
//
// Coordinates reaching a device are already translated by the context; Blt and BltMirror
// positions are also already clipped. Clip rectangles are in destination pixels.
class RenderDevice {
public:
    RenderDevice() = default;
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;
    virtual ~RenderDevice() = default;

    // Binds the device's vertex streams before outside code draws through it (hardware only).
    virtual void PrepareVertexStreams() {}
    // This device as a 3-D device, or null.
    virtual RenderDevice3D* GetRenderDevice3D() { return nullptr; }
    // True when FillPoly draws convex polygons itself (otherwise the context scan-converts).
    virtual bool CanFillPoly() { return false; }

    // A handle for drawing into dest, or 0 when the device cannot draw there. params points at
    // device-specific parameters (the graphics context passes a pointer to a null value).
    virtual RenderContextHandle CreateContext(Image* dest, void* params) = 0;
    virtual void DeleteContext(RenderContextHandle* handle) = 0;
    virtual void SetCurrentContext(RenderContextHandle* handle) = 0;
    virtual RenderContextHandle GetCurrentContext() = 0;
    // Paired with the graphics context's own state stack.
    virtual void PushState() = 0;
    virtual void PopState() = 0;

    virtual void ClearRect(const Rect& rect) = 0;
    virtual void FillRect(const Rect& rect, const Color& color, int drawMode) = 0;
    // coverage is width x height bytes for the box (left, top, width, height); the byte of pixel
    // (x, y) is at (x - left) + (y - top) * width, 0 transparent to 255 opaque.
    virtual void FillScanLinesWithCoverage(const ScanLineSpan* spans, int spanCount,
                                           const Color& color, int drawMode,
                                           const std::uint8_t* coverage, int left, int top,
                                           int width, int height) = 0;
    // A convex polygon clipped to clipRect (may be null), points moved by (transX, transY).
    virtual void FillPoly(const int (*points)[2], int count, const Rect* clipRect,
                          const Color& color, int drawMode, int transX, int transY) = 0;
    virtual void DrawLine(double x1, double y1, double x2, double y2, const Color& color,
                          int drawMode, bool antiAlias) = 0;

    virtual void Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                     int drawMode) = 0;
    virtual void BltF(Image* image, float x, float y, const Rect& srcRect, const Rect& clipRect,
                      const Color& color, int drawMode) = 0;
    // angle in radians; (centerX, centerY) relative to the top-left of the drawn part.
    virtual void BltRotated(Image* image, float x, float y, const Rect& srcRect,
                            const Rect& clipRect, const Color& color, int drawMode, double angle,
                            float centerX, float centerY) = 0;
    // The source part is centred on the origin before the matrix, then moved by (x, y).
    virtual void BltMatrix(Image* image, float x, float y, const TavoMatrix3& matrix,
                           const Rect& clipRect, const Color& color, int drawMode,
                           const Rect& srcRect, bool smooth) = 0;
    // triangles holds 3 x count vertices; clipRect may be null.
    virtual void BltTrianglesTex(Image* image, const TexturedVertex* triangles, int count,
                                 const Color& color, int drawMode, bool smooth,
                                 const Rect* clipRect, float transX, float transY) = 0;
    virtual void BltMirror(Image* image, int x, int y, const Rect& srcRect, const Color& color,
                           int drawMode) = 0;
    virtual void BltStretched(Image* image, const Rect& destRect, const Rect& srcRect,
                              const Rect& clipRect, const Color& color, int drawMode,
                              bool fastStretch, bool mirror) = 0;
    // No device of this system draws anything here; a device may.
    virtual void BltStretchedFlipped(Image* image, const Rect& destRect, const Rect& srcRect,
                                     const Rect& clipRect, const Color& color, int drawMode,
                                     bool fastStretch, bool flipX, bool flipY) {}

    // Default: the four edges as FillRect calls; covers width + 1 by height + 1 pixels.
    virtual void DrawRect(const Rect& rect, const Color& color, int drawMode);
    // Default: one FillRect of height 1 per span.
    virtual void FillScanLines(const ScanLineSpan* spans, int spanCount, const Color& color,
                               int drawMode);
};

// Draws nothing; serves every context that has no other device. CreateContext never fails.
class NullRenderDevice : public RenderDevice {
public:
    // The one process-wide instance.
    static NullRenderDevice& Instance();

    RenderContextHandle CreateContext(Image*, void*) override { return 1; }
    void DeleteContext(RenderContextHandle*) override {}
    void SetCurrentContext(RenderContextHandle*) override {}
    RenderContextHandle GetCurrentContext() override { return 1; }
    void PushState() override {}
    void PopState() override {}
    void ClearRect(const Rect&) override {}
    void FillRect(const Rect&, const Color&, int) override {}
    void FillScanLinesWithCoverage(const ScanLineSpan*, int, const Color&, int,
                                   const std::uint8_t*, int, int, int, int) override {}
    void FillPoly(const int (*)[2], int, const Rect*, const Color&, int, int, int) override {}
    void DrawLine(double, double, double, double, const Color&, int, bool) override {}
    void Blt(Image*, int, int, const Rect&, const Color&, int) override {}
    void BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) override {}
    void BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double,
                    float, float) override {}
    void BltMatrix(Image*, float, float, const TavoMatrix3&, const Rect&, const Color&, int,
                   const Rect&, bool) override {}
    void BltTrianglesTex(Image*, const TexturedVertex*, int, const Color&, int, bool, const Rect*,
                         float, float) override {}
    void BltMirror(Image*, int, int, const Rect&, const Color&, int) override {}
    void BltStretched(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool,
                      bool) override {}
};

}  // namespace Tavo
