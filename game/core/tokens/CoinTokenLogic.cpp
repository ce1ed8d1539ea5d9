/*
 * Runs a round's coins from placement to payment. After a live refill, once the spawn wait has run
 * out, random draws decide whether a candidate gem gets a coin; board updates then collect the
 * token when its timer runs out or its gem is matched, hit or gone, and a later award step hands
 * the points to the score keeper. At the end of the round CollectCoinsTick settles the tokens
 * still open and turns multiplier levels into bonus coins until m_coinsDone is set. Board and
 * bonus tokens share m_tokens, where a token's index is its position; off-board coins have a list
 * of their own.
 */
#include "game/core/tokens/CoinTokenLogic.h"

#include <algorithm>
#include <string>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/support/PoolManager.h"
#include "game/core/tokens/CoinToken.h"
#include "game/core/tokens/ICoinTokenLogicHandler.h"

namespace KruspCore {

CoinTokenLogic::CoinTokenLogic(KruspLogic* logic)
    : IKruspLogicUpdateHandler(kHookBoardUpdated),
      IKruspLogicSpawnHandler(kHookAfterLiveSpawn),
      m_logic(logic),
      m_tokenPool(std::make_unique<CoinTokenPool>()),
      m_random(std::make_unique<KruspRandom>(logic->GetErrorLogger())) {
    m_logic->GetPoolManager()->AddPool(m_tokenPool.get());
    static const uint32_t kNoClockSteps = 0;
    const TimerLogic* clock = m_logic->GetTimerLogic();
    // Has to be set before SetSpawnCountdown below, which reads through it. Without a clock it
    // points at a static zero, so the wait stays at the value last set.
    m_stepsTold = clock != nullptr ? &clock->StepsToldCount() : &kNoClockSteps;
    m_logic->AddUpdateHandler(this);
    m_logic->AddSpawnHandler(this);
    if (MultiplierGemLogic* multiplier = m_logic->GetMultiplierGemLogic()) multiplier->AddHandler(this);
    const Config& config = *m_logic->GetConfig();
    SetSpawnCountdown(config.coinTokenValue3);
    m_spawnInterval = config.coinTokenValue3;
    m_collectionCountdown = config.coinTokenValue1;
}

// Defined here because the header only forward-declares the pool and random types, and unique_ptr
// needs them complete to delete them.
CoinTokenLogic::~CoinTokenLogic() = default;

void CoinTokenLogic::SeedStreamOnce() {
    if (m_streamSeeded) return;
    m_random->Seed(m_logic->GetGameSeed());
    m_streamSeeded = true;
}

// The difference wraps as the step count does; the wait itself stays well inside an int.
int CoinTokenLogic::GetSpawnCountdown() const { return static_cast<int>(m_spawnDue - *m_stepsTold); }

// Stores the step at which the wait ends instead of a counter. With 100 steps told and 30 ticks
// the due step is 130; at step 130 the countdown reads 0 and at step 132 it reads -2.
void CoinTokenLogic::SetSpawnCountdown(int ticks) { m_spawnDue = *m_stepsTold + static_cast<uint32_t>(ticks); }

CoinToken* CoinTokenLogic::NewToken(int value) {
    CoinToken* token = m_tokenPool->AcquireTyped();
    token->SetValue(value);
    return token;
}

// Converts one level per call while the score total reaches the threshold; otherwise the final
// countdown runs. From level 3 with enough score, two calls add two bonus coins; a countdown of 3
// then passes 2, 1 and 0, and the fourth further call sets m_coinsDone. Below the threshold the
// remaining levels are not converted.
void CoinTokenLogic::ConvertMultiplierTick() {
    if (m_multiplierLevel > 1 &&
        m_logic->GetScoreKeeper()->GetTotal() >= m_logic->GetConfig()->coinTokenThreshold) {
        --m_multiplierLevel;
        AddBonusCoin();
        return;
    }
    --m_finalCountdown;
    if (m_finalCountdown < 0) m_coinsDone = true;
}

// With coins disabled the old list stays as it is, which does no harm because TrySpawnCoin stops
// on the same flag.
void CoinTokenLogic::CollectCandidates() {
    if (!m_coinsEnabled) return;
    m_candidates.clear();
    const int color = m_logic->GetConfig()->coinTokenColor;
    for (Gem* gem : m_logic->GetBoard()->GetNewDudu()) {
        if (gem != nullptr && gem->GetColor() == color && gem->GetKind() == kGemNormal) m_candidates.push_back(gem);
    }
}

// Makes up to one chance draw per candidate, so four candidates give up to four chances. The first
// hit makes a separate index draw, so the coin need not land on the candidate whose turn it was.
// Without a hit the wait is not restarted and the next live refill tries again. The number and
// order of draws shape everything later in the seeded stream.
void CoinTokenLogic::TrySpawnCoin() {
    if (!m_coinsEnabled || m_candidates.empty()) return;
    SeedStreamOnce();
    const int n = static_cast<int>(m_candidates.size());
    const float rate = m_logic->GetConfig()->coinDropRate;
    for (int attempt = 0; attempt < n; ++attempt) {
        const bool hit = m_random->Chance(rate);
        m_logic->LogReplay("\nREPLAY : SpawnCoin chance");
        if (!hit) continue;
        // The stream never gives n itself; the clamp keeps the pick on the list all the same.
        const int i = std::clamp(m_random->NextIntInRange(0.0f, static_cast<float>(n)), 0, n - 1);
        m_logic->LogReplay("\nREPLAY : SpawnCoin index " + std::to_string(i));
        m_logic->PlaceCoinToken(m_candidates[static_cast<size_t>(i)]);
        SetSpawnCountdown(m_spawnInterval);
        return;
    }
}

// The token enters both m_tokens and m_collectedTokens in this call, so their sizes stay equal and
// CollectCoinsTick can go on converting. It brings no score points, only its value.
void CoinTokenLogic::AddBonusCoin() {
    CoinToken* token = NewToken(m_logic->GetConfig()->coinTokenValue);
    token->index = static_cast<int>(m_tokens.size());
    m_tokens.push_back(token);
    NotifyCoinPlaced(token);
    Collect(token, false);
}

// Callers pass only tokens not yet collected: a second call would list the token twice and upset
// the size comparison in CollectCoinsTick. With award the points wait on the token until
// AwardOpenCoins pays them.
void CoinTokenLogic::Collect(CoinToken* token, bool award) {
    if (token == nullptr) return;
    if (award) {
        token->points = m_logic->GetConfig()->coinTokenValue2;
        // Counts positive points only, since AwardOpenCoins passes by the rest and would never
        // count them down.
        if (token->points > 0) ++m_tokensHoldingPoints;
        m_logic->QueueScoreValue(token->points);
    }
    token->collected = true;
    m_collectedTokens.push_back(token);
    NotifyCoinCollected(token);
}

void CoinTokenLogic::NotifyCoinPlaced(CoinToken* token) {
    // The size is read again at every step, so a handler may add another during the call, and the
    // new one is told in the same pass.
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnCoinPlaced(token);
}

void CoinTokenLogic::NotifyCoinCollected(CoinToken* token) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnCoinCollected(token);
}

void CoinTokenLogic::NotifyBonusCoinsAdded() {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnBonusCoinsAdded(m_multiplierLevel - 1);
}

void CoinTokenLogic::Reset() {
    const Config& config = *m_logic->GetConfig();
    m_multiplierLevel = 1;
    SetSpawnCountdown(config.coinTokenValue3);
    m_candidates.clear();
    m_finalCountdown = 3;
    m_collectionCountdown = config.coinTokenValue1;
    m_spawnInterval = config.coinTokenValue3;
    // The tokens themselves go back with the pool manager's reset.
    m_tokens.clear();
    // Both describe m_tokens and are cleared with it. A leftover index would make the per-tick
    // walks pass over the first tokens of the new round.
    m_firstOpenToken = 0;
    m_tokensHoldingPoints = 0;
    m_collectedTokens.clear();
    m_offBoardTokens.clear();
    m_coinsDone = false;
    m_coinsEnabled = true;
    m_allCollected = false;
    m_skipRequested = false;
    // The flag stays down after this seeding, so SeedStreamOnce seeds again at the first spawn
    // attempt with the seed valid by then.
    m_random->Seed(m_logic->GetGameSeed());
    m_streamSeeded = false;
}

void CoinTokenLogic::AddHandler(ICoinTokenLogicHandler* handler) { m_handlers.push_back(handler); }

void CoinTokenLogic::RemoveHandler(ICoinTokenLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

// The next UpdateOpenTokens takes a timer of 1 to 0 and finds the token due in the same pass,
// whatever state its gem is in, and collects it with points.
int CoinTokenLogic::CollectAllSoon() {
    int count = 0;
    for (CoinToken* token : m_tokens) {
        if (token->collected) continue;
        token->timer = 1;
        ++count;
    }
    return count;
}

// Acts once per coinTokenValue1 calls: with 5, four calls only count and the fifth acts. An acting
// call either collects one open token without points or, when none is left, goes on to the
// multiplier levels.
void CoinTokenLogic::CollectCoinsTick() {
    --m_collectionCountdown;
    if (m_collectionCountdown > 0) return;
    const Config& config = *m_logic->GetConfig();
    m_collectionCountdown = config.coinTokenValue1;

    if (m_collectedTokens.size() == m_tokens.size()) {
        m_allCollected = true;
        if (!m_skipRequested) {
            ConvertMultiplierTick();
            return;
        }
        // A skip turns all remaining levels into coins at once, without the score threshold and
        // without a call to the handlers for each coin. Level 4 gives three tokens and one notice
        // with the count 3.
        for (int level = 1; level < m_multiplierLevel; ++level) {
            CoinToken* token = NewToken(config.coinTokenValue);
            token->index = static_cast<int>(m_tokens.size());
            m_tokens.push_back(token);
            token->collected = true;
            m_collectedTokens.push_back(token);
        }
        // Told before the level drops to 1, because the count passed on is the level minus 1.
        NotifyBonusCoinsAdded();
        m_multiplierLevel = 1;
        m_skipRequested = false;
        return;
    }

    m_allCollected = false;
    const Board* board = m_logic->GetBoard();
    for (int row = 0; row < Board::kRows; ++row) {
        for (int column = 0; column < Board::kColumns; ++column) {
            Gem* gem = board->GetGem(row, column);
            if (gem == nullptr) continue;
            auto it = gem->GetTags().find(kCoinTag);
            if (it == gem->GetTags().end()) continue;
            auto* token = static_cast<CoinToken*>(it->second);
            if (token == nullptr || token->collected) continue;
            Collect(token, false);
            return;
        }
    }
    // A token whose gem is no longer on the board is settled here, or the phase would wait for it
    // for ever.
    for (CoinToken* token : m_tokens) {
        if (!token->collected) {
            Collect(token, false);
            return;
        }
    }
}

namespace {

// The board holds the gem in the cell the gem says it is in.
bool IsInItsCell(const Board& board, const Gem* gem) {
    // The range is tested first because row and column go straight into the cell array index.
    const int row = gem->GetRow();
    const int column = gem->GetColumn();
    if (row < 0 || row >= Board::kRows || column < 0 || column >= Board::kColumns) return false;
    return board.GetCellArray()[static_cast<size_t>(Board::CellIndex(row, column))] == gem;
}

}  // namespace

// The index only moves forward and stops at the first unsettled token. With tokens 0 and 1
// settled, 2 open and 3 settled it stays at 2, so walks still meet token 3 and must test each
// token themselves.
size_t CoinTokenLogic::FirstOpenToken() {
    while (m_firstOpenToken < m_tokens.size() && m_tokens[m_firstOpenToken]->collected &&
           m_tokens[m_firstOpenToken]->points <= 0) {
        ++m_firstOpenToken;
    }
    return m_firstOpenToken;
}

void CoinTokenLogic::AwardOpenCoins() {
    for (size_t i = FirstOpenToken(); i < m_tokens.size(); ++i) {
        CoinToken* token = m_tokens[i];
        if (token->points <= 0) continue;
        m_logic->GetScoreKeeper()->AddScore(token->points, token->gem);
        // Clearing the points prevents a second payment and lets FirstOpenToken move past the
        // token.
        token->points = 0;
        --m_tokensHoldingPoints;
    }
}

// A gem carries at most one coin, so a tagged gem is left alone. The tag is set before the
// handlers are told, so they can already find the token on the gem.
void CoinTokenLogic::PlaceCoin(Gem* gem) {
    if (gem == nullptr || gem->GetTags().count(kCoinTag) != 0) return;
    CoinToken* token = NewToken(m_logic->GetConfig()->coinTokenValue);
    token->gem = gem;
    token->index = static_cast<int>(m_tokens.size());
    m_tokens.push_back(token);
    gem->GetTags()[kCoinTag] = token;
    NotifyCoinPlaced(token);
}

void CoinTokenLogic::AddOffBoardCoinFrom(int value, void* source) {
    AddOffBoardCoin(value);
    // Set after the handlers have run, so they do not see this source during their callbacks.
    m_offBoardTokens.back()->source = source;
}

// The token stays out of m_tokens, so the collection walks and CountUncollected never meet it; its
// index takes up no place there.
void CoinTokenLogic::AddOffBoardCoin(int value) {
    CoinToken* token = NewToken(value);
    token->index = static_cast<int>(m_tokens.size());
    token->offBoard = true;
    m_offBoardTokens.push_back(token);
    NotifyCoinPlaced(token);
    NotifyCoinCollected(token);
}

// Summed as unsigned, so a total past 32 bits wraps instead of being undefined.
uint32_t CoinTokenLogic::GetCollectedValue(bool includeOffBoard) const {
    uint32_t sum = 0;
    for (const CoinToken* token : m_collectedTokens) sum += static_cast<uint32_t>(token->value);
    if (includeOffBoard) {
        for (const CoinToken* token : m_offBoardTokens) sum += static_cast<uint32_t>(token->value);
    }
    return sum;
}

void CoinTokenLogic::UpdateOpenTokens() {
    const Board* board = m_logic->GetBoard();
    for (size_t i = FirstOpenToken(); i < m_tokens.size(); ++i) {
        CoinToken* token = m_tokens[i];
        if (token->collected) continue;
        if (token->timer > 0) --token->timer;
        // A timer of -1 is never counted down and never becomes 0, so such a token waits for its
        // gem alone.
        bool due = token->timer == 0;
        Gem* gem = token->gem;
        if (!due && gem != nullptr) {
            due = gem->IsMatched() || gem->IsHit() || gem->GetProtectTicks() > 0 || gem->GetAuxFlag2();
            // A gem that goes without being matched or hit takes its coin with it: collected
            // now, or the end of the round would wait for it for ever.
            if (!due) due = gem->IsShattered() || !IsInItsCell(*board, gem);
        }
        if (due) Collect(token, true);
    }
}

void CoinTokenLogic::OnAfterLiveSpawn() {
    // The countdown first: it answers most refills without asking for the last hurrah.
    if (GetSpawnCountdown() > 0) return;
    if (m_logic->IsLastHurrahRunning())
        return;
    CollectCandidates();
    TrySpawnCoin();
}

void CoinTokenLogic::OnMultiplierGemCreated(Gem*) {}

// Keeps a copy of the level, which the end of the round counts down without changing the
// multiplier logic.
void CoinTokenLogic::OnMultiplierChanged() {
    if (const MultiplierGemLogic* multiplier = m_logic->GetMultiplierGemLogic()) {
        m_multiplierLevel = multiplier->GetMultiplier();
    }
}

int CoinTokenLogic::CountUncollected() const {
    int count = 0;
    for (const CoinToken* token : m_tokens) count += token->collected ? 0 : 1;
    return count;
}

}  // namespace KruspCore
