#pragma once

// The in-game board: it runs one round of the rules engine, one engine update per game tick, turns
// touches into swaps, and turns what the engine reports into sound events, board effects,
// announcements, counters and, at the end, the round's records, reports and the hand-over to the
// results screen.
//
// Everything that changes the round happens inside the game tick (UpdateStep), never in drawing or
// on wall-clock time, so a replay gives the same result at any frame rate. The board's own effect
// layers and announcements are advanced from the same tick.
//
// Handler names: where the rules engine and the board's own vocabulary differ, the engine's
// interfaces hold (OnGameFinished/OnGameQuit carry the end and the abandonment of a round,
// OnReplayRozazi the replayed finisher choice, OnReplayMarker the character refresh and
// OnReplayStalled a replay that cannot go on).
//
// The board's parts below it (the rare gems' widgets and board logics, the finishers' UI, the
// heads-up display) see it as a GemBoard (base/GemBoard.h): what they ask of it is declared
// there and implemented here.

#include <cstdint>
#include <functional>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/curves/CurvedVal.h"
#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/graphics/Rect.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/core/api/IKruspLogicDelegate.h"
#include "game/core/api/IKruspLogicEventHandler.h"
#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/api/IKruspLogicUpdateHandler.h"
#include "game/core/api/IKruspReplayHandler.h"
#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/clock/IAutoHintLogicHandler.h"
#include "game/core/clock/IBlazingSpeedLogicHandler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/clock/ITimerLogicTimeDurationChangeHandler.h"
#include "game/core/clock/ITimerLogicTimePhaseEndHandler.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/boardside/IRareGemLogic.h"
#include "game/core/raregems/boardside/IRareGemLogicHost.h"
#include "game/core/raregems/boardside/RareGemLogicFactory.h"
#include "game/core/raregems/rules/IRareGemLogicHandler.h"
#include "game/core/scoring/IComplimentLogicHandler.h"
#include "game/core/scoring/IKruspScoreKeeperHandler.h"
#include "game/core/specials/IFlameGemLogicHandler.h"
#include "game/core/specials/IHypercubeLogicHandler.h"
#include "game/core/specials/IMultiplierGemLogicHandler.h"
#include "game/core/specials/IStarGemLogicHandler.h"
#include "game/core/tokens/ICoinTokenLogicHandler.h"
#include "game/ingame/base/BoardFinisherHooks.h"
#include "game/ingame/base/GameObjective.h"
#include "game/ingame/base/GemBoard.h"
#include "game/ingame/base/PrestigeAnimation.h"
#include "game/ingame/board/BoardServices.h"
#include "game/ingame/board/HintView.h"
#include "game/ingame/effects/EffectsManager.h"
#include "game/ingame/effects/RewardFlyEffects.h"
#include "game/ingame/effects/TextEffect.h"
#include "game/ingame/raregems/RareGemWidget.h"

namespace KruspCore {
class BoostV2;
class Gem;
class KruspLogic;
}

namespace Tavo {

class EndOfGameFanfareAudioListener;
class WidgetContainer;
class Font;
class ParticleEffect;
class RodudezIziruExplodeEffect;
class UIImage;
class VexAnimEffect;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
class GameBoardCheats;
class RandomMonkeyTester;
#endif
class Graphics;
class IBoardImageSource;
class IRareGemConfigSource;
class RareGemDescriptor;
class ILightningBoard;
class LightningStorm;
struct BoardArt;
struct BoardText;

class GameBoard : public GemBoard,
                  public KruspCore::ICoinTokenLogicHandler,
                  public KruspCore::IBlazingSpeedLogicHandler,
                  public KruspCore::IAutoHintLogicHandler,
                  public KruspCore::IComplimentLogicHandler,
                  public KruspCore::IKruspLogicHandler,
                  public KruspCore::IKruspReplayHandler,
                  public KruspCore::IKruspLogicEventHandler,
                  public KruspCore::ITimerLogicTimeChangeHandler,
                  public KruspCore::ITimerLogicTimeDurationChangeHandler,
                  public KruspCore::ITimerLogicTimePhaseEndHandler,
                  public KruspCore::IFlameGemLogicHandler,
                  public KruspCore::IStarGemLogicHandler,
                  public KruspCore::IHypercubeLogicHandler,
                  public KruspCore::IMultiplierGemLogicHandler,
                  public KruspCore::IKruspLogicUpdateHandler,
                  public KruspCore::IKruspScoreKeeperHandler,
                  public KruspCore::ILastHurrahLogicHandler,
                  public KruspCore::IKruspLogicDelegate,
                  public KruspCore::IRareGemLogicHandler,
                  public ICoinFlyBoard,
                  public ITokenFlyBoard {
public:
    // Dispatcher messages the board sends.
    static constexpr int32_t kMsgIntro = 92;
    static constexpr int32_t kMsgPlay = 93;
    static constexpr int32_t kMsgHold = 94;
    static constexpr int32_t kMsgBoostsApplied = 95;
    static constexpr int32_t kMsgCoinTouch = CoinFlyEffect::kMsgCoinTouch;
    // The particle effect that sparkles on a gem holding a coin (a resource id of the bundle).
    static constexpr const char* kCoinSparkleEffect = "PIEFFECT_COINSPARKLE";
    // The particle files and animations of special dudu, by their resource ids.
    static constexpr const char* kStarGemEffect = "PIEFFECT_STARGEM";
    static constexpr const char* kHypercubeEffect = "PIEFFECT_HYPERCUBE";
    static constexpr const char* kMultiplierEffect = "PIEFFECT_MULTIPLIER";
    static constexpr const char* kHintFlashEffect = "PIEFFECT_HINTFLASH";
    static constexpr const char* kFlameGemCreationAnim = "VEXANIM_FLAME_GEM_CREATION";
    static constexpr const char* kFlameGemExplosionAnim = "VEXANIM_FLAME_GEM_EXPLOSION";
    static constexpr float kStarGemScale = 0.79951984f;
    // Ticks of the start sequence and of the wait after the round is over.
    static constexpr int32_t kIntroTicks = 90;
    static constexpr int32_t kGoTicks = 300;
    static constexpr int32_t kEndDelayTicks = 200;
    static constexpr int32_t kHintCooldownTicks = 200;
    // The end-of-round music callback is awaited at most this many ticks (about ten seconds of
    // round time): without sound, or when the event fails, the round still ends.
    static constexpr int32_t kFanfareWaitTicks = 1000;
    // The diagnostic statistic is sampled every 110 framework steps (1.1 s at 100 steps a second),
    // counted by the board itself so that a headless round samples like a drawn one.
    static constexpr int32_t kDiagSampleSteps = 110;

    GameBoard(KruspCore::KruspLogic& engine, const TRect<int>& rect, const BoardServices& services,
              const BoardRoundSetup& setup, IBoardFinishers* finishers = nullptr, IBoardCharacter* character = nullptr);
    ~GameBoard() override;

    // ---- Ticks -----------------------------------------------------------------------------
    // Once per framework fixed step (twice in a replay at double speed).
    void Update() override { UpdateStep(); }
    void UpdateStep();
    void UpdateGame();
    // Adds one sample of the application's diagnostic value to the round's statistic.
    void SampleDiagnostics();
    // The round's samples so far, averaged and truncated; 0 before the first sample.
    int32_t GetDiagnosticAverage() const;
    void NewGame(bool repeat);
    // The player leaves the round before its end: it is marked abandoned and the rules engine
    // ends it so, once (nothing for a round that is over, handed over or already abandoned).
    void AbandonRound();
    // The round has ended: played out, or abandoned.
    bool IsRoundEnded() const { return mAborted || mHandedOver || IsRoundOver(); }
    void SetLogicBlocked(bool running);
    // Play switched off or on by the tutorial: while it is off, neither the start signal nor the
    // resumption of a paused clock sets the round running behind the tutorial's message box.
    void SetPlayEnabled(bool enabled)
    {
        mPlayHeld = !enabled;
        SetLogicBlocked(enabled);
    }
    // Ticks until the start signal ("play_go", play switched on); -1 keeps the round stopped
    // until something else starts it (the scripted tutorial board).
    void SetStartCountdown(int32_t ticks) { mGoCountdown = ticks; }
    // The tutorial's dimming around the cells of its current step, which the game screen draws
    // every tick: the step and the mask's opacity (0 to 200). A board of a normal round dims
    // nothing (no step, opacity 0).
    struct TutorialHighlight {
        int32_t step = -1;
        int32_t opacity = 0;
    };
    virtual TutorialHighlight GetTutorialHighlight() const { return {}; }
    void OnTimeUp();
    void NotifyFinisherTracker(int32_t value);
    void StartCharacterFinisher();
    void ApplyEquippedBoosts();

    // ---- Input -----------------------------------------------------------------------------
    void MouseDown(int x, int y, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int clickCount) override;
    void MouseMove(int x, int y) override { (void)x, (void)y; }
    void OnBoardTap() override;
    KruspCore::Gem* GetGemAtPoint(float x, float y) const;
    bool IsPointOnBoard(float x, float y) const override;
    static bool AreDuduAdjacent(const KruspCore::Gem* a, const KruspCore::Gem* b);
    void CancelSelection();
    int32_t GetGemPan(const KruspCore::Gem* gem) const;
    float GetGemCenterX(const KruspCore::Gem* gem) const override;
    float GetGemCenterY(const KruspCore::Gem* gem) const override;

    // ---- Drawing (the board's picture; see game/ingame/view) -------------------------------
    // The whole board: flash, effects under the dudu, the dudu, the lightning overlay with the lit
    // dudu over it, selection, storms, and last the effects over the dudu (DrawEffectsOver).
    void Draw(Graphics* g) override;
    void DrawEffectsOver(Graphics* g);
    // Pass 0 draws every gem; pass 1 only the electrified ones and the colours a hypercube storm
    // targets. Reports the selected gem through `selected` when given.
    void DrawDudu(Graphics* g, const KruspCore::Gem** selected, int pass);
    void DrawHypercubeGem(Graphics* g, const KruspCore::Gem* gem);
    void DrawSelectionAndCounter(Graphics* g, const KruspCore::Gem* selected);
    // The hint brackets and the selected gem's frame (with the board's art).
    void DrawHintAndSelection(Graphics* g, const KruspCore::Gem* selected);
    // An image announcement of a text effect, over the board's centre (nothing for other modes).
    void DrawAnnouncement(Graphics* g, const TextEffect& effect);
    // A text announcement of a text effect in the look of its UI-library element, over the
    // board's centre moved by the element's place.
    void DrawTextAnnouncement(Graphics* g, const TextEffect& effect, const BoardText& look);
    // The flying text of the first text effect in the look it was shown with: from the board's
    // centre back to its return point as it flies out.
    void DrawFlyingText(Graphics* g);
    // A text in the look of a text element, centred on (cx, cy), scaled about it, in that alpha.
    void DrawTextCentred(Graphics* g, const BoardText& look, const std::wstring& text, float alpha, float scale,
                         float cx, float cy);
    // Pictures of the drawn board (not owned); without them only the flash and the overlay show.
    void SetArt(const BoardArt* art) { mArt = art; }
    // The clock (milliseconds) the hypercube strip animates on; the steady clock by default.
    void SetDrawClock(std::function<int64_t()> clock) { mDrawClock = std::move(clock); }
    // Per tick: the darkness of the lightning overlay and the storms.
    void UpdateDuduAndStorms();
    // Per tick: fire around flame dudu and markers over hypercubes.
    void UpdateSpecialGemAmbience();
    void SpawnFlameGemFire(KruspCore::Gem* gem);
    void SpawnHypercubeSparkle(KruspCore::Gem* gem);
    // Lightning of a star gem along its row and column, and of a hypercube's explosion to every gem
    // it jumps to (targetColour: the colour it destroys, lit over the dark overlay).
    // Special-gem art: the star gem's front (under the dudu) and back particles, the hypercube's
    // and the multiplier's particles (full-effect devices only), each following its gem; the flame
    // gem's creation sound and animation and its explosion sparks and animation.
    void CreateStarGemEffects(KruspCore::Gem* gem);
    void CreateHypercubeEffect(KruspCore::Gem* gem);
    // onlyIfNew: nothing for a gem that already has its ring (the effects of a fresh board).
    void CreateMultiplierGemEffect(KruspCore::Gem* gem, bool onlyIfNew = false);
    // The effects of the special dudu a new board starts with, as if each had just been made.
    void CreateInitialSpecialGemEffects();
    // A multiplier gem's rotating ring: kept while the gem is a multiplier on the board, removed
    // (with the gem's effects over the dudu) when a multiplier goes off or, during the last hurrah,
    // when a match is resolved.
    struct MultiplierRing {
        CurvedVal curve;
        const KruspCore::Gem* gem = nullptr;
    };
    MultiplierRing* CreateMultiplierRing(const KruspCore::Gem* gem);
    void RemoveFinishedMultiplierRings();
    const std::vector<std::unique_ptr<MultiplierRing>>& GetMultiplierRings() const { return mMultiplierRings; }
    // The white flash over the whole board (a multiplier going off), run on the game tick.
    void StartBoardFlash() override;
    void CreateFlameGemEffect(KruspCore::Gem* gem);
    void CreateFlameGemExplosion(KruspCore::Gem* gem);
    // The steed's horseshoe over a gem, drawn with the steed widget's picture (not owned).
    RodudezIziruExplodeEffect* ShowHorseshoe(const KruspCore::Gem* gem, UIImage* element) override;
    LightningStorm* CreateLightningStorm(const KruspCore::Gem* gem);
    LightningStorm* CreateHypercubeLightning(KruspCore::HypercubeExplodeEvent* event, int32_t targetColour);
    const std::vector<std::unique_ptr<LightningStorm>>& GetLightningStorms() const { return mLightningStorms; }
    // Spark bursts of a hit gem: coloured sparks along its row and column and puffs of steam.
    void SpawnCrossSparks(const KruspCore::Gem* gem, bool coloured);
    void CreateGemShatterSparks(const KruspCore::Gem* gem);
    // A flame gem's blast: hot steam around it and grey steam blown off each neighbour.
    void CreateFlameGemExplosionSparks(const KruspCore::Gem* gem);
    int32_t PostSoundEvent(const std::string& name) override { return Post(name); }
    // The rising number of a match's points; a live number of the same match is reused.
    void HandlePointsScored(int32_t matchId, bool multiplied, int32_t colour, int64_t points, bool bonus,
                            bool keepSeparate, float column, float row);
    EffectsManager& GetScorePopups(bool multiplied) { return multiplied ? mScorePopupsMultiplied : mScorePopupsPlain; }
    float GetDarkness() const override { return mDarkness; }
    void SetDarkness(float darkness) override { mDarkness = darkness; }
    // The strength of the dark layer at full darkness: a finisher offer raises it to 255 while it
    // shows and brings it back to 128 once it has gone.
    float GetDarknessAlpha() const { return mDarknessAlpha; }
    void SetDarknessAlpha(float alpha) override { mDarknessAlpha = alpha; }
    bool WasAnyElectrified() const { return mAnyElectrified; }
    int32_t GetSelectedAnimCounter() const { return mSelectedAnimCounter; }
    // True when the player's record of the active rare gem names an override: the gems the power
    // claims then keep the board's picture of their colour (still on the power's cell grid).
    // A plain hook, not a seam: unset, no record names an override, which is all the program's
    // data can say (neither the rare-gem catalogue nor the server's gem records carry an override
    // name), so the program sets none.
    void SetRareGemOverrideQuery(std::function<bool()> query) { mRareGemOverridden = std::move(query); }
    CurvedVal& GetFlashCurve() { return mFlashCurve; }

    // ---- The round's rare gem ------------------------------------------------------------------
    // The board-side logic of the round's rare gem (the do-nothing logic without one); made anew
    // by every NewGame for the player's active gem, from the factory's creators.
    IRareGemLogic* GetRareGemLogic() const override { return mRareGemLogic.get(); }
    RareGemLogicFactory& GetRareGemFactory() { return mRareGemFactory; }
    // The rare-gem widget of the round, or null.
    RareGemWidget* GetRareGemWidget() const override { return mRareGemLogic ? mRareGemLogic->GetWidget() : nullptr; }
    // What renders the rare gem's end-of-round show this frame: the widget for the built-in gems
    // and gems whose rules have a show, the null renderer otherwise.
    IRareGemPrestigeAnimationRenderer* GetPrestigeRenderer();
    // The pictures of the rare gems' scenes (not owned); null: the widgets draw their stand-ins.
    // The round's widget, made with the board, hears of it.
    void SetRareGemArt(IBoardImageSource* art);
    IBoardImageSource* GetRareGemArt() const override { return mRareGemArt; }
    // Loads a rare gem's art group through the application's resource streams: asks for it and,
    // until every entry of it is loaded, advances its loading a step at a time while the caller
    // waits. The round's start asked for the group already, so most of it has streamed in over
    // the frames before and little is left to wait for. False when the group did not load.
    bool LoadStreamedGroup(const std::string& group) override;
    const BoardRoundSetup& GetRoundSetup() const override { return mSetup; }
    // The configuration records of the configured gems (not owned; null: none).
    void SetRareGemConfigs(const IRareGemConfigSource* configs) { mRareGemConfigs = configs; }
    // The gem character a configured gem's rules tell (null: none).
    KruspCore::ICharacterManager* GetRulesCharacters() const override { return mServices.characters; }
    // The round's gem character as the board and the rare gem's widgets see it.
    IBoardCharacter& GetCharacter() const override { return *mCharacter; }
    // The catalogue entry of a gem (its prize table) for the configured gems' prizes; a seam the
    // program sets on each board: unset, none.
    void SetRareGemDescriptors(std::function<const RareGemDescriptor*(const std::string&)> lookup) {
        mRareGemDescriptors = std::move(lookup);
    }
    const RareGemDescriptor* FindRareGemDescriptor(const std::string& id) const override
    {
        return mRareGemDescriptors(id);
    }
    ZirorOvorLevel GetZirorOvorLevel() const override { return mServices.zirorOvorLevel(); }
    // Where the configured gems' end-of-round shows come from, by animation name; none skips them.
    void SetPrestigeAnimations(PrestigeAnimationSource source) { mPrestigeAnimations = std::move(source); }
    const PrestigeAnimationSource& GetPrestigeAnimations() const override { return mPrestigeAnimations; }
    void UnloadEquippedRareGemAssets() override { mServices.unloadEquippedRareGemAssets(); }
    // The time-up banner shows and the rare gem holds the rules engine's update meanwhile.
    bool IsRareGemHoldingLogic() const override;
    bool IsTimeUpBannerShowing() const { return mTimeUpBannerTicks > 0; }
    static constexpr int32_t kTimeUpBannerTicks = 120;
    // The top-left corner of the cell a gem is drawn in (board pixels; 0 without a gem).
    float GetGemCellX(const KruspCore::Gem* gem) const;
    float GetGemCellY(const KruspCore::Gem* gem) const;
    // The end-of-round multiplier bonus count the display takes off during the last hurrah.
    int32_t GetEndMultiplierAdjust() const override { return mEndMultiplierAdjust; }
    // A tip's count of showings, kept across sessions (the registry value of that name).
    int32_t GetTipCount(const std::string& key) const override { return mServices.player->ReadRegistryInt(key, 0); }
    void SetTipCount(const std::string& key, int32_t count) override { mServices.player->WriteRegistryInt(key, count); }
    bool IsDailyChallengeRound() const override { return mServices.dailyChallenge->IsRunning(); }
    // KruspCore::IRareGemLogicHandler: the rules engine's active gem is the player's.
    std::string GetActiveRareGemName() override;

    // ---- Queries for the display -----------------------------------------------------------
    float GetTimeLeftForDisplay() const override;
    int32_t GetDisplayedMultiplier() const override;
    std::string GetSpeedBonusText() const override;
    std::string BuildEquippedStateText() const;
    bool ToggleNormalReplaySpeed() override { return mNormalReplaySpeed = !mNormalReplaySpeed; }
    int64_t GetObjectiveValue() const { return mObjectiveTracker.GetProgress(); }
    bool GetReplayInfoSet() const { return mReplayInfoSet; }
    // The replay popup's answer ("REPLAY_AGAIN", "CLOSE_REPLAY"; anything else is ignored).
    void OnReplayPopupButton(const std::string& buttonId);
    void TrackWeeklyLeaderboardAction(const std::string& action, bool flag) override;
    void SetCrashReportValue(const std::string& key, const std::string& value) override;
    // An announcement of the board's text effects has ended by itself (its mode: 1 text, 2 image,
    // 3 flying text). A flying text of a rare gem that counts the score up brings the rolling score
    // to its target's pace at once; a text or an image ends the time-up state.
    void OnRareGemScoreEvent(int32_t mode);
    // Blazing Speed's voice: the steed's own for the steed's rare gem.
    void PlayBlazingSpeedSounds();
    // The token counter of the HUD: rolls towards the coins collected this round, and its text.
    int32_t GetDisplayedTokens() const { return mDisplayedTokens; }
    const std::wstring& GetDisplayedTokensText() const override { return mDisplayedTokensText; }
    // When the screen has made the board: the in-game music, and the token counter's text from the
    // count it shows.
    virtual void RefreshMusicAndCounters();
    virtual void PlayGameMusic();
    // The sound of a swap the player began ("play_start_rotate").
    virtual void PostSwapStartSound();
    // The detonator (bottom-left) and scramble (bottom-right) pieces the round started with, and
    // whether their one-time tip paused the clock this round.
    bool HasDetonatorPiece() const { return mHasDetonator; }
    bool HasScramblePiece() const { return mHasScramble; }
    bool WasBoostTipShown() const { return mBoostTipShown; }
    // The player's flags (kept across sessions) that the tip of each piece was seen.
    static constexpr const char* kSeenScrambleKey = "SeenScramble";
    static constexpr const char* kSeenDetonatorKey = "SeenDetonator";
    // The finisher interface's announcements.
    void ShowGoText() override;
    void ShowExtraTime(int32_t minutes, int32_t seconds) override;
    // A coin flight's end: each flight calls exactly one of these once, and only then does the
    // board stop waiting for it before the round may end.
    void OnCoinFlightArrived(int32_t coins) override;
    void OnCoinFlightSkipped(int32_t coins) override;

    // ---- Coin flights as the flying coin sees the board -------------------------------------
    // Where coins land (the HUD's coin counter, board pixels) and how high their arc rises; the
    // screen sets them once its layout is known. Coins without a gem start at the coin source.
    void SetCoinTarget(float x, float y, float arcHeight) {
        mCoinTargetX = x;
        mCoinTargetY = y;
        mCoinArcHeight = arcHeight;
    }
    void SetCoinSource(float x, float y) {
        mCoinSourceX = x;
        mCoinSourceY = y;
    }
    // The coin picture strip (not owned); without one the flights still run and credit, unseen.
    void SetCoinStrip(Image* strip) { mCoinStrip = strip; }
    Image* GetCoinStrip() const override { return mCoinStrip; }
    float GetCoinTargetX() const override { return mCoinTargetX; }
    float GetCoinTargetY() const override { return mCoinTargetY; }
    float GetCoinArcHeight() const override { return mCoinArcHeight; }
    float GetCoinSourceX() const override { return mCoinSourceX; }
    float GetCoinSourceY() const override { return mCoinSourceY; }
    void CountCoinFlight() override { ++mCoinsInFlight; }
    void PostSound(const std::string& event) override { Post(event); }
    // ---- Rare-gem token flights as the flying token sees the board ---------------------------
    // A time token flying from its gem to the timer point for `seconds` bonus seconds, in the
    // board's effects and ticked with the round (80 ticks). `image` (not owned) is the token's
    // picture strip; null flies unseen. Null when the effect pool refuses.
    TokenTimeFlyEffect* StartTokenTimeFly(const KruspCore::Gem* gem, KruspCore::RareGemToken* token, int32_t seconds,
                                          Image* image) override;
    static constexpr int32_t kTokenFlightTicks = 80;
    void SetTimerPoint(int32_t x, int32_t y) {
        mTimerPointX = x;
        mTimerPointY = y;
    }
    int32_t GetTimerPointX() const { return mTimerPointX; }
    int32_t GetTimerPointY() const { return mTimerPointY; }
    float GetCellWidth() const override { return mCellWidth; }
    float GetCellHeight() const override { return mCellHeight; }
    void AddBonusSeconds(int32_t seconds) override { mBonusSeconds += seconds; }
    void OnTokenCashed(KruspCore::RareGemToken* token) override;
    void CountTokenCollected() override;
    void OnTokenTimeAdded() override;
    // A configured gem's time-bar sound (its record's "Play_DynamicGem_timebar" event); nothing
    // for other gems.
    void PlayDynamicGemTimebarSound();
    // The round's bonus-time counter (whole seconds) and the time tokens that reached the timer.
    // The counter is a tally only: the clock gets a token's time from the rules engine when it
    // is told the token was cashed (recorded, so a replay adds it too); adding the counter to the
    // clock as well would give every token's time twice.
    int32_t GetBonusSeconds() const { return mBonusSeconds; }
    int32_t GetTokenTimeLandings() const { return mTokenTimeLandings; }
    // A token's explosion marks the clock for a while (in ticks) and holds back the low-time
    // warning meanwhile; the token gem's board logic sets it and counts it down.
    void SetTokenHighlight(int32_t ticks) override { mTokenHighlight = std::max(ticks, 0); }
    void TickTokenHighlight() override
    {
        if (mTokenHighlight > 0)
            --mTokenHighlight;
    }
    int32_t GetTokenHighlight() const override { return mTokenHighlight; }

    // Coins that finished their flight at the counter, and flights cut short, this round.
    int32_t GetCoinsLanded() const { return mCoinsLanded; }
    // The round's bad moves (swaps that made no match) and the hypercubes that went off.
    int32_t GetBadMoves() const { return mBadMoves; }
    int32_t GetHypercubeBursts() const { return mHypercubeBursts; }
    // The round clock's time played so far (ticks of 1/100 s after the go moment); a quit round
    // keeps what it had played when it was quit.
    int32_t GetClockPlayed() const { return mClockPlayed; }
    int32_t GetCoinFlightsSkipped() const { return mCoinFlightsSkipped; }

    // ---- State for tests and the display ---------------------------------------------------
    int64_t GetDisplayedScore() const { return mDisplayedScore; }
    int64_t GetTargetScore() const { return mTargetScore; }
    const std::wstring& GetDisplayedScoreText() const override { return mDisplayedScoreText; }
    int32_t GetTickCount() const { return mTickCount; }
    bool IsTimeUp() const { return mTimeUp; }
    bool IsLowTime() const override { return mLowTime; }
    // The last hurrah's specials have all gone off (its end is near: the clock says "Game Over").
    bool IsLastHurrahExhausted() const { return mLastHurrahExhausted; }
    bool IsRoundCompleted() const { return mRoundCompleted; }
    bool HasHandedOver() const { return mHandedOver; }
    bool IsPaused() const { return mPaused; }
    int32_t GetSelectState() const { return mSelectState; }
    KruspCore::Gem* GetSelectedGem() const override { return mSelectedGem; }
    int32_t GetTapCooldown() const { return mTapCooldown; }
    int32_t GetWarningInterval() const { return mWarningInterval; }
    int32_t GetRoundsStarted() const { return mRoundsStarted; }
    EffectsManager& GetEffects() override { return mEffects; }
    EffectsManager& GetEffectsOverShow() { return mEffectsOverShow; }
    // The coin counter's step a tick towards the round's coins; 0 while it stands.
    int32_t GetTokenStep() const { return mTokenStep; }
    EffectsManager& GetEffectsUnder() override { return mEffectsUnder; }
    TextEffect& GetTextEffect() { return mTextEffect; }
    // A text that flies in to the board's centre, holds and flies back to (returnX, returnY),
    // written in the look of a text element (nothing is drawn without one: the timings still run).
    void ShowFlyingText(const std::string& text, const BoardText* look, int32_t flyInTicks, int32_t holdTicks,
                        int32_t flyOutTicks, int32_t returnX, int32_t returnY) override;
    HintView& GetHintView() { return mHintView; }
    GameObjectiveTracker& GetObjectiveTracker() { return mObjectiveTracker; }
    KruspCore::KruspLogic& GetEngine() override { return mLogic; }
    void SetDebugPanel(bool open) { mDebugPanel = open; }
    void SetStepMode(bool on, int32_t steps) {
        mStepMode = on;
        mStepsLeft = steps;
    }
    void SetCoinsInFlight(int32_t n) { mCoinsInFlight = n; }
    // Flies the coins of the rare-gem power's coin carry (what the carry holds) from the carry to
    // the coin counter; nothing when the power has no carry. TokenCarryCoins: what it holds, 0
    // without one.
    void FlyFromTokenCarry();
    int32_t TokenCarryCoins();
    int32_t GetCoinsInFlight() const override { return mCoinsInFlight; }
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The debug monkey plays the round (and restarts it after its end); debug-tool builds only.
    RandomMonkeyTester* GetMonkey() const override { return mMonkey.get(); }
    int32_t GetMonkeyOptions() const { return mMonkeyOptions; }
#endif
    // The UI root that holds the HUD; the debug monkey writes its game line over the HUD timer.
    void SetHudRoot(WidgetContainer* root) { mHudRoot = root; }
    // While the debug monkey plays: its game number and set-up over the HUD (nothing otherwise,
    // and nothing at all outside debug-tool builds).
    void DrawMonkeyOverlay(Graphics* g);
    bool IsFrozen() const { return mFrozen; }
    bool IsDebugPanelOpen() const { return mDebugPanel; }
    bool IsStepMode() const { return mStepMode; }
    int32_t GetStepsLeft() const { return mStepsLeft; }
    // The speed-bonus counter that a timed rare gem's debug cheat shows.
    bool ShowsSpeedCounter() const { return mShowSpeedCounter; }
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    // The cheat-panel entries and debug buttons (debug-tool builds only).
    GameBoardCheats* GetCheats() const { return mCheats.get(); }
#endif

    // Sound tables of the handlers (empty when nothing is posted).
    static std::string ComplimentSound(int32_t index);
    static std::vector<std::string> MoveSounds(int32_t matchesThisStep, int32_t cascade, int32_t speedLevel);
    // The interval after a low-time beep for that time left.
    static int32_t WarningIntervalFor(int32_t timeLeft);
    // Whether the board holds the end of the round (the table of its finisher states).
    static bool HoldsRoundEnd(bool characterChanged, bool popupOpen, bool prePrestige, bool characterShown,
                              bool characterStarted, bool finisherNotified);

    // ---- Rules-engine handlers ---------------------------------------------------------------
    void OnCoinPlaced(KruspCore::CoinToken* token) override;
    void OnCoinCollected(KruspCore::CoinToken* token) override;
    void OnBonusCoinsAdded(int count) override;
    void OnBlazingSpeedStarted() override;
    void OnBlazingSpeedEnded() override {}
    void OnBlazingSpeedRefreshed() override {}
    void OnBlazingSpeedProgress() override;
    bool CanShowHint() override;
    // The rules pointed at a move by themselves: its gem shows the hint as a requested one does.
    void OnAutoHintShown(KruspCore::Gem& gem) override;
    void OnCompliment(int level) override;
    void OnGameStarted() override {}
    void OnGameFinished() override;
    void OnGameQuit() override;
    void OnGamePaused() override;
    void OnGameResumed() override;
    void OnReplayRozazi(const std::string& name, bool accepted) override;
    void OnReplayMarker() override;
    void OnReplayStalled() override;
    void OnSwapStarted(KruspCore::SwapData* swap) override;
    void OnBadMove(KruspCore::SwapData* swap) override;
    void OnTimeChange(int remaining) override;
    void OnDurationChange(int oldDuration, int newDuration) override;
    void OnTimePhaseEnd() override;
    void OnFlameGemCreated(KruspCore::FlameGemCreateEvent* event) override;
    void OnFlameGemExploded(KruspCore::FlameGemExplodeEvent* event) override;
    void OnFlameGemBlast(KruspCore::Gem* gem, std::vector<KruspCore::Gem*>& dudu) override {
        (void)gem;
        (void)dudu;
    }
    void OnStarGemCreated(KruspCore::StarGemCreateEvent* event) override;
    void OnStarGemExploded(KruspCore::StarGemExplodeEvent* event) override;
    void OnHypercubeCreated(KruspCore::HypercubeCreateEvent* event) override;
    void OnHypercubeExploded(KruspCore::HypercubeExplodeEvent* event) override;
    void OnMultiplierGemCreated(KruspCore::Gem* gem) override;
    void OnMultiplierChanged() override;
    void OnUpdateStarted() override {}
    void OnBoardUpdated() override;
    void OnUpdateFinished() override;
    void OnScoreData(KruspCore::ScoreData* data) override;
    void OnLastHurrahStarted() override {}
    void OnLastHurrahFinished() override { mFastForward = false; }
    void OnLastHurrahSettled() override;
    bool CanFinishLastHurrah() override;
    bool IsBusy() override;

private:
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    friend class GameBoardCheats;
#endif
    void RegisterHandlers();
    void UnregisterHandlers();
    bool TickBody();
    void RunEndOfRound();
    void CreditRound();
    void Send(int32_t message);
    int32_t Post(const std::string& name);
    // Silences the flame loop when it plays (its intensity back to 0).
    void StopFlameLoop();
    ParticleEffect* AttachGemParticles(const char* resource, KruspCore::Gem* gem, float scale, bool doubleUpdate);
    // Four cells wide over the gem; the sounds its frames name play as the board's sound events.
    VexAnimEffect* PlayGemAnimation(const char* resource, const KruspCore::Gem* gem);
    void PostPanned(const KruspCore::Gem* gem, const std::string& name);
    bool IsRoundOver() const;
    bool IsLastHurrahRunning() const override;
    bool IsMonkeyRunning() const override;
    bool IsEngineHolding() const;
    // Announces the end of the clock once it has run out and nothing holds the engine.
    bool StartTimeUpIfDue();
    int64_t FinalScore() const;
    void RebuildScoreText();
    // Points the rolling counter at the objective's current value.
    void RetargetScoreCounter();
    void SpawnSparkles(const KruspCore::Gem* gem, int count);
    // The coins the token counter runs towards, and its text rebuilt from the shown count.
    int32_t TokenCounterTarget() const;
    void RebuildTokensText();
    // Per update: sparks of dudu hit by a star or hypercube blast, the last hurrah's detonations,
    // and removed dudu the rare gem shows itself.
    void WalkChangedDudu();
    // The one-time tip of a detonator or scramble piece: pauses the clock once the board settles
    // (true: it did, and the tick goes no further).
    bool CheckBoostTip();
    // The start of a round that is played (no replay, no tutorial): a daily challenge's attempt.
    void ReportRoundStarted();
    // End-of-round reports.
    void ReportRoundEnded();
    void ReportRoundCompleted();
    // The boost name and level of a slot (0 to 2): the daily challenge's own in a challenge, else
    // the equipped one; an empty name for an empty slot.
    std::pair<std::string, int32_t> SlotBoost(int slot) const;
    std::pair<std::string, std::string> BoostTexts() const;
    // The round's boosts as the rules engine holds them, one per equipped slot (null: empty slot
    // or a boost the engine does not run).
    std::vector<const KruspCore::BoostV2*> RoundBoostsBySlot() const;
    int32_t CountRoundBoosts() const;
    // The rare-gem tracker's counter in its group's position of four, "0,0,0,0" below 1.
    std::string RareGemCounterText() const;
    // The first (clicks) or second (activations) usage counters of the round's boosts by slot.
    std::string BoostCounterText(bool second) const;
    std::string ModeText() const;
    std::string ModeOrTour() const;

    KruspCore::KruspLogic& mLogic;
    BoardServices mServices;
    BoardRoundSetup mSetup;
    IBoardFinishers mNoFinishers;
    IBoardCharacter mNoCharacter;
    IBoardFinishers* mFinishers;
    IBoardCharacter* mCharacter;

    int32_t mRoundsStarted = 0;
    WidgetContainer* mHudRoot = nullptr;
    bool mTimeUp = false;
    bool mLowTime = false;
    int32_t mTickCount = 0;
    int64_t mDisplayedScore = 0;
    int64_t mTargetScore = 0;
    float mScoreStep = 0;
    std::wstring mDisplayedScoreText;
    int32_t mSelectState = 0;
    KruspCore::Gem* mSelectedGem = nullptr;
    float mSpeedProgress = 0;
    EffectsManager mEffectsUnder;
    EffectsManager mEffects;
    // Effects drawn over the rare gem's end-of-round show and its dark overlay: the coins that
    // fly from the show's coin carry to the counter.
    EffectsManager mEffectsOverShow;
    TextEffect mTextEffect;
    TextEffect mTextEffect2;
    std::shared_ptr<BoardText> mFlyingTextLook;
    int32_t mPeakSpeedBonus = 0;
    bool mRoundCompleted = false;
    bool mAborted = false;
    int32_t mCoinsInFlight = 0;
    int32_t mCoinsLanded = 0;
    int32_t mBonusSeconds = 0;
    int32_t mTokenTimeLandings = 0;
    int32_t mTokenHighlight = 0;
    int32_t mTimerPointX = 0, mTimerPointY = 0;
    int32_t mCoinFlightsSkipped = 0;
    float mCoinTargetX = 0, mCoinTargetY = 0, mCoinArcHeight = 0;
    float mCoinSourceX = 0, mCoinSourceY = 0;
    Image* mCoinStrip = nullptr;
    int32_t mEndDelay = kEndDelayTicks;
    int32_t mEndMultiplierAdjust = 0;
    bool mDebugPanel = false;
    bool mFrozen = false;
    bool mStepMode = false;
    int32_t mStepsLeft = 0;
    int32_t mTapCooldown = 0;
    int32_t mIntroCountdown = kIntroTicks;
    int32_t mGoCountdown = kGoTicks;
    bool mPlayHeld = false;
    bool mTimeUpStarted = false;
    bool mThirtySecondsAnnounced = false;
    bool mOneMinuteAnnounced = false;
    int32_t mWarningInterval = 0;
    int32_t mGemHitCooldown = 0;
    bool mFastForward = false;
    bool mLastHurrahExhausted = false;
    std::unique_ptr<EndOfGameFanfareAudioListener> mFanfareListener;
    int32_t mFanfarePlayingId = 100;
    int32_t mFanfareWait = 0;
    bool mDragActive = false;
    int32_t mDragStartX = 0;
    int32_t mDragStartY = 0;
    bool mFinisherDue = false;
    bool mFinisherNotified = false;
    bool mCharacterFinisherDue = false;
    bool mCharacterFinisherStarted = false;
    bool mNormalReplaySpeed = true;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    std::unique_ptr<RandomMonkeyTester> mMonkey;
    int32_t mMonkeyRestartDelay = 0;
    int32_t mMonkeyOptions = 0;
#endif
    bool mShowSpeedCounter = false;
#if defined(TAVO_DEBUG_TOOLS) && TAVO_DEBUG_TOOLS
    std::unique_ptr<GameBoardCheats> mCheats;
#endif
    GameObjectiveTracker mObjectiveTracker;
    HintView mHintView;
    std::string mReplayInfo;
    bool mReplayInfoSet = false;
    // A replayed answer to another offer of a round whose finishers already run: answered at the
    // next step.
    bool mReplayAnswerDue = false;
    KruspCore::KruspRandom mRandom;
    bool mPaused = true;
    bool mHandedOver = false;
    bool mRoundCredited = false;
    bool mFlameLoopOn = false;
    int32_t mCascade = 0;
    int32_t mBadMoves = 0;
    int32_t mHypercubeBursts = 0;
    int32_t mClockPlayed = 0;
    double mDiagSum = 0.0;
    int32_t mDiagSamples = 0;
    int32_t mDiagStepCounter = 0;
    // Lightning storms over the board, and the board as the storms see it.
    std::vector<std::unique_ptr<LightningStorm>> mLightningStorms;
    std::unique_ptr<ILightningBoard> mLightningHost;
    // Score numbers of multiplied and plain matches, ticked and drawn with the effects over the dudu.
    EffectsManager mScorePopupsMultiplied;
    EffectsManager mScorePopupsPlain;
    // Drawing state (animation counters and the lightning overlay).
    const BoardArt* mArt = nullptr;
    std::function<int64_t()> mDrawClock;
    CurvedVal mFlashCurve;
    float mDarkness = 0.0f;
    float mDarknessAlpha = 128.0f;
    int32_t mSelectedAnimCounter = 0;
    std::vector<int32_t> mElectrifiedFrames;
    bool mAnyElectrified = false;
    // The gems of one drawing pass, kept between frames so drawing allocates nothing.
    std::vector<KruspCore::Gem*> mDrawOrder;
    std::function<bool()> mRareGemOverridden;
    std::vector<KruspCore::Gem*> mSparkScratch;
    // The gem walk's flags of each gem id at the update it last saw the gem.
    static constexpr int kGemWalkMaxIds = 1 << 20;
    std::vector<uint8_t> mGemWalkBits;
    std::vector<uint32_t> mGemWalkSeen;
    uint32_t mGemWalkStep = 0;
    // The round's rare gem as the board shows it.
    void SetUpRareGem();
    RareGemLogicFactory mRareGemFactory;
    std::unique_ptr<IRareGemLogicHost> mRareGemHost;
    std::unique_ptr<IRareGemLogic> mRareGemLogic;
    NullRareGemPrestigeAnimationRenderer mNullPrestige;
    IBoardImageSource* mRareGemArt = nullptr;
    const IRareGemConfigSource* mRareGemConfigs = nullptr;
    Seam<const RareGemDescriptor*(const std::string&)> mRareGemDescriptors{"GameBoard::rareGemDescriptors"};
    PrestigeAnimationSource mPrestigeAnimations;
    int32_t mTimeUpBannerTicks = 0;
    int32_t mDisplayedTokens = 0;
    int32_t mTokenStep = 0;
    std::wstring mDisplayedTokensText = L"0";
    bool mHasScramble = false;
    bool mHasDetonator = false;
    bool mBoostTipShown = false;
    std::vector<std::unique_ptr<MultiplierRing>> mMultiplierRings;
};

}  // namespace Tavo
