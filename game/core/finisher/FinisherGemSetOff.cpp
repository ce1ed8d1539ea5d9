/*
 * Gives a gem its own move, a timer and itself as destroyer, so that it goes off later and not
 * during the call.
 */
#include "game/core/finisher/FinisherGemSetOff.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"

namespace KruspCore {

namespace {
constexpr int kCornerGemPoints = 1500;
}

void SetOffFinisherGem(KruspLogic* engine, Gem* gem) {
    if (engine == nullptr || gem == nullptr) return;
    MoveData* move = engine->GetMovePool()->AcquireTyped();
    move->gem = gem;
    move->position.Set(static_cast<float>(gem->GetColumn()), static_cast<float>(gem->GetRow()));
    engine->AddMove(move);
    gem->StartTimer(kFinisherSetOffTicks);
    gem->ArmDetonationOnLanding();
    gem->SetMoveId(move->moveId);
    gem->SetDestroyerColor(gem->GetColor());
    gem->SetDestroyerKind(gem->GetKind());
    // The kind is read now, so a caller that changes it must do so before this call.
    if (gem->GetKind() == kGemCornerLeft || gem->GetKind() == kGemCornerRight) gem->SetPoints(kCornerGemPoints);
}

}  // namespace KruspCore
