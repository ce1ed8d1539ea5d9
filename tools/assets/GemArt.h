#pragma once

// The procedural art of the default resources: gems of every colour and
// special kind, and the plain shapes the board, HUD and effect images are
// made of. Everything is drawn into 0xAARRGGBB pixel arrays (rows top
// first), anti-aliased by 4 x 4 supersampling, so that the build can make
// its own pictures without any art from elsewhere.
//
// A gem is told apart by two things at once, so that neither colour vision
// nor a small screen is needed to read it: its colour (with a body shape of
// its own per colour) and, for the special kinds, a mark drawn over the body.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Tavo::GemArt {

// Gem colours as the rules engine numbers them: 1 red, 2 orange, 3 yellow,
// 4 green, 5 blue, 6 purple, 7 white.
constexpr int kFirstColour = 1;
constexpr int kLastColour = 7;
// Special kinds as the board draws them: 0 normal, 1 multiplier, 2 flame,
// 3 star, 4 hypercube, 5 dazuzuz azuri, 6 detonator piece, 7 scramble piece.
constexpr int kKindCount = 8;
// Cells of a colour's animation strip (a highlight sweeping across the gem).
constexpr int kStripFrames = 8;

// Lower-case colour name ("red" ... "white"); empty outside 1 to 7.
std::string ColourName(int colour);
// Lower-case kind name ("normal", "multiplier", ...); empty outside 0 to 7.
std::string KindName(int kind);
// The body colour of a gem as 0xRRGGBB; grey (0x808080) outside 1 to 7.
uint32_t BaseColour(int colour);

// A picture of 0xAARRGGBB pixels, fully transparent when made.
struct Canvas {
    Canvas() = default;
    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // Blends `argb` over the pixel with an extra coverage factor 0..1.
    void Blend(int x, int y, uint32_t argb, float coverage);
    // Fills the whole canvas (no blending).
    void Fill(uint32_t argb);
    // Copies `other` with its top-left corner at (x, y), clipped.
    void Paste(const Canvas& other, int x, int y);
};

// A shape in unit coordinates: (u, v) in [-1, 1] across the area it is
// drawn into, v growing downwards; true inside.
using Shape = std::function<bool(float u, float v)>;
// The colour of a point of a shape, by unit coordinates: 0xAARRGGBB.
using Shader = std::function<uint32_t(float u, float v)>;

// Draws the shape over the square area (x, y, size, size) of the canvas.
void DrawShape(Canvas& canvas, int x, int y, int width, int height, const Shape& shape, const Shader& shader);

// Shape helpers.
Shape Circle(float radius, float cu = 0.0f, float cv = 0.0f);
Shape Ring(float inner, float outer, float cu = 0.0f, float cv = 0.0f);
// A convex or star polygon of `points` corners (alternating `outer` and
// `inner` radii when `inner` > 0), first corner at `angle` radians.
Shape Polygon(int points, float outer, float inner, float angle);
Shape Rectangle(float left, float top, float right, float bottom);

// The body shape of a gem colour (scaled to fit a cell with a margin).
Shape BodyShape(int colour);

// Draws one gem into the square area (x, y, size, size). `frame` (0 to
// kStripFrames - 1) places the moving highlight; kinds outside 0 to 7 draw
// as normal gems.
void DrawGem(Canvas& canvas, int x, int y, int size, int colour, int kind, int frame);
// One gem alone on a transparent canvas of size x size.
Canvas MakeGem(int size, int colour, int kind, int frame = 0);
// The animation strip of a colour: kStripFrames cells side by side.
Canvas MakeGemStrip(int size, int colour, bool shadow);
// A sheet of every colour (rows 1 to 7, top to bottom) and kind (columns 0
// to 7, left to right).
Canvas MakeSpecialsSheet(int size);

}  // namespace Tavo::GemArt
