#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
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
// textured triangles; quads without a texture draw from a white block of a neighbouring quad's
// texture when it has one, so a panel between glyphs or pictures of one sheet stays in their
// draw, and from a white 1x1 image otherwise (the GL device draws nothing for triangles without
// an image). Small quads of one image and clip go to the device in one call, which the GL device
// draws at once, when nothing drawn between them touches the later ones (so every pixel still
// sees the same quads in the same order); a large quad is a call of its own, so the device still
// sees whether it alone is opaque. Textures become framework memory images on first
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
    void endPass() override;
    // The texture's framework image made, and uploaded when the device is a 3-D one.
    void prepareTexture(Texture2D* texture) override;

    size_t getCachedImageCount() const { return _images.size(); }
    // Quads left out since the backend was made: those a later opaque quad covered, and those
    // under a cut the kept picture stood in for.
    size_t getSkippedQuadCount() const { return _skippedQuads; }

    // Area, in whole targets, of the large quads drawn since the backend was made: those drawn
    // blended and those drawn opaque (without blending). Small quads are not counted.
    double getLargeBlendedTargets() const { return _largeBlended; }
    double getLargeOpaqueTargets() const { return _largeOpaque; }
    // Opaque frames of partly transparent sheets copied out to draw on their own.
    size_t getOpaqueFrameImageCount() const;
    // Triangle calls made on the device since the backend was made: one for each run of small
    // quads gathered together, one for each large quad.
    size_t getDeviceCallCount() const { return _deviceCalls; }

    // What is drawn over the target later in the frame, in passes of their own (a panel over a
    // round's board): while collecting, drawQuads only notes the large opaque upright quads it is
    // given, and draws nothing. The quads of the passes drawn after that, until the notes are
    // cleared, are left out (or cut) where those quads will paint over them. Clear the notes
    // before the passes they came from are drawn, or they would hide their own pictures.
    void setCollectingCovers(bool collecting) { _collectingCovers = collecting; }
    void clearLaterCovers() { _laterCovers.clear(); }
    // The target pixels (y down) the notes hide.
    std::vector<Tavo::Rect> getLaterCovers() const;

    // The lower layers of a pass kept in a picture. A pass that starts with a clear and holds a
    // quad over the whole target (a popup's scrim) is drawn as always up to that quad (its cut),
    // and what the target then holds is copied into a picture of the target's size. From then
    // on, while the quads under the cut stay as they were, the picture is copied back in their
    // place: a copy of memory instead of a screenful or more of blended quads, which the software
    // rasteriser shades at several milliseconds a screen. A quad under the cut that changed (a
    // pulsing glow, a blinking caption) has its old and new places filled with the clear and
    // drawn again, with every quad under the cut that touches them, cut to them, and copied into
    // the picture; when the quads under the cut come or go, or too much of them changed, the pass
    // is drawn whole. Every pixel shows as it would drawn whole, and the scene is visited and its
    // quads collected as ever (what moves in drawing moves on): only their shading is spared. The
    // maker gives the picture: an image of the size given the device copies into and back from
    // (null: none, and passes are drawn whole).
    using PictureMaker = std::function<std::unique_ptr<Tavo::MemoryImage>(int width, int height)>;
    void setPictureMaker(PictureMaker maker) { _pictureMaker = std::move(maker); }
    // Whether the whole of the next pass lies under a layer drawn over the whole target later in
    // the frame (a round's scene under its finisher offer's dimming): the pass's end is its cut.
    // Holds for one pass; said every frame. When it comes to hold, the layers beneath had no
    // picture made of them and the layer's coming made none: the device is asked for a warm
    // pass (RenderDevice3D::AskWarmPass), which keeps them in the picture the next drawn frame
    // draws over rather than draw them whole, and the frame after it whole again for the picture.
    void setPassUnderLaterLayer(bool under);
    // Passes drawn over the kept picture since the backend was made, and pictures made whole.
    size_t getPicturePasses() const { return _picturePasses; }
    size_t getPicturesMade() const { return _picturesMade; }
    // Changed parts drawn again over the kept picture since the backend was made.
    size_t getChangedPartsDrawn() const { return _changedPartsDrawn; }

private:
    // Texel rectangle: left, top, right, bottom (exclusive).
    using TexelRect = std::array<int, 4>;
    struct Region {
        bool opaque = false;
        // Its texels alone, made only when the sheet as a whole is not opaque.
        std::unique_ptr<Tavo::MemoryImage> image;
    };
    // Texture coordinates of the centre of a 3x3 block of opaque white texels, where every
    // filter reads white.
    struct WhiteTexel {
        bool found = false;
        float u = 0.0f, v = 0.0f;
    };
    struct CachedImage {
        std::unique_ptr<Tavo::MemoryImage> image;
        WhiteTexel white;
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
    // The target rectangle (clipped) a plain quad fills, when it is one an untextured fill draws alike.
    bool plainFillRect(const QuadCommand& command, const Extent& extent, const Tavo::Rect& clip, Tavo::Rect& rect) const;
    // The share of the target a bounding box covers, cut to the target.
    double targetShare(const Extent& extent) const;
    Tavo::MemoryImage* whiteImage();
    static WhiteTexel findWhiteTexel(const std::vector<uint8_t>& rgba, int width, int height);
    // The image and texel a quad without a texture starts a run with: the white block of the next
    // textured quad's image, else the white image.
    struct PlainSource {
        Tavo::MemoryImage* image = nullptr;
        WhiteTexel white;
    };
    PlainSource plainSource(const QuadCommand* commands, size_t next, size_t count);
    // Target pixels (y down, right and bottom exclusive) an opaque quad paints, and its place in
    // the frame's quads.
    struct Cover {
        int left = 0, top = 0, right = 0, bottom = 0;
        size_t index = 0;
        float depth = 0.0f;  // its farthest corner's
    };
    // A large opaque upright quad, with the whole pixels it surely paints.
    bool opaqueCover(const QuadCommand& command, Cover& cover);
    // The target pixels a quad can touch: its box rounded outwards, cut to its clip and the target.
    Cover visibleBox(const QuadCommand& command) const;
    Tavo::Rect clipOnTarget(const Rect& clip) const;
    // Draws the quads [begin, end) (the later passes' covers hiding what lies under them when
    // `withLaterCovers`), each cut to `within` when given.
    void drawRange(const QuadCommand* commands, size_t begin, size_t end, bool withLaterCovers, const Cover* within);
    // Draws the quads [first, count) of a pass over its kept picture where it can; false when
    // the pass is to be drawn whole, else `rest` is where the quads over the picture start.
    bool drawOverPicture(const QuadCommand* commands, size_t first, size_t count, size_t& rest);
    // The picture copied onto the target, around the largest of `covers` over it; false when the
    // device cannot copy it.
    bool drawPicture(const std::vector<Cover>& covers);
    // An opaque quad, upright and unclipped, over the whole target.
    bool coversTargetOpaquely(const QuadCommand& command);
    // The smallest and the largest depth of a quad's corners (nearer is smaller).
    static float nearestDepth(const V3F_C4B_T2F_Quad& quad);
    static float farthestDepth(const V3F_C4B_T2F_Quad& quad);

    // A device call being gathered: its image and clip, its triangles, and its quads' extents.
    struct Run {
        Tavo::MemoryImage* image = nullptr;
        WhiteTexel white;
        bool clipped = false;
        Tavo::Rect clip;
        bool alone = false;  // a large quad, which nothing joins
        bool additive = false;  // its quads add their light (quads of both kinds never share a run)
        // A large plain panel, drawn as an untextured fill: the software driver shades a sampled
        // texel under a colour several times slower than a plain colour.
        bool fill = false;
        Tavo::Rect fillRect;
        Tavo::Color fillColor;
        std::vector<Tavo::TexturedVertex> vertices;
        std::vector<Extent> extents;
    };

    Tavo::RenderDevice* _device;
    int _targetWidth, _targetHeight;
    float _scaleX = 1.0f, _scaleY = 1.0f;
    bool _depthTest = false;
    size_t _skippedQuads = 0;
    size_t _deviceCalls = 0;
    double _largeBlended = 0.0, _largeOpaque = 0.0;
    std::map<uint64_t, CachedImage> _images;
    std::unique_ptr<Tavo::MemoryImage> _white;
    std::vector<Run> _runs;  // kept between frames for their room
    std::vector<Cover> _covers;  // the frame's, latest first; kept for their room
    bool _collectingCovers = false;
    std::vector<Cover> _laterCovers;  // of the passes drawn later in the frame

    // What lay under the cut of the last pass drawn that had one: each quad's fingerprint and
    // the pixels it can touch, with what the picture depends on besides.
    struct KeptQuad {
        uint64_t print = 0;
        Cover box;
    };
    struct Kept {
        std::vector<KeptQuad> quads;
        size_t first = 0, cut = 0;
        int width = 0, height = 0;
        float scaleX = 0.0f, scaleY = 0.0f;
        uint32_t clearWord = 0;
        bool depthTest = false;
        bool inPicture = false;  // the picture shows these quads
        // The same target, scale, clear and depth test: the picture of one can stand for the other's
        // where their quads are the same.
        bool sameGround(const Kept& other) const;
    };
    PictureMaker _pictureMaker;
    std::unique_ptr<Tavo::MemoryImage> _picture;
    Kept _kept;
    Kept _now;  // kept for its room
    bool _passCleared = false;
    Tavo::Color _clearColor;
    bool _passUnderLaterLayer = false;
    bool _underLaterLayerSaid = false;  // the last said
    size_t _picturePasses = 0, _picturesMade = 0, _changedPartsDrawn = 0;
};

} // namespace cocos2d
