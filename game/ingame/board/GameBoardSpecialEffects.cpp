// The board's art for special dudu and for the steed: particle files that follow a special gem,
// the flame gem's creation and explosion animations and the steed's horseshoe. Without their
// resources the effects are dead from the start, so a board without art plays the same round.

#include <algorithm>
#include <memory>
#include <string>

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/effects/particles/PIEffectRecords.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/ingame/base/SharedNumerics.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/effects/ResourceEffects.h"

namespace Tavo {

namespace {

// Plays the sounds an animation's frames name as the board's sound events (by name; the volume,
// pan and steps the frame gives are the event's own).
class BoardAnimationSounds : public VexAnimListener {
public:
    explicit BoardAnimationSounds(GameBoard& board) : mBoard(board) {}
    void VexAnimPlaySample(const std::string& sample, int, double, double) override
    {
        if (!sample.empty())
            mBoard.PostSound(sample);
    }
    void VexAnimStopped(int) override {}

private:
    GameBoard& mBoard;
};

// The particle files of special dudu hold one layer per gem colour; `first` is the layer of the
// outline index 0, and only the gem's own colour layer stays visible.
void ShowColourLayerOnly(ParticleEffect& effect, int first, int colour) {
    const int index = GetGemOutlineIndex(colour);
    for (int k = 0; k < 7; ++k) {
        if (LayerInstance* layer = effect.GetLayer(first + k)) layer->SetVisible(k == index);
    }
}

void SwitchOffEmitter(ParticleEffect& effect, int layerIndex, const char* emitterName) {
    LayerInstance* layer = effect.GetLayer(layerIndex);
    if (layer == nullptr) return;
    if (EmitterInstance* emitter = layer->GetEmitter(emitterName)) emitter->enabled = false;
}

}  // namespace

ParticleEffect* GameBoard::AttachGemParticles(const char* resource, KruspCore::Gem* gem, float scale,
                                              bool doubleUpdate) {
    if (gem == nullptr) return nullptr;
    ParticleEffect* effect = ParticleEffect::Create(resource, mSetup.screenWidth / 640.0f);
    if (effect == nullptr) return nullptr;  // the pool is exhausted: the gem shows no particles
    effect->attachedGem = gem;
    effect->scale = scale;
    effect->doubleUpdate = doubleUpdate;
    effect->SetEmitAfter(true);
    effect->SetCellSize({mCellWidth, mCellHeight});
    return effect;
}

void GameBoard::CreateStarGemEffects(KruspCore::Gem* gem) {
    if (gem == nullptr) return;
    // A star gem sounds its making whether it came in the round or stood on the new board.
    Post("play_stargem_created");
    const int colour = gem->GetColor();
    if (ParticleEffect* front = AttachGemParticles(kStarGemEffect, gem, kStarGemScale, true)) {
        ShowColourLayerOnly(*front, 0, colour);
        if (LayerInstance* top = front->GetLayer("Top")) top->SetVisible(false);
        SwitchOffEmitter(*front, colour + 1, "Stars");
        mEffectsUnder.AddEffect(front);
    }
    if (ParticleEffect* back = AttachGemParticles(kStarGemEffect, gem, kStarGemScale, false)) {
        ShowColourLayerOnly(*back, 1, colour);
        SwitchOffEmitter(*back, colour + 1, "Glow");
        mEffects.AddEffect(back);
    }
}

void GameBoard::CreateHypercubeEffect(KruspCore::Gem* gem) {
    if (gem == nullptr || gem->GetKind() != 4) return;
    if (ParticleEffect* cube = AttachGemParticles(kHypercubeEffect, gem, 0.8f, false)) mEffectsUnder.AddEffect(cube);
}

void GameBoard::CreateMultiplierGemEffect(KruspCore::Gem* gem, bool onlyIfNew) {
    if (gem == nullptr || !mSetup.highQuality) return;
    if (onlyIfNew && std::any_of(mMultiplierRings.begin(), mMultiplierRings.end(),
                                 [gem](const auto& ring) { return ring->gem == gem; })) {
        return;
    }
    CreateMultiplierRing(gem);
    if (ParticleEffect* glow = AttachGemParticles(kMultiplierEffect, gem, 0.6f, true)) {
        ShowColourLayerOnly(*glow, 1, gem->GetColor());
        mEffects.AddEffect(glow);
    }
}

GameBoard::MultiplierRing* GameBoard::CreateMultiplierRing(const KruspCore::Gem* gem) {
    auto ring = std::make_unique<MultiplierRing>();
    ring->curve.SetCurve("b390,-90,0.005,1,~         ~#");
    ring->curve.SetMode(CurvedVal::kRepeat);
    ring->gem = gem;
    mMultiplierRings.push_back(std::move(ring));
    return mMultiplierRings.back().get();
}

void GameBoard::RemoveFinishedMultiplierRings() {
    // A ring is done once its gem has gone off: shattered, or no longer a multiplier (the gem's
    // slot of the rules engine's pool may already hold another gem). Taking rings out one at a
    // time keeps the order of the rest.
    for (auto it = mMultiplierRings.begin(); it != mMultiplierRings.end();) {
        const KruspCore::Gem* gem = (*it)->gem;
        if (gem != nullptr && !gem->IsShattered() && gem->GetKind() == KruspCore::kGemMultiplier) {
            ++it;
            continue;
        }
        mEffects.KillEffectsOnGem(gem);
        it = mMultiplierRings.erase(it);
    }
}

void GameBoard::StartBoardFlash() { mFlashCurve.SetCurve("b;0,0.5,0.02,1,####~~###  B####zh###  C####~P###  B####"); }

void GameBoard::CreateInitialSpecialGemEffects() {
    KruspCore::Board* grid = mLogic.GetBoard();
    if (grid == nullptr) return;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            KruspCore::Gem* gem = grid->GetGem(row, column);
            if (gem == nullptr) continue;
            switch (gem->GetKind()) {
            case KruspCore::kGemMultiplier: CreateMultiplierGemEffect(gem, false); break;
            case KruspCore::kGemFlame: CreateFlameGemEffect(gem); break;
            case KruspCore::kGemStar: CreateStarGemEffects(gem); break;
            case KruspCore::kGemHypercube: CreateHypercubeEffect(gem); break;
            default: break;
            }
        }
    }
}

VexAnimEffect* GameBoard::PlayGemAnimation(const char* resource, const KruspCore::Gem* gem) {
    if (gem == nullptr) return nullptr;
    VexAnimEffect* anim = VexAnimEffect::Create(resource, nullptr, mSetup.screenWidth / 640.0f);
    if (anim == nullptr) return nullptr;
    anim->x = GetGemCenterX(gem);
    anim->y = GetGemCenterY(gem);
    // Four cells wide whatever the animation's own size.
    if (VexAnim* source = anim->GetAnim(); source != nullptr && source->mAnimRect.mWidth > 0) {
        anim->scaleX = anim->scaleY = 4.0f * mCellWidth / static_cast<float>(source->mAnimRect.mWidth);
    }
    anim->doubleSpeed = false;
    anim->AdoptListener(std::make_unique<BoardAnimationSounds>(*this));
    anim->Play();
    anim->Update();
    mEffects.AddEffect(anim);
    return anim;
}

void GameBoard::CreateFlameGemEffect(KruspCore::Gem* gem) {
    if (gem == nullptr || gem->GetKind() != 2) return;
    // A rare gem that draws the gem with its own picture brings its own creation show.
    if (mRareGemLogic != nullptr && mRareGemLogic->UsesGemImage(gem)) return;
    Post("play_flamegem_created");
    PlayGemAnimation(kFlameGemCreationAnim, gem);
}

void GameBoard::CreateFlameGemExplosion(KruspCore::Gem* gem) {
    CreateFlameGemExplosionSparks(gem);
    PlayGemAnimation(kFlameGemExplosionAnim, gem);
}

RodudezIziruExplodeEffect* GameBoard::ShowHorseshoe(const KruspCore::Gem* gem, UIImage* element) {
    if (gem == nullptr) return nullptr;
    auto* shoe = NewEffect<RodudezIziruExplodeEffect>(element, mSetup.screenWidth / 640.0f);
    if (shoe == nullptr) return nullptr;
    shoe->x = GetGemCenterX(gem);
    shoe->y = GetGemCenterY(gem);
    shoe->age = 0;
    mEffects.AddEffect(shoe);
    return shoe;
}

TokenTimeFlyEffect* GameBoard::StartTokenTimeFly(const KruspCore::Gem* gem, KruspCore::RareGemToken* token,
                                                int32_t seconds, Image* image) {
    auto* flight = NewEffect<TokenTimeFlyEffect>(*this, seconds * 100, kTokenFlightTicks, mTimerPointX, mTimerPointY,
                                                 mSetup.screenWidth / 640.0f);
    if (flight == nullptr) return nullptr;
    flight->Start(gem, token, image);
    mEffects.AddEffect(flight);
    return flight;
}

void GameBoard::OnTokenCashed(KruspCore::RareGemToken* token) {
    if (KruspCore::RareGemTokenLogic* tokens = mLogic.GetRareGemTokenLogic()) tokens->TokenDidFinishCollectionAnimation(token);
}

void GameBoard::CountTokenCollected() {
    if (KruspCore::RareGemTokenLogic* tokens = mLogic.GetRareGemTokenLogic()) tokens->CountToken();
}

}  // namespace Tavo
