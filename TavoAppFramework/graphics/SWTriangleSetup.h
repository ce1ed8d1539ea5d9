#pragma once

// Software set-up of textured, coloured triangles for drawing into memory
// images: the vertices are cut into triangles (a strip), clipped to the clip
// rectangle, converted to 16.16 fixed point and handed to a span filler
// chosen by a key made of the drawing flags and the destination format.
//
// No span fillers exist: matrix and triangle drawing into a memory image sets
// everything up and changes no pixel. The set-up is kept so a filler can be
// added to the table without touching the callers.

#include <cstdint>

#include "TavoAppFramework/graphics/Color.h"

namespace Tavo {

class MemoryImage;

struct SWVertex {
    float mX = 0, mY = 0;   // destination pixels
    float mU = 0, mV = 0;   // texture coordinates, 0 to 1
    std::uint32_t mColor = 0xFFFFFFFF;
};

// Destination pixel formats of the filler key.
enum SWDestFormat : std::uint32_t {
    kSWFormat8888 = 0x8888,
    kSWFormat888 = 0x888,
    kSWFormat565 = 0x565,
    kSWFormat555 = 0x555,
};

// Caller flag bits that join the filler key.
enum SWTriangleFlags : std::uint8_t {
    kSWFlag_VertexColors = 0x04,
    kSWFlag_ForceBlend = 0x08,
};

// The span-filler key of a drawing (see SWTriangleSetup.cpp for its bits).
std::uint8_t SWFillerKey(int drawMode, const MemoryImage* texture, const Color& color, std::uint32_t destFormat,
                         std::uint8_t flags);

// Clips the polygon (count vertices) against the clip rectangle's left,
// right, top and bottom edges in that order, interpolating position, texture
// coordinates and colour on the edges. out must hold count + 4 vertices;
// returns the number written (0 when nothing is left).
int SWClipPolygon(const SWVertex* in, int count, float clipX, float clipY, float clipWidth, float clipHeight,
                  SWVertex* out);

// Sets up and fills the triangle strip of count vertices. The texture (may
// be null) first brings its pixels to 32-bit form. Returns vertices.
const SWVertex* SWTriangleSetup(const SWVertex* vertices, int count, MemoryImage* texture, const Color& color,
                                int drawMode, int clipX, int clipY, int clipWidth, int clipHeight,
                                std::uint32_t* destPixels, int destPitch, std::uint32_t destFormat,
                                std::uint8_t flags);

}  // namespace Tavo
