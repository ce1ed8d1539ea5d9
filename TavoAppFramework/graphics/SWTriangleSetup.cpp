/*
 * Turns a strip of textured, coloured vertices into clipped fixed-point polygons for a span
 * filler. SWTriangleSetup picks one filler for the whole strip through SWFillerKey, then takes
 * each triangle in turn through SWClipPolygon and TriToFixed. Clipping is done in floating point,
 * so cut points are interpolated before anything is reduced to 16.16. No state is kept between
 * calls: the work buffers are fixed arrays on the stack, sized by the vertex limit in
 * SWClipPolygon.
 */
#include "TavoAppFramework/graphics/SWTriangleSetup.h"

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "TavoAppFramework/graphics/MemoryImage.h"

namespace Tavo {

namespace {

// A span filler: draws one clipped polygon (a fan of its vertices, 16.16
// positions and texture coordinates) into the destination.
struct TriSWFixedVertex {
    // Positions are in destination pixels and mU, mV in texels, so a filler need not scale by the
    // texture size. A value of 1.5 is stored as 98304.
    std::int32_t mX, mY, mU, mV;
    std::uint32_t mColor;
};
using TriSWSpanFiller = void (*)(const TriSWFixedVertex* vertices, int count, const std::uint32_t* texture,
                              int textureWidth, int textureHeight, std::uint32_t color, std::uint32_t* dest,
                              int destPitch);

// Indexed by the filler key. Empty: no combination has a filler.
const std::array<TriSWSpanFiller, 256> TrikSWSpanFillers{};

// Blends each 8-bit channel by itself, so no carry spills into its neighbour. Channels 0 and 255
// at t = 0.5 give 127.5, which the cast cuts to 127.
std::uint32_t TriLerpColor(std::uint32_t a, std::uint32_t b, float t)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        float c = ca + (cb - ca) * t;
        // A value outside 0 to 255 would set bits of the next channel once shifted.
        c = c < 0 ? 0 : (c > 255 ? 255 : c);
        out |= static_cast<std::uint32_t>(c) << shift;
    }
    return out;
}

SWVertex TriLerpVertex(const SWVertex& a, const SWVertex& b, float t)
{
    SWVertex v;
    v.mX = a.mX + (b.mX - a.mX) * t;
    v.mY = a.mY + (b.mY - a.mY) * t;
    v.mU = a.mU + (b.mU - a.mU) * t;
    v.mV = a.mV + (b.mV - a.mV) * t;
    v.mColor = TriLerpColor(a.mColor, b.mColor, t);
    return v;
}

// One Sutherland-Hodgman pass: keeps the side where distance(v) >= 0.
template <typename Distance>
int TriClipAgainstEdge(const SWVertex* in, int count, SWVertex* out, Distance distance)
{
    int written = 0;
    for (int i = 0; i < count; ++i) {
        const SWVertex& current = in[i];
        // The modulo joins the last vertex to the first, so the closing side is clipped too.
        const SWVertex& next = in[(i + 1) % count];
        const float dc = distance(current);
        const float dn = distance(next);
        if (dc >= 0)
            out[written++] = current;
        // The two distances lie on different sides, so dc - dn is not zero. Distances 3 and -1
        // give t = 3 / 4, three quarters of the way to next. A vertex exactly on the edge counts
        // as inside.
        if ((dc >= 0) != (dn >= 0))
            out[written++] = TriLerpVertex(current, next, dc / (dc - dn));
    }
    return written;
}

// Saturates, because casting an out-of-range float to an integer is undefined. The tests are
// negated so that NaN, which fails every comparison, leaves at the first one as INT32_MIN.
std::int32_t TriToFixed(float value)
{
    const float scaled = value * 65536.0f;
    if (!(scaled > -2147483648.0f))
        return INT32_MIN;
    // 2147483520 is the largest float below 2^31.
    if (!(scaled < 2147483520.0f))
        return INT32_MAX;
    return static_cast<std::int32_t>(scaled);
}

}  // namespace

// An additive drawing in format 565 with a transparent texture and white colour gives 0x80 | 0x10
// | 0x08 | 0x40 = 0xD8. Eight bits keep the key inside the 256-entry table.
std::uint8_t SWFillerKey(int drawMode, const MemoryImage* texture, const Color& color, std::uint32_t destFormat,
                         std::uint8_t flags)
{
    std::uint32_t key = flags;
    if (drawMode == DrawMode_Additive)
        key |= 0x80;
    if (texture != nullptr) {
        key |= 0x10;
        // This is the bit of kSWFlag_ForceBlend, so a texture with alpha and a caller's request
        // lead to the same key.
        if (texture->mHasTransparency != 0 || texture->mHasPartialAlpha != 0)
            key |= 0x08;
    }
    if (color != Color::White)
        key |= 0x02;
    switch (destFormat) {
    case kSWFormat888: key |= 0x20; break;
    case kSWFormat565: key |= 0x40; break;
    case kSWFormat555: key |= 0x60; break;
    default: break;
    }
    return static_cast<std::uint8_t>(key);
}

int SWClipPolygon(const SWVertex* in, int count, float clipX, float clipY, float clipWidth, float clipHeight,
                  SWVertex* out)
{
    if (count < 3)
        return 0;
    // Each pass adds at most one vertex.
    SWVertex a[16];
    SWVertex b[16];
    // Twelve vertices plus one for each of the four passes just fill the 16 entries.
    if (count > 12)
        return 0;
    // The edges are the last pixels inside the rectangle: clipX 10 with width 5 gives right = 14.
    const float right = clipX + clipWidth - 1;
    const float bottom = clipY + clipHeight - 1;
    int n = TriClipAgainstEdge(in, count, a, [&](const SWVertex& v) { return v.mX - clipX; });
    // The passes alternate between a and b because a pass must not overwrite its own input. Once
    // fewer than 3 vertices remain, the later passes are skipped.
    n = n >= 3 ? TriClipAgainstEdge(a, n, b, [&](const SWVertex& v) { return right - v.mX; }) : 0;
    n = n >= 3 ? TriClipAgainstEdge(b, n, a, [&](const SWVertex& v) { return v.mY - clipY; }) : 0;
    n = n >= 3 ? TriClipAgainstEdge(a, n, b, [&](const SWVertex& v) { return bottom - v.mY; }) : 0;
    if (n < 3)
        return 0;
    for (int i = 0; i < n; ++i)
        out[i] = b[i];
    return n;
}

const SWVertex* SWTriangleSetup(const SWVertex* vertices, int count, MemoryImage* texture, const Color& color,
                                int drawMode, int clipX, int clipY, int clipWidth, int clipHeight,
                                std::uint32_t* destPixels, int destPitch, std::uint32_t destFormat,
                                std::uint8_t flags)
{
    // Runs before the vertex check, so the texture is converted even if there is nothing to draw.
    const std::uint32_t* texturePixels = texture != nullptr ? texture->GetPixels() : nullptr;
    if (vertices == nullptr || count < 3)
        return vertices;
    const std::uint8_t key = SWFillerKey(drawMode, texture, color, destFormat, flags);
    const TriSWSpanFiller filler = TrikSWSpanFillers[key];
    const float textureWidth = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
    const float textureHeight = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;

    for (int k = 0; k + 2 < count; ++k) {
        SWVertex triangle[3] = {vertices[k], vertices[k + 1], vertices[k + 2]};
        // Winding alternates along a strip. The swap evens it out: triangle 1 goes in as vertices
        // 1, 3, 2.
        if ((k & 1) != 0)
            std::swap(triangle[1], triangle[2]);
        SWVertex clipped[16];
        const int n = SWClipPolygon(triangle, 3, static_cast<float>(clipX), static_cast<float>(clipY),
                                    static_cast<float>(clipWidth), static_cast<float>(clipHeight), clipped);
        if (n < 3)
            continue;
        TriSWFixedVertex fixed[16];
        for (int i = 0; i < n; ++i) {
            fixed[i].mX = TriToFixed(clipped[i].mX);
            fixed[i].mY = TriToFixed(clipped[i].mY);
            // 0.5 across a 64-texel width becomes 32 texels, stored as 2097152.
            fixed[i].mU = texture != nullptr ? TriToFixed(clipped[i].mU * textureWidth) : 0;
            fixed[i].mV = texture != nullptr ? TriToFixed(clipped[i].mV * textureHeight) : 0;
            fixed[i].mColor = clipped[i].mColor;
        }
        if (filler != nullptr)
            filler(fixed, n, texturePixels, texture != nullptr ? texture->GetWidth() : 0,
                   texture != nullptr ? texture->GetHeight() : 0, color.ToPacked(), destPixels, destPitch);
    }
    return vertices;
}

}  // namespace Tavo
