#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace cocos2d {

class Texture2D;

// One corner of a textured quad: position in window points (with depth), colour, texture
// coordinates in 0..1.
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    float u = 0.0f;
    float v = 0.0f;
};

// Corners in the order bottom-left, bottom-right, top-left, top-right.
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F bl, br, tl, tr;
};

struct QuadCommand {
    Texture2D* texture = nullptr;  // null draws the colour alone
    V3F_C4B_T2F_Quad quad;
    bool clipped = false;
    Rect clip;  // window points; only when clipped
    // Added onto what lies beneath (light: glows, flares) instead of blended over it.
    bool additive = false;
};

// Where drawing goes. The system's render device provides one; without a backend the renderer
// only collects commands, which is how the engine layer runs headless.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // Called before a pass with the window size in points (the backend maps it to the viewport).
    virtual void beginPass(const Size& winSize, bool depthTest) = 0;
    virtual void clear(const Color4F& color) = 0;
    // Quads in drawing order; consecutive quads of one texture may be batched by the backend.
    virtual void drawQuads(const QuadCommand* commands, size_t count) = 0;
    virtual void endPass() = 0;
    // Makes a texture ready to draw, its picture made and handed to the device, without drawing
    // it: a frame nobody looks at leaves the next drawn frame no picture to make or upload.
    virtual void prepareTexture(Texture2D* texture) { (void)texture; }
};

// Collects the quads of a visit, in order, and hands them to the backend.
class Renderer : public Ref {
public:
    Renderer() = default;
    ~Renderer() override;

    void setBackend(RenderBackend* backend) { _backend = backend; }
    RenderBackend* getBackend() const { return _backend; }

    // The pass being visited; nodes whose effective mark differs add nothing.
    void setCurrentPass(int pass) { _pass = pass; }
    int getCurrentPass() const { return _pass; }
    void setDepthTest(bool enabled) { _depthTest = enabled; }
    bool isDepthTest() const { return _depthTest; }

    // While on, what a visit would draw goes nowhere (a frame nobody looks at): quads are not
    // collected, nothing is sent to the backend, and a node may leave out the work that only
    // makes quads (a label's glyph layout). The visit itself, with its layouts and orders, runs,
    // and the textures its quads would draw with are made ready on the backend, so that the
    // frame that is drawn next costs what it would have after drawn frames.
    void setDiscarding(bool discarding) { _discarding = discarding; }
    bool isDiscarding() const { return _discarding; }

    // Quads wholly outside the current clip rectangle are dropped here.
    void addQuad(Texture2D* texture, const V3F_C4B_T2F_Quad& quad, bool additive = false);
    // While discarding: the texture the quads a node leaves out would draw with is made ready
    // all the same (what addQuad does with a discarded quad's texture).
    void prepareTexture(Texture2D* texture);
    // Clipping nests: each rectangle (window points) is cut by the ones already pushed.
    void pushClip(const Rect& rect);
    void popClip();
    // Clears the colour buffer through the backend.
    void clear(const Color4F& color);
    // Sends the collected quads to the backend (if any) and empties the queue.
    void render(const Size& winSize);

    const std::vector<QuadCommand>& getQueuedCommands() const { return _commands; }
    size_t getLastRenderedQuadCount() const { return _lastRendered; }

private:
    RenderBackend* _backend = nullptr;
    std::vector<QuadCommand> _commands;
    std::vector<Rect> _clips;
    int _pass = 0;
    bool _depthTest = false;
    bool _discarding = false;
    size_t _lastRendered = 0;
    // The textures a discarded visit's quads would have drawn with, each once (retained).
    std::vector<Texture2D*> _toPrepare;
};

// Builds the quad of a rectangle in node space, transformed to the window.
V3F_C4B_T2F_Quad MakeQuad(const AffineTransform& transform, const Rect& rect, const Color4B& color, float u0,
                          float v0, float u1, float v1, float z);

} // namespace cocos2d
