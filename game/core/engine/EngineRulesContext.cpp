/*
 * Lets the sub-logics question and drive the engine through one interface. Many calls go straight
 * to the engine; those about optional features first fetch the feature's logic and fall back to a
 * neutral answer when it is absent. Rare-gem answers depend on the active gem, which is looked up
 * anew for each call, so nothing here has to be refreshed when the gem changes.
 */
#include "game/core/api/EngineRulesContext.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemTokenLogic.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/tokens/CoinTokenLogic.h"

namespace KruspCore {

namespace {

// Answers the sub-logics' questions from the engine.
//
// The engine's multiplier-gem, coin-token, rare-gem-token, flame-gem, hypercube and rare-gem
// logics are separate features; until an engine carries one, the answer is that of a round
// without it (level 1, nothing to pay, coins done, no tokens, no rare gem).
class EngineRulesContext final : public IRulesContext {
public:
    // The engine pointer is used without a null test throughout, so it must be valid from the
    // first call on.
    explicit EngineRulesContext(KruspLogic* logic) : m_logic(logic) {}

    // The engine must already hold a configuration, because its pointer is dereferenced here.
    const Config& GetConfig() const override { return *m_logic->GetConfig(); }
    IErrorLogger* GetErrorLogger() const override { return m_logic->GetErrorLogger(); }

    TimerLogic* GetTimerLogic() const override { return m_logic->GetTimerLogic(); }
    KruspSpeedBonus* GetSpeedBonus() const override { return m_logic->GetSpeedBonus(); }
    BlazingSpeedLogic* GetBlazingSpeedLogic() const override { return m_logic->GetBlazingSpeedLogic(); }
    LastHurrahLogic* GetLastHurrahLogic() const override { return m_logic->GetLastHurrahLogic(); }
    KruspScoreKeeper* GetScoreKeeper() const override { return m_logic->GetScoreKeeper(); }
    Board* GetBoard() const override { return m_logic->GetBoard(); }
    PoolManager* GetPoolManager() const override { return m_logic->GetPoolManager(); }
    MovePool* GetMovePool() const override { return m_logic->GetMovePool(); }

    const std::vector<MoveData*>& GetMoves() const override { return m_logic->GetMoves(); }
    size_t GetFirstActiveMove() const override { return m_logic->GetFirstActiveMove(); }
    uint64_t GetMovesStamp() const override { return m_logic->GetMovesStamp(); }
    void NoteMovesChanged() override { m_logic->NoteMovesChanged(); }
    const std::vector<Match*>& GetMatchesThisTick() const override {
        return m_logic->GetMatchesThisTick();
    }
    const std::vector<SwapData*>& GetPendingSwaps() const override {
        return m_logic->GetPendingSwaps();
    }
    const std::vector<SwapData*>& GetCompletedSwaps() const override {
        return m_logic->GetCompletedSwaps();
    }
    int GetMatchCount() const override { return m_logic->GetMatchCount(); }
    bool HasBlockingEvents() const override { return m_logic->HasBlockingEvents(); }
    bool IsRunning() const override { return m_logic->IsRunning(); }
    bool IsGameOver() const override { return m_logic->IsGameOver(); }
    bool IsAnyDelegateBusy() override { return m_logic->IsAnyDelegateBusy(); }
    void AddMove(MoveData* move) override { m_logic->AddMove(move); }
    void SetFactor(float base) override { m_logic->SetFactor(base); }

    int GetMultiplier() const override { return m_logic->GetMultiplier(); }
    int GetScoreDelta() const override { return m_logic->GetScoreDelta(); }
    int GetScoreDeltaDuringGame() const override { return m_logic->GetScoreDeltaDuringGame(); }
    int GetScoreBonusMultiplier() const override { return m_logic->GetScoreBonusMultiplier(); }

    // The fallback is 1 rather than 0, so a score multiplied by the level stays unchanged.
    int GetGemMultiplierLevel() const override {
        const MultiplierGemLogic* multiplier = m_logic->GetMultiplierGemLogic();
        return multiplier != nullptr ? multiplier->GetMultiplier() : 1;
    }
    // Without hypercube logic no move counts as a hypercube move, whatever its id.
    bool IsHypercubeMove(int moveId) const override {
        const HypercubeLogic* hypercubes = m_logic->GetHypercubeLogic();
        return hypercubes != nullptr && hypercubes->IsHypercubeMove(moveId);
    }
    // Does nothing when the engine has no coin logic.
    void AwardCoins() override {
        if (CoinTokenLogic* coins = m_logic->GetCoinTokenLogic()) coins->AwardCoins();
    }
    // Advances the collection by one step and then reports whether it is finished, so the step
    // that completes it already answers true. Asking before the step would report the end one call
    // late. Without coin logic the answer is true at once; false would keep a caller that waits
    // for the coins waiting forever.
    bool CollectCoinsTick() override {
        CoinTokenLogic* coins = m_logic->GetCoinTokenLogic();
        if (coins == nullptr) return true;
        coins->CollectCoinsTick();
        return coins->IsCoinsDone();
    }
    bool HasRareGemToken(Gem* gem) const override {
        // Only while the active rare gem plays with tokens: answered from the active gem in place,
        // no token type copied.
        if (!MayHaveRareGemTokens()) return false;
        // Reached when the active gem uses tokens; the token logic may still be absent, and then
        // no gem has one.
        const RareGemTokenLogic* tokens = m_logic->GetRareGemTokenLogic();
        return tokens != nullptr && tokens->GemHasToken(gem);
    }
    // A cheap test for the whole round: false means HasRareGemToken is false for every gem, so a
    // caller can skip asking gem by gem. True does not promise that a token is on the board.
    bool MayHaveRareGemTokens() const override {
        const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
        const RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
        return active != nullptr && active->HasTokenType();
    }
    // Asks the token logic directly, without the active-gem test that HasRareGemToken makes first,
    // so the two answers need not agree for the same gem.
    bool RareGemTokenClaimsGem(Gem* gem) const override {
        const RareGemTokenLogic* tokens = m_logic->GetRareGemTokenLogic();
        return tokens != nullptr && tokens->IsGiftTokenGem(gem);
    }
    // The mark is passed on by gem id, not by pointer; without flame-gem logic it is dropped.
    void MarkPendingFlameGem(int gemId) override {
        if (FlameGemLogic* flames = m_logic->GetFlameGemLogic()) flames->MarkForFlameBlast(gemId);
    }
    // An empty id stands for no active rare gem.
    std::string GetCurrentRareGemId() const override {
        const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
        const RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
        return active != nullptr ? active->GetId() : std::string();
    }
    // Agrees with comparing against GetCurrentRareGemId: with no active gem, an empty id matches
    // and any other does not. Code that asks for a particular gem therefore gets false in a round
    // without one.
    bool IsCurrentRareGem(std::string_view id) const override {
        const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
        const RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
        return active != nullptr ? active->HasId(id) : id.empty();
    }
    // The gem holds its colour as a float, and the cast drops any fraction: 3.0 becomes 3. The
    // fallback is -1, not 0, so that colour 0 remains distinct from having no rare gem.
    int GetActiveRareGemColor() const override {
        const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
        const RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
        return active != nullptr ? static_cast<int>(active->GetColor()) : -1;
    }

private:
    // Borrowed, not owned: destroying the context leaves the engine alone.
    KruspLogic* m_logic;
};

}  // namespace

// The caller owns the returned context and must let go of it before the engine is destroyed, since
// each answer reads the engine.
std::unique_ptr<IRulesContext> MakeEngineRulesContext(KruspLogic* logic) {
    return std::make_unique<EngineRulesContext>(logic);
}

}  // namespace KruspCore
