/*
 * Draws rectangles, lines and polygons for a destination image through a render device, keeping
 * colour, clip and transform in one state that can be pushed and popped. The device is picked at
 * construction: the 3D device if it accepts the image, else the image's own memory form, else the
 * null device. Drawing calls add the translation to local coordinates; most also clip here, while
 * convex polygons may be handed to the device together with the clip. The clip itself is kept in
 * destination pixels. Contexts, saved states and 3D helpers come from slot pools with the heap as
 * fallback, so each must be released the way it was obtained.
 */
#include "TavoAppFramework/graphics/Graphics.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "TavoAppFramework/core/FixedSlotPool.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/RenderDevice3D.h"

namespace Tavo {

// One entry of the state stack. mFromPool records where the memory came from, because the
// destructor and PopState must return it to the same place.
struct Graphics::SavedState {
    GraphicsState mState;
    bool mFromPool = false;
};

namespace {

// The destination of contexts made without one: no pixels, nothing to draw into.
class GraphicsEmptyImage : public Image {
public:
    GraphicsEmptyImage() = default;
};

// One image shared by all contexts made without a destination, so mDestImage is not null there and
// the clip methods can ask it for a size.
Image* GraphicsEmptyDest() {
    static GraphicsEmptyImage image;
    return &image;
}

FixedSlotPool& GraphicsContextPool() {
    static FixedSlotPool pool(sizeof(Graphics), 12);
    return pool;
}

FixedSlotPool& GraphicsStatePool() {
    // The extra 64 bytes leave room for what SavedState holds besides the GraphicsState.
    static FixedSlotPool pool(64 + sizeof(GraphicsState), 24);
    return pool;
}

FixedSlotPool& Graphics3DPool() {
    static FixedSlotPool pool(sizeof(Graphics3D), 12);
    return pool;
}

// Component-wise c x m / 255, capped at 255.
Color GraphicsMultiply(const Color& c, const Color& m) {
    // 200 x 128 gives 25600 / 255 = 100 after truncation; multiplying by 255 leaves a component
    // unchanged.
    auto mul = [](int a, int b) { return std::min(255, a * b / 255); };
    return Color(mul(c.mRed, m.mRed), mul(c.mGreen, m.mGreen), mul(c.mBlue, m.mBlue),
                 mul(c.mAlpha, m.mAlpha));
}

}  // namespace

// An object larger than a slot, such as one of a bigger derived class, goes to the heap, as does a
// request the pool turns down.
void* Graphics::operator new(std::size_t size) {
    if (size <= GraphicsContextPool().GetSlotSize()) {
        if (void* slot = GraphicsContextPool().Alloc(size))
            return slot;
    }
    return ::operator new(size);
}

// The result of Free tells whether the pointer belonged to the pool; if it did not, it came from
// the heap branch of operator new.
void Graphics::operator delete(void* p) {
    if (p && !GraphicsContextPool().Free(p))
        ::operator delete(p);
}

std::uint32_t Graphics::GetLiveContextSlots() {
    return GraphicsContextPool().GetLiveCount();
}
std::uint32_t Graphics::GetLiveStateSlots() {
    return GraphicsStatePool().GetLiveCount();
}
std::uint32_t Graphics::GetLive3DSlots() {
    return Graphics3DPool().GetLiveCount();
}

Graphics::Graphics(Image* destImage) {
    // Without a destination the 3D device is not consulted, and the clip keeps its initial value
    // instead of taking an image's size.
    if (!destImage) {
        mState.mDestImage = GraphicsEmptyDest();
        mDevice = &NullRenderDevice::Instance();
        mContext = mDevice->CreateContext(mState.mDestImage, nullptr);
        return;
    }
    mState.mDestImage = destImage;
    mState.mClipRect = Rect(0, 0, destImage->GetWidth(), destImage->GetHeight());
    SelectDevice();
}

// Sets mDevice and mContext as a pair: the handle is valid only for the device that created it.
// mGraphics3D is set only on the 3D path and is built around that same handle.
void Graphics::SelectDevice() {
    mGraphics3D = nullptr;
    mState.mIs3D = false;
    void* noParams = nullptr;
    if (RenderDevice3D* device = ImageHost::GetInstance()->GetRenderDevice()) {
        RenderContextHandle handle = device->CreateContext(mState.mDestImage, &noParams);
        // Handle 0 means the 3D device did not take this image; the choice then falls through to
        // the memory image.
        if (handle != 0) {
            mDevice = device;
            mContext = handle;
            // The helper is constructed in place in a pool slot, so the destructor has to run
            // ~Graphics3D by hand before giving the memory back.
            void* slot = Graphics3DPool().Alloc(sizeof(Graphics3D));
            mGraphics3D = slot ? new (slot) Graphics3D(this, device, handle)
                               : new Graphics3D(this, device, handle);
            mState.mIs3D = true;
            return;
        }
    }
    MemoryImage* memory = mState.mDestImage->ToMemoryImage();
    mDevice = memory ? static_cast<RenderDevice*>(memory) : &NullRenderDevice::Instance();
    mContext = mDevice->CreateContext(mState.mDestImage, &noParams);
}

// The 3D helper goes first, since it was built with the context handle that is deleted next.
// States still on the stack are freed without being restored, and the device gets no PopState for
// them.
Graphics::~Graphics() {
    if (mGraphics3D) {
        mGraphics3D->~Graphics3D();
        if (!Graphics3DPool().Free(mGraphics3D))
            ::operator delete(mGraphics3D);
    }
    mDevice->DeleteContext(&mContext);
    for (SavedState* saved : mStateStack) {
        // Read before the destructor call, after which the entry's fields must not be touched.
        bool fromPool = saved->mFromPool;
        saved->~SavedState();
        if (fromPool)
            GraphicsStatePool().Free(saved);
        else
            ::operator delete(saved);
    }
}

// Saves a full copy of the state, including the colour multiplier stack, clip, translation and
// scale, and has the device push its own state alongside. Multipliers pushed after this call
// therefore vanish at the matching PopState.
void Graphics::PushState() {
    void* slot = GraphicsStatePool().Alloc(sizeof(SavedState));
    bool fromPool = slot != nullptr;
    if (!slot)
        slot = ::operator new(sizeof(SavedState));
    auto* saved = new (slot) SavedState{mState, fromPool};
    mStateStack.push_back(saved);
    MakeCurrent();
    mDevice->PushState();
}

void Graphics::PopState() {
    if (!mStateStack.empty()) {
        SavedState* saved = mStateStack.back();
        mStateStack.pop_back();
        // The state is moved out of an entry about to be destroyed; the separate mFromPool flag is
        // unaffected by the move and can still be read.
        mState = std::move(saved->mState);
        bool fromPool = saved->mFromPool;
        saved->~SavedState();
        if (fromPool)
            GraphicsStatePool().Free(saved);
        else
            ::operator delete(saved);
    }
    MakeCurrent();
    mDevice->PopState();
}

// ---- colours ------------------------------------------------------------------------------

void Graphics::SetColor(const Color& color) {
    // mColor keeps the colour as given and mFinalColor the multiplied one, so that popping a
    // multiplier can recompute from the unmultiplied value.
    mState.mColor = color;
    mState.mFinalColor = mState.mColorMultStack.empty()
                             ? color
                             : GraphicsMultiply(color, mState.mColorMultStack.back());
}

// The colour in effect becomes the new multiplier, with earlier multipliers already in it, so only
// the top of the stack is ever needed. With red 128 and an empty stack, 128 is pushed; a later
// SetColor with red 200 gives 100, and pushing again stores that 100. Until SetColor is called the
// current colour is multiplied by itself: 128 becomes 64.
void Graphics::PushColorMult() {
    mState.mColorMultStack.push_back(GetFinalColor());
    mState.mFinalColor = GraphicsMultiply(mState.mColor, mState.mColorMultStack.back());
}

// A pop on an empty stack is ignored. The final colour is rebuilt from the present mColor; the
// colour that was set before the push does not come back.
void Graphics::PopColorMult() {
    if (mState.mColorMultStack.empty())
        return;
    mState.mColorMultStack.pop_back();
    mState.mFinalColor = mState.mColorMultStack.empty()
                             ? mState.mColor
                             : GraphicsMultiply(mState.mColor, mState.mColorMultStack.back());
}

// The reference points into the current state, so its value changes with later colour calls and
// state pops; copy it to keep it.
const Color& Graphics::GetFinalColor() const {
    return mState.mColorMultStack.empty() ? mState.mColor : mState.mFinalColor;
}

// Image colour ignores mColor unless colorizing is on, but pushed multipliers apply either way:
// without colorizing, an image is tinted by the top multiplier alone, or drawn white when there is
// none.
Color Graphics::ImageColor() const {
    if (mState.mColorMultStack.empty())
        return mState.mColorizeImages ? mState.mColor : Color::White;
    return mState.mColorizeImages ? mState.mFinalColor : mState.mColorMultStack.back();
}

// ---- clip and transform -------------------------------------------------------------------

void Graphics::ClearClipRect() {
    Image* dest = mState.mDestImage;
    mState.mClipRect = Rect(0, 0, dest->GetWidth(), dest->GetHeight());
}

// Replaces the clip, so it can also widen it, but never past the destination. ClipRect below can
// only narrow the present clip.
void Graphics::SetClipRect(int x, int y, int w, int h) {
    Image* dest = mState.mDestImage;
    mState.mClipRect = Rect(x + TransIntX(), y + TransIntY(), w, h)
                           .Intersection(Rect(0, 0, dest->GetWidth(), dest->GetHeight()));
}

void Graphics::ClipRect(int x, int y, int w, int h) {
    mState.mClipRect =
        Rect(x + TransIntX(), y + TransIntY(), w, h).Intersection(mState.mClipRect);
}

// Moves the origin for later calls. A clip already set stays where it is, since it is stored in
// destination pixels.
void Graphics::Translate(int dx, int dy) {
    mState.mTransX += static_cast<float>(dx);
    mState.mTransY += static_cast<float>(dy);
}

void Graphics::TranslateF(float dx, float dy) {
    mState.mTransX += dx;
    mState.mTransY += dy;
}

void Graphics::SetScale(float sx, float sy, float originX, float originY) {
    mState.mScaleX = sx;
    mState.mScaleY = sy;
    // The origin is fixed in destination coordinates using the translation of this moment; later
    // Translate calls do not move it.
    mState.mScaleOrigX = mState.mTransX + originX;
    mState.mScaleOrigY = mState.mTransY + originY;
}

// ---- rectangles and lines -----------------------------------------------------------------

void Graphics::FillRect(int x, int y, int w, int h) {
    Color color = GetFinalColor();
    // A fully transparent final colour ends the call before the device is touched, whatever the
    // draw mode.
    if (color.mAlpha == 0)
        return;
    MakeCurrent();
    Rect r = Rect(x + TransIntX(), y + TransIntY(), w, h).Intersection(mState.mClipRect);
    mDevice->FillRect(r, color, mState.mDrawMode);
}

void Graphics::DrawRect(int x, int y, int w, int h) {
    Color color = GetFinalColor();
    if (color.mAlpha == 0)
        return;
    // The outline covers one pixel more than w and h each way: w = 10, h = 5 touches 11 x 6
    // pixels. The clip test needs that full size, while the device is given the plain w and h.
    Rect outline(x + TransIntX(), y + TransIntY(), w + 1, h + 1);
    if (outline.Intersection(mState.mClipRect) == outline) {
        MakeCurrent();
        mDevice->DrawRect(Rect(outline.mX, outline.mY, w, h), color, mState.mDrawMode);
        return;
    }
    // A partly clipped outline is drawn as four strips that FillRect clips one by one. The side
    // strips leave out the top and bottom rows, so a translucent colour is not blended twice at
    // the corners.
    FillRect(x, y, w + 1, 1);
    FillRect(x, y + h, w + 1, 1);
    FillRect(x, y + 1, 1, h - 1);
    FillRect(x + w, y + 1, 1, h - 1);
}

// Unlike FillRect this does not look at the colour, so it clears even when the current alpha is 0.
void Graphics::ClearRect(int x, int y, int w, int h) {
    MakeCurrent();
    mDevice->ClearRect(
        Rect(x + TransIntX(), y + TransIntY(), w, h).Intersection(mState.mClipRect));
}

void Graphics::DrawLine(int x1, int y1, int x2, int y2) {
    DrawLineImpl(x1, y1, x2, y2, false);
}

void Graphics::DrawLineAA(int x1, int y1, int x2, int y2) {
    DrawLineImpl(x1, y1, x2, y2, true);
}

// Cuts the line to the clip before the device sees it, first against left and right, then top and
// bottom. Each cut moves an endpoint along the line, so the slope is kept. The endpoints may reach
// the device in swapped order.
void Graphics::DrawLineImpl(int ix1, int iy1, int ix2, int iy2, bool antiAlias) {
    const Rect& clip = mState.mClipRect;
    double x1 = static_cast<float>(mState.mTransX + static_cast<float>(ix1));
    double y1 = static_cast<float>(mState.mTransY + static_cast<float>(iy1));
    double x2 = static_cast<float>(mState.mTransX + static_cast<float>(ix2));
    double y2 = static_cast<float>(mState.mTransY + static_cast<float>(iy2));
    // Left and right edges, on the endpoints ordered by x.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    double left = clip.mX;
    double right = static_cast<double>(clip.mX) + clip.mWidth;
    if (x1 < left) {
        if (x2 < left)
            return;
        // The divisor cannot be zero: x1 is left of the edge and x2 is not. With left = 10, a line
        // from (0,0) to (20,20) now starts at (10,10).
        y1 += (left - x1) * (y2 - y1) / (x2 - x1);
        x1 = left;
    }
    if (x2 >= right) {
        if (right <= x1)
            return;
        // The last drawable column is right - 1. With right = 100, a line from (0,0) to (200,100)
        // ends at x = 99, y = 100 - 50.5 = 49.5.
        y2 += (right - 1 - x2) * (y2 - y1) / (x2 - x1);
        x2 = right - 1;
    }
    // Top and bottom, on the endpoints ordered by y.
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    double top = clip.mY;
    double bottom = static_cast<double>(clip.mY) + clip.mHeight;
    if (y1 < top) {
        if (y2 < top)
            return;
        x1 += (top - y1) * (x2 - x1) / (y2 - y1);
        y1 = top;
    }
    if (y2 >= bottom) {
        if (bottom <= y1)
            return;
        x2 += (bottom - 1 - y2) * (x2 - x1) / (y2 - y1);
        y2 = bottom - 1;
    }
    MakeCurrent();
    mDevice->DrawLine(x1, y1, x2, y2, GetFinalColor(), mState.mDrawMode, antiAlias);
}

// ---- polygons -----------------------------------------------------------------------------

namespace {

// One polygon side crossing the current sample row. The index identifies it for removal, because
// sorting by x changes its place in the list.
struct GraphicsPolyEdge {
    double x;     // x at the current sample row
    double dxdy;
    int index;    // the edge from vertex index to index + 1
    double yIntercept;
};

}  // namespace

// Scan conversion of an arbitrary polygon with an active edge list; pixel centres are sampled
// at half-integer positions. Fills spans (y, left, width); for the anti-aliased fill also the
// exact left and right x of each span and whether each end was cut by the clip.
int Graphics::ScanPolygon(const Point* pts, int n, std::vector<ScanLineSpan>& spans,
                          std::vector<float>* edgeX, std::vector<std::uint8_t>* clipped) {
    // Only spans is cleared here; edgeX and clipped are appended to, so they must arrive empty to
    // stay in step with it: four floats and one byte per span.
    spans.clear();
    if (n < 1)
        return 0;
    const Rect& clip = mState.mClipRect;
    double tx = mState.mTransX;
    double ty = mState.mTransY;
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(),
              [pts](int a, int b) { return pts[a][1] < pts[b][1]; });
    double minY = pts[order.front()][1];
    double maxY = pts[order.back()][1];
    // First and last rows whose centre lies within the polygon's height, cut to the clip. Vertices
    // from y = 0 to y = 10 without translation give rows 0 to 9.
    int y0 = std::max(clip.mY, static_cast<int>(std::ceil(minY - 0.5 + ty)));
    int y1 = std::min(clip.mY + clip.mHeight - 1, static_cast<int>(std::floor(maxY - 0.5 + ty)));

    std::vector<GraphicsPolyEdge> active;
    // Adds the side from vertex i to the next, wrapping at the end, with x taken at the centre of
    // row y. This also suits sides that start above the clip. From (0,0) to (10,20) the slope is
    // 0.5, so x is 0.25 at row 0.
    auto insertEdge = [&](int i, int y) {
        int j = i < n - 1 ? i + 1 : 0;
        const int* p = pts[i];
        const int* q = pts[j];
        if (p[1] > q[1])
            std::swap(p, q);
        GraphicsPolyEdge e;
        e.dxdy = static_cast<double>(q[0] - p[0]) / (q[1] - p[1]);
        e.x = e.dxdy * (y + 0.5 - p[1] - ty) + p[0] + tx;
        e.index = i;
        e.yIntercept = e.dxdy != 0 ? p[1] - p[0] / e.dxdy : 0;
        active.push_back(e);
    };
    auto deleteEdge = [&](int i) {
        for (std::size_t k = 0; k < active.size(); ++k) {
            if (active[k].index == i) {
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(k));
                return;
            }
        }
    };
    int k = 0;
    for (int y = y0; y <= y1; ++y) {
        // Takes in the vertices that the row centre has now passed, in order of y, and looks at
        // both sides meeting at each.
        for (; k < n && pts[order[static_cast<std::size_t>(k)]][1] + ty <= y + 0.5; ++k) {
            int i = order[static_cast<std::size_t>(k)];
            for (int side = 0; side < 2; ++side) {
                int j = side == 0 ? (i > 0 ? i - 1 : n - 1) : (i < n - 1 ? i + 1 : 0);
                int edge = side == 0 ? j : i;
                // A neighbour at or above the previous row's centre means the side has ended; one
                // below this centre means it begins. A neighbour between the two centres belongs
                // to a side that crosses neither, so it is skipped. Horizontal sides fall out the
                // same way, which keeps the division in insertEdge away from zero.
                if (pts[j][1] + ty <= y - 0.5)
                    deleteEdge(edge);
                else if (pts[j][1] + ty > y + 0.5)
                    insertEdge(edge, y);
            }
        }
        // Sorted again on each row because sides of a self-crossing polygon can change order.
        std::sort(active.begin(), active.end(),
                  [](const GraphicsPolyEdge& a, const GraphicsPolyEdge& b) { return a.x < b.x; });
        // Sides are paired left to right, so areas are filled by the even-odd rule and overlapping
        // parts can stay empty.
        for (std::size_t e = 0; e + 1 < active.size(); e += 2) {
            double xa = active[e].x;
            double xb = active[e + 1].x;
            // Keeps the pixels whose centres lie between the two sides: xa = 2.25 and xb = 6.75
            // give pixels 2 to 6.
            int lx = static_cast<int>(std::ceil(xa - 0.5));
            int rx = static_cast<int>(std::floor(xb - 0.5));
            bool leftCut = lx < clip.mX;
            bool rightCut = rx > clip.mX + clip.mWidth - 1;
            lx = std::max(clip.mX, lx);
            rx = std::min(clip.mX + clip.mWidth - 1, rx);
            // Beyond kMaxPolySpans further spans are dropped, but the sides below still advance.
            if (rx >= lx && spans.size() < static_cast<std::size_t>(kMaxPolySpans)) {
                spans.push_back(ScanLineSpan{y, lx, rx - lx + 1});
                if (edgeX) {
                    edgeX->push_back(static_cast<float>(xa));
                    edgeX->push_back(static_cast<float>(xb));
                    edgeX->push_back(static_cast<float>(active[e].dxdy));
                    edgeX->push_back(static_cast<float>(active[e + 1].dxdy));
                }
                if (clipped)
                    clipped->push_back(static_cast<std::uint8_t>((leftCut ? 1 : 0) |
                                                                 (rightCut ? 2 : 0)));
            }
            active[e].x += active[e].dxdy;
            active[e + 1].x += active[e + 1].dxdy;
        }
        // The pair loop leaves out the last side of an odd count; it must advance too, or its x
        // would be wrong on later rows.
        if (active.size() % 2 == 1)
            active.back().x += active.back().dxdy;
    }
    return static_cast<int>(spans.size());
}

void Graphics::PolyFill(const Point* points, int count, bool convex) {
    MakeCurrent();
    if (convex && mDevice->CanFillPoly()) {
        // The device gets untranslated points, with the clip and the translation passed
        // separately; the scan path applies both itself.
        mDevice->FillPoly(points, count, &mState.mClipRect, GetFinalColor(), mState.mDrawMode,
                          TransIntX(), TransIntY());
        return;
    }
    if (count < 1)
        return;
    std::vector<ScanLineSpan> spans;
    int n = ScanPolygon(points, count, spans, nullptr, nullptr);
    mDevice->FillScanLines(spans.data(), n, GetFinalColor(), mState.mDrawMode);
}

// Scans the polygon like PolyFill, then builds a byte of coverage per pixel from the exact side
// positions and hands spans and coverage to the device together. A convex polygon the device can
// fill itself skips the coverage step.
void Graphics::PolyFillAA(const Point* points, int count, bool convex) {
    MakeCurrent();
    if (convex && mDevice->CanFillPoly()) {
        mDevice->FillPoly(points, count, &mState.mClipRect, GetFinalColor(), mState.mDrawMode,
                          TransIntX(), TransIntY());
        return;
    }
    if (count < 1)
        return;
    // Bounding box of the translated vertices, widened by 5.
    double minX = points[0][0], maxX = points[0][0], minY = points[0][1], maxY = points[0][1];
    for (int i = 1; i < count; ++i) {
        minX = std::min<double>(minX, points[i][0]);
        maxX = std::max<double>(maxX, points[i][0]);
        minY = std::min<double>(minY, points[i][1]);
        maxY = std::max<double>(maxY, points[i][1]);
    }
    int left = static_cast<int>(minX + mState.mTransX) - 5;
    int top = static_cast<int>(minY + mState.mTransY) - 5;
    int right = static_cast<int>(maxX + mState.mTransX) + 5;
    int bottom = static_cast<int>(maxY + mState.mTransY) + 5;
    // Sizes are rounded to a multiple of 4 and multiplied in 64 bits. The buffer spans the whole
    // polygon box, not just the clip; a box of more than 1 << 26 pixels is not drawn at all. A
    // width from 0 to 20 gives left = -5, right = 25 and 35 / 4 * 4 = 32.
    long long wideW = (static_cast<long long>(right) - left + 5) / 4 * 4;
    long long wideH = (static_cast<long long>(bottom) - top + 5) / 4 * 4;
    // Coverage is kept inside the clip only, so a huge polygon cannot ask for a huge buffer.
    if (wideW <= 0 || wideH <= 0 || wideW * wideH > (1LL << 26))
        return;
    int width = static_cast<int>(wideW);
    int height = static_cast<int>(wideH);
    // Reused by all contexts for boxes up to 256 each way, so two such fills must not run at the
    // same time.
    static std::uint8_t sharedBuffer[256 * 256];
    std::vector<std::uint8_t> ownBuffer;
    std::uint8_t* coverage = sharedBuffer;
    if (width > 256 || height > 256) {
        ownBuffer.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        coverage = ownBuffer.data();
    } else {
        std::fill(sharedBuffer, sharedBuffer + width * height, std::uint8_t{0});
    }

    std::vector<ScanLineSpan> spans;
    std::vector<float> edges;
    std::vector<std::uint8_t> cut;
    int n = ScanPolygon(points, count, spans, &edges, &cut);
    // Adds coverage and stops at 255, so spans of one row that meet in the same pixel sum up.
    // Positions outside the box are ignored.
    auto put = [&](int x, int y, int value) {
        int cx = x - left;
        int cy = y - top;
        if (cx < 0 || cy < 0 || cx >= width || cy >= height)
            return;
        std::uint8_t& c = coverage[static_cast<std::size_t>(cy) * static_cast<std::size_t>(width) +
                                   static_cast<std::size_t>(cx)];
        c = static_cast<std::uint8_t>(std::min(255, c + std::max(0, value)));
    };
    for (int s = 0; s < n; ++s) {
        const ScanLineSpan& span = spans[static_cast<std::size_t>(s)];
        double xa = edges[static_cast<std::size_t>(s) * 4];
        double xb = edges[static_cast<std::size_t>(s) * 4 + 1];
        double dxa = edges[static_cast<std::size_t>(s) * 4 + 2];
        double dxb = edges[static_cast<std::size_t>(s) * 4 + 3];
        // End coverage is the distance from the end pixel's centre to the side, times 255: xa =
        // 2.25 lies 0.25 from the centre of pixel 2 and gives 63. An end cut by the clip counts as
        // full, since the real side lies further out.
        int lv = (cut[static_cast<std::size_t>(s)] & 1)
                     ? 255
                     : static_cast<int>(std::fabs(xa - 0.5 - std::ceil(xa - 0.5)) * 255);
        int rv = (cut[static_cast<std::size_t>(s)] & 2)
                     ? 255
                     : static_cast<int>(std::fabs((xb - 0.5) - std::floor(xb - 0.5)) * 255);
        int first = span.mX;
        int last = span.mX + span.mWidth - 1;
        if (first == last) {
            // Both sides fall on a single pixel, so their coverages are multiplied: 63 and 63 give
            // 3969 >> 8 = 15.
            put(first, span.mY, (lv * rv) >> 8);
            continue;
        }
        // Shallow edges: the pixels next to an end take the distance of the edge's line from
        // the pixel centre instead of the end value.
        int innerFirst = first + 1;
        int innerLast = last - 1;
        // Ramps coverage over as many pixels as the side runs along in one row and returns how
        // many it wrote, stopping at limit. Callers pass slopes beyond 1 either way, so dividing
        // by dxdy is sound. For x0 = 10 and dxdy = 4, pixels 10 to 13 get 31, 95, 159 and 223.
        auto shallow = [&](double x0, double dxdy, int from, int step, int limit) {
            int steps = static_cast<int>(std::ceil(std::fabs(dxdy)));
            int x = from;
            int done = 0;
            for (; done < steps && (step > 0 ? x <= limit : x >= limit); ++done, x += step) {
                double lineY = span.mY + 0.5 + (x + 0.5 - x0) / dxdy;
                put(x, span.mY, std::min(255, static_cast<int>(
                                                  std::fabs(lineY - (span.mY + 0.5)) * 255)));
            }
            return done;
        };
        if (std::fabs(dxa) > 1 && !(cut[static_cast<std::size_t>(s)] & 1))
            innerFirst = first + shallow(xa, dxa, first, 1, last);
        else
            put(first, span.mY, lv);
        if (std::fabs(dxb) > 1 && !(cut[static_cast<std::size_t>(s)] & 2))
            innerLast = last - shallow(xb, dxb, last, -1, innerFirst);
        else
            put(last, span.mY, rv);
        // What lies between the two ends is fully covered; the loop does nothing when the ramps
        // have used up the span.
        for (int x = innerFirst; x <= innerLast; ++x)
            put(x, span.mY, 255);
    }
    // The device needs left and top to map coverage cells to pixels, and width as the length of a
    // buffer row.
    mDevice->FillScanLinesWithCoverage(spans.data(), n, GetFinalColor(), mState.mDrawMode,
                                       coverage, left, top, width, height);
}

}  // namespace Tavo
