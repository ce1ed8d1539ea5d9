#pragma once

// The in-game board as its parts see it: the rare-gem widgets and board logics, the finishers' UI
// and the heads-up display reach the board through this, and the board widget (GameBoard, in
// board/, above them all) implements it. It holds the 8 x 8 grid's cell geometry and what those
// parts ask of the round; everything else of the board stays behind it.

#include <cstdint>
#include <string>

#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/ingame/base/PrestigeAnimation.h"

namespace KruspCore {
class Gem;
class ICharacterManager;
class KruspLogic;
class RareGemToken;
}  // namespace KruspCore

namespace Tavo {

class EffectsManager;
class Graphics;
class IBoardCharacter;
class IBoardImageSource;
class IRareGemLogic;
class Image;
class RareGemDescriptor;
class RareGemWidget;
class RodudezIziruExplodeEffect;
class TokenTimeFlyEffect;
class UIImage;
struct BoardText;
struct ZirorOvorLevel;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
class RandomMonkeyTester;
#endif

// How the round is set up by the screen that makes the board.
struct BoardRoundSetup {
    bool replay = false;           // the round replays a recorded game
    bool noAnnouncements = false;  // no round-length call and no finisher bookkeeping
    bool tutorial = false;
    int32_t screenWidth = 640;
    int32_t screenHeight = 960;
    // The device draws high-quality effects (more fire around flame dudu).
    bool highQuality = true;
    // Seed of the engine's round; 0 takes the wall clock (a live round).
    int32_t seed = 0;
    // Score recorded with a replay, compared at its end.
    int64_t replayScore = 0;
};

class GemBoard : public Widget {
public:
    explicit GemBoard(const TRect<int>& rect);
    // The board's widget clips what it draws to its own rectangle. What its effects and rare gems
    // draw past it (a coin or token flying to a counter above the board, a feather rising over
    // its top, a show or a prize over the whole screen) is drawn, between the graphics' pushed and
    // popped states, with the clip opened to the whole target. Nothing without a target.
    static void OpenClip(Graphics& graphics);
    float GetCellWidth() const { return mCellWidth; }
    float GetCellHeight() const { return mCellHeight; }
    TRect<int> GetLocalRect() const { return {0, 0, mWidth, mHeight}; }
    // Board coordinates of the centre of a column and of a row (fractional while a gem moves).
    float ColumnToX(float column) const { return (column + 0.5f) * mCellWidth; }
    float RowToY(float row) const { return (row + 0.5f) * mCellHeight; }

    // ---- The round -----------------------------------------------------------------------------
    virtual KruspCore::KruspLogic& GetEngine() = 0;
    virtual const BoardRoundSetup& GetRoundSetup() const = 0;
    virtual bool IsDailyChallengeRound() const = 0;
    virtual bool IsPointOnBoard(float x, float y) const = 0;
    virtual float GetGemCenterX(const KruspCore::Gem* gem) const = 0;
    virtual float GetGemCenterY(const KruspCore::Gem* gem) const = 0;
    virtual int32_t PostSoundEvent(const std::string& name) = 0;
    // A tip's count of showings, kept across sessions.
    virtual int32_t GetTipCount(const std::string& key) const = 0;
    virtual void SetTipCount(const std::string& key, int32_t count) = 0;
    virtual int32_t GetCoinsInFlight() const = 0;
    // The end-of-round multiplier bonus count the display takes off during the last hurrah.
    virtual int32_t GetEndMultiplierAdjust() const = 0;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The debug monkey that plays the round, or null.
    virtual RandomMonkeyTester* GetMonkey() const = 0;
#endif
    // The debug monkey is playing the round (never in a player's build).
    virtual bool IsMonkeyRunning() const = 0;

    // ---- The board's pictures and effects ------------------------------------------------------
    virtual EffectsManager& GetEffects() = 0;
    virtual EffectsManager& GetEffectsUnder() = 0;
    virtual float GetDarkness() const = 0;
    virtual void SetDarkness(float darkness) = 0;
    virtual void SetDarknessAlpha(float alpha) = 0;
    virtual void StartBoardFlash() = 0;
    virtual RodudezIziruExplodeEffect* ShowHorseshoe(const KruspCore::Gem* gem, UIImage* element) = 0;
    virtual void ShowFlyingText(const std::string& text, const BoardText* look, int32_t flyInTicks, int32_t holdTicks,
                                int32_t flyOutTicks, int32_t returnX, int32_t returnY) = 0;
    virtual void ShowGoText() = 0;
    virtual void ShowExtraTime(int32_t minutes, int32_t seconds) = 0;
    // The coin picture strip (null: none).
    virtual Image* GetCoinStrip() const = 0;
    virtual TokenTimeFlyEffect* StartTokenTimeFly(const KruspCore::Gem* gem, KruspCore::RareGemToken* token,
                                                  int32_t seconds, Image* image) = 0;
    // The mark a token's explosion leaves on the clock, in ticks.
    virtual void SetTokenHighlight(int32_t ticks) = 0;
    virtual void TickTokenHighlight() = 0;
    virtual int32_t GetTokenHighlight() const = 0;

    // ---- The round's rare gem ------------------------------------------------------------------
    virtual IRareGemLogic* GetRareGemLogic() const = 0;
    virtual RareGemWidget* GetRareGemWidget() const = 0;
    virtual std::string GetActiveRareGemName() = 0;
    virtual IBoardImageSource* GetRareGemArt() const = 0;
    virtual bool LoadStreamedGroup(const std::string& group) = 0;
    virtual bool IsRareGemHoldingLogic() const = 0;
    virtual KruspCore::ICharacterManager* GetRulesCharacters() const = 0;
    virtual IBoardCharacter& GetCharacter() const = 0;
    virtual const RareGemDescriptor* FindRareGemDescriptor(const std::string& id) const = 0;
    // The Ziror Ovor's level of the rare-gem catalogue's active group: the coins each red gem it
    // collects earns and the shards its round pays.
    virtual ZirorOvorLevel GetZirorOvorLevel() const = 0;
    // The gem the player has picked up for a swap (null: none).
    virtual KruspCore::Gem* GetSelectedGem() const = 0;
    virtual const PrestigeAnimationSource& GetPrestigeAnimations() const = 0;
    // A show cut short leaves the equipped gem's art loaded; its widget hands it back through this.
    virtual void UnloadEquippedRareGemAssets() = 0;

    // ---- What the heads-up display shows and forwards ------------------------------------------
    virtual const std::wstring& GetDisplayedScoreText() const = 0;
    virtual const std::wstring& GetDisplayedTokensText() const = 0;
    virtual float GetTimeLeftForDisplay() const = 0;
    virtual int32_t GetDisplayedMultiplier() const = 0;
    virtual std::string GetSpeedBonusText() const = 0;
    virtual bool IsLowTime() const = 0;
    virtual bool CanFinishLastHurrah() = 0;
    virtual void OnBoardTap() = 0;
    virtual bool ToggleNormalReplaySpeed() = 0;
    virtual void TrackWeeklyLeaderboardAction(const std::string& action, bool flag) = 0;
    // A key of the session's crash report.
    virtual void SetCrashReportValue(const std::string& key, const std::string& value) = 0;

protected:
    float mCellWidth;
    float mCellHeight;
};

}  // namespace Tavo
