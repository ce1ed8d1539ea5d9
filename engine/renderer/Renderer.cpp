/*
 * Queues the quads of a visit in drawing order, each stamped with the clip in force when it was
 * added, and hands the whole queue to the backend between beginPass and endPass. While discarding,
 * addQuad queues nothing and notes the texture instead, and render passes the noted textures to
 * the backend's prepareTexture. Render empties the queue, the notes and the clip stack, so a push
 * left unpopped does not clip the next pass.
 */
#include "engine/renderer/Renderer.h"

#include <algorithm>

#include "engine/renderer/Texture2D.h"

namespace cocos2d {

Renderer::~Renderer()
{
    // Textures noted since the last render still hold the reference prepareTexture took.
    for (Texture2D* texture : _toPrepare)
        texture->release();
}

void Renderer::addQuad(Texture2D* texture, const V3F_C4B_T2F_Quad& quad, bool additive)
{
    if (_discarding) {
        prepareTexture(texture);
        return;
    }
    QuadCommand command;
    command.texture = texture;
    command.quad = quad;
    command.additive = additive;
    // The top rectangle is enough, because pushClip has already cut it by the ones beneath.
    if (!_clips.empty()) {
        const Rect& clip = _clips.back();
        float minX = std::min({quad.bl.vertices.x, quad.br.vertices.x, quad.tl.vertices.x, quad.tr.vertices.x});
        float maxX = std::max({quad.bl.vertices.x, quad.br.vertices.x, quad.tl.vertices.x, quad.tr.vertices.x});
        float minY = std::min({quad.bl.vertices.y, quad.br.vertices.y, quad.tl.vertices.y, quad.tr.vertices.y});
        float maxY = std::max({quad.bl.vertices.y, quad.br.vertices.y, quad.tl.vertices.y, quad.tr.vertices.y});
        // Touching edges count as outside: with a clip from x 0 to 100, a quad starting at x 100
        // is dropped. A rotated quad is judged by its bounding box, so it may be kept with nothing
        // visible.
        if (maxX <= clip.getMinX() || minX >= clip.getMaxX() || maxY <= clip.getMinY() || minY >= clip.getMaxY())
            return;
        command.clipped = true;
        command.clip = clip;
    }
    _commands.push_back(command);
}

void Renderer::prepareTexture(Texture2D* texture)
{
    // A frame's quads draw from a few textures: a short list is the cheapest set.
    if (_discarding && texture && _backend &&
        std::find(_toPrepare.begin(), _toPrepare.end(), texture) == _toPrepare.end()) {
        // Keeps the texture alive until render, even if its owner lets go of it first.
        texture->retain();
        _toPrepare.push_back(texture);
    }
}

void Renderer::pushClip(const Rect& rect)
{
    Rect clip = rect;
    if (!_clips.empty()) {
        const Rect& outer = _clips.back();
        float minX = std::max(clip.getMinX(), outer.getMinX()), maxX = std::min(clip.getMaxX(), outer.getMaxX());
        float minY = std::max(clip.getMinY(), outer.getMinY()), maxY = std::min(clip.getMaxY(), outer.getMaxY());
        // Disjoint rectangles give a zero size, not a negative one: 0 to 10 outside and 20 to 30
        // inside make a width of -10, raised to 0.
        clip = Rect(minX, minY, std::max(0.0f, maxX - minX), std::max(0.0f, maxY - minY));
    }
    _clips.push_back(clip);
}

void Renderer::popClip()
{
    if (!_clips.empty()) _clips.pop_back();
}

void Renderer::clear(const Color4F& color)
{
    if (_backend && !_discarding) _backend->clear(color);
}

void Renderer::render(const Size& winSize)
{
    // Taken before the queue is emptied, and counted even without a backend.
    _lastRendered = _commands.size();
    if (_backend && !_discarding) {
        _backend->beginPass(winSize, _depthTest);
        if (!_commands.empty()) _backend->drawQuads(_commands.data(), _commands.size());
        _backend->endPass();
    }
    for (Texture2D* texture : _toPrepare) {
        if (_backend)
            _backend->prepareTexture(texture);
        // Balances the retain in prepareTexture, with or without a backend.
        texture->release();
    }
    _toPrepare.clear();
    _commands.clear();
    _clips.clear();
}

V3F_C4B_T2F_Quad MakeQuad(const AffineTransform& transform, const Rect& rect, const Color4B& color, float u0,
                          float v0, float u1, float v1, float z)
{
    auto corner = [&](float x, float y, float u, float v) {
        V3F_C4B_T2F c;
        Vec2 p = transform.apply(Vec2(x, y));
        c.vertices = Vec3(p.x, p.y, z);
        c.colors = color;
        c.u = u;
        c.v = v;
        return c;
    };
    V3F_C4B_T2F_Quad quad;
    // Texture rows run top to bottom, so the bottom edge of the rectangle takes v1.
    quad.bl = corner(rect.getMinX(), rect.getMinY(), u0, v1);
    quad.br = corner(rect.getMaxX(), rect.getMinY(), u1, v1);
    quad.tl = corner(rect.getMinX(), rect.getMaxY(), u0, v0);
    quad.tr = corner(rect.getMaxX(), rect.getMaxY(), u1, v0);
    return quad;
}

} // namespace cocos2d
