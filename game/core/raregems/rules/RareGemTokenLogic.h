#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/api/IKruspLogicDelegate.h"
#include "game/core/api/IKruspLogicHandler.h"
#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/api/IKruspLogicUpdateHandler.h"
#include "game/core/clock/ITimerLogicTimeChangeHandler.h"
#include "game/core/specials/IRareGemTokenBlaster.h"

namespace KruspCore {

class Gem;
class IRareGemTokenLogicHandler;
class KruspLogic;
class KruspRandom;
class RareGemToken;
class RareGemTokenPool;
class RGLogic;

// The tokens of the active rare gem, when its configuration names a token type ("coin", "time" or
// "gift"): the first token when the round starts, further ones after refills (a chance per
// candidate, a cooldown and two limits), their release when their gem leaves its resting state, and
// the end of each collection once the board has shown it. A finished "time" token adds clock time,
// a "gift" token turns its gem into a special gem, and every finished token adds its value to the
// collected value.
//
// The rule set gives the drop chance per candidate (rareGemTokenChance, 0.5) and the default
// cooldown between drops in clock steps (rareGemTokenValue4, 1000); a gem with a cooldown of its
// own (in seconds) overrides the latter.
//
// It acts only while the active rare gem has a token type. The drops draw on a stream of its own,
// seeded with the game seed, so they neither disturb nor depend on the board's streams; every draw
// writes a trace line.
//
// The engine's hooks under their names: OnGameStarted starts the round's token play (registration
// with the clock, the engine's updates and its refills), OnGameFinished and OnGameQuit stop it,
// OnBoardUpdated updates the tokens, OnAfterLiveSpawn tries a drop after a refill, IsBusy holds the
// end of the round while tokens are in flight. IRareGemTokenBlaster answers the star blast:
// IsTokenBlastGem is IsGiftTokenGem, TokenBlast is ExplodeTokenGem.
class RareGemTokenLogic final : public ITimerLogicTimeChangeHandler,
                                public IKruspLogicHandler,
                                public IKruspLogicUpdateHandler,
                                public IKruspLogicSpawnHandler,
                                public IKruspLogicDelegate,
                                public IRareGemTokenBlaster {
public:
    // The mark under which a gem carries its token (in its second mark table).
    static const std::string kTokenKey;
    // Once the clock has run out, a token the board has not finished collecting after this many
    // engine updates in flight is finished here, so the end of the round never waits for ever.
    static constexpr int kSettleTicks = 300;
    // PlaceFirstToken draws at most this many cells before it takes the first plain gem off the
    // bottom corners in cell order.
    static constexpr int kFirstTokenDrawLimit = 4096;

    explicit RareGemTokenLogic(KruspLogic* logic);
    RareGemTokenLogic(const RareGemTokenLogic&) = delete;
    RareGemTokenLogic& operator=(const RareGemTokenLogic&) = delete;
    ~RareGemTokenLogic() override;

    // Lowers the drop cooldown by one clock step (no lower bound).
    void OnTimeChange(int remaining) override;
    virtual void CollectDropCandidates();
    virtual void TryDropToken();
    virtual void ReleaseToken(RareGemToken* token);
    virtual void NotifyTokenAdded(RareGemToken* token);
    virtual void NotifyTokenExploded(RareGemToken* token);
    virtual bool CanDropToken() const;
    virtual void ResetForNewGame();
    virtual void AddTokenHandler(IRareGemTokenLogicHandler* handler);
    virtual void RemoveTokenHandler(IRareGemTokenLogicHandler* handler);
    // Every token still on a gem is released on the next update (gift gems go off at once);
    // returns how many there were.
    virtual int ExplodeAllTokens(int moveIndex);
    virtual void CountToken();
    virtual void CountTokenInLastHurrah();
    virtual int GetTokensCounted() const;
    virtual int GetTokensCountedInLastHurrah() const;
    virtual int GetTokensCollected() const;
    virtual void PlaceFirstToken();
    virtual void PlaceToken(Gem* gem);
    virtual void AddStandaloneToken(int value, void* anchor);
    virtual int GetTokenValueSum() const;
    virtual bool GemHasToken(const Gem* gem) const;
    virtual bool IsGiftTokenGem(const Gem* gem) const;
    virtual void OnGemMatched(Gem* gem);
    virtual void OnGemShattered(Gem* gem);
    virtual void OnGemDestroyed(Gem* gem);
    // The token of that gem, or null.
    virtual RareGemToken* GetToken(const Gem* gem) const;

    // IKruspLogicUpdateHandler / IKruspLogicSpawnHandler / IKruspLogicHandler.
    void OnBoardUpdated() override { UpdateTokens(); }
    void OnAfterLiveSpawn() override { DropAfterRefill(); }
    void OnGameStarted() override { StartRound(); }
    void OnGameFinished() override { StopRound(); }
    void OnGameQuit() override { StopRound(); }

    virtual void UpdateTokens();
    virtual void DropAfterRefill();
    virtual void StartRound();
    virtual void StopRound();
    // Tokens are in flight.
    bool IsBusy() override;
    // The flame-gem logic's explosion of that gem.
    virtual void ExplodeTokenGem(Gem* gem);
    virtual void TokenDidFinishCollectionAnimation(RareGemToken* token);
    virtual int CountTokensOnBoard() const;

    bool IsTokenBlastGem(Gem* gem) override { return IsGiftTokenGem(gem); }
    void TokenBlast(Gem* gem) override { ExplodeTokenGem(gem); }

    // Read access for the engine, the board and tests.
    int GetCollectedValue() const { return m_collectedValue; }
    int GetInFlight() const { return m_inFlight; }
    int GetCooldownLeft() const { return m_cooldownLeft; }
    int GetCooldownReset() const { return m_cooldownReset; }
    const std::vector<RareGemToken*>& GetTokens() const { return m_tokens; }
    const std::vector<RareGemToken*>& GetReleasedTokens() const { return m_releasedTokens; }
    const std::vector<Gem*>& GetCandidates() const { return m_candidates; }
    KruspRandom* GetRandom() const { return m_random.get(); }
    RareGemTokenPool* GetPool() const { return m_pool.get(); }
    bool IsRegistered() const { return m_registered; }

private:
    // The active rare gem when it has a token type; null otherwise.
    RGLogic* ActiveTokenGem() const;
    bool IsLastHurrahRunning() const;
    // The gem has left its resting state: matched, hit, gone off, removed or being remade.
    static bool HasLeftRestingState(const Gem* gem);
    void ConvertGiftGem(Gem* gem);
    void SettleTokensInFlight();

    int m_countedInLastHurrah = 0;
    int m_counted = 0;
    int m_cooldownLeft = 0;
    std::vector<Gem*> m_candidates;
    KruspLogic* m_logic;
    int m_cooldownReset = 0;
    std::unique_ptr<RareGemTokenPool> m_pool;
    std::vector<IRareGemTokenLogicHandler*> m_handlers;
    int m_inFlight = 0;
    std::unique_ptr<KruspRandom> m_random;
    std::vector<RareGemToken*> m_tokens;
    std::vector<RareGemToken*> m_releasedTokens;
    int m_collectedValue = 0;
    bool m_registered = false;
};

}  // namespace KruspCore
