#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/raregems/catalogue/RGMaxTokenInfo.h"
#include "game/core/specials/IFlameGemLogicHandler.h"
#include "game/core/support/Point2D.h"

namespace KruspCore {

class BoardPatterns;
class FlameGemCreateEvent;
class FlameGemExplodeEvent;
class Gem;
class ICharacterManager;
class KruspLogic;
class RGLogic;

// Told when a rare gem starts its end-of-round finale; whoever shows the finale calls
// RGLogic::EndFinale when it is over.
class IRGFinaleListener {
public:
    virtual ~IRGFinaleListener() = default;
    virtual void OnFinaleStarted(RGLogic* logic) = 0;
};

// The rules object of one rare gem. Every rare gem the round knows has one; at most one is the
// active gem of a round (chosen by RareDuduLogic). The base class is a complete power built from
// configuration: a coloured flame-gem drop whose chance falls as the score rises, bonus points for
// exploding flame dudu of the gem's colour, flame and colour-change patterns that reshape their
// blasts, a set of board patterns of which one is laid at round start, and the token settings the
// rare-gem token logic reads. It also holds the end of the last hurrah until its finale is over.
//
// Operations act only for the active gem and only when its id is this object's id; conditions
// that fail make an operation do nothing and answer neutrally.
class RGLogic : public ILastHurrahLogicHandler,
                public IFlameGemLogicHandler,
                public ITimerLogicTimeChangeHandler {
public:
    // Token kinds; an empty token type means the gem drops flame dudu instead.
    static const char* const kTokenTime;
    static const char* const kTokenCoin;
    static const char* const kTokenGift;

    // A finale nobody ends (no screen shows it) stops holding the last hurrah after this many
    // settled last-hurrah steps, so the round still ends.
    static constexpr int kFinaleWaitLimit = 1000;

    RGLogic();
    RGLogic(const RGLogic&) = delete;
    RGLogic& operator=(const RGLogic&) = delete;
    ~RGLogic() override;

    // The end-of-round hooks of the last-hurrah logic, under its names: OnLastHurrahStarted is the
    // start of the phase, OnLastHurrahFinished its end, OnLastHurrahSettled the moment no special
    // gem is left to go off (the finale starts there), CanFinishLastHurrah the question whether
    // this gem lets the phase end (not while its finale runs).
    void OnLastHurrahStarted() override;
    void OnLastHurrahFinished() override;
    void OnLastHurrahSettled() override;
    bool CanFinishLastHurrah() override;

    // "a,b" gives {"a", "b"}; "a," gives {"a", ""}; "" gives {""}.
    virtual std::vector<std::string> SplitCommaList(const std::string& text) const;
    // kind "Flame" or "ColorChange"; rows separated by ',', 'c' the centre, 'x' add, '-' remove.
    // An invalid pattern leaves no cells of that kind.
    virtual void LoadEffectPattern(const std::string& kind, const std::string& text);
    // Stores the engine and the id, creates the board-pattern set and clears the pattern cells.
    virtual void Init(KruspLogic* logic, const std::string& id);
    virtual void StartFinale();
    virtual void ApplyFlamePattern(Gem* centre, std::vector<Gem*>& dudu);
    virtual void ApplyColorChangePattern(Gem* centre, std::vector<Gem*>& dudu);
    virtual void AddGemAtOffset(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn);
    virtual void RemoveGemAtOffset(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn);
    virtual void AddColorChangeCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn);
    virtual void RemoveColorChangeCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn);
    // Only outside the 3 x 3 block round the centre.
    virtual void AddFlameCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn);
    // Only inside the 3 x 3 block, never the centre.
    virtual void RemoveFlameCell(Gem* centre, std::vector<Gem*>& dudu, int dRow, int dColumn);
    virtual bool HasMaxPerScreen() const;
    virtual bool HasMaxPerGame() const;
    virtual bool HasCooldown() const;
    virtual bool HasTokenType() const;
    // A colour is set and the gem has no tokens.
    virtual bool DropsSpecialDudu() const;
    // Flame handler to the flame-gem logic, this object to the last hurrah, clock handler to the
    // round clock.
    virtual void RegisterHandlers();
    virtual std::string GetId() const;
    // GetId() == id, without copying the id.
    bool HasId(std::string_view id) const { return m_id == id; }
    virtual bool IsDynamic() const;
    virtual float GetColor() const;
    virtual bool IsColorChanger() const;
    virtual bool HasPrestigeAnimation() const;
    virtual bool HasBoardPatterns() const;
    virtual int GetBoardPatternIndex() const;
    virtual bool IsFinishEnabled() const;
    virtual std::vector<Point2D> GetFlameAddCells() const;
    virtual std::vector<Point2D> GetFlameRemoveCells() const;
    // The top row (eight colours) of the board pattern at the set's current index; empty when the
    // gem has no board patterns.
    virtual std::vector<int> GetCurrentBoardPattern() const;
    virtual std::string GetTokenType() const;
    virtual int GetTokenValue() const;
    virtual int GetTokenShardsValue() const;
    virtual int GetTokenFixedShardsValue() const;
    virtual int GetMaxPerScreen() const;
    virtual int GetMaxPerGame() const;
    virtual int GetCooldown() const;
    virtual std::vector<RGMaxTokenInfo> GetTokenMaxInfos() const;
    virtual int GetDestinationColor() const;
    virtual std::vector<int> GetTargetColors() const;
    virtual std::vector<Point2D> GetColorChangeAddCells() const;
    virtual std::vector<Point2D> GetColorChangeRemoveCells() const;
    virtual void SetDropPercentStart(float percent);
    virtual void SetDropPercentEnd(float percent);
    virtual void SetDropScoreStart(int score);
    virtual void SetDropScoreEnd(int score);
    virtual void SetBonusPoints(int points);
    virtual void ClearBoardPatterns();
    virtual void SetTokenType(const std::string& type);
    virtual void SetTokenValue(int value);
    virtual void SetTokenShardsValue(int value);
    virtual void SetTokenFixedShardsValue(int value);
    virtual void SetMaxPerScreen(int count);
    virtual void SetMaxPerGame(int count);
    virtual void SetCooldown(int seconds);
    virtual void SetColorChanger(bool on);
    virtual void SetDestinationColor(int color);
    virtual void SetTargetColors(const std::vector<int>& colors);
    virtual void SetCharacterManager(ICharacterManager* manager);
    virtual void LoadFlamePattern(const std::string& text);
    virtual void LoadColorChangePattern(const std::string& text);
    virtual void AddBoardPatterns(const std::vector<std::string>& patterns);
    virtual void SetTokenMaxInfos(const std::vector<RGMaxTokenInfo>& infos);
    virtual void AddFinaleListener(IRGFinaleListener* listener);
    // A listener that goes away before the gem does takes itself off.
    virtual void RemoveFinaleListener(IRGFinaleListener* listener);
    virtual void EndFinale();
    // Truncated to a whole colour.
    virtual void SetColor(float color);
    void OnTimeChange(int remaining) override;
    void OnFlameGemCreated(FlameGemCreateEvent* event) override;
    void OnFlameGemExploded(FlameGemExplodeEvent* event) override;
    void OnFlameGemBlast(Gem* gem, std::vector<Gem*>& dudu) override;
    virtual void OnColorChangeBlast(Gem* gem, std::vector<Gem*>& dudu);
    virtual void ResetForNewGame();
    virtual void OnStartGame();
    // Told by the rare-gem logic each time it sets the round's active gem (or sets none).
    virtual void OnActiveRareGemChanged() {}
    // Drop chance in percent at that score: the start value up to the start score, falling
    // linearly to the end value at the end score.
    virtual float GetDropPercent(float score) const;
    virtual int GetTokenCoins(int count) const;
    virtual int GetTokenShards(int count) const;

    // Read access for the rules core and tests.
    KruspLogic* GetLogic() const { return m_logic; }
    bool IsStarted() const { return m_started; }
    bool IsFinaleMarked() const { return m_finaleMark; }
    int GetBonusPoints() const { return m_bonusPoints; }
    float GetDropPercentStart() const { return m_dropPercentStart; }
    float GetDropPercentEnd() const { return m_dropPercentEnd; }
    int GetDropScoreStart() const { return m_dropScoreStart; }
    int GetDropScoreEnd() const { return m_dropScoreEnd; }
    ICharacterManager* GetCharacterManager() const { return m_characterManager; }
    BoardPatterns* GetBoardPatterns() const { return m_boardPatterns.get(); }

protected:
    // True when a rare gem is active and its id is this object's id.
    bool IsActiveGem() const;
    bool IsDailyChallenge() const;

    KruspLogic* m_logic = nullptr;
    std::string m_id;
    float m_dropPercentStart = 50.0f;
    float m_dropPercentEnd = 25.0f;
    int m_dropScoreStart = 100000;
    int m_dropScoreEnd = 800000;
    int m_bonusPoints = 1000;
    int m_color = 0;
    bool m_isDynamic = false;
    bool m_hasPrestigeAnimation = false;
    std::unique_ptr<BoardPatterns> m_boardPatterns;
    bool m_started = false;
    std::vector<Point2D> m_flameAddCells;
    std::vector<Point2D> m_flameRemoveCells;
    bool m_finaleMark = false;
    bool m_finishEnabled = true;
    std::vector<IRGFinaleListener*> m_finaleListeners;
    std::string m_tokenType;
    int m_tokenValue = 0;
    int m_tokenShardsValue = 0;
    int m_tokenFixedShardsValue = 0;
    int m_maxPerScreen = -1;
    int m_maxPerGame = -1;
    int m_cooldown = -1;
    std::vector<RGMaxTokenInfo> m_tokenMaxInfos;
    bool m_colorChanger = false;
    int m_destinationColor = 0;
    std::vector<int> m_targetColors;
    std::vector<Point2D> m_colorChangeAddCells;
    std::vector<Point2D> m_colorChangeRemoveCells;
    ICharacterManager* m_characterManager = nullptr;
    // Settled last-hurrah steps the finale has waited so far.
    int m_finaleWait = 0;
};

}  // namespace KruspCore
