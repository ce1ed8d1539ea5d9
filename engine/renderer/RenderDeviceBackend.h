#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>

#include "engine/renderer/Renderer.h"

namespace Tavo {
class MemoryImage;
class RenderDevice;
} // namespace Tavo

namespace cocos2d {

// Draws the engine layer's quads through the framework's render device: the GL ES 2 device on
// screen, or a memory image (which is itself a render device) for read-back without a display.
//
// Window points (y up) become target pixels (y down) with the target's size; each quad is two
// textured triangles; quads without a texture draw from a white 1x1 image (the GL device draws
// nothing for triangles without an image). Textures become framework memory images on first
// use and are rebuilt when their pixels change; a texture's image is dropped when the texture is
// destroyed. A 3-D device (the GL one) is cleared with a real clear.
//
// The backend's images belong to the device that draws them: destroy the backend before the
// graphics driver.
class RenderDeviceBackend : public RenderBackend {
public:
    RenderDeviceBackend(Tavo::RenderDevice* device, int targetWidth, int targetHeight);
    ~RenderDeviceBackend() override;
    RenderDeviceBackend(const RenderDeviceBackend&) = delete;
    RenderDeviceBackend& operator=(const RenderDeviceBackend&) = delete;

    void setTargetSize(int width, int height);
    void beginPass(const Size& winSize, bool depthTest) override;
    void clear(const Color4F& color) override;
    void drawQuads(const QuadCommand* commands, size_t count) override;
    void endPass() override {}

    size_t getCachedImageCount() const { return _images.size(); }
    // Quads left out since the backend was made because a later opaque quad covered the target.
    size_t getSkippedQuadCount() const { return _skippedQuads; }

    // Area, in whole targets, of the large quads drawn since the backend was made: those drawn
    // blended and those drawn opaque (without blending). Small quads are not counted.
    double getLargeBlendedTargets() const { return _largeBlended; }
    double getLargeOpaqueTargets() const { return _largeOpaque; }
    // Opaque frames of partly transparent sheets copied out to draw on their own.
    size_t getOpaqueFrameImageCount() const;

private:
    // Texel rectangle: left, top, right, bottom (exclusive).
    using TexelRect = std::array<int, 4>;
    struct Region {
        bool opaque = false;
        // Its texels alone, made only when the sheet as a whole is not opaque.
        std::unique_ptr<Tavo::MemoryImage> image;
    };
    struct CachedImage {
        std::unique_ptr<Tavo::MemoryImage> image;
        uint32_t generation = 0;
        bool opaque = false;  // every pixel's alpha is 255
        std::map<TexelRect, Region> regions;
    };
    Tavo::MemoryImage* imageFor(Texture2D* texture);
    // The texels a quad samples, and whether every one of them is opaque (kept per sheet).
    static TexelRect sampledRect(const Texture2D& texture, const V3F_C4B_T2F_Quad& quad);
    Region* regionFor(Texture2D* texture, const TexelRect& rect);
    // The opaque frame of a partly transparent sheet a quad samples.
    struct OpaqueFrame {
        TexelRect rect{};
        const Region* region = nullptr;
    };
    // Whether the quad's texture (or the part of it the quad samples) and its colours are opaque;
    // when only the sampled frame is, `frame` (if given) gets it.
    bool drawsOpaquely(const QuadCommand& command, OpaqueFrame* frame = nullptr);
    // A quad's bounding box in target pixels (y up), not cut to the target.
    struct Extent {
        float left, bottom, right, top;
    };
    Extent extentOnTarget(const V3F_C4B_T2F_Quad& quad) const;
    // Big enough on the target for the device to draw it without blending when it is opaque
    // (the GL device's threshold); smaller frames stay on their sheet.
    static bool largeOnTarget(const Extent& extent);
    // The share of the target a bounding box covers, cut to the target.
    double targetShare(const Extent& extent) const;
    Tavo::MemoryImage* whiteImage();
    // An opaque quad, upright and unclipped, over the whole target.
    bool coversTargetOpaquely(const QuadCommand& command);
    // The smallest and the largest depth of a quad's corners (nearer is smaller).
    static float nearestDepth(const V3F_C4B_T2F_Quad& quad);
    static float farthestDepth(const V3F_C4B_T2F_Quad& quad);

    Tavo::RenderDevice* _device;
    int _targetWidth, _targetHeight;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    bool _depthTest = false;
    size_t _skippedQuads = 0;
    double _largeBlended = 0.0, _largeOpaque = 0.0;
    std::map<uint64_t, CachedImage> _images;
    std::unique_ptr<Tavo::MemoryImage> _white;
};

} // namespace cocos2d
