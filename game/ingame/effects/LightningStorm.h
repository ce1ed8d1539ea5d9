#pragma once

// The lightning that runs over the board when a special gem fires. A star storm (kind 0) sweeps two
// jagged bolts along the star gem's row and column and ends by itself; a hypercube storm (kind 1)
// draws a flickering arc to every gem the hypercube's explosion jumps to, and ends once the
// explosion has finished and its last arc has faded.
//
// The storm learns that the explosion finished from the explosion's own notification instead of
// asking the event later: explosion events are pooled and reset for reuse, so a finished event can
// read as unfinished again by the time the storm looks.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/core/specials/IHypercubeExplodeEventHandler.h"

namespace KruspCore {
class Gem;
class HypercubeExplodeEvent;
}  // namespace KruspCore

namespace Tavo {

class Graphics;
class Image;
class EffectsManager;

// What a storm needs of the board it runs on.
class ILightningBoard {
public:
    virtual ~ILightningBoard() = default;
    virtual float GetCellWidth() const = 0;
    virtual float GetCellHeight() const = 0;
    virtual float GetGemCenterX(const KruspCore::Gem* gem) const = 0;
    virtual float GetGemCenterY(const KruspCore::Gem* gem) const = 0;
    virtual EffectsManager& GetEffects() = 0;
    virtual EffectsManager& GetEffectsUnder() = 0;
    virtual void PostSoundEvent(const std::string& name) = 0;
    virtual void CreateGemShatterSparks(const KruspCore::Gem* gem) = 0;
    // Ticks each arc of a hypercube storm lives (the rules' hypercube jump delay).
    virtual int32_t GetHypercubeJumpDelay() const = 0;
};

// The four textures of the bolts and arcs (any may be missing: that part is not drawn).
struct LightningImages {
    Image* main = nullptr;
    Image* tex = nullptr;
    Image* center = nullptr;
    Image* blur = nullptr;
};

struct LightningColor {
    int32_t r, g, b, a;
};
// Bolt and arc colours by gem colour 0 to 8.
const LightningColor& GetLightningColor(int32_t index);

class LightningBolt {
public:
    LightningBolt(ILightningBoard& board, const LightningImages& images, int32_t x1, int32_t y1, int32_t x2,
                  int32_t y2, const LightningColor& color, float duration);
    void Update();
    void Draw(Graphics* g) const;
    bool IsDone() const { return mDone; }
    const std::vector<std::array<float, 2>>& GetLeftEdge() const { return mLeft; }
    int32_t GetTick() const { return mTick; }

    float startX, startY, endX, endY;

private:
    ILightningBoard& mBoard;
    LightningImages mImages;
    std::vector<std::array<float, 2>> mLeft;
    std::vector<std::array<float, 2>> mRight;
    float mProgress = 0;
    float mTime = 0;
    float mDuration;
    float mLength;
    LightningColor mColor;
    int32_t mTick = 0;
    int32_t mStyle = 0;
    bool mDone = false;
};

// Eight points from the target end (0) to the source end (7), each in two jittered copies.
struct LightningArc {
    std::array<std::array<float, 2>, 8> a{};
    std::array<std::array<float, 2>, 8> b{};
    float age = 0;
    float bulgeX = 0, bulgeY = 0;
};

class LightningStorm : public KruspCore::IHypercubeExplodeEventHandler {
public:
    static constexpr int32_t kStar = 0;
    static constexpr int32_t kHypercube = 1;

    LightningStorm(ILightningBoard& board, const LightningImages& images, const KruspCore::Gem* gem, int32_t kind,
                   int32_t soundTimerStart);
    ~LightningStorm() override;
    LightningStorm(const LightningStorm&) = delete;
    LightningStorm& operator=(const LightningStorm&) = delete;

    // Registers with the hypercube explosion whose jumps the storm draws.
    void Listen(KruspCore::HypercubeExplodeEvent* event);
    // What the storm keeps of its explosion: the hypercube, the dudu it affects, whether it is over.
    void Follow(const KruspCore::Gem* hypercube, const std::vector<KruspCore::Gem*>& affected, bool finished);
    void Update();
    void Draw(Graphics* g) const;

    void OnExplodeStart(int totalHops, const std::vector<KruspCore::Gem*>& destroyList) override;
    void OnExplodeFinished() override;
    void OnJump(KruspCore::Gem* from, KruspCore::Gem* to) override;
    void AddArc(int32_t ax, int32_t ay, int32_t sx, int32_t sy);

    int32_t kind;
    int32_t age = 0;
    int32_t targetColor = -1;
    int32_t life = 0;
    int32_t soundCount = 0;
    float soundTimer;

    const std::vector<std::unique_ptr<LightningBolt>>& GetBolts() const { return mBolts; }
    const std::vector<LightningArc>& GetArcs() const { return mArcs; }
    int32_t GetLastZapTick() const { return mLastZapTick; }

private:
    void UpdateArcs();
    void DrawArcs(Graphics* g) const;

    ILightningBoard& mBoard;
    LightningImages mImages;
    int32_t mGemColor;
    int32_t mLastZapTick = 0;
    std::vector<std::unique_ptr<LightningBolt>> mBolts;
    std::vector<LightningArc> mArcs;
    const KruspCore::Gem* mHypercube = nullptr;
    std::vector<KruspCore::Gem*> mAffected;
    bool mExplosionFinished = false;
    const KruspCore::Gem* mPreviousTarget = nullptr;
};

}  // namespace Tavo
