// Image drawing through the graphics context: each form picks the simplest device blit that
// does the job after the context's translation, scale, clip and colour rules.
#include <algorithm>
#include <cmath>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace Tavo {

namespace {

Rect GraphicsWholeImage(const Image* image) {
    return Rect(0, 0, image->GetWidth(), image->GetHeight());
}

// The sums are widened to 64 bits so that a large offset plus a size cannot wrap round and pass
// the test.
bool GraphicsSourceInside(const Image* image, const Rect& src) {
    return src.mX >= 0 && src.mY >= 0 &&
           static_cast<long long>(src.mX) + src.mWidth <= image->GetWidth() &&
           static_cast<long long>(src.mY) + src.mHeight <= image->GetHeight();
}

}  // namespace

// Expects px and py already translated, because the scale origin is stored that way. Positions
// round down and sizes round up: with origin 10, scale 1.5, px 13 and w 5, x is 10 + floor(4.5) =
// 14 and the width is ceil(7.5) = 8. A neighbour at px 18 starts at 22, so the two meet without a
// gap.
Rect Graphics::ScaledDest(int px, int py, int w, int h) const {
    float ox = mState.mScaleOrigX;
    float oy = mState.mScaleOrigY;
    int x = static_cast<int>(ox + std::floor(mState.mScaleX * (static_cast<float>(px) - ox)));
    int y = static_cast<int>(oy + std::floor(mState.mScaleY * (static_cast<float>(py) - oy)));
    int sw = static_cast<int>(std::ceil(mState.mScaleX * static_cast<float>(w)));
    int sh = static_cast<int>(std::ceil(mState.mScaleY * static_cast<float>(h)));
    return Rect(x, y, sw, sh);
}

void Graphics::DrawImage(Image* image, int x, int y) {
    if (!image)
        return;
    // A plain blit cannot resize, so any context scale sends the whole image through the source
    // rectangle form, which adds the translation itself; x and y must go there untranslated.
    if (mState.mScaleX != 1.0f || mState.mScaleY != 1.0f) {
        DrawImage(image, x, y, GraphicsWholeImage(image), 1.0f);
        return;
    }
    int px = x + TransIntX();
    int py = y + TransIntY();
    // Blt receives no clip rectangle, so the clipping has to be finished here.
    Rect clipped = Rect(px, py, image->GetWidth(), image->GetHeight())
                       .Intersection(mState.mClipRect);
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0)
        return;
    MakeCurrent();
    // The source starts as far into the image as the clip cut off the destination. An image 20
    // wide at px -5, with the clip starting at 0, is drawn at 0 from source column 5 with width
    // 15.
    mDevice->Blt(image, clipped.mX, clipped.mY,
                 Rect(clipped.mX - px, clipped.mY - py, clipped.mWidth, clipped.mHeight),
                 ImageColor(), mState.mDrawMode);
}

// Draws nothing when the source rectangle runs past the right or bottom edge of the image. A
// context scale or a size factor other than 1 needs a stretched blit, which gets the clip
// rectangle to apply itself; otherwise the rectangle is clipped here and copied pixel for pixel.
void Graphics::DrawImage(Image* image, int x, int y, const Rect& src, float sizeFactor) {
    if (!image || static_cast<long long>(src.mX) + src.mWidth > image->GetWidth() ||
        static_cast<long long>(src.mY) + src.mHeight > image->GetHeight())
        return;
    int px = x + TransIntX();
    int py = y + TransIntY();
    MakeCurrent();
    if (mState.mScaleX != 1.0f || mState.mScaleY != 1.0f) {
        Rect dest = ScaledDest(px, py, src.mWidth, src.mHeight);
        // The size factor changes the size only, while the top left corner stays where ScaledDest
        // put it. Scale 1.5, source width 5 and factor 0.5 give ceil(3.75) = 4 pixels.
        dest.mWidth = static_cast<int>(std::ceil(mState.mScaleX * src.mWidth * sizeFactor));
        dest.mHeight = static_cast<int>(std::ceil(mState.mScaleY * src.mHeight * sizeFactor));
        mDevice->BltStretched(image, dest, src, mState.mClipRect, ImageColor(),
                              mState.mDrawMode, mState.mFastStretch, false);
        return;
    }
    if (sizeFactor != 1.0f) {
        // A size factor shrinks or grows the picture without a context scale too: the image
        // fonts' small runs advance by 0.6 of a glyph, so a full-size blit would overlap the
        // glyphs beside it.
        Rect dest(px, py, static_cast<int>(std::ceil(static_cast<float>(src.mWidth) * sizeFactor)),
                  static_cast<int>(std::ceil(static_cast<float>(src.mHeight) * sizeFactor)));
        mDevice->BltStretched(image, dest, src, mState.mClipRect, ImageColor(), mState.mDrawMode, mState.mFastStretch,
                              false);
        return;
    }
    Rect clipped = Rect(px, py, src.mWidth, src.mHeight).Intersection(mState.mClipRect);
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0)
        return;
    // The amount cut from the left and top is added to the source origin, so the visible part
    // shows the same pixels as it would without a clip.
    mDevice->Blt(image, clipped.mX, clipped.mY,
                 Rect(src.mX + clipped.mX - px, src.mY + clipped.mY - py, clipped.mWidth,
                      clipped.mHeight),
                 ImageColor(), mState.mDrawMode);
}

// Fits the source rectangle into destRect, whatever the two sizes are. A context scale is applied
// on top of that, to the position and the size of destRect.
void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& src) {
    if (!image)
        return;
    Rect dest(destRect.mX + TransIntX(), destRect.mY + TransIntY(), destRect.mWidth,
              destRect.mHeight);
    // Translation comes first, since ScaledDest measures distances from an origin that is already
    // translated.
    if (mState.mScaleX != 1.0f || mState.mScaleY != 1.0f)
        dest = ScaledDest(dest.mX, dest.mY, dest.mWidth, dest.mHeight);
    MakeCurrent();
    mDevice->BltStretched(image, dest, src, mState.mClipRect, ImageColor(), mState.mDrawMode,
                          mState.mFastStretch, false);
}

// Width and height are the final size in device pixels: this form adds the translation but does
// not apply the context scale.
void Graphics::DrawImage(Image* image, int x, int y, int width, int height) {
    if (!image)
        return;
    MakeCurrent();
    mDevice->BltStretched(image, Rect(x + TransIntX(), y + TransIntY(), width, height),
                          GraphicsWholeImage(image), mState.mClipRect, ImageColor(),
                          mState.mDrawMode, mState.mFastStretch, false);
}

void Graphics::DrawImageF(Image* image, float x, float y) {
    if (image)
        DrawImageF(image, x, y, GraphicsWholeImage(image));
}

// Adds the float translation without truncating it, so fractions of a pixel reach the device. The
// context scale is not applied, and the clip rectangle is passed on for the device to use.
void Graphics::DrawImageF(Image* image, float x, float y, const Rect& src) {
    if (!image)
        return;
    MakeCurrent();
    mDevice->BltF(image, x + mState.mTransX, y + mState.mTransY, src, mState.mClipRect,
                  ImageColor(), mState.mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, bool mirror) {
    if (image)
        DrawImageMirror(image, x, y, GraphicsWholeImage(image), mirror);
}

// Without mirroring this is an ordinary draw that honours the context scale; the mirrored path
// copies at the source's own size. It also demands a source rectangle wholly inside the image,
// negative origins included.
void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& src, bool mirror) {
    if (!image)
        return;
    if (!mirror) {
        DrawImage(image, x, y, src, 1.0f);
        return;
    }
    if (!GraphicsSourceInside(image, src))
        return;
    int px = x + TransIntX();
    int py = y + TransIntY();
    // Clipping removes destination columns, and the matching source columns lie on the opposite
    // side. For a source 10 wide at px 0 with the clip ending at 6, destination columns 0 to 5
    // show source columns 4 to 9 in reverse.
    Rect clipped = Rect(px, py, src.mWidth, src.mHeight).Intersection(mState.mClipRect);
    if (clipped.mWidth <= 0 || clipped.mHeight <= 0)
        return;
    // What is cut on the right of the destination comes from the left of the source.
    Rect mirrored(src.mX + (px + src.mWidth) - (clipped.mX + clipped.mWidth),
                  src.mY + clipped.mY - py, clipped.mWidth, clipped.mHeight);
    MakeCurrent();
    mDevice->BltMirror(image, clipped.mX, clipped.mY, mirrored, ImageColor(), mState.mDrawMode);
}

// The stretched form leaves both the flip and the clipping to the device; the final argument of
// BltStretched asks for the flip. destRect is translated but not scaled.
void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& src,
                               bool mirror) {
    if (!image)
        return;
    if (!mirror) {
        DrawImage(image, destRect, src);
        return;
    }
    MakeCurrent();
    mDevice->BltStretched(image,
                          Rect(destRect.mX + TransIntX(), destRect.mY + TransIntY(),
                               destRect.mWidth, destRect.mHeight),
                          src, mState.mClipRect, ImageColor(), mState.mDrawMode,
                          mState.mFastStretch, true);
}

// Turns the image about the middle of the source rectangle, with the pivot measured from the
// rectangle's top left corner. The halves are whole numbers here: a width of 15 gives a pivot at
// 7, where the float form uses 7.5.
void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, const Rect* src) {
    if (!image)
        return;
    Rect s = src ? *src : GraphicsWholeImage(image);
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle,
                      static_cast<float>(s.mWidth / 2), static_cast<float>(s.mHeight / 2), src);
}

// A null image is caught by the float form that this calls.
void Graphics::DrawImageRotated(Image* image, int x, int y, double angle, int centerX,
                                int centerY, const Rect* src) {
    DrawImageRotatedF(image, static_cast<float>(x), static_cast<float>(y), angle,
                      static_cast<float>(centerX), static_cast<float>(centerY), src);
}

void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, const Rect* src) {
    if (!image)
        return;
    Rect s = src ? *src : GraphicsWholeImage(image);
    DrawImageRotatedF(image, x, y, angle, static_cast<float>(s.mWidth) * 0.5f,
                      static_cast<float>(s.mHeight) * 0.5f, src);
}

// The other rotated forms all end here. A null src stands for the whole image, so the image has to
// be checked before its size is read.
void Graphics::DrawImageRotatedF(Image* image, float x, float y, double angle, float centerX,
                                 float centerY, const Rect* src) {
    if (!image)
        return;
    MakeCurrent();
    mDevice->BltRotated(image, x + mState.mTransX, y + mState.mTransY,
                        src ? *src : GraphicsWholeImage(image), mState.mClipRect, ImageColor(),
                        mState.mDrawMode, angle, centerX, centerY);
}

void Graphics::DrawImageMatrix(Image* image, const TavoMatrix3& matrix, float x, float y) {
    if (image)
        DrawImageMatrix(image, matrix, GraphicsWholeImage(image), x, y);
}

// The matrix goes to the device unchanged; only the position takes the context's translation. This
// and the triangle draws are the calls here that pass on the linear blend flag.
void Graphics::DrawImageMatrix(Image* image, const TavoMatrix3& matrix, const Rect& src, float x,
                               float y) {
    if (!image)
        return;
    MakeCurrent();
    mDevice->BltMatrix(image, x + mState.mTransX, y + mState.mTransY, matrix, mState.mClipRect,
                       ImageColor(), mState.mDrawMode, src, mState.mLinearBlend);
}

void Graphics::DrawImageTransform(Image* image, TavoTransform2D& t, float x, float y) {
    if (image)
        DrawImageTransform(image, t, GraphicsWholeImage(image), x, y);
}

void Graphics::DrawImageTransformF(Image* image, TavoTransform2D& t, float x, float y) {
    if (image)
        DrawImageTransformF(image, t, GraphicsWholeImage(image), x, y);
}

namespace {

// The shared placement of the transform draws: the transform puts the centre of the source
// rectangle at (x, y). floatForm chooses the float blits over the integer ones.
void GraphicsDrawTransformed(Graphics& g, Image* image, TavoTransform2D& t, const Rect& src,
                             float x, float y, bool floatForm) {
    // Below, tx and ty shift the image before it is rotated, while px and py shift the result
    // afterwards.
    float halfX = static_cast<float>(src.mWidth) * 0.5f;
    float halfY = static_cast<float>(src.mHeight) * 0.5f;
    float tx = t.GetTransX(), ty = t.GetTransY(), px = t.GetPostX(), py = t.GetPostY();
    // A transform held as a matrix cannot be split into the simpler cases below. The float form
    // also takes this route whenever the context has a 3-D object, whatever the transform
    // contains.
    if (t.IsMatrixMode() || (floatForm && g.Get3D())) {
        g.DrawImageMatrix(image, t.GetMatrix(), src, x, y);
        return;
    }
    if (t.IsRotated()) {
        // The pivot is measured from the source's top left corner, so moving the image right by tx
        // moves the pivot left within it. A source 40 wide with tx 5 turns about column 15 instead
        // of 20.
        float cx = halfX - tx;
        float cy = halfY - ty;
        // Subtracting the pivot puts it at x + px. The added half makes the later cast to int
        // round to nearest for coordinates that are not negative: 7.6 becomes 8.1, then 8.
        float X = px + x - cx + 0.5f;
        float Y = py + y - cy + 0.5f;
        if (floatForm)
            g.DrawImageRotatedF(image, X, Y, t.GetRotation(), cx, cy, &src);
        else
            g.DrawImageRotated(image, static_cast<int>(X), static_cast<int>(Y), t.GetRotation(),
                               static_cast<int>(cx), static_cast<int>(cy), &src);
        return;
    }
    if (t.IsScaled()) {
        float sx = t.GetScaleX(), sy = t.GetScaleY();
        // A pure left-right flip keeps the size, so it can use the unstretched mirror blit.
        if (sx == -1.0f && sy == 1.0f) {
            g.DrawImageMirror(image, static_cast<int>(tx + x + px - halfX + 0.5f),
                              static_cast<int>(ty + y + py - halfY + 0.5f), src, true);
            return;
        }
        // Half the scaled size on each side of the centre: a source 40 wide at scale 0.5 gives hx
        // 10, so the destination starts 10 to the left of x + px and is 20 wide.
        float hx = halfX * sx;
        float hy = halfY * sy;
        Rect dest(static_cast<int>(x + px - hx), static_cast<int>(y + py - hy),
                  static_cast<int>(2 * hx), static_cast<int>(2 * hy));
        g.DrawImageMirror(image, dest, src, sx == -1.0f);
        return;
    }
    // With neither rotation nor scale, both shifts simply add up. A source 32 wide at x 100 with
    // tx 4 and px 0 gives 104 - 16 + 0.5 = 88.5, which the integer form draws at 88.
    float X = tx + x + px - halfX + 0.5f;
    float Y = ty + y + py - halfY + 0.5f;
    if (floatForm)
        g.DrawImageF(image, X, Y, src);
    else
        g.DrawImage(image, static_cast<int>(X), static_cast<int>(Y), src, 1.0f);
}

}  // namespace

// The integer form uses the matrix blit only for transforms in matrix mode, and cuts the other
// placements to whole pixels.
void Graphics::DrawImageTransform(Image* image, TavoTransform2D& t, const Rect& src, float x,
                                  float y) {
    if (image)
        GraphicsDrawTransformed(*this, image, t, src, x, y, false);
}

// The float form keeps fractional positions for rotated and for merely moved images. Without a 3-D
// object, scaled images still go through the integer mirror and stretch calls.
void Graphics::DrawImageTransformF(Image* image, TavoTransform2D& t, const Rect& src, float x,
                                   float y) {
    if (image)
        GraphicsDrawTransformed(*this, image, t, src, x, y, true);
}

void Graphics::DrawTriangleTex(Image* image, const TexturedVertex& a, const TexturedVertex& b,
                               const TexturedVertex& c) {
    // The device call reads three consecutive vertices per triangle, so the separate ones are
    // gathered into an array first.
    TexturedVertex tri[3] = {a, b, c};
    DrawTrianglesTex(image, tri, 1);
}

// Fills in colour, draw mode, translation, blend flag and clip from the context; the longer
// overload takes them from the caller and ignores the context's own values.
void Graphics::DrawTrianglesTex(Image* image, const TexturedVertex* triangles, int count) {
    DrawTrianglesTex(image, triangles, count, ImageColor(), mState.mDrawMode, mState.mTransX,
                     mState.mTransY, mState.mLinearBlend, &mState.mClipRect);
}

// count is a number of triangles, so the array must hold 3 * count vertices. A null clipRect is
// passed on as it is.
void Graphics::DrawTrianglesTex(Image* image, const TexturedVertex* triangles, int count,
                                const Color& color, int drawMode, float tx, float ty,
                                bool linearBlend, const Rect* clipRect) {
    if (!image || !triangles || count <= 0)
        return;
    MakeCurrent();
    mDevice->BltTrianglesTex(image, triangles, count, color, drawMode, linearBlend, clipRect, tx,
                             ty);
}

void Graphics::DrawTrianglesTexStrip(Image* image, const TexturedVertex* vertices, int count) {
    DrawTrianglesTexStrip(image, vertices, count, ImageColor(), mState.mDrawMode, mState.mTransX,
                          mState.mTransY, mState.mLinearBlend);
}

// count is the number of triangles, not vertices, so the array must hold count + 2 entries. A
// count of 3 reads vertices 0 to 4 as (0,1,2), (1,2,3) and (2,3,4).
void Graphics::DrawTrianglesTexStrip(Image* image, const TexturedVertex* vertices, int count,
                                     const Color& color, int drawMode, float tx, float ty,
                                     bool linearBlend) {
    if (!image || !vertices || count <= 0)
        return;
    // The strip is expanded into separate triangles in a fixed stack buffer, so its length does
    // not affect memory use. 250 triangles go out as batches of 100, 100 and 50.
    constexpr int kBatch = 100;
    TexturedVertex batch[kBatch * 3];
    MakeCurrent();
    for (int first = 0; first < count; first += kBatch) {
        int n = std::min(kBatch, count - first);
        for (int t = 0; t < n; ++t) {
            // The index runs on across batches, so a new batch starts by re-reading the last two
            // vertices of the one before. The second batch begins with vertices 100, 101 and 102,
            // and no triangle is lost at the seam.
            int i = first + t;
            batch[t * 3] = vertices[i];
            batch[t * 3 + 1] = vertices[i + 1];
            batch[t * 3 + 2] = vertices[i + 2];
        }
        mDevice->BltTrianglesTex(image, batch, n, color, drawMode, linearBlend, nullptr, tx, ty);
    }
}

// Cels are numbered along each row, then down: with 4 columns, cel 6 is column 2 of row 1. The
// column check keeps the division from dividing by zero. A negative or too large cel gives a
// column or row that the overload below rejects.
void Graphics::DrawImageCel(Image* image, int x, int y, int cel) {
    if (!image || image->mNumCols <= 0)
        return;
    DrawImageCel(image, x, y, cel % image->mNumCols, cel / image->mNumCols);
}

void Graphics::DrawImageCel(Image* image, const Rect& destRect, int cel) {
    if (!image || image->mNumCols <= 0)
        return;
    DrawImageCel(image, destRect, cel % image->mNumCols, cel / image->mNumCols);
}

void Graphics::DrawImageCel(Image* image, int x, int y, int celCol, int celRow) {
    if (!image || celCol < 0 || celRow < 0 || celCol >= image->mNumCols ||
        celRow >= image->mNumRows)
        return;
    int cw = image->GetCellWidth();
    int ch = image->GetCellHeight();
    // Goes through the source rectangle form, so a cel follows the context's scale and clip.
    DrawImage(image, x, y, Rect(cw * celCol, ch * celRow, cw, ch), 1.0f);
}

void Graphics::DrawImageCel(Image* image, const Rect& destRect, int celCol, int celRow) {
    if (!image || celCol < 0 || celRow < 0 || celCol >= image->mNumCols ||
        celRow >= image->mNumRows)
        return;
    int cw = image->GetCellWidth();
    int ch = image->GetCellHeight();
    // The whole cell is stretched to fill destRect, whatever its proportions.
    DrawImage(image, destRect, Rect(cw * celCol, ch * celRow, cw, ch));
}

void Graphics::DrawImageBoxStretch(const Rect& destRect, Image* image) {
    if (image)
        DrawImageBoxStretch(GraphicsWholeImage(image), destRect, image);
}

// Pieces are placed in untranslated coordinates, because each DrawImage call adds the translation
// and scale itself.
void Graphics::DrawImageBoxStretch(const Rect& src, const Rect& d, Image* image) {
    if (!image || src.mWidth < 1 || src.mHeight < 1)
        return;
    int cw = src.mWidth / 3;
    int ch = src.mHeight / 3;
    // The middle takes what the division by three leaves over: a source 32 wide splits into 10, 12
    // and 10. It is at least 1 wide for any width of 1 or more.
    int midW = src.mWidth - 2 * cw;
    int midH = src.mHeight - 2 * ch;
    // When two full corners do not fit, each gets half the box, rounded up so that no column stays
    // empty. A box 15 wide with corners of 10 uses 8 for each, and they overlap by one column.
    int du = d.mWidth < 2 * cw ? (d.mWidth + 1) / 2 : cw;
    int dv = d.mHeight < 2 * ch ? (d.mHeight + 1) / 2 : ch;
    int right = d.mX + d.mWidth;
    int bottom = d.mY + d.mHeight;
    int srcRight = src.mX + src.mWidth - cw;
    int srcBottom = src.mY + src.mHeight - ch;
    DrawImage(image, Rect(d.mX, d.mY, du, dv), Rect(src.mX, src.mY, cw, ch));
    DrawImage(image, Rect(right - du, d.mY, du, dv), Rect(srcRight, src.mY, cw, ch));
    DrawImage(image, Rect(d.mX, bottom - dv, du, dv), Rect(src.mX, srcBottom, cw, ch));
    DrawImage(image, Rect(right - du, bottom - dv, du, dv), Rect(srcRight, srcBottom, cw, ch));
    // Edges and middle are drawn only where the corners leave room, which keeps empty or negative
    // rectangles away from the stretched blit.
    bool wide = 2 * du < d.mWidth;
    bool tall = 2 * dv < d.mHeight;
    if (wide) {
        DrawImage(image, Rect(d.mX + du, d.mY, d.mWidth - 2 * du, dv),
                  Rect(src.mX + cw, src.mY, midW, ch));
        DrawImage(image, Rect(d.mX + du, bottom - dv, d.mWidth - 2 * du, dv),
                  Rect(src.mX + cw, srcBottom, midW, ch));
    }
    if (tall) {
        DrawImage(image, Rect(d.mX, d.mY + dv, du, d.mHeight - 2 * dv),
                  Rect(src.mX, src.mY + ch, cw, midH));
        DrawImage(image, Rect(right - du, d.mY + dv, du, d.mHeight - 2 * dv),
                  Rect(srcRight, src.mY + ch, cw, midH));
        if (wide)
            DrawImage(image, Rect(d.mX + du, d.mY + dv, d.mWidth - 2 * du, d.mHeight - 2 * dv),
                      Rect(src.mX + cw, src.mY + ch, midW, midH));
    }
}

void Graphics::DrawImageBox(const Rect& destRect, Image* image) {
    if (image)
        DrawImageBox(GraphicsWholeImage(image), destRect, image);
}

// Works like the stretched box, but repeats the edges and middle at their own size. Surplus parts
// of the last tile are removed by narrowing the context's clip for a while, so every path past the
// first check must put the clip back.
void Graphics::DrawImageBox(const Rect& src, const Rect& d, Image* image) {
    if (!image || src.mWidth < 1 || src.mHeight < 1)
        return;
    int cw = src.mWidth / 3;
    int ch = src.mHeight / 3;
    int midW = src.mWidth - 2 * cw;
    int midH = src.mHeight - 2 * ch;
    int right = d.mX + d.mWidth;
    int bottom = d.mY + d.mHeight;
    int srcRight = src.mX + src.mWidth - cw;
    int srcBottom = src.mY + src.mHeight - ch;
    // Rounds up so that a partly visible last tile is counted: length 25 with tile 12 gives 36 /
    // 12 = 3. Lengths of zero or slightly below give no tiles.
    auto tiles = [](int length, int tile) { return tile > 0 ? (length + tile - 1) / tile : 0; };
    // Clip rectangles are translated when set; the saved one is put back as stored.
    Rect saved = mState.mClipRect;
    // Needed between the passes, since ClipRect only narrows: without it each pass would be
    // confined to the area of the one before.
    auto restoreClip = [&]() { mState.mClipRect = saved; };

    if (d.mWidth >= 2 * cw && d.mHeight >= 2 * ch) {
        DrawImage(image, d.mX, d.mY, Rect(src.mX, src.mY, cw, ch), 1.0f);
        DrawImage(image, right - cw, d.mY, Rect(srcRight, src.mY, cw, ch), 1.0f);
        DrawImage(image, d.mX, bottom - ch, Rect(src.mX, srcBottom, cw, ch), 1.0f);
        DrawImage(image, right - cw, bottom - ch, Rect(srcRight, srcBottom, cw, ch), 1.0f);
        // Keeps the last top and bottom tile from running over the right-hand corners, which are
        // already drawn.
        ClipRect(d.mX + cw, d.mY, d.mWidth - 2 * cw, d.mHeight);
        for (int i = 0, n = tiles(d.mWidth - 2 * cw, midW); i < n; ++i) {
            DrawImage(image, d.mX + cw + i * midW, d.mY, Rect(src.mX + cw, src.mY, midW, ch),
                      1.0f);
            DrawImage(image, d.mX + cw + i * midW, bottom - ch,
                      Rect(src.mX + cw, srcBottom, midW, ch), 1.0f);
        }
        restoreClip();
        // Now the side edges: the clip spans the full width but stops above the bottom corners,
        // where the last tile could run over.
        ClipRect(d.mX, d.mY + ch, d.mWidth, d.mHeight - 2 * ch);
        for (int j = 0, n = tiles(d.mHeight - 2 * ch, midH); j < n; ++j) {
            DrawImage(image, d.mX, d.mY + ch + j * midH, Rect(src.mX, src.mY + ch, cw, midH),
                      1.0f);
            DrawImage(image, right - cw, d.mY + ch + j * midH,
                      Rect(srcRight, src.mY + ch, cw, midH), 1.0f);
        }
        restoreClip();
        // The middle tiles can overrun both to the right and downwards, so this clip is narrowed
        // in both directions.
        ClipRect(d.mX + cw, d.mY + ch, d.mWidth - 2 * cw, d.mHeight - 2 * ch);
        int cols = tiles(d.mWidth - 2 * cw, midW);
        int rows = tiles(d.mHeight - 2 * ch, midH);
        for (int j = 0; j < rows; ++j)
            for (int i = 0; i < cols; ++i)
                DrawImage(image, d.mX + cw + i * midW, d.mY + ch + j * midH,
                          Rect(src.mX + cw, src.mY + ch, midW, midH), 1.0f);
        restoreClip();
        return;
    }

    // Reached when the box is too small for full corners in at least one direction. Corners are
    // squeezed there as in the stretched box and keep their full size in a direction that has
    // room.
    int du = d.mWidth < 2 * cw ? (d.mWidth + 1) / 2 : cw;
    int dv = d.mHeight < 2 * ch ? (d.mHeight + 1) / 2 : ch;
    DrawImage(image, Rect(d.mX, d.mY, du, dv), Rect(src.mX, src.mY, cw, ch));
    DrawImage(image, Rect(right - du, d.mY, du, dv), Rect(srcRight, src.mY, cw, ch));
    DrawImage(image, Rect(d.mX, bottom - dv, du, dv), Rect(src.mX, srcBottom, cw, ch));
    DrawImage(image, Rect(right - du, bottom - dv, du, dv), Rect(srcRight, srcBottom, cw, ch));
    ClipRect(d.mX + du, d.mY, d.mWidth - 2 * du, d.mHeight);
    // Counting with cw is right in both cases: if the width fits, du equals cw, and if it does
    // not, the length is negative and no tile is drawn. The tiles keep their width but take the
    // squeezed height dv.
    for (int i = 0, n = tiles(d.mWidth - 2 * cw, midW); i < n; ++i) {
        DrawImage(image, Rect(d.mX + du + i * midW, d.mY, midW, dv),
                  Rect(src.mX + cw, src.mY, midW, ch));
        DrawImage(image, Rect(d.mX + du + i * midW, bottom - dv, midW, dv),
                  Rect(src.mX + cw, srcBottom, midW, ch));
    }
    restoreClip();
    ClipRect(d.mX, d.mY + dv, d.mWidth, d.mHeight - 2 * dv);
    // The same reasoning holds downwards: side tiles appear only when the height has room for both
    // full corners, and they are squeezed to width du.
    for (int j = 0, n = tiles(d.mHeight - 2 * ch, midH); j < n; ++j) {
        DrawImage(image, Rect(d.mX, d.mY + dv + j * midH, du, midH),
                  Rect(src.mX, src.mY + ch, cw, midH));
        DrawImage(image, Rect(right - du, d.mY + dv + j * midH, du, midH),
                  Rect(srcRight, src.mY + ch, cw, midH));
    }
    restoreClip();
    ClipRect(d.mX + du, d.mY + dv, d.mWidth - 2 * du, d.mHeight - 2 * dv);
    int cols = tiles(d.mWidth - 2 * du, midW);
    int rows = tiles(d.mHeight - 2 * dv, midH);
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i)
            DrawImage(image, d.mX + du + i * midW, d.mY + dv + j * midH,
                      Rect(src.mX + cw, src.mY + ch, midW, midH), 1.0f);
    // Leaves the context with exactly the clip the caller had set.
    restoreClip();
}

}  // namespace Tavo
