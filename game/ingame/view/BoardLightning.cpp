// The board's lightning storms and the spark bursts of hit dudu: storms are made by the special-gem
// handlers, advanced once per board tick with the darkness of the overlay, and drawn over the dudu.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "TavoAppFramework/core/MTRand.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/specials/HypercubeExplodeEvent.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/base/SharedNumerics.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/effects/LightningStorm.h"

namespace Tavo {

namespace {

constexpr float kBoardLightningPi = 3.14159265f;

// Colours of dudu for their sparks, by gem colour (0 and anything above 7: black).
constexpr int kBoardSparkColours[8][3] = {{0, 0, 0},     {255, 0, 0},   {255, 128, 0}, {255, 255, 0},
                                          {0, 255, 0},   {0, 128, 255}, {255, 0, 255}, {255, 255, 255}};

// Colours outside 0 to 7 fall back to entry 0, so the lookup cannot leave the table.
const int* BoardSparkColour(int colour) { return kBoardSparkColours[colour >= 0 && colour <= 7 ? colour : 0]; }

// The board as its storms see it.
class GameBoardLightningHost : public ILightningBoard {
public:
    explicit GameBoardLightningHost(GameBoard& board) : mBoard(board) {}
    float GetCellWidth() const override { return mBoard.GetCellWidth(); }
    float GetCellHeight() const override { return mBoard.GetCellHeight(); }
    float GetGemCenterX(const KruspCore::Gem* gem) const override { return mBoard.GetGemCenterX(gem); }
    float GetGemCenterY(const KruspCore::Gem* gem) const override { return mBoard.GetGemCenterY(gem); }
    EffectsManager& GetEffects() override { return mBoard.GetEffects(); }
    EffectsManager& GetEffectsUnder() override { return mBoard.GetEffectsUnder(); }
    void PostSoundEvent(const std::string& name) override { mBoard.PostSoundEvent(name); }
    void CreateGemShatterSparks(const KruspCore::Gem* gem) override { mBoard.CreateGemShatterSparks(gem); }
    int32_t GetHypercubeJumpDelay() const override {
        // Storms get the jump delay from the engine's configuration, or 67 when there is none.
        const KruspCore::Config* config = mBoard.GetEngine().GetConfig();
        return config != nullptr ? config->hypercubeExplodeValue2 : 67;
    }

private:
    // A plain reference is enough because the board owns this host through mLightningHost.
    GameBoard& mBoard;
};

// Without art the images keep their defaults, so a storm can still be created and timed.
LightningImages BoardLightningImages(const BoardArt* art) {
    LightningImages images;
    if (art == nullptr) return images;
    images.main = art->lightningMain;
    images.tex = art->lightningTex;
    images.center = art->lightningCenter;
    images.blur = art->lightningBlur;
    return images;
}

}  // namespace

// Adds a star storm for the gem and returns a pointer that the board still owns. It is valid only
// until UpdateDuduAndStorms erases the storm, so callers must not keep it beyond the storm's life.
LightningStorm* GameBoard::CreateLightningStorm(const KruspCore::Gem* gem) {
    // The host is made with the first storm and then shared. Storms are handed a reference to it,
    // so it must not be replaced while any of them exist.
    if (!mLightningHost) mLightningHost = std::make_unique<GameBoardLightningHost>(*this);
    mLightningStorms.push_back(
        std::make_unique<LightningStorm>(*mLightningHost, BoardLightningImages(mArt), gem, LightningStorm::kStar, 0));
    return mLightningStorms.back().get();
}

// Adds a storm that follows the explosion event, plus a flare over the gem. A null event gives
// null. An event without a gem still gets its storm but no flare, and a flare that cannot be
// allocated does not stop the storm either.
LightningStorm* GameBoard::CreateHypercubeLightning(KruspCore::HypercubeExplodeEvent* event, int32_t targetColour) {
    if (event == nullptr) return nullptr;
    if (!mLightningHost) mLightningHost = std::make_unique<GameBoardLightningHost>(*this);
    auto storm = std::make_unique<LightningStorm>(*mLightningHost, BoardLightningImages(mArt), event->GetGem(),
                                                  LightningStorm::kHypercube, 0);
    storm->targetColor = targetColour;
    // Moving the unique_ptr into the list below leaves the storm at the same address, so what was
    // registered with the event stays valid.
    storm->Listen(event);
    mLightningStorms.push_back(std::move(storm));

    // The hyperflare over the exploding hypercube, drawn in the overlay pass.
    const KruspCore::Gem* gem = event->GetGem();
    if (gem != nullptr) {
        if (Effect* flare = mEffects.AllocEffect(Effect::kHyperflare)) {
            // The board's own position is added here, while the sparks and steam in this file use
            // the bare gem centre. Leaving it out would shift the flare by the board's offset.
            flare->x = static_cast<float>(mX) + GetGemCenterX(gem);
            flare->y = static_cast<float>(mY) + GetGemCenterY(gem);
            flare->curveA.SetCurve("b+0,255,0.006667,1,#6=B     $~###    }####");
            flare->curveB.SetCurve("b+0,4,0.006667,1,#6tu kP###    :M%fw   z~###");
            flare->curveASet = flare->curveBSet = true;
            flare->scaleStep = 0;
            flare->alphaStep = 0;
            flare->angle = 0;
            flare->angleStep = 1.0f;
            flare->gravity = 0;
            flare->overlay = true;
            mEffects.AddEffect(flare);
        }
    }
    return mLightningStorms.back().get();
}

void GameBoard::UpdateDuduAndStorms() {
    // The rules engine advances every gem in its own update, so the board does not tick them again:
    // a second per-tick update would let the board's effects change the rules' timers.
    if (!mAnyElectrified) mDarkness = std::max(0.0f, mDarkness - 0.02f);
    // Both changes can apply in one tick: with storms present and nothing electrified, 0.5 drops
    // to 0.48 and rises to 0.53, a net gain of 0.03. The bounds keep darkness between 0 and 1.
    if (!mLightningStorms.empty()) mDarkness = std::min(1.0f, mDarkness + 0.05f);
    size_t k = 0;
    // The index moves on only when the storm stays in the list. The size is read again on each
    // pass because storms are erased inside the loop.
    while (k < mLightningStorms.size()) {
        LightningStorm& storm = *mLightningStorms[k];
        storm.Update();
        if (storm.kind == LightningStorm::kStar) {
            storm.soundTimer -= 0.01f;
            // The timer drops by 0.01 per tick and is refilled to 0.1, so it runs out about every
            // ten ticks. The sound is posted only the first time, while soundCount is 0; later
            // rounds just raise the count.
            if (storm.soundTimer <= 0.0f) {
                storm.soundTimer = 0.1f;
                if (storm.soundCount == 0) Post("play_electro_explode");
                ++storm.soundCount;
            }
        }
        // A life of 0 means no countdown, so such a storm is not removed here. A life of 1 reaches
        // 0 in this tick and the storm goes at once.
        if (storm.life > 0 && --storm.life == 0) {
            // This destroys the storm and leaves the reference dangling, so nothing may use it
            // between here and the next pass.
            mLightningStorms.erase(mLightningStorms.begin() + static_cast<std::ptrdiff_t>(k));
            continue;  // the next storm takes this index
        }
        // A chain of storms fans out: storm k + 1 starts once storm k is 25 x k ticks old.
        if (storm.age < 25 * static_cast<int32_t>(k)) break;
        // Storm 1 follows storm 0 without delay, storm 2 waits until storm 1 has age 25, and storm
        // 3 until storm 2 has age 50. Storms behind the break are not updated at all, so their
        // life does not run down while they wait. Erasing a storm moves the later ones to lower
        // indices and so shortens their wait.
        ++k;
    }
}

// Makes up to 20 sparks, five for each entry of the direction table, spread along the gem's
// horizontal and vertical axes. Without the coloured flag, or for gem colour 0, the sparks keep
// the colour they were allocated with.
void GameBoard::SpawnCrossSparks(const KruspCore::Gem* gem, bool coloured) {
    if (gem == nullptr) return;
    const float cx = GetGemCenterX(gem);
    const float cy = GetGemCenterY(gem);
    static constexpr int kDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& d : kDirections) {
        const float ax = static_cast<float>(std::abs(d[0]));
        const float ay = static_cast<float>(std::abs(d[1]));
        for (int i = 0; i < 5; ++i) {
            Effect* spark = mEffects.AllocEffect(Effect::kSparkle);
            if (spark == nullptr) return;  // the pool is exhausted: fewer sparks
            // Only the arm's own axis is spread, by a third of the random value times the cell
            // size. For a horizontal arm ax is 1 and ay is 0, so y stays exactly at the centre.
            spark->x = mCellWidth * RandomSignedUnit() * ax / 3.0f + cx;
            spark->y = mCellHeight * RandomSignedUnit() * ay / 3.0f + cy;
            // The speed is greater across the arm than along it: for a horizontal arm the random
            // value is multiplied by 5 in x and by 15 in y. The cast drops the fraction, so speeds
            // are whole numbers and small ones become 0.
            spark->vx = static_cast<float>(static_cast<int>((ay + 0.5f) * RandomSignedUnit() * 10.0f));
            spark->vy = static_cast<float>(static_cast<int>((ax + 0.5f) * RandomSignedUnit() * 10.0f));
            if (coloured && gem->GetColor() != 0) {
                const int* rgb = BoardSparkColour(gem->GetColor());
                spark->color[0] = rgb[0];
                spark->color[1] = rgb[1];
                spark->color[2] = rgb[2];
            }
            mEffects.AddEffect(spark);
        }
    }
}

namespace {

// Five puffs of grey steam fanning out from (x, y) between 0 and 72 degrees, blown by (dx, dy);
// false when the effect pool is exhausted.
bool BoardLightningGreySteam(EffectsManager& effects, float x, float y, float dx, float dy) {
    for (int i = 0; i < 5; ++i) {
        Effect* steam = effects.AllocEffect(Effect::kSteam);
        if (steam == nullptr) return false;
        // The five angles are 0, 18, 36, 54 and 72 degrees, converted to radians.
        const float t = static_cast<float>(i) * 18.0f * kBoardLightningPi / 180.0f;
        const float e = std::fabs(RandomSignedUnit()) * 5.75f + 0.5f;
        steam->vx = e * std::cos(t) + dx;
        steam->vy = e * std::sin(t) + dy;
        steam->x = x + std::fabs(RandomSignedUnit()) * 25.0f * std::cos(t);
        steam->y = y + std::fabs(RandomSignedUnit()) * 25.0f * std::sin(t);
        steam->scale = 0.5f;
        steam->scaleStep = 0.005f;
        // Scales the step that the effect already has after allocation, so each puff fades at its
        // own rate.
        steam->steamFadeStep *= 1.0f - std::fabs(RandomSignedUnit() * 0.5f);
        steam->color[0] = steam->color[1] = steam->color[2] = 128;
        effects.AddEffect(steam);
    }
    return true;
}

}  // namespace

// Shows the blast of a flame gem as one marker and then steam for each gem found around it. A
// failed marker is skipped, but the first steam puff that cannot be allocated ends the whole
// effect.
void GameBoard::CreateFlameGemExplosionSparks(const KruspCore::Gem* gem) {
    if (gem == nullptr) return;
    const float cw = mCellWidth;
    const float ch = mCellHeight;
    const float gx = gem->GetX();
    const float gy = gem->GetY();
    const float ex = (gx + 0.5f) * cw;
    const float ey = (gy + 0.5f) * ch;
    if (Effect* marker = mEffects.AllocEffect(Effect::kMarker)) {
        marker->x = gx * cw;
        marker->y = gy * ch;
        marker->z = 0.08f;
        marker->flags = Effect::kBounceAlpha;
        marker->steamThreshold = 45.1f;
        marker->steamFadeStep = -0.5f;
        marker->alpha = 0.3f;
        marker->alphaStep = 0.06f;
        marker->scale = 300;
        mEffects.AddEffect(marker);
    }
    // Hot steam bursts around the flame gem, and grey steam around each neighbour, blown away
    // from the blast. The board's own query only reads the grid.
    std::vector<KruspCore::Gem*>& neighbours = mSparkScratch;
    // The scratch list is a member, so its memory is reused from blast to blast. It must be
    // emptied first to drop the gem pointers of the last one, and nothing called in the loop below
    // may refill it.
    neighbours.clear();
    mLogic.GetBoard()->GetDuduInBox(neighbours, gx, gy, 1.5f);
    for (const KruspCore::Gem* n : neighbours) {
        if (n == nullptr) continue;
        const float bx = (n->GetX() + 0.5f) * cw;
        const float by = (n->GetY() + 0.5f) * ch;
        // The push grows with distance and is cut to a whole number. A neighbour 80 to the right
        // gives 1.04, so dx is 1; one only 64 away gives 0.832, so dx is 0 and its steam gets no
        // sideways push.
        const float dx = std::trunc((n->GetX() * cw - gx * cw) * 0.013f);
        const float dy = std::trunc((n->GetY() * ch - gy * ch) * 0.013f);
        // The hot puffs start around the flame gem and take only their drift from the neighbour,
        // so the centre gets five more for each gem found. With eight gems that makes 40 hot puffs
        // and 40 grey ones.
        for (int i = 0; i < 5; ++i) {
            Effect* steam = mEffects.AllocEffect(Effect::kSteam);
            if (steam == nullptr) return;  // the pool is exhausted: less steam
            const float a = RandomSignedUnit() * kBoardLightningPi;
            const float m = std::fabs(RandomSignedUnit()) * 2.0f;
            steam->vx = (m * std::cos(a) + dx) * std::fabs(RandomSignedUnit()) * 2.5f;
            steam->vy = (m * std::sin(a) + dy) * std::fabs(RandomSignedUnit()) * 2.5f;
            steam->x = ex + 64.0f * std::cos(a) * std::fabs(RandomSignedUnit());
            steam->y = ey + 64.0f * std::sin(a) * std::fabs(RandomSignedUnit());
            steam->color[0] = 255;
            steam->color[1] = 96;
            steam->color[2] = 32;
            steam->color[3] = 64;
            steam->scaleStep = 0.015f;
            steam->scale = std::fabs(RandomSignedUnit()) + 0.1f;
            mEffects.AddEffect(steam);
        }
        // The helper reports an exhausted pool, and the remaining neighbours would fail in the
        // same way.
        if (!BoardLightningGreySteam(mEffects, bx, by, dx, dy)) return;
    }
}

// Bursts a hit gem in three steps: steam in the gem's colour, coloured cross sparks, then grey
// steam. If the coloured steam runs out of effects, the other two steps are skipped.
void GameBoard::CreateGemShatterSparks(const KruspCore::Gem* gem) {
    if (gem == nullptr) return;
    // The cast drops the fraction so the steam starts from whole coordinates. SpawnCrossSparks
    // works out its own centre and keeps the fraction.
    const float lx = static_cast<float>(static_cast<int>(GetGemCenterX(gem)));
    const float ly = static_cast<float>(static_cast<int>(GetGemCenterY(gem)));
    const int* rgb = BoardSparkColour(gem->GetColor());
    for (int i = 0; i < 5; ++i) {
        Effect* steam = mEffects.AllocEffect(Effect::kSteam);
        if (steam == nullptr) return;
        // One angle serves both the velocity and the offset, so each puff moves outward from the
        // centre along the line it starts on.
        const float a = RandomSignedUnit() * kBoardLightningPi;
        const float m = std::fabs(RandomSignedUnit()) * 2.0f;
        steam->vx = std::cos(a) * m;
        steam->vy = std::sin(a) * m;
        steam->x = lx + 24.0f * std::cos(a) * std::fabs(RandomSignedUnit());
        steam->y = ly + 24.0f * std::sin(a) * std::fabs(RandomSignedUnit());
        steam->color[0] = rgb[0];
        steam->color[1] = rgb[1];
        steam->color[2] = rgb[2];
        steam->scaleStep = 0.02f;
        steam->scale = std::fabs(RandomSignedUnit()) + 0.1f;
        mEffects.AddEffect(steam);
    }
    SpawnCrossSparks(gem, true);
    // There is no blast to blow this steam aside, hence the zero drift. The result can be ignored
    // because nothing follows.
    BoardLightningGreySteam(mEffects, lx, ly, 0.0f, 0.0f);
}

}  // namespace Tavo
