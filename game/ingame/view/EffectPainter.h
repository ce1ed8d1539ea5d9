#pragma once

// Draws the layers of a board effects manager: the particle layers first (fire, embers), then the
// sparkles, steam and hyperflares, and the effect kinds that draw themselves. Effects without a
// picture are left out. Positions are board pixels; effects attached to a gem are drawn relative to
// the gem's cell so they follow it.

namespace Tavo {

class EffectsManager;
class Effect;
class Graphics;
struct BoardArt;

class EffectPainter {
public:
    // cellWidth and cellHeight place effects attached to a gem.
    EffectPainter(const BoardArt& art, float cellWidth, float cellHeight)
        : mArt(art), mCellWidth(cellWidth), mCellHeight(cellHeight) {}

    // One pass (normal or overlay) of a manager.
    void Draw(Graphics* g, const EffectsManager& manager, bool overlayPass) const;

private:
    void DrawParticle(Graphics* g, const Effect& e, float opacity) const;
    void DrawSparkle(Graphics* g, const Effect& e, float opacity) const;
    void DrawSteam(Graphics* g, const Effect& e, float opacity) const;
    void DrawHyperflare(Graphics* g, const Effect& e, float opacity) const;

    const BoardArt& mArt;
    float mCellWidth;
    float mCellHeight;
};

}  // namespace Tavo
