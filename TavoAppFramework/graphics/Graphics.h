#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Color.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/graphics/RenderDevice.h"

namespace Tavo {

class Font;
class Graphics3D;
class Image;
class TavoMatrix3;
class TavoTransform2D;

// The part of a graphics context that PushState saves and PopState restores.
struct GraphicsState {
    Image* mDestImage = nullptr;
    float mTransX = 0.0f;
    float mTransY = 0.0f;
    float mScaleX = 1.0f;
    float mScaleY = 1.0f;
    float mScaleOrigX = 0.0f;  // stored already translated
    float mScaleOrigY = 0.0f;
    Rect mClipRect;            // destination pixels, already translated
    std::vector<Color> mColorMultStack;
    Color mFinalColor;         // mColor times the top multiplier
    Color mColor;
    Font* mFont = nullptr;     // not owned
    int mDrawMode = DrawMode_Normal;
    bool mColorizeImages = false;
    bool mFastStretch = false;
    bool mWriteColoredString = true;  // "^" colour escapes in text
    bool mLinearBlend = false;
    bool mIs3D = false;               // the device came from the graphics driver
};

// The 2-D drawing context: bound to one destination image and one render device that does
// the pixel work. It keeps translation, scale, clip, colours, font and draw mode, turns each
// request into device coordinates, clips it and hands it to the device.
//
// Device choice: the graphics driver's 3-D device when it accepts the destination, else the
// destination's own device (a memory image draws into its pixels), else the null device. A
// context made without a destination draws into an empty image through the null device and
// serves for measuring text.
//
// Integer coordinates move by the translation truncated toward zero; float operations add the
// float translation. Rectangles, lines, polygons and text ignore the scale; the image
// operations that honour it say so.
//
// Contexts created with new, their 3-D objects and saved states come from fixed process-wide
// pools (12, 12 and 24 slots); when a pool runs out the object comes from the heap instead.
class Graphics {
public:
    using Point = int[2];
    static constexpr int kMaxPolySpans = 8192;

    explicit Graphics(Image* destImage = nullptr);
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;
    virtual ~Graphics();

    static void* operator new(std::size_t size);
    static void operator delete(void* p);

    GraphicsState* GetState() { return &mState; }
    Graphics3D* Get3D() { return mGraphics3D; }
    RenderDevice* GetRenderDevice() { return mDevice; }
    RenderContextHandle GetRenderContext() const { return mContext; }
    virtual void PushState();
    // Restores the last saved state; without one nothing changes. The device's PopState is
    // called in both cases.
    virtual void PopState();

    void SetFont(Font* font) { mState.mFont = font; }
    Font* GetFont() { return mState.mFont; }
    void SetColor(const Color& color);
    const Color& GetColor() const { return mState.mColor; }
    // Writes the base colour's alpha only; the final colour is not recomputed.
    void SetColorAlpha(int alpha) { mState.mColor.mAlpha = alpha; }
    void PushColorMult();
    void PopColorMult();
    // The colour primitives and text are drawn with.
    const Color& GetFinalColor() const;
    void SetDrawMode(int mode) { mState.mDrawMode = mode; }
    int GetDrawMode() const { return mState.mDrawMode; }
    void SetTextColorEscapes(bool on) { mState.mWriteColoredString = on; }
    void SetColorizeImages(bool on) { mState.mColorizeImages = on; }
    bool GetColorizeImages() const { return mState.mColorizeImages; }
    void SetFastStretch(bool on) { mState.mFastStretch = on; }
    bool GetFastStretch() const { return mState.mFastStretch; }
    void SetLinearBlend(bool on) { mState.mLinearBlend = on; }
    bool GetLinearBlend() const { return mState.mLinearBlend; }

    // ---- primitives ----
    void FillRect(int x, int y, int w, int h);
    void FillRect(const Rect& r) { FillRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    // A one-pixel outline covering w + 1 by h + 1 pixels.
    void DrawRect(int x, int y, int w, int h);
    void DrawRect(const Rect& r) { DrawRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void ClearRect(int x, int y, int w, int h);
    void ClearRect(const Rect& r) { ClearRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawLineAA(int x1, int y1, int x2, int y2);
    void PolyFill(const Point* points, int count, bool convex);
    void PolyFillAA(const Point* points, int count, bool convex);

    // ---- images (see GraphicsImage.cpp) ----
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect, float sizeFactor = 1.0f);
    void DrawImage(Image* image, const Rect& destRect, const Rect& srcRect);
    void DrawImage(Image* image, int x, int y, int width, int height);
    void DrawImageF(Image* image, float x, float y);
    void DrawImageF(Image* image, float x, float y, const Rect& srcRect);
    void DrawImageMirror(Image* image, int x, int y, bool mirror = true);
    void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror = true);
    void DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect,
                         bool mirror = true);
    void DrawImageRotated(Image* image, int x, int y, double angle, const Rect* srcRect = nullptr);
    void DrawImageRotated(Image* image, int x, int y, double angle, int centerX, int centerY,
                          const Rect* srcRect = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle,
                           const Rect* srcRect = nullptr);
    void DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX,
                           float centerY, const Rect* srcRect = nullptr);
    void DrawImageMatrix(Image* image, const TavoMatrix3& matrix, float x = 0, float y = 0);
    void DrawImageMatrix(Image* image, const TavoMatrix3& matrix, const Rect& srcRect, float x,
                         float y);
    void DrawImageTransform(Image* image, TavoTransform2D& transform, float x, float y);
    void DrawImageTransform(Image* image, TavoTransform2D& transform, const Rect& srcRect,
                            float x, float y);
    void DrawImageTransformF(Image* image, TavoTransform2D& transform, float x, float y);
    void DrawImageTransformF(Image* image, TavoTransform2D& transform, const Rect& srcRect,
                             float x, float y);
    void DrawTriangleTex(Image* image, const TexturedVertex& a, const TexturedVertex& b,
                         const TexturedVertex& c);
    void DrawTrianglesTex(Image* image, const TexturedVertex* triangles, int count);
    void DrawTrianglesTex(Image* image, const TexturedVertex* triangles, int count,
                          const Color& color, int drawMode, float tx, float ty, bool linearBlend,
                          const Rect* clipRect);
    void DrawTrianglesTexStrip(Image* image, const TexturedVertex* vertices, int count);
    void DrawTrianglesTexStrip(Image* image, const TexturedVertex* vertices, int count,
                               const Color& color, int drawMode, float tx, float ty,
                               bool linearBlend);
    void DrawImageCel(Image* image, int x, int y, int cel);
    void DrawImageCel(Image* image, const Rect& destRect, int cel);
    void DrawImageCel(Image* image, int x, int y, int celCol, int celRow);
    void DrawImageCel(Image* image, const Rect& destRect, int celCol, int celRow);
    // Nine-part boxes: corners kept, edges and middle tiled (DrawImageBox) or stretched.
    void DrawImageBox(const Rect& destRect, Image* image);
    void DrawImageBox(const Rect& srcRect, const Rect& destRect, Image* image);
    void DrawImageBoxStretch(const Rect& destRect, Image* image);
    void DrawImageBoxStretch(const Rect& srcRect, const Rect& destRect, Image* image);

    // ---- clip and transform ----
    void ClearClipRect();
    void SetClipRect(int x, int y, int w, int h);
    void SetClipRect(const Rect& r) { SetClipRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    // Narrows the clip; never widens it.
    void ClipRect(int x, int y, int w, int h);
    void ClipRect(const Rect& r) { ClipRect(r.mX, r.mY, r.mWidth, r.mHeight); }
    void Translate(int dx, int dy);
    void TranslateF(float dx, float dy);
    float GetTransX() const { return mState.mTransX; }
    float GetTransY() const { return mState.mTransY; }
    Rect GetClipRect() const { return mState.mClipRect; }
    void SetScale(float sx, float sy, float originX, float originY);
    Image* GetDestImage() { return mState.mDestImage; }
    bool HasDriverDevice() const { return mState.mIs3D; }

    // ---- text (see GraphicsText.cpp) ----
    // y is the baseline; nothing without a font.
    void DrawString(const std::wstring& text, int x, int y);
    int StringWidth(const std::wstring& text);
    // Justification -1 left, 0 centred, 1 right. oldColor 0xAARRGGBB, -1 the final colour.
    // Returns the width of the text; colour escapes stay in effect after the call.
    int WriteString(const std::wstring& text, int x, int y, int width, int justification,
                    bool draw, int offset, int length, std::int32_t oldColor);
    int WriteString(const std::wstring& text, int x, int y, std::int32_t oldColor = -1);
    // Lays the text out in rect, breaking at spaces (or inside words that do not fit);
    // returns the height of the block. lineSpacing -1 is the font's; out pointers may be null.
    int WriteWordWrapped(const Rect& rect, const std::wstring& text, int lineSpacing,
                         int justification, int* maxWidth, int length, int* lastWidth,
                         int* lineCount, bool draw, std::map<int, int>* lineStarts);
    int WriteWordWrapped(const std::wstring& text, int x, int y, int width, int lineSpacing,
                         int justification, int* maxWidth = nullptr);
    int GetWordWrappedHeight(int width, const std::wstring& text, int lineSpacing,
                             int* maxWidth = nullptr, int* lineCount = nullptr);

    // Pool use, for diagnostics and tests.
    static std::uint32_t GetLiveContextSlots();
    static std::uint32_t GetLiveStateSlots();
    static std::uint32_t GetLive3DSlots();

private:
    struct SavedState;
    struct Span;

    void SelectDevice();
    void MakeCurrent() { mDevice->SetCurrentContext(&mContext); }
    int TransIntX() const { return static_cast<int>(mState.mTransX); }
    int TransIntY() const { return static_cast<int>(mState.mTransY); }
    Color ImageColor() const;
    // Scan-converts the polygon into spans (at most kMaxPolySpans); with coverage, also the
    // edge data the anti-aliased fill needs.
    int ScanPolygon(const Point* points, int count, std::vector<ScanLineSpan>& spans,
                    std::vector<float>* edgeX, std::vector<std::uint8_t>* clipped);
    void DrawLineImpl(int x1, int y1, int x2, int y2, bool antiAlias);
    Rect ScaledDest(int px, int py, int w, int h) const;

    RenderDevice* mDevice = nullptr;
    RenderContextHandle mContext = 0;
    Graphics3D* mGraphics3D = nullptr;
    GraphicsState mState;
    std::vector<SavedState*> mStateStack;
};

}  // namespace Tavo
