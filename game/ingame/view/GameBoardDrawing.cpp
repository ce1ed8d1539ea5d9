// The drawn board: the gem pictures over the rules engine's grid, the effect layers, the lightning
// overlay and the selection frame. Drawing reads the round and changes only animation counters and
// the overlay's darkness, never the rules.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/graphics/Font.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/raregems/colorchange/ColorChangerEvent.h"
#include "game/core/raregems/rules/RareGemToken.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/ingame/base/BoardArt.h"
#include "game/ingame/board/GameBoard.h"
#include "game/ingame/effects/LightningStorm.h"
#include "game/ingame/view/EffectPainter.h"

#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
#include "game/ingame/board/debug/GameBoardCheats.h"
#endif

namespace Tavo {

namespace {

int64_t BoardDrawingSteadyMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A gem stays on screen until the rules engine shatters it.
bool BoardDrawingIsVisible(const KruspCore::Gem& gem) { return !gem.IsShattered(); }

bool BoardDrawingIsShrinking(const KruspCore::Gem& gem) { return gem.IsMatched() && gem.GetScale() < 1.0f; }

// Lit by lightning until it shatters.
bool BoardDrawingIsElectrified(const KruspCore::Gem& gem) { return gem.IsElectrified() && !gem.IsShattered(); }

bool BoardDrawingHasCoin(const KruspCore::Gem& gem) {
    const auto it = gem.GetTags().find("Coin");
    return it != gem.GetTags().end() && it->second != nullptr;
}

// A rare-gem token still riding on the gem (not yet released).
bool BoardDrawingHasRareGemToken(const KruspCore::Gem& gem) {
    const auto it = gem.GetTags2().find("RareGemToken");
    if (it == gem.GetTags2().end() || it->second == nullptr) return false;
    const auto* token = dynamic_cast<const KruspCore::RareGemToken*>(it->second);
    return token != nullptr && !token->released;
}

// The value a multiplier gem shows: one more than the multiplier the multiplier gems have raised
// (1 at a round's start, so the first gem shows "x2"), capped by the rules engine's maximum. The
// engine's scripted score multiplier, which rests at 0 in a plain round, would show "x1" on
// every gem.
int32_t BoardDrawingMultiplierLabel(const KruspCore::KruspLogic& logic) {
    const KruspCore::Config* config = logic.GetConfig();
    const int32_t most = config != nullptr ? config->multiplierGemLogicMaxMultipliers : 7;
    const KruspCore::MultiplierGemLogic* gems = logic.GetMultiplierGemLogic();
    return 1 + std::min(gems != nullptr ? gems->GetMultiplier() : 1, most);
}

// The brightness a colour change lights the gem with: the flash of the running change that holds
// it, 1.0 when none does.
float BoardDrawingColorChangeFlash(const std::vector<const KruspCore::ColorChangerEvent*>& changes,
                                   const KruspCore::Gem* gem)
{
    for (const KruspCore::ColorChangerEvent* change : changes) {
        if (change->IsChanging(gem))
            return change->GetFlash();
    }
    return 1.0f;
}

// A picture centred in the cell whose top-left corner is (cx, cy); cel 0 unless given.
void BoardDrawingCentred(Graphics* g, Image* image, float cx, float cy, float cw, float ch, int cel) {
    const int w = image->GetCellWidth();
    const int h = image->GetCellHeight();
    g->PushState();
    g->Translate(static_cast<int>(cx + (cw - static_cast<float>(w)) * 0.5f),
                 static_cast<int>(cy + (ch - static_cast<float>(h)) * 0.5f));
    g->DrawImageCel(image, 0, 0, std::clamp(cel, 0, std::max(1, image->GetCellCount()) - 1));
    g->PopState();
}

}  // namespace

void GameBoard::Draw(Graphics* g) {
    if (g == nullptr) return;
    // 1: the white flash over the whole board.
    const float flash = mFlashCurve.HasCurveData() ? static_cast<float>(mFlashCurve.Refresh()) : 0.0f;
    if (flash > 0.0f) {
        g->PushState();
        g->SetColorizeImages(true);
        g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(flash * 255.0f), 0, 255)));
        g->FillRect(0, 0, mWidth, mHeight);
        g->PopState();
    }
    // 2: a paused round shows only the flash (a replay keeps drawing).
    if (mServices.states->IsAppPaused() && !mSetup.replay) return;
    // 3: effects under the dudu.
    if (mArt != nullptr) EffectPainter(*mArt, mCellWidth, mCellHeight).Draw(g, mEffectsUnder, false);
    // 4
    const KruspCore::Gem* selected = nullptr;
    DrawDudu(g, &selected, 0);
    // 5: the lightning overlay with the lit dudu over it.
    if (mDarkness > 0.0f) {
        // The overlay's strongest darkness is the board's (128, or 192 while a rare gem's tip shows).
        const int alpha = std::clamp(static_cast<int>(mDarkness * mDarknessAlpha), 0, 255);
        g->PushState();
        g->SetColor(Color(0, 0, 0, alpha));
        g->FillRect(0, 0, mWidth, mHeight);
        g->PopState();
        g->SetColor(Color(255, 255, 255));
        DrawDudu(g, nullptr, 1);
    }
    // 6
    DrawSelectionAndCounter(g, selected != nullptr ? selected : mSelectedGem);
    // 7
    DrawMonkeyOverlay(g);
    // 10: the storms over everything the board draws itself.
    for (const auto& storm : mLightningStorms) storm->Draw(g);
    // The effects over the dudu, above everything the board draws itself.
    DrawEffectsOver(g);
    // Last the rare gem's own drawing and its end-of-round show, and the finishers.
    if (mRareGemLogic != nullptr) mRareGemLogic->Draw(g);
    // The coins paid from the show's carry fly over the show and its overlay.
    if (mArt != nullptr && (!mServices.states->IsAppPaused() || mSetup.replay)) {
        const EffectPainter painter(*mArt, mCellWidth, mCellHeight);
        painter.Draw(g, mEffectsOverShow, false);
        painter.Draw(g, mEffectsOverShow, true);
    }
    mFinishers->DrawFinishers(g);
    GetPrestigeRenderer()->RenderPrestigeAnimation(g);
    // The announcements lie over everything of the board; an open dialog hides them as it
    // holds them.
    if (mServices.states->GetOpenPopupCount() == 0) {
        DrawAnnouncement(g, mTextEffect);
        DrawAnnouncement(g, mTextEffect2);
        // The text announcement (the finisher's extra time): its caption on the first effect,
        // its value on the second.
        const BoardText* caption = mArt != nullptr ? mArt->TextAnnouncement(BoardArt::kExtraTimeCaption) : nullptr;
        const BoardText* value = mArt != nullptr ? mArt->TextAnnouncement(BoardArt::kExtraTimeValue) : nullptr;
        if (caption != nullptr) DrawTextAnnouncement(g, mTextEffect, *caption);
        if (value != nullptr) DrawTextAnnouncement(g, mTextEffect2, *value);
        DrawFlyingText(g);
    }
}

void GameBoard::ShowFlyingText(const std::string& text, const BoardText* look, int32_t flyInTicks, int32_t holdTicks,
                               int32_t flyOutTicks, int32_t returnX, int32_t returnY)
{
    mFlyingTextLook = look != nullptr ? std::make_shared<BoardText>(*look) : nullptr;
    mTextEffect.ShowFlyingText(text, flyInTicks, holdTicks, flyOutTicks, returnX, returnY);
}

void GameBoard::DrawFlyingText(Graphics* g)
{
    const TextEffect& effect = mTextEffect;
    if (!effect.IsActive() || effect.GetMode() != TextEffect::kFlyingText || !mFlyingTextLook ||
        mFlyingTextLook->font == nullptr)
        return;
    const BoardText& look = *mFlyingTextLook;
    const std::wstring text(effect.GetShown().begin(), effect.GetShown().end());
    const float scale = look.scale * effect.GetScale();
    if (text.empty() || scale <= 0.0f)
        return;
    const float back = effect.GetFlyOutProgress();
    const float cx = static_cast<float>(mWidth / 2) * (1.0f - back) + static_cast<float>(effect.GetReturnX()) * back;
    const float cy = static_cast<float>(mHeight / 2) * (1.0f - back) + static_cast<float>(effect.GetReturnY()) * back;
    DrawTextCentred(g, look, text, effect.GetAlpha(), scale, cx, cy);
}

void GameBoard::DrawTextAnnouncement(Graphics* g, const TextEffect& effect, const BoardText& look) {
    if (!effect.IsActive() || effect.GetMode() != TextEffect::kText || look.font == nullptr) return;
    const std::wstring text(effect.GetShown().begin(), effect.GetShown().end());
    const float scale = look.scale * effect.GetScale() * 0.67f * (1.0f + effect.GetWobble());
    if (text.empty() || scale <= 0.0f) return;
    DrawTextCentred(g, look, text, effect.GetAlpha(), scale, static_cast<float>(mWidth / 2 + look.x),
                    static_cast<float>(mHeight / 2 + look.y));
}

void GameBoard::DrawTextCentred(Graphics* g, const BoardText& look, const std::wstring& text, float alpha, float scale,
                                float cx, float cy)
{
    const int width = look.font->StringWidth(text);
    g->PushState();
    g->SetFont(look.font);
    Color colour = look.color;
    colour.mAlpha = std::clamp(static_cast<int>(alpha * 255.0f), 0, 255);
    g->SetColor(colour);
    g->SetScale(scale, scale, cx, cy);
    g->DrawString(text, static_cast<int>(cx) - width / 2, static_cast<int>(cy) + look.font->GetAscent() / 2);
    g->PopState();
}

void GameBoard::DrawAnnouncement(Graphics* g, const TextEffect& effect) {
    if (!effect.IsActive() || effect.GetMode() != TextEffect::kImage || mArt == nullptr) return;
    Image* image = mArt->Announcement(effect.GetShown());
    if (image == nullptr) return;
    // The element's size is its picture's where the caller gave no width.
    const float width = static_cast<float>(effect.GetWidth() > 0 ? effect.GetWidth() : image->GetWidth());
    const int w = static_cast<int>(effect.DrawnImageWidth(width));
    const int h = static_cast<int>(effect.DrawnImageHeight(static_cast<float>(image->GetHeight())));
    if (w <= 0 || h <= 0) return;
    const int cx = mWidth / 2, cy = mHeight / 2;
    g->PushState();
    g->SetColorizeImages(true);
    g->SetColor(Color(255, 255, 255, std::clamp(static_cast<int>(effect.GetAlpha() * 255.0f), 0, 255)));
    g->DrawImage(image, Rect(cx - w / 2, cy - h / 2, w, h), Rect(0, 0, image->GetWidth(), image->GetHeight()));
    g->PopState();
}

void GameBoard::DrawEffectsOver(Graphics* g) {
    if (g == nullptr || mArt == nullptr) return;
    if (mServices.states->IsAppPaused() && !mSetup.replay) return;
    const EffectPainter painter(*mArt, mCellWidth, mCellHeight);
    painter.Draw(g, mEffects, false);
    painter.Draw(g, mScorePopupsMultiplied, false);
    painter.Draw(g, mScorePopupsPlain, false);
    painter.Draw(g, mEffects, true);
}

void GameBoard::DrawDudu(Graphics* g, const KruspCore::Gem** selected, int pass) {
    KruspCore::Board* grid = mLogic.GetBoard();
    if (grid == nullptr) return;
    // 1: colours a hypercube storm lights up.
    uint64_t targetMask = 0;
    for (const auto& storm : mLightningStorms) {
        const int bit = storm->targetColor + 1;
        if (storm->kind == LightningStorm::kHypercube && bit >= 0 && bit < 64) targetMask |= uint64_t{1} << bit;
    }
    // 2: collect, grouped by colour so consecutive draws share a picture.
    std::vector<KruspCore::Gem*>& dudu = mDrawOrder;
    dudu.clear();
    // The multiplier label is the same on every multiplier gem: made at most once per pass.
    std::wstring multiplierText;
    int multiplierTextW = -1;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 8; ++column) {
            KruspCore::Gem* gem = grid->GetGem(row, column);
            if (gem == nullptr) continue;
            if (pass == 1) {
                const int bit = gem->GetColor() + 1;
                const bool targeted = bit >= 0 && bit < 64 && (targetMask & (uint64_t{1} << bit)) != 0;
                if (!targeted && !BoardDrawingIsElectrified(*gem)) continue;
            }
            dudu.push_back(gem);
        }
    }
    std::sort(dudu.begin(), dudu.end(),
              [](const KruspCore::Gem* a, const KruspCore::Gem* b) { return a->GetColor() < b->GetColor(); });

    // The colour changes under way: their dudu swell and glow while they take their new colour.
    std::vector<const KruspCore::ColorChangerEvent*> colorChanges;
    for (const KruspCore::IKruspEvent* event : mLogic.GetBlockingEvents()) {
        if (const auto* change = dynamic_cast<const KruspCore::ColorChangerEvent*>(event))
            colorChanges.push_back(change);
    }

    const auto cw = mCellWidth;
    const auto ch = mCellHeight;
    bool anyElectrified = false;
    size_t electrifiedIndex = 0;
    const bool overridden = mRareGemOverridden && mRareGemOverridden();
    for (KruspCore::Gem* gem : dudu) {
        const float cx = gem->GetX() * cw;
        const float cy = gem->GetY() * ch;
        const bool isSelected = gem == mSelectedGem;
        if (isSelected && selected != nullptr) *selected = gem;
        const int kind = gem->GetKind();
        if (kind == KruspCore::kGemHypercube) {
            DrawHypercubeGem(g, gem);
            continue;
        }
        // The rare gem is the power's to draw, also once shattered (it decides how long its
        // prism stays); without a power, its colour's cel of the specials sheet.
        if (kind == KruspCore::kGemDazuzuzAzuri && mRareGemLogic != nullptr) {
            mRareGemLogic->DrawGem(g, gem, cx, cy);
            continue;
        }
        if (!BoardDrawingIsVisible(*gem) || mArt == nullptr) continue;
        if (kind == KruspCore::kGemDazuzuzAzuri) {
            Image* sheet = mArt->specials;
            const int colour = gem->GetColor();
            if (sheet != nullptr && colour >= 1 && colour <= 7) {
                g->DrawImageCel(sheet, Rect(static_cast<int>(cx), static_cast<int>(cy), static_cast<int>(cw),
                                            static_cast<int>(ch)),
                                KruspCore::kGemDazuzuzAzuri, colour - 1);
            }
            continue;
        }
        if (kind == KruspCore::kGemCornerLeft || kind == KruspCore::kGemCornerRight) {
            // Detonator and scramble pieces are buttons, shown pressed while they are being dragged.
            Image* button = kind == KruspCore::kGemCornerLeft ? mArt->detonator : mArt->scramble;
            if (button != nullptr)
                BoardDrawingCentred(g, button, cx, cy, cw, ch, mDragActive && gem == mSelectedGem ? 1 : 0);
            continue;
        }

        const bool shrinking = BoardDrawingIsShrinking(*gem);
        const bool electrified = BoardDrawingIsElectrified(*gem);
        // A gem the power claims is drawn with the power's picture (unless the player's record
        // overrides it), laid out as the power's spinning sheet of 4 columns and 5 rows, and its
        // selected spin runs twice as fast. The board's own picture of the colour keeps its grid:
        // it is shared by every gem of that colour.
        const bool claimed = mRareGemLogic != nullptr && mRareGemLogic->UsesGemImage(gem);
        Image* image = claimed && !overridden ? mRareGemLogic->GetGemImage(gem) : nullptr;
        Image* const colourImage = mArt->Strip(gem->GetColor());
        if (image != nullptr && image != colourImage) {
            image->mNumCols = 4;
            image->mNumRows = 5;
        }
        if (image == nullptr) image = colourImage;
        const int stripCells = image != nullptr ? std::max(1, image->GetCellCount()) : 1;
        constexpr int32_t kSlowdown = 4;
        const int32_t selectedSlowdown = claimed ? 2 : kSlowdown;
        int frame = 0;
        int electrifiedFrame = 0;
        if (electrified) {
            // Each lit gem of the pass runs its own animation; the first one deepens the overlay.
            if (electrifiedIndex >= mElectrifiedFrames.size()) mElectrifiedFrames.resize(electrifiedIndex + 1, 0);
            int32_t& counter = mElectrifiedFrames[electrifiedIndex];
            electrifiedFrame = counter / kSlowdown;
            if (++counter / kSlowdown >= stripCells) counter = 0;
            if (electrifiedIndex == 0) mDarkness = std::min(1.0f, mDarkness + 0.05f);
            ++electrifiedIndex;
            anyElectrified = true;
        }
        if ((kind == KruspCore::kGemFlame && !claimed) || shrinking) {
            image = mArt->NoShadow(gem->GetColor());
        } else if (isSelected && image != nullptr) {
            frame = mSelectedAnimCounter / selectedSlowdown;
            if (++mSelectedAnimCounter / selectedSlowdown >= image->GetCellCount()) mSelectedAnimCounter = 0;
        } else if (electrified) {
            frame = electrifiedFrame;
        }
        if (image == nullptr) continue;

        float w = cw;
        float h = ch;
        if (shrinking || electrified) {
            w *= gem->GetScale();
            h *= gem->GetScale();
        } else if (mSetup.replay && (gem->IsReplayHighlighted() || gem->IsReplayPartnerHighlighted())) {
            // A replay shows the two dudu of the move being played back a fifth larger.
            w *= 1.2f;
            h *= 1.2f;
        }
        const float flash = colorChanges.empty() ? 1.0f : BoardDrawingColorChangeFlash(colorChanges, gem);
        w *= flash;
        h *= flash;
        const int left = static_cast<int>(cx + cw / 2.0f - w / 2.0f);
        const int top = static_cast<int>(cy + static_cast<float>(static_cast<int>(ch)) / 2.0f - h / 2.0f);
        const int cells = std::max(1, image->GetCellCount());
        const Rect drawn(left, top, static_cast<int>(w), static_cast<int>(h));
        g->DrawImageCel(image, drawn, std::clamp(frame, 0, cells - 1));
        if (flash > 1.0f) {
            // The glow follows the swell: none at rest, half the picture again added at its height.
            constexpr float kFullSwell = 0.25f;
            const int glow = std::clamp(static_cast<int>((flash - 1.0f) / kFullSwell * 128.0f), 0, 128);
            g->PushState();
            g->SetDrawMode(DrawMode_Additive);
            g->SetColorizeImages(true);
            g->SetColor(Color(255, 255, 255, glow));
            g->DrawImageCel(image, drawn, std::clamp(frame, 0, cells - 1));
            g->PopState();
        }

        if (kind == KruspCore::kGemMultiplier && !shrinking && mArt->gemText != nullptr) {
            Font* font = mArt->gemText;
            if (multiplierTextW < 0) {
                const std::string label = "x" + std::to_string(BoardDrawingMultiplierLabel(mLogic));
                multiplierText.assign(label.begin(), label.end());
                multiplierTextW = font->StringWidth(multiplierText);
            }
            const std::wstring& text = multiplierText;
            const int textW = multiplierTextW;
            const int textH = font->GetHeight();
            g->PushState();
            g->SetFont(font);
            g->SetColor(Color(255, 255, 255));
            g->Translate(static_cast<int>(cx + (cw - static_cast<float>(textW)) * 0.5f),
                         static_cast<int>(cy + (ch - static_cast<float>(textH)) * 0.5f));
            g->DrawString(text, 0, font->GetAscent());
            g->PopState();
        }
        if (BoardDrawingHasCoin(*gem) && mArt->coinStrip != nullptr) {
            Image* coin = mArt->coinStrip;
            const int coinW = coin->GetCellWidth();
            const int coinH = coin->GetCellHeight();
            g->DrawImageCel(coin, static_cast<int>(cx + cw * 0.5f - 1.0f - static_cast<float>(coinW / 2)),
                            static_cast<int>(cy + ch * 0.5f - 1.0f - static_cast<float>(coinH / 2)), 0);
        }
        if (mRareGemLogic != nullptr && BoardDrawingHasRareGemToken(*gem)) mRareGemLogic->DrawGem(g, gem, 0.0f, 0.0f);
    }
    mAnyElectrified = anyElectrified;
}

void GameBoard::DrawHypercubeGem(Graphics* g, const KruspCore::Gem* gem) {
    if (mArt == nullptr || mArt->hypercubeStrip == nullptr || gem == nullptr) return;
    Image* strip = mArt->hypercubeStrip;
    const int cells = std::max(1, strip->GetCellCount());
    const int64_t millis = mDrawClock ? mDrawClock() : BoardDrawingSteadyMillis();
    const int frame = static_cast<int>((millis / 80) % cells);
    g->SetColor(Color(255, 255, 255));
    g->DrawImageCel(strip,
                    Rect(static_cast<int>(mCellWidth * gem->GetX() - mCellWidth / 10.0f),
                         static_cast<int>(mCellHeight * gem->GetY() - mCellHeight / 13.0f), strip->GetCellWidth(),
                         strip->GetCellHeight()),
                    frame);
}

void GameBoard::DrawHintAndSelection(Graphics* g, const KruspCore::Gem* selected) {
    // The hint: a bracket on each of the four sides of every hinted gem, fading in and out and
    // breathing towards the gem, until the round is over.
    if (mArt->hintBracket != nullptr && mHintView.GetFlashCount() != 0 && !IsRoundOver()) {
        if (KruspCore::Board* grid = mLogic.GetBoard()) {
            Image* bracket = mArt->hintBracket;
            const float screenScale = static_cast<float>(mSetup.screenWidth) / 640.0f;
            g->PushState();
            g->SetColorizeImages(true);
            for (int row = 0; row < 8; ++row) {
                for (int column = 0; column < 8; ++column) {
                    const KruspCore::Gem* gem = grid->GetGem(row, column);
                    float alpha = 0;
                    float offset = 0;
                    if (gem == nullptr || !mHintView.GetPulse(gem, alpha, offset))
                        continue;
                    g->SetColor(Color(255, 255, 255, static_cast<int>(alpha * 255.0f)));
                    const float cx = GetGemCenterX(gem);
                    const float cy = GetGemCenterY(gem);
                    TavoTransform2D transform;
                    transform.Translate(0.0f, offset * screenScale);
                    // Below, then turned a quarter at a time to the other three sides; the two
                    // one-pixel nudges keep the turned pictures on the pixel grid of the first.
                    const float nudgeX[4] = {1.0f, 0.0f, 0.0f, 0.0f};
                    const float nudgeY[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                    for (int side = 0; side < 4; ++side) {
                        g->DrawImageTransformF(bracket, transform, cx + nudgeX[side], cy + nudgeY[side]);
                        transform.RotateDeg(90.0f);
                    }
                }
            }
            g->PopState();
        }
    }
    if (selected != nullptr && mArt->selection != nullptr) {
        g->PushState();
        g->Translate(static_cast<int>(selected->GetX() * mCellWidth),
                     static_cast<int>(selected->GetY() * mCellHeight));
        g->DrawImage(mArt->selection, 0, 0, static_cast<int>(mCellWidth), static_cast<int>(mCellHeight));
        g->PopState();
    }
}

void GameBoard::DrawSelectionAndCounter(Graphics* g, const KruspCore::Gem* selected) {
    if (mArt != nullptr) DrawHintAndSelection(g, selected);
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    if (mCheats) mCheats->DrawSpeedCounter(g);
#endif
}

}  // namespace Tavo
