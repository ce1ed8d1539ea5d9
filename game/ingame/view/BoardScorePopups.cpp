// The rising score numbers of matches.

#include <cstdio>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/gems/Gem.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/effects/ScoreEffect.h"

namespace Tavo {

void GameBoard::HandlePointsScored(int32_t matchId, bool multiplied, int32_t colour, int64_t points, bool bonus,
                                   bool keepSeparate, float column, float row) {
    const bool inside = column >= 0.0f && row >= 0.0f && column < 8.0f && row < 8.0f;
    const KruspCore::Gem* cellGem =
        inside ? mLogic.GetBoard()->GetGem(static_cast<int>(row), static_cast<int>(column)) : nullptr;
    // A multiplied award without a colour belongs to a special gem; a plain gem shows nothing.
    if (colour == 0 && multiplied && (cellGem == nullptr || cellGem->GetKind() == KruspCore::kGemNormal)) return;
    EffectsManager& manager = multiplied ? mScorePopupsMultiplied : mScorePopupsPlain;

    ScoreEffect* effect = nullptr;
    if (!keepSeparate) {
        for (Effect* e : manager.GetLayer(Effect::kScore)) {
            auto* score = static_cast<ScoreEffect*>(e);
            if (!score->dead && score->matchId == matchId) {
                effect = score;
                break;
            }
        }
    }
    if (effect == nullptr) {
        // The numbers are written in the font and at the scale of the art's score template;
        // without a font they are kept (a later point of the same match reuses them) but not drawn.
        Font* font = mArt != nullptr ? mArt->floatingScore.font : nullptr;
        effect = NewEffect<ScoreEffect>(font, static_cast<float>(mSetup.screenWidth) / 640.0f);
        if (effect == nullptr) return;  // the pool is exhausted: no number
        manager.AddEffect(effect);
        effect->riseLimit = keepSeparate ? 0.0f : 0.75f * mCellHeight;
        if (column == -1.0f || row == -1.0f) {
            std::printf("**** HandlePointsScored: Bad Bonus Score  matchid = %d\n", matchId);
            effect->dead = true;
            return;
        }
        float y = (row + 0.5f) * mCellHeight;
        if (cellGem != nullptr && cellGem->GetKind() == KruspCore::kGemHypercube) y -= 0.5f * mCellHeight;
        effect->x = effect->startX = (column + 0.5f) * mCellWidth;
        effect->y = effect->startY = y;
        effect->SetColorType(colour, multiplied && bonus);
        effect->matchId = matchId;
        const float templateScale =
            mArt != nullptr && mArt->floatingScore.scale > 0.0f ? mArt->floatingScore.scale : 1.0f;
        effect->SetScaleMultiplier(keepSeparate ? 2.0f * templateScale : templateScale);
    }
    effect->life = 100;
    effect->SetPoints(points);
}

}  // namespace Tavo
