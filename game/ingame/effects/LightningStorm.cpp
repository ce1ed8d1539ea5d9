/*
 * Builds, ages and draws two kinds of lightning for a board: jagged bolts along a gem's row and
 * column, and arcs between gems as an explosion jumps. A storm of the first kind creates its bolts
 * in its constructor and ends itself once a whole update finds no bolt still running. A hypercube
 * storm starts empty and is fed by callbacks: Listen copies the explosion's state and registers,
 * OnJump adds arcs, and OnExplodeFinished raises the flag that lets UpdateArcs end the storm.
 * Update moves the shapes on and Draw only reads them, so shapes change at the update rate however
 * often they are drawn. Setting life to 1 marks the end in both cases.
 */
#include "game/ingame/effects/LightningStorm.h"

#include <algorithm>
#include <cmath>

#include "TavoAppFramework/core/MTRand.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "game/core/gems/Gem.h"
#include "game/core/specials/HypercubeExplodeEvent.h"
#include "game/ingame/base/SharedNumerics.h"
#include "game/ingame/effects/EffectsManager.h"

namespace Tavo {

namespace {

// Entries 0 and 8 are black, so a bolt in either colour has a black blur, while its core is still
// lifted to mid grey, (0 + 255) / 2 = 127.
constexpr LightningColor kLightningColors[9] = {{0, 0, 0, 255},     {255, 32, 32, 255}, {255, 128, 0, 255},
                                                {255, 255, 0, 255}, {0, 255, 0, 255},   {0, 128, 255, 255},
                                                {255, 0, 255, 255}, {255, 255, 255, 255}, {0, 0, 0, 255}};

// The mask clears the top bit so the value is never negative as an int32_t; the callers take it
// modulo a count and rely on a result from 0 up to that count less one.
int32_t LightningRand() { return static_cast<int32_t>(Rand() & 0x7fffffffu); }

// Each channel is clamped before it is shifted, since a value above 255 would spill into the
// neighbouring channel and a negative one would set every higher bit. Red 255, green 32, blue 32
// at alpha 255 packs to 0xFFFF2020.
uint32_t LightningArgb(int r, int g, int b, int a) {
    return (static_cast<uint32_t>(std::clamp(a, 0, 255)) << 24) | (static_cast<uint32_t>(std::clamp(r, 0, 255)) << 16) |
           (static_cast<uint32_t>(std::clamp(g, 0, 255)) << 8) | static_cast<uint32_t>(std::clamp(b, 0, 255));
}

TexturedVertex LightningVertex(const std::array<float, 2>& p, float u, float v, uint32_t color) {
    TexturedVertex vertex;
    vertex.mX = p[0];
    vertex.mY = p[1];
    vertex.mU = u;
    vertex.mV = v;
    vertex.mColor = color;
    return vertex;
}

}  // namespace

// An index outside 0 to 8 falls back to entry 0. A storm whose targetColor still has its default
// of -1 relies on this.
const LightningColor& GetLightningColor(int32_t index) {
    return kLightningColors[index >= 0 && index < 9 ? index : 0];
}

// ---- Bolts ------------------------------------------------------------------------------------

LightningBolt::LightningBolt(ILightningBoard& board, const LightningImages& images, int32_t x1, int32_t y1, int32_t x2,
                             int32_t y2, const LightningColor& color, float duration)
    : startX(static_cast<float>(x1)),
      startY(static_cast<float>(y1)),
      endX(static_cast<float>(x2)),
      endY(static_cast<float>(y2)),
      mBoard(board),
      mImages(images),
      mDuration(duration),
      mLength(std::sqrt(static_cast<float>((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1)))),
      mColor(color) {
    // This first call only brings mTick to 1. The edges are built when mTick reaches a multiple of
    // 5, so a new bolt has no shape, and Draw shows nothing, until its fifth tick.
    Update();
}

// Time runs in steps of 0.1 against mDuration, so a bolt with duration 11 lasts about 110 updates.
// The outline is rebuilt from scratch on every fifth tick and held in between, which gives the
// flicker.
void LightningBolt::Update() {
    ++mTick;
    mTime += 0.1f;
    if (mTick % 5 == 0) {
        mLeft.clear();
        mRight.clear();
        mStyle = LightningRand() % 5;
        const float dx = endX - startX;
        const float dy = endY - startY;
        // The floor of 1 keeps the divisions below defined when both ends coincide.
        const float l = std::max(std::sqrt(dx * dx + dy * dy), 1.0f);
        const float h = 0.8f * mBoard.GetCellWidth();
        // (-nx, ny) is the bolt's direction turned a quarter turn and scaled to 0.8 of a cell. The
        // left and right edges lie that far to either side of the centre line, so the band is 1.6
        // cells wide.
        const float nx = dy * h / l;
        const float ny = dx * h / l;
        const float mainHeight = mImages.main != nullptr ? static_cast<float>(mImages.main->GetHeight()) : 0.0f;
        const float segments = mainHeight > 0.0f ? mLength * 0.5f / mainHeight : 1.0f;
        // There are at least two points, which keeps n - 1 from being zero below. With a length of
        // 640 and an image height of 64, segments is 5 and n is 6.
        const int n = static_cast<int>(std::max(segments, 1.0f) + 1.0f);
        const float w = mBoard.GetCellWidth();
        for (int j = 0; j < n; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(n - 1);
            int32_t a = 1;
            // The scatter range is one cell width for the first half of the bolt's life and then
            // grows to two. With a cell of 80, a is 80 at first and each inner point shifts by -39
            // to 40 pixels. The end points keep a = 1, for which the shift is 0, so the bolt stays
            // fixed at both ends.
            if (j != 0 && j != n - 1) a = std::max(1, static_cast<int32_t>(std::max(w, 2.0f * w * mTime / mDuration)));
            const float px = startX + t * dx + static_cast<float>(a / 2 - LightningRand() % a);
            const float py = startY + t * dy + static_cast<float>(a / 2 - LightningRand() % a);
            mLeft.push_back({px - nx, py + ny});
            mRight.push_back({px + nx, py - ny});
        }
    }
    mProgress = mTime / mDuration;
    if (mProgress >= 1.0f) mDone = true;
}

void LightningBolt::Draw(Graphics* g) const {
    const float c = std::min((1.0f - mProgress) * 8.0f, 1.0f);
    // The factor 800 holds alpha at 255 until c drops below about 0.32, so the bolt fades only in
    // the last 4 percent of its life. At progress 0.98, c is 0.16 and alpha about 128. A finished
    // bolt stays in the storm's list and is still drawn, with alpha 0.
    const int alpha = std::min(static_cast<int>(std::max(c, 0.0f) * 800.0f), 255);
    if (mLeft.size() < 2) return;
    g->PushState();
    g->SetColorizeImages(true);
    const Color blur(mColor.r, mColor.g, mColor.b, alpha);
    const Color core((mColor.r + 255) / 2, (mColor.g + 255) / 2, (mColor.b + 255) / 2, alpha);
    // The main image is read as side-by-side strips 0.15625 wide, one for each mStyle from 0 to 4.
    // The inset of 0.02 on both sides keeps sampling away from the neighbouring strip; style 2
    // spans 0.3325 to 0.44875.
    const float uL = static_cast<float>(mStyle) * 0.15625f + 0.02f;
    const float uR = static_cast<float>(mStyle) * 0.15625f + 0.15625f - 0.02f;
    for (size_t k = 0; k + 1 < mLeft.size(); ++k) {
        const auto& l0 = mLeft[k];
        const auto& r0 = mRight[k];
        const auto& l1 = mLeft[k + 1];
        const auto& r1 = mRight[k + 1];
        if (mImages.blur != nullptr) {
            const uint32_t argb = LightningArgb(blur.mRed, blur.mGreen, blur.mBlue, blur.mAlpha);
            const TexturedVertex band[6] = {LightningVertex(l0, 0, 0, argb), LightningVertex(r0, 1, 0, argb),
                                            LightningVertex(r1, 1, 1, argb), LightningVertex(r1, 1, 1, argb),
                                            LightningVertex(l1, 0, 1, argb), LightningVertex(l0, 0, 0, argb)};
            g->SetColor(blur);
            for (int twice = 0; twice < 2; ++twice) g->DrawTrianglesTex(mImages.blur, band, 2);
        }
        if (mImages.main != nullptr) {
            const uint32_t argb = LightningArgb(core.mRed, core.mGreen, core.mBlue, core.mAlpha);
            const TexturedVertex band[6] = {LightningVertex(l0, uL, 0, argb), LightningVertex(r0, uR, 0, argb),
                                            LightningVertex(r1, uR, 1, argb), LightningVertex(r1, uR, 1, argb),
                                            LightningVertex(l1, uL, 1, argb), LightningVertex(l0, uL, 0, argb)};
            g->SetColor(core);
            for (int twice = 0; twice < 2; ++twice) g->DrawTrianglesTex(mImages.main, band, 2);
        }
    }
    g->PopState();
}

// ---- Storms -----------------------------------------------------------------------------------

LightningStorm::LightningStorm(ILightningBoard& board, const LightningImages& images, const KruspCore::Gem* gem,
                               int32_t stormKind, int32_t soundTimerStart)
    : kind(stormKind),
      soundTimer(static_cast<float>(soundTimerStart)),
      mBoard(board),
      mImages(images),
      mGemColor(gem != nullptr ? gem->GetColor() : 0) {
    // A hypercube storm gets its arcs later through OnJump. A storm of another kind without a gem
    // has no bolts either, so its first Update ends it.
    if (kind == kHypercube || gem == nullptr) return;
    const float w = board.GetCellWidth();
    const float h = board.GetCellHeight();
    const auto columnX = [w](float column) { return (column + 0.5f) * w; };
    const auto rowY = [h](float row) { return (row + 0.5f) * h; };
    const float c = gem->GetX();
    const float r = gem->GetY();
    const LightningColor& color = GetLightningColor(mGemColor);
    // The row bolt runs from the left edge of column 0 to the right edge of column 7. With cells
    // 80 wide, that is 40 - 40 = 0 to 680 - 40 = 640. The column bolt below does the same with
    // rows, so both assume a board of eight by eight cells.
    mBolts.push_back(std::make_unique<LightningBolt>(
        board, images, static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(columnX(0))) - w * 0.5f),
        static_cast<int32_t>(rowY(r)), static_cast<int32_t>(columnX(8) - w * 0.5f), static_cast<int32_t>(rowY(r)),
        color, 11.0f));
    mBolts.push_back(std::make_unique<LightningBolt>(
        board, images, static_cast<int32_t>(columnX(c)),
        static_cast<int32_t>(static_cast<float>(static_cast<int32_t>(rowY(0))) - h * 0.5f),
        static_cast<int32_t>(columnX(c)), static_cast<int32_t>(rowY(8) - h * 0.5f), color, 11.0f));
}

LightningStorm::~LightningStorm() = default;

// The state is copied before registering, so an explosion that is already over is recorded as
// finished and the storm can end without a callback. In that case no handler is added.
void LightningStorm::Listen(KruspCore::HypercubeExplodeEvent* event) {
    if (event == nullptr) return;
    Follow(event->GetGem(), event->GetDestroyList(), event->IsFinished());
    if (!mExplosionFinished) event->AddHandler(this);
}

// The list is copied, but the gems in it and the hypercube are plain pointers that the storm does
// not own.
void LightningStorm::Follow(const KruspCore::Gem* hypercube, const std::vector<KruspCore::Gem*>& affected,
                            bool finished) {
    mHypercube = hypercube;
    mAffected = affected;
    mExplosionFinished = finished;
}

// A bolt that finishes during this call still counts as updated, so life is set on the following
// update. age is raised before UpdateArcs, which uses it to time the reshaping of all arcs
// together.
void LightningStorm::Update() {
    ++age;
    int updated = 0;
    for (auto& bolt : mBolts) {
        if (bolt->IsDone()) continue;
        bolt->Update();
        ++updated;
    }
    if (kind != kHypercube && updated == 0 && life <= 0) life = 1;
    if (kind == kHypercube) UpdateArcs();
}

void LightningStorm::UpdateArcs() {
    if (life > 0) return;
    const float mainHeight = mImages.main != nullptr ? static_cast<float>(mImages.main->GetHeight()) : 0.0f;
    // The image height cancels out: any loaded main image gives 32 / 0.625 = 51.2 pixels of
    // jitter, and a missing one gives 0, which leaves the two copies of each point together.
    const float jitter = mainHeight > 0.0f ? (mainHeight / (mainHeight * 0.625f)) * 32.0f : 0.0f;
    // Arc age is a fraction of the jump delay: a delay of 25 ticks adds 0.04 per update. The floor
    // of 1 avoids a division by zero when the delay is 0.
    const float step = 1.0f / static_cast<float>(std::max(1, mBoard.GetHypercubeJumpDelay()));
    for (auto it = mArcs.begin(); it != mArcs.end();) {
        LightningArc& arc = *it;
        arc.age += step;
        if (arc.age > 1.0f) {
            it = mArcs.erase(it);
            continue;
        }
        if (age % 4 == 0) {
            // The sideways bulge stays at 0 until age 2/3 and then grows to its full size at age
            // 1; at age 0.9, k is 0.7.
            const float k = std::max(1.0f - 3.0f * (1.0f - arc.age), 0.0f);
            // Each rebuild starts from the straight line between the two end points, which are
            // written back unchanged, so jitter does not add up from one rebuild to the next.
            const auto p0 = arc.a[0];
            const auto p7 = arc.a[7];
            for (int j = 0; j < 8; ++j) {
                const float u = static_cast<float>(j) / 7.0f;
                // The weight is 0 at both ends and 6/7 at points 3 and 4, so scatter and bulge act
                // mostly in the middle and the arc stays attached to both gems.
                const float tent = 1.0f - std::fabs(1.0f - 2.0f * u);
                const float bx = p0[0] * (1.0f - u) + p7[0] * u + tent * (RandomSignedUnit() * 40.0f + k * arc.bulgeX);
                const float by = p0[1] * (1.0f - u) + p7[1] * u + tent * (RandomSignedUnit() * 40.0f + k * arc.bulgeY);
                auto& a = arc.a[static_cast<size_t>(j)];
                auto& b = arc.b[static_cast<size_t>(j)];
                if (j == 0 || j == 7) {
                    a = {bx, by};
                    b = {bx, by};
                } else {
                    a[0] = bx + RandomSignedUnit() * jitter;
                    a[1] = by + RandomSignedUnit() * jitter;
                    b[0] = bx + RandomSignedUnit() * jitter;
                    b[1] = by + RandomSignedUnit() * jitter;
                }
            }
        }
        ++it;
    }
    // An empty list is not enough to end the storm, because the next jump may still be coming; the
    // explosion must have reported its end as well.
    if (mArcs.empty() && mExplosionFinished) life = 1;
}

// (ax, ay) is the target end, stored at index 0, and (sx, sy) the source end at index 7. The bulge
// points at a right angle to the line with 0.4 of its length: from target (0, 0) to source (100,
// 0) it is about (0, -40). Both copies start out equal, so the arc has no width until UpdateArcs
// first reshapes it.
void LightningStorm::AddArc(int32_t ax, int32_t ay, int32_t sx, int32_t sy) {
    const float theta = std::atan2(static_cast<float>(sy - ay), static_cast<float>(sx - ax));
    const float d = std::hypot(static_cast<float>(sx - ax), static_cast<float>(sy - ay));
    LightningArc arc;
    arc.bulgeX = std::cos(theta - 1.570795f) * d * 0.4f;
    arc.bulgeY = std::sin(theta - 1.570795f) * d * 0.4f;
    for (int k = 0; k < 8; ++k) {
        const float t = static_cast<float>(k) / 7.0f;
        const std::array<float, 2> p = {static_cast<float>(ax) * (1.0f - t) + static_cast<float>(sx) * t,
                                        static_cast<float>(ay) * (1.0f - t) + static_cast<float>(sy) * t};
        arc.a[static_cast<size_t>(k)] = p;
        arc.b[static_cast<size_t>(k)] = p;
    }
    mArcs.push_back(arc);
}

void LightningStorm::OnExplodeStart(int totalHops, const std::vector<KruspCore::Gem*>& destroyList) {
    (void)totalHops;
    // Replaces the list copied in Follow; OnExplodeFinished walks whichever arrived last.
    mAffected = destroyList;
}

void LightningStorm::OnJump(KruspCore::Gem* from, KruspCore::Gem* to) {
    if (from == nullptr || to == nullptr) return;
    const float fx = mBoard.GetGemCenterX(from);
    const float fy = mBoard.GetGemCenterY(from);
    const float tx = mBoard.GetGemCenterX(to);
    const float ty = mBoard.GetGemCenterY(to);
    // A hypercube jumping to its own place would give an arc of no length. Leaving here also skips
    // the marker, the sound and the change of mPreviousTarget.
    if (fx == tx && fy == ty && from->GetKind() == KruspCore::kGemHypercube) return;
    float sx = fx;
    float sy = fy;
    const bool blasted = from->IsBlasted();
    const bool piece = from->GetKind() == KruspCore::kGemCornerLeft || from->GetKind() == KruspCore::kGemCornerRight;
    // The arc normally starts at the gem jumped from. It starts at the hypercube instead when that
    // gem is blasted and not itself a hypercube, or is an unblasted corner piece. Without a known
    // hypercube the origin stays at the gem.
    if (mHypercube != nullptr &&
        ((blasted && from->GetKind() != KruspCore::kGemHypercube) || (!blasted && piece))) {
        sx = mBoard.GetGemCenterX(mHypercube);
        sy = mBoard.GetGemCenterY(mHypercube);
    }
    AddArc(static_cast<int32_t>(tx), static_cast<int32_t>(ty), static_cast<int32_t>(sx), static_cast<int32_t>(sy));

    EffectsManager& effects = mBoard.GetEffects();
    if (Effect* marker = effects.AllocEffect(Effect::kMarker)) {
        marker->flags = Effect::kBounceAlpha;
        marker->x = tx;
        marker->y = ty;
        marker->z = 0.08f;
        marker->alpha = 0;
        marker->alphaStep = 0.1f;
        marker->scale = 140;
        marker->steamThreshold = 16.1f;
        marker->steamFadeStep = -0.8f;
        effects.AddEffect(marker);
    }
    // Zero means no sound has been recorded yet. After that, sounds are at least 20 ticks apart:
    // with one at tick 30, a jump at 45 is silent and one at 50 plays.
    if (mLastZapTick == 0 || age - mLastZapTick >= 20) {
        mBoard.PostSoundEvent("play_electro_path");
        mLastZapTick = age;
    }
    // Sparks come one jump late, when the lightning leaves a gem. OnExplodeFinished makes up for
    // the last target, which no further jump follows. The hypercube itself gets none.
    if (mPreviousTarget != nullptr && mPreviousTarget != mHypercube) mBoard.CreateGemShatterSparks(mPreviousTarget);
    mPreviousTarget = to;
}

void LightningStorm::OnExplodeFinished() {
    if (mPreviousTarget != nullptr && mPreviousTarget != mHypercube) mBoard.CreateGemShatterSparks(mPreviousTarget);
    mPreviousTarget = nullptr;
    if (mHypercube != nullptr && mHypercube->GetColor() == 0) {
        for (const KruspCore::Gem* gem : mAffected) {
            if (gem != nullptr && gem->GetKind() == KruspCore::kGemHypercube) mBoard.GetEffectsUnder().KillEffectsOnGem(gem);
        }
    }
    // Only the flag is set here; arcs still on the board fade out first, and UpdateArcs then ends
    // the storm.
    mExplosionFinished = true;
}

void LightningStorm::Draw(Graphics* g) const {
    for (const auto& bolt : mBolts) bolt->Draw(g);
    if (kind == kHypercube) DrawArcs(g);
}

void LightningStorm::DrawArcs(Graphics* g) const {
    if (mArcs.empty()) return;
    g->PushState();
    const LightningColor& color = GetLightningColor(targetColor);
    const bool textured = g->Get3D() != nullptr && mImages.tex != nullptr && mImages.center != nullptr;
    for (const LightningArc& arc : mArcs) {
        // Full brightness lasts until the final eighth of the arc's life; at age 0.95, e is about
        // 0.4. The fade scales red, green and blue while alpha stays 255.
        const float e = std::min((1.0f - arc.age) * 8.0f, 1.0f);
        const Color tint(static_cast<int>(e * static_cast<float>(color.r)), static_cast<int>(e * static_cast<float>(color.g)),
                         static_cast<int>(e * static_cast<float>(color.b)), 255);
        const int grey = static_cast<int>(e * 255.0f);
        if (textured) {
            std::vector<TexturedVertex> tris;
            // Twelve triangles: one at each pointed end, where both copies meet, and two for each
            // of the five sections between them.
            tris.reserve(36);
            const auto add = [&](const std::array<float, 2>& p, float u, float v) { tris.push_back(LightningVertex(p, u, v, 0)); };
            add(arc.a[0], 0.5f, 0.0f);
            add(arc.b[1], 1.0f, 1.0f / 7.0f);
            add(arc.a[1], 0.0f, 1.0f / 7.0f);
            for (size_t k = 1; k < 6; ++k) {
                const float v0 = static_cast<float>(k) / 7.0f;
                const float v1 = static_cast<float>(k + 1) / 7.0f;
                add(arc.a[k], 0, v0);
                add(arc.b[k], 1, v0);
                add(arc.b[k + 1], 1, v1);
                add(arc.b[k + 1], 1, v1);
                add(arc.a[k + 1], 0, v1);
                add(arc.a[k], 0, v0);
            }
            add(arc.a[7], 0.5f, 1.0f);
            add(arc.a[6], 0.0f, 6.0f / 7.0f);
            add(arc.b[6], 1.0f, 6.0f / 7.0f);
            g->SetColorizeImages(true);
            g->SetColor(tint);
            g->DrawTrianglesTex(mImages.tex, tris.data(), static_cast<int>(tris.size() / 3));
            // The same triangles are drawn again with the center image in grey, which lays an
            // uncoloured core over the tinted arc.
            g->SetColor(Color(grey, grey, grey, 255));
            g->DrawTrianglesTex(mImages.center, tris.data(), static_cast<int>(tris.size() / 3));
            continue;
        }
        // This path fills plain polygons when there is no 3D device or one of the two arc images
        // is missing. The draw mode is put back to 0 after each arc.
        g->SetDrawMode(1);
        for (size_t k = 0; k < 7; ++k) {
            const auto& a = arc.a[k];
            const auto& b = arc.b[k];
            const auto& a1 = arc.a[k + 1];
            const auto& b1 = arc.b[k + 1];
            const auto mix = [](const std::array<float, 2>& p, const std::array<float, 2>& q, float s) {
                return std::array<float, 2>{p[0] * s + q[0] * (1.0f - s), p[1] * s + q[1] * (1.0f - s)};
            };
            // The inner points sit 30 and 70 percent of the way from a to b, so the grey core
            // covers the middle 40 percent of the width. With a at 0 and b at 10, they are 3 and
            // 7.
            const auto ia = mix(a, b, 0.7f);
            const auto ib = mix(a, b, 0.3f);
            const auto ia1 = mix(a1, b1, 0.7f);
            const auto ib1 = mix(a1, b1, 0.3f);
            const auto fill = [g](const std::array<float, 2>& p, const std::array<float, 2>& q, const std::array<float, 2>& r) {
                Graphics::Point points[3] = {{static_cast<int>(p[0]), static_cast<int>(p[1])},
                                             {static_cast<int>(q[0]), static_cast<int>(q[1])},
                                             {static_cast<int>(r[0]), static_cast<int>(r[1])}};
                g->PolyFill(points, 3, true);
            };
            g->SetColor(tint);
            fill(a, b1, a1);
            fill(a, b, b1);
            g->SetColor(Color(grey, grey, grey, 255));
            fill(ib, ia1, ib1);
            fill(ib, ia, ia1);
        }
        g->SetDrawMode(0);
    }
    g->PopState();
}

}  // namespace Tavo
