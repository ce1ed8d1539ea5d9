/*
 * Paints two pictures: an opaque loading screen with spinner, label and close button, or the close
 * button alone on a transparent ground. Touch turns finger events into the pressed state, and both
 * picture methods compare it with the state they last painted to decide whether to repaint. The
 * loading screen has two layers, a still base and a copy that receives the spinner, so a spinner
 * step repaints one square only. Shapes are drawn by signed distance and blended into
 * premultiplied RGBA.
 */
#include "platform/linux/web/BrowserCover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"
#include "TavoAppFramework/graphics/SysFont.h"

namespace Tavo {

namespace {

// Layout is given in points on a view 320 points wide; a view 640 pixels wide has a scale of 2.
constexpr double kPointsWide = 320.0;
constexpr double kPi = 3.14159265358979323846;

// Source-over of one straight colour with coverage `alpha` (0 to 1) onto premultiplied RGBA.
void Blend(std::vector<std::uint8_t>& out, int width, int height, int x, int y, int r, int g, int b, double alpha)
{
    if (x < 0 || y < 0 || x >= width || y >= height || alpha <= 0.0)
        return;
    // With alpha at most 1 and colours within 0 to 255, the sums below cannot overflow a byte.
    // White at 0.5 over opaque (16, 24, 46) gives (136, 140, 151), still opaque.
    alpha = std::min(alpha, 1.0);
    std::uint8_t* p = out.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    const double keep = 1.0 - alpha;
    p[0] = static_cast<std::uint8_t>(std::lround(r * alpha + p[0] * keep));
    p[1] = static_cast<std::uint8_t>(std::lround(g * alpha + p[1] * keep));
    p[2] = static_cast<std::uint8_t>(std::lround(b * alpha + p[2] * keep));
    p[3] = static_cast<std::uint8_t>(std::lround(255 * alpha + p[3] * keep));
}

// The coverage of a pixel by a shape whose signed distance (negative inside) is `d` pixels.
double Coverage(double d)
{
    // The edge is a ramp one pixel wide: d = -0.5 is fully covered, 0 is half covered and 0.5 is
    // not covered.
    return std::clamp(0.5 - d, 0.0, 1.0);
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // Clamping t measures past the ends to the nearest end point, which gives strokes round caps.
    // For (0, 0)-(10, 0) and the point (13, 4), t is 1.3, cut to 1, and the distance is 5. A
    // segment of no length counts as the point a.
    const double t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

} // namespace

BrowserCover::BrowserCover(int width, int height)
    : mWidth(std::max(width, 1)), mHeight(std::max(height, 1)), mScale(std::max(width, 1) / kPointsWide)
{
}

BrowserCover::Box BrowserCover::CloseButton() const
{
    // 35 points square in the top right corner.
    const int side = static_cast<int>(std::lround(35 * mScale));
    return {mWidth - side, 0, side, side};
}

BrowserCover::Box BrowserCover::Spinner(int width, int height)
{
    // A large activity indicator, 37 points across, at the middle.
    const int side = static_cast<int>(std::lround(37 * std::max(width, 1) / kPointsWide));
    // In a 640 × 960 view the side is 74 and the corner (283, 443), so the square ends at row 517,
    // just above the label, which starts at row 520.
    return {width / 2 - side / 2, height / 2 - side / 2, side, side};
}

BrowserCover::Box BrowserCover::Label() const
{
    // 80 × 30 points, from 40 points left of the middle and 20 below it.
    return {mWidth / 2 - static_cast<int>(std::lround(40 * mScale)), mHeight / 2 + static_cast<int>(std::lround(20 * mScale)),
            static_cast<int>(std::lround(80 * mScale)), static_cast<int>(std::lround(30 * mScale))};
}

void BrowserCover::Compose(std::vector<std::uint8_t>& out, bool loading)
{
    // Zero everywhere is fully transparent, which is what stays around the button when loading is
    // false.
    out.assign(static_cast<std::size_t>(mWidth) * mHeight * 4, 0);
    if (loading) {
        // The browser's background: a tiled pattern of two dark blues, each tile with a lighter
        // diagonal, opaque.
        const int tile = std::max(2, static_cast<int>(std::lround(12 * mScale)));
        for (int y = 0; y < mHeight; ++y) {
            for (int x = 0; x < mWidth; ++x) {
                const int tx = x / tile, ty = y / tile;
                const bool dark = ((tx + ty) & 1) != 0;
                // A pixel is on the diagonal when its offsets within the tile are equal. With
                // 12-pixel tiles, (13, 1) lies in tile (1, 0), a dark one, at offset (1, 1), so
                // its blue is 46 + 14 = 60.
                const bool diagonal = (x % tile) == (y % tile);
                std::uint8_t* p = out.data() + (static_cast<std::size_t>(y) * mWidth + x) * 4;
                p[0] = static_cast<std::uint8_t>(dark ? 16 : 24);
                p[1] = static_cast<std::uint8_t>(dark ? 24 : 34);
                p[2] = static_cast<std::uint8_t>((dark ? 46 : 60) + (diagonal ? 14 : 0));
                p[3] = 255;
            }
        }
        DrawLabel(out);
    }
}

void BrowserCover::DrawLabel(std::vector<std::uint8_t>& out)
{
    const Box box = Label();
    MemoryImage text;
    // When the text picture cannot be made, the loading screen simply goes without its label.
    if (!text.Create(box.width, box.height))
        return;
    SysFont font("Helvetica", 15);
    const std::wstring label = L"Loading...";
    {
        Graphics g(&text);
        g.SetFont(&font);
        g.SetColor(Color(255, 255, 255));
        const int x = (box.width - font.StringWidth(label)) / 2;
        // Centres the line's height in the box, then goes down by the ascent to reach the
        // baseline: box 30, height 18 and ascent 14 would give 6 + 14 = 20.
        const int baseline = (box.height - font.GetHeight()) / 2 + font.GetAscent();
        g.DrawString(label, x, baseline);
    }
    const std::uint32_t* px = text.GetPixels();
    if (!px)
        return;
    for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
            // The top byte is alpha, then red, green and blue. Alpha serves as the coverage, so a
            // pixel with none leaves the pattern untouched.
            const std::uint32_t p = px[static_cast<std::size_t>(y) * box.width + x];
            Blend(out, mWidth, mHeight, box.x + x, box.y + y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF,
                  static_cast<double>(p >> 24) / 255.0);
        }
}

void BrowserCover::DrawSpinner(std::vector<std::uint8_t>& out, int width, int height, int step)
{
    // Twelve white spokes; the one at the step is brightest and those behind it fade.
    const Box box = Spinner(width, height);
    const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
    const double inner = box.width * 0.22, outer = box.width * 0.47, half = std::max(1.0, box.width * 0.055);
    for (int spoke = 0; spoke < kSpokes; ++spoke) {
        // The quarter turn taken off puts spoke 0 at the top; as y grows downwards, higher spokes
        // follow clockwise.
        const double angle = 2 * kPi * spoke / kSpokes - kPi / 2;
        const double ax = cx + inner * std::cos(angle), ay = cy + inner * std::sin(angle);
        const double bx = cx + outer * std::cos(angle), by = cy + outer * std::sin(angle);
        // Adding kSpokes keeps the remainder from going negative. With 12 spokes, step 2 and spoke
        // 11 give 3 behind, so alpha is 1 - 0.8 × 3 / 11, about 0.78; the last one behind still
        // has 0.2.
        const int behind = (step - spoke + kSpokes) % kSpokes;
        const double alpha = 1.0 - 0.8 * behind / (kSpokes - 1);
        // Nothing outside the box is touched, and LoadingScreen relies on this when it restores
        // that square alone. Spokes blend onto what is there, so an old spinner must be wiped
        // first.
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                // Samples the pixel's centre; taking off half the thickness turns the distance to
                // a line into that to a round-ended bar.
                const double d = SegmentDistance(x + 0.5, y + 0.5, ax, ay, bx, by) - half;
                Blend(out, width, height, x, y, 255, 255, 255, alpha * Coverage(d));
            }
    }
}

void BrowserCover::DrawCloseButton(std::vector<std::uint8_t>& out, bool pressed)
{
    // A round dark button with a white ring and a white cross; it glows while pressed.
    const Box box = CloseButton();
    const double cx = box.x + box.width / 2.0, cy = box.y + box.height / 2.0;
    const double radius = box.width * 0.42, ring = std::max(1.0, box.width * 0.05);
    const double arm = radius * 0.45, stroke = std::max(1.0, box.width * 0.055);
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const double d = std::hypot(px - cx, py - cy) - radius;
            // The order matters: the glow reaches two ring widths beyond the disc and goes under
            // it, while ring and cross go on top.
            if (pressed)
                Blend(out, mWidth, mHeight, x, y, 255, 236, 150, 0.6 * Coverage(d - ring * 2));
            Blend(out, mWidth, mHeight, x, y, pressed ? 110 : 40, pressed ? 40 : 16, pressed ? 40 : 24, 0.9 * Coverage(d));
            // The absolute distance makes a band centred on the disc's edge, half of it inside and
            // half outside.
            Blend(out, mWidth, mHeight, x, y, 255, 255, 255, Coverage(std::abs(d) - ring / 2));
            // The nearer of the two diagonals decides, so the cross is one shape and its middle is
            // not blended twice.
            const double cross = std::min(SegmentDistance(px, py, cx - arm, cy - arm, cx + arm, cy + arm),
                                          SegmentDistance(px, py, cx - arm, cy + arm, cx + arm, cy - arm)) -
                                 stroke;
            Blend(out, mWidth, mHeight, x, y, 255, 255, 255, Coverage(cross));
        }
}

const std::vector<std::uint8_t>& BrowserCover::LoadingScreen(std::uint64_t& version)
{
    if (mLoadingBase.empty() || mBasePressed != mPressed) {
        Compose(mLoadingBase, true);
        DrawCloseButton(mLoadingBase, mPressed);
        mBasePressed = mPressed;
        // No real step is -1, so the picture below is redrawn on the new base.
        mLoadingStep = -1;
    }
    // The count is tested before it goes up, and mCalls > 1 holds the first call at step 0. The
    // step then moves on calls kCallsPerStep + 1, 2 × kCallsPerStep + 1 and so on.
    if (mCalls++ % kCallsPerStep == 0 && mCalls > 1)
        mStep = (mStep + 1) % kSpokes;
    if (mLoadingStep != mStep || mLoadingPressed != mPressed || mLoading.empty()) {
        // Only the spinner's square changes from step to step.
        if (mLoading.size() != mLoadingBase.size()) {
            mLoading = mLoadingBase;
        } else {
            const Box box = Spinner();
            // The square is cut to the picture's bounds, as it can be taller than a very low view.
            for (int y = std::max(0, box.y); y < std::min(mHeight, box.y + box.height); ++y) {
                const std::size_t from = (static_cast<std::size_t>(y) * mWidth + std::max(0, box.x)) * 4;
                const std::size_t count = static_cast<std::size_t>(std::min(mWidth, box.x + box.width) - std::max(0, box.x)) * 4;
                std::copy_n(mLoadingBase.begin() + static_cast<std::ptrdiff_t>(from), count,
                            mLoading.begin() + static_cast<std::ptrdiff_t>(from));
            }
            // The close button lies outside the spinner's square, so a changed pressed state needs
            // the whole base copied.
            if (mLoadingPressed != mPressed)
                mLoading = mLoadingBase;
        }
        DrawSpinner(mLoading, mWidth, mHeight, mStep);
        mLoadingStep = mStep;
        mLoadingPressed = mPressed;
        ++mVersion;
    }
    version = mVersion;
    return mLoading;
}

const std::vector<std::uint8_t>& BrowserCover::CloseButtonOnly(std::uint64_t& version)
{
    // Without a spinner, this picture changes only with the pressed state.
    if (mButtonOnly.empty() || mButtonOnlyPressed != mPressed) {
        Compose(mButtonOnly, false);
        DrawCloseButton(mButtonOnly, mPressed);
        mButtonOnlyPressed = mPressed;
        ++mVersion;
    }
    version = mVersion;
    return mButtonOnly;
}

bool BrowserCover::Touch(bool down, bool up, int x, int y)
{
    const bool on = CloseButton().Contains(x, y);
    // Remembers whether the touch started on the button; one that started elsewhere cannot close
    // by sliding onto it.
    if (down)
        mPressBegan = on;
    // Must be worked out before mPressBegan is cleared. A finger that goes down on the button,
    // slides off, returns and lifts there closes; one lifted outside does not.
    const bool closes = up && mPressBegan && on;
    // Sliding off ends the pressed look and sliding back restores it, since mPressBegan lasts
    // until the finger lifts.
    mPressed = mPressBegan && on && !up;
    if (up)
        mPressBegan = false;
    return closes;
}

} // namespace Tavo
