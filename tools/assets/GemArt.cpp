/*
 * Draws every gem picture from formulas, with no image input. A Shape answers whether a point lies
 * inside, a Shader gives the colour there, and both work in a box running from -1 to 1 with v
 * growing downward, so one description serves any pixel size. DrawShape samples them and hands
 * each pixel to Canvas::Blend. DrawGem stacks such layers from back to front, so the order of its
 * calls decides what covers what. MakeGem, MakeGemStrip and MakeSpecialsSheet size a canvas and
 * place DrawGem's output on it.
 */
#include "tools/assets/GemArt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Tavo::GemArt {

namespace {

// Samples per pixel side: 4 gives 16 tests per pixel, so edge coverage moves in steps of 1/16.
// Cost grows with the square of this number.
constexpr int kGemArtSamples = 4;

struct GemArtRgb {
    float r, g, b;
};

// The top byte is ignored, so Blend can pass full ARGB values here and read their alpha
// separately.
GemArtRgb GemArtSplit(uint32_t rgb)
{
    return {static_cast<float>(rgb >> 16 & 0xFF), static_cast<float>(rgb >> 8 & 0xFF),
            static_cast<float>(rgb & 0xFF)};
}

uint32_t GemArtPack(float r, float g, float b, float a = 255.0f)
{
    // Clamping comes before the conversion because a negative float cast to an unsigned type is
    // undefined. Adding 0.5 rounds to nearest, and 255.5 still truncates to 255.
    auto c = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    return c(a) << 24 | c(r) << 16 | c(g) << 8 | c(b);
}

// The colour mixed toward white (t > 0) or black (t < 0).
uint32_t GemArtShade(uint32_t rgb, float t)
{
    const GemArtRgb c = GemArtSplit(rgb);
    const float target = t > 0 ? 255.0f : 0.0f;
    // The sign of t picks the target and its size the share of the way there: 0xE02828 at 0.15
    // takes red from 224 to 229 and the others from 40 to 72. The result is opaque through
    // GemArtPack's default alpha.
    const float k = std::fabs(t);
    return GemArtPack(c.r + (target - c.r) * k, c.g + (target - c.g) * k, c.b + (target - c.b) * k);
}

Shader GemArtSolid(uint32_t argb)
{
    return [argb](float, float) { return argb; };
}

// The hypercube's body: a dark cube face with a grid of every gem colour.
uint32_t GemArtHypercubeShader(float u, float v)
{
    // Three cells span the box, so u = 1 would give column 3; the clamp keeps it in the last one.
    // DrawGem cuts the cube at 0.78, which trims the outer cells to about two thirds.
    const int column = std::clamp(static_cast<int>((u + 1.0f) * 1.5f), 0, 2);
    const int row = std::clamp(static_cast<int>((v + 1.0f) * 1.5f), 0, 2);
    const float fu = (u + 1.0f) * 1.5f - static_cast<float>(column);
    const float fv = (v + 1.0f) * 1.5f - static_cast<float>(row);
    if (fu < 0.12f || fu > 0.88f || fv < 0.12f || fv > 0.88f)
        return 0xFF202028u;
    // Nine cells share seven colours, so the last two wrap round: row 2, column 1 gives 1 + 7 % 7
    // = 1, red again.
    return 0xFF000000u | GemArtShade(BaseColour(1 + (row * 3 + column) % 7), 0.15f);
}

}  // namespace

std::string ColourName(int colour)
{
    static const char* const names[] = {"red", "orange", "yellow", "green", "blue", "purple", "white"};
    // Colours count from 1, hence the index shift. A number out of range gives an empty string,
    // and the range constants must stay within the table's seven entries.
    return colour >= kFirstColour && colour <= kLastColour ? names[colour - 1] : std::string();
}

std::string KindName(int kind)
{
    // Indexed from 0 in the order of the kind numbers DrawGem switches on; a new kind needs its
    // name here at the same position.
    static const char* const names[] = {"normal",        "multiplier", "flame",     "star",
                                        "hypercube",     "azuri",      "detonator", "scramble"};
    return kind >= 0 && kind < kKindCount ? names[kind] : std::string();
}

uint32_t BaseColour(int colour)
{
    // Chosen far apart in hue and brightness, so that neighbouring gems read
    // apart on a small screen and in grey.
    static const uint32_t colours[] = {0xE02828, 0xF07814, 0xF5DC28, 0x32C850, 0x2878F0, 0xA03CD2, 0xF0F0F0};
    // The value has no alpha bits, so it is transparent if blended directly; GemArtShade makes it
    // opaque. Unknown colours become grey, matching BodyShape's fallback circle.
    return colour >= kFirstColour && colour <= kLastColour ? colours[colour - 1] : 0x808080;
}

// Source-over blending with colours not premultiplied by alpha. Coverage scales the source's
// alpha: opaque white at 0.5 over opaque black gives 0xFF808080. Pixels off the canvas are
// ignored.
void Canvas::Blend(int x, int y, uint32_t argb, float coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
        return;
    uint32_t& dst = pixels[static_cast<std::size_t>(y) * width + x];
    const float sa = static_cast<float>(argb >> 24) / 255.0f * std::min(coverage, 1.0f);
    const float da = static_cast<float>(dst >> 24) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    // Both layers are fully transparent here, and the division by oa below would be by zero.
    if (oa <= 0.0f) {
        dst = 0;
        return;
    }
    const GemArtRgb s = GemArtSplit(argb), d = GemArtSplit(dst);
    auto mix = [&](float sc, float dc) { return (sc * sa + dc * da * (1.0f - sa)) / oa; };
    dst = GemArtPack(mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), oa * 255.0f);
}

void Canvas::Fill(uint32_t argb)
{
    std::fill(pixels.begin(), pixels.end(), argb);
}

// Copies pixels with their alpha instead of blending, so transparent source pixels erase what was
// there. Parts beyond the edges are cut off.
void Canvas::Paste(const Canvas& other, int x, int y)
{
    for (int row = 0; row < other.height; ++row)
        for (int column = 0; column < other.width; ++column) {
            const int tx = x + column, ty = y + row;
            if (tx >= 0 && ty >= 0 && tx < width && ty < height)
                pixels[static_cast<std::size_t>(ty) * width + tx] = other.At(column, row);
        }
}

void DrawShape(Canvas& canvas, int x, int y, int width, int height, const Shape& shape, const Shader& shader)
{
    if (width <= 0 || height <= 0)
        return;
    // The loops are clipped to the canvas, but u and v are still measured from the unclipped box,
    // so a gem partly outside is cropped, not squeezed.
    for (int py = std::max(0, y); py < std::min(canvas.height, y + height); ++py)
        for (int px = std::max(0, x); px < std::min(canvas.width, x + width); ++px) {
            int inside = 0;
            for (int sy = 0; sy < kGemArtSamples; ++sy)
                for (int sx = 0; sx < kGemArtSamples; ++sx) {
                    const float u = ((px - x) + (sx + 0.5f) / kGemArtSamples) / width * 2.0f - 1.0f;
                    const float v = ((py - y) + (sy + 0.5f) / kGemArtSamples) / height * 2.0f - 1.0f;
                    inside += shape(u, v) ? 1 : 0;
                }
            if (inside == 0)
                continue;
            // The colour is taken once, at the pixel's centre. On an edge pixel that centre may
            // lie outside the shape, so a shader must cope with points slightly beyond it.
            const float u = ((px - x) + 0.5f) / width * 2.0f - 1.0f;
            const float v = ((py - y) + 0.5f) / height * 2.0f - 1.0f;
            canvas.Blend(px, py, shader(u, v), static_cast<float>(inside) / (kGemArtSamples * kGemArtSamples));
        }
}

Shape Circle(float radius, float cu, float cv)
{
    return [=](float u, float v) { return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= radius * radius; };
}

Shape Ring(float inner, float outer, float cu, float cv)
{
    return [=](float u, float v) {
        const float d = (u - cu) * (u - cu) + (v - cv) * (v - cv);
        return d <= outer * outer && d >= inner * inner;
    };
}

// An inner radius above 0 doubles the corners and alternates the two radii, making a star: 5
// points give 10 corners, 36 degrees apart. Angle 0 puts the first corner at the right and -pi/2
// at the top, since v grows downward.
Shape Polygon(int points, float outer, float inner, float angle)
{
    // Corners, then an even-odd test: works for the convex bodies and the stars alike.
    std::vector<std::pair<float, float>> corners;
    const int count = inner > 0.0f ? points * 2 : points;
    for (int i = 0; i < count; ++i) {
        const float radius = inner > 0.0f && i % 2 == 1 ? inner : outer;
        const float a = angle + static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
        corners.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return [corners](float u, float v) {
        bool inside = false;
        for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
            const auto [xi, yi] = corners[i];
            const auto [xj, yj] = corners[j];
            // A horizontal edge fails the first test, so the division by yj - yi never meets zero.
            // The strict comparison on both ends counts a corner shared by two edges consistently.
            if ((yi > v) != (yj > v) && u < (xj - xi) * (v - yi) / (yj - yi) + xi)
                inside = !inside;
        }
        return inside;
    };
}

Shape Rectangle(float left, float top, float right, float bottom)
{
    return [=](float u, float v) { return u >= left && u <= right && v >= top && v <= bottom; };
}

Shape BodyShape(int colour)
{
    constexpr float pi = std::numbers::pi_v<float>;
    switch (colour) {
    case 1:  // red: a cushion square
        // The fourth powers bulge the sides: the edge is at about 0.82 along the axes and 0.69 in
        // both u and v on the diagonal.
        return [](float u, float v) { return std::pow(std::fabs(u), 4.0f) + std::pow(std::fabs(v), 4.0f) <= 0.45f; };
    case 2:  // orange: a hexagon
        return Polygon(6, 0.86f, 0.0f, 0.0f);
    case 3:  // yellow: a diamond
        return Polygon(4, 0.88f, 0.0f, -pi / 2.0f);
    case 4:  // green: an octagon
        return Polygon(8, 0.84f, 0.0f, pi / 8.0f);
    case 5:  // blue: a round gem
        return Circle(0.8f);
    case 6:  // purple: a triangle, point up
        return Polygon(3, 0.9f, 0.0f, -pi / 2.0f);
    case 7:  // white: a rounded pentagon
        return Polygon(5, 0.86f, 0.0f, -pi / 2.0f);
    default:
        return Circle(0.7f);
    }
}

void DrawGem(Canvas& canvas, int x, int y, int size, int colour, int kind, int frame)
{
    constexpr float pi = std::numbers::pi_v<float>;
    const uint32_t base = BaseColour(colour);
    const Shape body = BodyShape(colour);
    if (kind == 2) {
        // Flame: a glowing halo around the body, flickering with the frame.
        const float flicker = 0.04f * static_cast<float>(frame % 3);
        // Drawn before the body, which then covers the inner part of the ring. The outer radius
        // cycles through 0.98, 0.94 and 0.90.
        DrawShape(canvas, x, y, size, size, Ring(0.62f, 0.98f - flicker), [](float u, float v) {
            const float d = std::sqrt(u * u + v * v);
            return GemArtPack(255.0f, 90.0f + 120.0f * (1.0f - d), 10.0f, 255.0f * std::clamp(1.4f - d, 0.5f, 1.0f));
        });
    }
    if (kind == 4) {
        DrawShape(canvas, x, y, size, size, Rectangle(-0.78f, -0.78f, 0.78f, 0.78f), GemArtHypercubeShader);
        DrawShape(canvas, x, y, size, size, Polygon(4, 0.3f, 0.12f, -pi / 4.0f + 0.3f * static_cast<float>(frame)),
                  GemArtSolid(0xFFFFFFFFu));
        // The hypercube skips the body and marks, so it looks the same for every colour.
        return;
    }
    // The body: lit from the top left, with a highlight band that sweeps
    // across it over the strip's frames.
    const float sweep = -1.6f + 3.2f * static_cast<float>(frame) / static_cast<float>(kStripFrames);
    // The band follows lines of equal u - v, moving from bottom left to top right. At frame 0 it
    // sits at -1.6, beyond every body's edge, so a repeating strip starts without a jump.
    DrawShape(canvas, x, y, size, size, body, [base, sweep](float u, float v) {
        float light = -0.25f * (u + v);
        if (std::fabs(u - v - sweep) < 0.18f)
            light += 0.35f;
        // The middle stays the plain body colour: it is what a glance reads.
        if (u * u + v * v < 0.09f)
            light = 0.0f;
        return 0xFF000000u | GemArtShade(base, std::clamp(light, -0.45f, 0.6f));
    });
    const Shape glint = Circle(0.12f, -0.38f, -0.42f);
    // The glint is cut to the body because its centre falls outside the purple triangle.
    DrawShape(canvas, x, y, size, size, [&](float u, float v) { return glint(u, v) && body(u, v); },
              GemArtSolid(0xB0FFFFFFu));
    // Marks are white, except on the white gem, where they are dark.
    const uint32_t mark = colour == 7 ? 0xFF384050u : 0xFFFFFFFFu;
    // Kinds 0 and 2 have no mark and fall to the default.
    switch (kind) {
    case 1:  // multiplier: a bright ring and a cross
        DrawShape(canvas, x, y, size, size, Ring(0.78f, 0.92f), GemArtSolid(mark));
        DrawShape(canvas, x, y, size, size,
                  [](float u, float v) {
                      return std::fabs(u) < 0.32f && std::fabs(v) < 0.32f &&
                             (std::fabs(u - v) < 0.1f || std::fabs(u + v) < 0.1f);
                  },
                  GemArtSolid(0xFF101010u));
        break;
    case 3:  // star: a white five-pointed star
        DrawShape(canvas, x, y, size, size, Polygon(5, 0.5f, 0.21f, -pi / 2.0f), GemArtSolid(mark));
        break;
    case 5:  // the rare gem: a gold frame and a gold core
        DrawShape(canvas, x, y, size, size, Ring(0.82f, 0.96f), GemArtSolid(0xFFFFC800u));
        DrawShape(canvas, x, y, size, size, Polygon(4, 0.22f, 0.0f, 0.0f), GemArtSolid(0xFFFFC800u));
        break;
    case 6:  // detonator piece: a black bomb with a lit fuse
        DrawShape(canvas, x, y, size, size, Circle(0.36f, 0.0f, 0.08f), GemArtSolid(0xFF141414u));
        DrawShape(canvas, x, y, size, size, Rectangle(0.12f, -0.45f, 0.2f, -0.22f), GemArtSolid(0xFF8A6A3Au));
        DrawShape(canvas, x, y, size, size, Polygon(4, 0.14f, 0.05f, 0.0f), [](float, float) { return 0xFFFFF080u; });
        break;
    case 7:  // scramble piece: two arrows chasing round a circle
        DrawShape(canvas, x, y, size, size,
                  [](float u, float v) {
                      const float d = std::sqrt(u * u + v * v);
                      return d > 0.24f && d < 0.38f && std::fabs(v) > 0.08f;
                  },
                  GemArtSolid(mark));
        // Multiplying before dividing keeps precision in whole pixels: size 64 gives offsets 19
        // and 2. This head points down and the next one up, on opposite sides of the centre.
        DrawShape(canvas, x + size * 31 / 100, y + size * 4 / 100, size / 2, size / 2, Polygon(3, 0.5f, 0.0f, pi / 2.0f),
                  GemArtSolid(mark));
        DrawShape(canvas, x + size * 19 / 100, y + size * 46 / 100, size / 2, size / 2,
                  Polygon(3, 0.5f, 0.0f, -pi / 2.0f), GemArtSolid(mark));
        break;
    default:
        break;
    }
}

Canvas MakeGem(int size, int colour, int kind, int frame)
{
    Canvas canvas(size, size);
    DrawGem(canvas, 0, 0, size, colour, kind, frame);
    return canvas;
}

Canvas MakeGemStrip(int size, int colour, bool shadow)
{
    Canvas strip(size * kStripFrames, size);
    for (int frame = 0; frame < kStripFrames; ++frame) {
        // The shadow goes down before its gem so that the gem covers it; at size 64 it is shifted
        // 4 pixels right and 5 down.
        if (shadow)
            DrawShape(strip, frame * size + size / 16, size / 12, size, size, BodyShape(colour),
                      GemArtSolid(0x60000000u));
        DrawGem(strip, frame * size, 0, size, colour, 0, frame);
    }
    return strip;
}

Canvas MakeSpecialsSheet(int size)
{
    Canvas sheet(size * kKindCount, size * (kLastColour - kFirstColour + 1));
    // Rows are colours and columns kinds, all at frame 0. A reader finds a cell at kind * size
    // across and (colour - kFirstColour) * size down.
    for (int colour = kFirstColour; colour <= kLastColour; ++colour)
        for (int kind = 0; kind < kKindCount; ++kind)
            DrawGem(sheet, kind * size, (colour - kFirstColour) * size, size, colour, kind, 0);
    return sheet;
}

}  // namespace Tavo::GemArt
