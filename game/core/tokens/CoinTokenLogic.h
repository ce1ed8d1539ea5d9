#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/api/IKruspLogicUpdateHandler.h"
#include "game/core/specials/IMultiplierGemLogicHandler.h"

namespace KruspCore {

class CoinToken;
class CoinTokenPool;
class Gem;
class ICoinTokenLogicHandler;
class KruspLogic;
class KruspRandom;

// Coin tokens: while the round runs, a coin now and then lands on a freshly refilled gem of one
// colour and is collected (paying score points) when that gem is matched, hit or changed. At the
// end of the round, as the last step of the last hurrah, the coins left on the board are collected
// one by one and every multiplier level above 1 becomes one more bonus coin; then the logic tells
// the last hurrah that it is done (IsCoinsDone).
//
// Its draws come from a stream of its own, seeded with the round's seed; the coins it places reach
// the replay log through the engine (PlaceCoinToken).
class CoinTokenLogic final : public IKruspLogicUpdateHandler,
                             public IKruspLogicSpawnHandler,
                             public IMultiplierGemLogicHandler {
public:
    // Key of a coin token in a gem's first tag table.
    static constexpr const char* kCoinTag = "Coin";

    explicit CoinTokenLogic(KruspLogic* logic);
    CoinTokenLogic(const CoinTokenLogic&) = delete;
    CoinTokenLogic& operator=(const CoinTokenLogic&) = delete;
    ~CoinTokenLogic() override;

    virtual void ConvertMultiplierTick();
    virtual void CollectCandidates();
    virtual void TrySpawnCoin();
    virtual void AddBonusCoin();
    virtual void Collect(CoinToken* token, bool award);
    virtual void NotifyCoinPlaced(CoinToken* token);
    virtual void NotifyCoinCollected(CoinToken* token);
    virtual void NotifyBonusCoinsAdded();
    virtual int GetMultiplierLevel() const { return m_multiplierLevel; }
    // A new round.
    virtual void Reset();
    virtual void AddHandler(ICoinTokenLogicHandler* handler);
    virtual void RemoveHandler(ICoinTokenLogicHandler* handler);
    // Every waiting token is collected on the next board update; returns how many.
    virtual int CollectAllSoon();
    // One call of the last hurrah's coin phase.
    virtual void CollectCoinsTick();
    // Pays the points of collected coins through the active score keeper. Asked every tick: with no
    // token open (see FirstOpenToken) or no coin's points waiting there is nothing to pay.
    virtual void AwardCoins() {
        if (m_tokensHoldingPoints > 0 && m_firstOpenToken < m_tokens.size()) AwardOpenCoins();
    }
    virtual void PlaceCoin(Gem* gem);
    virtual void AddOffBoardCoinFrom(int value, void* source);
    virtual void AddOffBoardCoin(int value);
    virtual uint32_t GetCollectedValue(bool includeOffBoard) const;

    // IKruspLogicUpdateHandler (acts on the board update only; nothing to do with no token open)
    void OnBoardUpdated() override {
        if (m_firstOpenToken < m_tokens.size()) UpdateOpenTokens();
    }
    // IKruspLogicSpawnHandler (acts after a live refill only)
    void OnAfterLiveSpawn() override;
    // IMultiplierGemLogicHandler
    void OnMultiplierGemCreated(Gem* gem) override;
    void OnMultiplierChanged() override;

    virtual int CountUncollected() const;
    // The player asked to skip the bonus-coin count.
    void RequestSkip() { m_skipRequested = true; }

    bool IsCoinsDone() const { return m_coinsDone; }
    bool IsCoinsEnabled() const { return m_coinsEnabled; }
    void SetCoinsEnabled(bool enabled) { m_coinsEnabled = enabled; }
    bool IsAllCollected() const { return m_allCollected; }
    bool IsSkipRequested() const { return m_skipRequested; }
    // The wait for the next coin: it runs down by one on every step of the round clock (and may
    // pass below 0).
    int GetSpawnCountdown() const;
    void SetSpawnCountdown(int ticks);
    int GetCollectionCountdown() const { return m_collectionCountdown; }
    int GetFinalCountdown() const { return m_finalCountdown; }
    const std::vector<Gem*>& GetCandidates() const { return m_candidates; }
    const std::vector<CoinToken*>& GetTokens() const { return m_tokens; }
    const std::vector<CoinToken*>& GetCollectedTokens() const { return m_collectedTokens; }
    const std::vector<CoinToken*>& GetOffBoardTokens() const { return m_offBoardTokens; }
    KruspRandom* GetRandom() const { return m_random.get(); }

private:
    CoinToken* NewToken(int value);
    void SeedStreamOnce();
    // The index of the first token that is not yet collected or still holds points for the score
    // keeper. A collected token is collected for the rest of the round and its points are handed
    // over once, so the tokens before it have nothing left to do: the per-tick walks start here,
    // and their cost does not grow with the number of coins a long round has placed.
    size_t FirstOpenToken();
    void AwardOpenCoins();
    void UpdateOpenTokens();

    int m_multiplierLevel = 1;
    // The clock step at which the wait runs out, against the steps the clock has told (see
    // TimerLogic::GetStepsTold): the wait runs down without the logic hearing every step.
    uint32_t m_spawnDue = 0;
    // The clock's count of steps told (a count that stays 0 without a clock).
    const uint32_t* m_stepsTold = nullptr;
    std::vector<Gem*> m_candidates;
    int m_finalCountdown = 3;
    KruspLogic* m_logic;
    int m_collectionCountdown = 0;
    int m_spawnInterval = 0;
    std::unique_ptr<CoinTokenPool> m_tokenPool;
    std::vector<ICoinTokenLogicHandler*> m_handlers;
    std::unique_ptr<KruspRandom> m_random;
    // Seeded with the round's seed before its first draw of a round: the seed entry is applied
    // only after the new-game reset, which would otherwise seed it with the previous round's seed.
    bool m_streamSeeded = false;
    std::vector<CoinToken*> m_tokens;
    size_t m_firstOpenToken = 0;
    // Tokens of the round given points that are not paid yet: only a collection gives a token
    // points, and only the award takes them, so with none the award has nothing to look for.
    int m_tokensHoldingPoints = 0;
    std::vector<CoinToken*> m_collectedTokens;
    std::vector<CoinToken*> m_offBoardTokens;
    bool m_coinsDone = false;
    bool m_coinsEnabled = true;
    bool m_allCollected = false;
    bool m_skipRequested = false;
};

}  // namespace KruspCore
