#include "game/core/raregems/rules/RareGemTokenLogic.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/raregems/rules/IRareGemTokenLogicHandler.h"
#include "game/core/raregems/rules/RGLogic.h"
#include "game/core/raregems/rules/RareDuduLogic.h"
#include "game/core/raregems/rules/RareGemToken.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/support/PoolManager.h"

namespace KruspCore {

const std::string RareGemTokenLogic::kTokenKey = "RareGemToken";

namespace {

constexpr int kReleasedScoreValue = 10000;

}  // namespace

RareGemTokenLogic::RareGemTokenLogic(KruspLogic* logic)
    : IKruspLogicUpdateHandler(kHookBoardUpdated),
      IKruspLogicSpawnHandler(kHookAfterLiveSpawn),
      m_logic(logic), m_random(std::make_unique<KruspRandom>(logic != nullptr ? logic->GetErrorLogger() : nullptr)) {
    ResetForNewGame();
    m_pool = std::make_unique<RareGemTokenPool>();
    if (m_logic != nullptr) {
        m_logic->GetPoolManager()->AddPool(m_pool.get());
        m_logic->AddHandler(this);
        m_logic->AddDelegate(this);
    }
}

RareGemTokenLogic::~RareGemTokenLogic() = default;

// ---- Helpers -------------------------------------------------------------------------------

RGLogic* RareGemTokenLogic::ActiveTokenGem() const {
    if (m_logic == nullptr) return nullptr;
    const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
    RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    return active != nullptr && active->HasTokenType() ? active : nullptr;
}

bool RareGemTokenLogic::IsLastHurrahRunning() const { return m_logic != nullptr && m_logic->IsLastHurrahRunning(); }

RareGemToken* RareGemTokenLogic::GetToken(const Gem* gem) const {
    if (gem == nullptr) return nullptr;
    const auto& marks = gem->GetTags2();
    auto it = marks.find(kTokenKey);
    return it != marks.end() ? static_cast<RareGemToken*>(it->second) : nullptr;
}

bool RareGemTokenLogic::HasLeftRestingState(const Gem* gem) {
    if (gem->IsShattered()) return true;
    // Protected: it is being turned into another special gem (or recoloured).
    if (gem->GetProtectTicks() > 0) return true;
    // A timed detonation still counting down: the token leaves when the gem goes off.
    if (gem->IsTimerRunning() && gem->GetTimer() > 0.0f && !gem->IsDetonated()) return false;
    return gem->IsMatched() || gem->IsHit() || gem->IsDetonated() || gem->IsMarked();
}

// ---- Clock, handlers, counters -------------------------------------------------------------

void RareGemTokenLogic::OnTimeChange(int) { --m_cooldownLeft; }

void RareGemTokenLogic::NotifyTokenAdded(RareGemToken* token) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnTokenAdded(token);
}

void RareGemTokenLogic::NotifyTokenExploded(RareGemToken* token) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnTokenExploded(token);
}

void RareGemTokenLogic::AddTokenHandler(IRareGemTokenLogicHandler* handler) {
    if (handler != nullptr) m_handlers.push_back(handler);
}

void RareGemTokenLogic::RemoveTokenHandler(IRareGemTokenLogicHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void RareGemTokenLogic::CountToken() { ++m_counted; }
void RareGemTokenLogic::CountTokenInLastHurrah() { ++m_countedInLastHurrah; }
int RareGemTokenLogic::GetTokensCounted() const { return m_counted; }
int RareGemTokenLogic::GetTokensCountedInLastHurrah() const { return m_countedInLastHurrah; }
int RareGemTokenLogic::GetTokensCollected() const { return m_counted + m_countedInLastHurrah; }

int RareGemTokenLogic::GetTokenValueSum() const {
    int sum = 0;
    for (const RareGemToken* token : m_tokens) sum += token->value;
    return sum;
}

bool RareGemTokenLogic::GemHasToken(const Gem* gem) const {
    return gem != nullptr && gem->GetTags2().count(kTokenKey) != 0;
}

bool RareGemTokenLogic::IsGiftTokenGem(const Gem* gem) const {
    if (!GemHasToken(gem) || m_logic == nullptr) return false;
    const RareDuduLogic* rare = m_logic->GetRareDuduLogic();
    return rare != nullptr && rare->HasActiveRareGem() && rare->GetActiveTokenType() == RGLogic::kTokenGift;
}

int RareGemTokenLogic::CountTokensOnBoard() const {
    return static_cast<int>(std::count_if(m_tokens.begin(), m_tokens.end(),
                                          [](const RareGemToken* token) { return !token->released; }));
}

bool RareGemTokenLogic::IsBusy() { return m_inFlight != 0; }

// ---- Round ---------------------------------------------------------------------------------

void RareGemTokenLogic::ResetForNewGame() {
    m_tokens.clear();
    m_releasedTokens.clear();
    m_candidates.clear();
    const int cooldown = m_logic != nullptr ? m_logic->GetConfig()->rareGemTokenValue4 : 1000;
    m_cooldownReset = cooldown;
    m_cooldownLeft = cooldown;
    m_counted = 0;
    m_countedInLastHurrah = 0;
    m_inFlight = 0;
    m_collectedValue = 0;
    if (m_logic != nullptr) m_random->Seed(m_logic->GetGameSeed());
}

void RareGemTokenLogic::StartRound() {
    RGLogic* active = ActiveTokenGem();
    if (active == nullptr) return;
    // The new round's seed is known only once the engine has applied its seed entry, after the
    // new-game reset; seeding again here keeps the drops of every round tied to that round's seed
    // (and not to whichever round the engine played before).
    m_random->Seed(m_logic->GetGameSeed());
    if (!m_registered) {
        m_logic->GetTimerLogic()->AddTimeChangeHandler(this);
        m_logic->AddUpdateHandler(this);
        m_logic->AddSpawnHandler(this);
        m_registered = true;
    }
    const int cooldown = active->HasCooldown() ? active->GetCooldown() * 100 : m_logic->GetConfig()->rareGemTokenValue4;
    m_cooldownReset = cooldown;
    m_cooldownLeft = cooldown;
}

void RareGemTokenLogic::StopRound() {
    if (ActiveTokenGem() == nullptr) return;
    if (m_registered) {
        m_logic->GetTimerLogic()->RemoveTimeChangeHandler(this);
        m_logic->RemoveUpdateHandler(this);
        m_logic->RemoveSpawnHandler(this);
        m_registered = false;
    }
    m_tokens.clear();
}

// ---- Placing -------------------------------------------------------------------------------

void RareGemTokenLogic::PlaceFirstToken() {
    if (ActiveTokenGem() == nullptr) return;
    Board* board = m_logic->GetBoard();
    auto qualifies = [](const Gem* gem) {
        return gem != nullptr && !gem->IsBottomCorner() && gem->GetKind() == kGemNormal;
    };
    const auto& cells = board->GetCellArray();
    // Without a plain gem off the corners there is nowhere to put it: no first token, and no
    // draw, so a replay does the same.
    if (std::none_of(cells.begin(), cells.end(), qualifies)) return;
    Gem* chosen = nullptr;
    for (int draw = 0; draw < kFirstTokenDrawLimit && chosen == nullptr; ++draw) {
        Gem* gem = board->GetRandomGem(1);
        if (gem == nullptr) break;
        if (qualifies(gem)) chosen = gem;
    }
    if (chosen == nullptr) chosen = *std::find_if(cells.begin(), cells.end(), qualifies);
    PlaceToken(chosen);
}

void RareGemTokenLogic::PlaceToken(Gem* gem) {
    RGLogic* active = ActiveTokenGem();
    if (active == nullptr || gem == nullptr || GemHasToken(gem)) return;
    RareGemToken* token = m_pool->Acquire(active->GetTokenValue());
    token->index = static_cast<int>(m_tokens.size());
    token->gem = gem;
    if (active->GetTokenType() != RGLogic::kTokenGift) {
        // The gem becomes a flame gem directly: no creation event, no protection, no new state.
        const int protect = gem->GetProtectTicks();
        gem->SetKind(kGemFlame, true);
        gem->SetProtectTicks(protect);
    }
    m_tokens.push_back(token);
    gem->GetTags2()[kTokenKey] = token;
    NotifyTokenAdded(token);
}

void RareGemTokenLogic::AddStandaloneToken(int value, void* anchor) {
    RareGemToken* token = m_pool->Acquire(value);
    token->index = static_cast<int>(m_tokens.size());
    token->anchor = anchor;
    token->standalone = true;
    NotifyTokenAdded(token);
    NotifyTokenExploded(token);
}

// ---- Drops ---------------------------------------------------------------------------------

void RareGemTokenLogic::DropAfterRefill() {
    if (IsLastHurrahRunning() || m_cooldownLeft > 0) return;
    CollectDropCandidates();
    TryDropToken();
}

void RareGemTokenLogic::CollectDropCandidates() {
    m_candidates.clear();
    const RareDuduLogic* rare = m_logic != nullptr ? m_logic->GetRareDuduLogic() : nullptr;
    const RGLogic* active = rare != nullptr ? rare->GetActive() : nullptr;
    if (active == nullptr) return;
    const int color = static_cast<int>(active->GetColor());
    for (Gem* gem : m_logic->GetBoard()->GetNewDudu()) {
        if (gem == nullptr || gem->GetKind() != kGemNormal) continue;
        if (color == 8 || gem->GetColor() == color) m_candidates.push_back(gem);
    }
}

bool RareGemTokenLogic::CanDropToken() const {
    const RGLogic* active = ActiveTokenGem();
    if (active == nullptr) return false;
    if (active->HasMaxPerGame() && static_cast<int>(m_tokens.size()) >= active->GetMaxPerGame()) return false;
    const int onBoard = static_cast<int>(m_tokens.size()) - static_cast<int>(m_releasedTokens.size());
    if (active->HasMaxPerScreen() && onBoard >= active->GetMaxPerScreen()) return false;
    return true;
}

void RareGemTokenLogic::TryDropToken() {
    if (ActiveTokenGem() == nullptr || !CanDropToken()) return;
    int n = static_cast<int>(m_candidates.size());
    if (n == 0) return;
    const float chance = m_logic->GetConfig()->rareGemTokenChance;
    for (;;) {
        const bool hit = m_random->Chance(chance);
        m_logic->LogReplay("\nREPLAY : RareGemTokenLogic chance");
        if (hit) break;
        if (--n == 0) return;  // no drop; the cooldown stays, so the next refill tries again
    }
    const int count = static_cast<int>(m_candidates.size());
    const int index = std::clamp(m_random->NextIntInRange(0.0f, static_cast<float>(count)), 0, count - 1);
    m_logic->LogReplay("\nREPLAY : RareGemTokenLogic index " + std::to_string(index));
    m_logic->PlaceRareGemToken(m_candidates[static_cast<size_t>(index)]);
    m_cooldownLeft = m_cooldownReset;
}

// ---- Release -------------------------------------------------------------------------------

void RareGemTokenLogic::UpdateTokens() {
    if (ActiveTokenGem() == nullptr) return;
    // A token released here may lead a handler to place another; walk by index.
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        RareGemToken* token = m_tokens[i];
        if (token->released) continue;
        if (token->countdown >= 1) --token->countdown;
        if (token->countdown == 0) {
            ReleaseToken(token);
        } else if (token->gem != nullptr && HasLeftRestingState(token->gem)) {
            ReleaseToken(token);
        }
    }
    SettleTokensInFlight();
}

void RareGemTokenLogic::ReleaseToken(RareGemToken* token) {
    if (token == nullptr || token->released) return;
    if (token->gem != nullptr) token->gem->SetPoints(kReleasedScoreValue);
    token->released = true;
    m_releasedTokens.push_back(token);
    token->inFlight = true;
    token->flightTicks = 0;
    ++m_inFlight;
    NotifyTokenExploded(token);
    // Nobody shows the collection (a round without a board side): it is over at once.
    if (m_handlers.empty()) TokenDidFinishCollectionAnimation(token);
}

void RareGemTokenLogic::SettleTokensInFlight() {
    if (m_inFlight == 0) return;
    const bool clockOut = m_logic->GetTimerLogic()->GetRemaining() <= 0;
    for (size_t i = 0; i < m_releasedTokens.size(); ++i) {
        RareGemToken* token = m_releasedTokens[i];
        if (!token->inFlight) continue;
        ++token->flightTicks;
        // The round is over and the board has not finished showing this collection in time:
        // finish it here so the last hurrah can end.
        if (clockOut && token->flightTicks >= kSettleTicks) TokenDidFinishCollectionAnimation(token);
    }
}

int RareGemTokenLogic::ExplodeAllTokens(int moveIndex) {
    int count = 0;
    for (size_t i = 0; i < m_tokens.size(); ++i) {
        RareGemToken* token = m_tokens[i];
        if (token->released) continue;
        ++count;
        token->countdown = 1;
        Gem* gem = token->gem;
        if (gem != nullptr && IsGiftTokenGem(gem) && !gem->IsLocked()) {
            gem->SetLocked(true);
            gem->SetMoveId(moveIndex);
            ExplodeTokenGem(gem);
        }
    }
    return count;
}

void RareGemTokenLogic::ExplodeTokenGem(Gem* gem) {
    if (gem == nullptr || m_logic == nullptr) return;
    if (FlameGemLogic* flame = m_logic->GetFlameGemLogic()) flame->BlastAt(gem);
}

// ---- Gem passes ----------------------------------------------------------------------------

void RareGemTokenLogic::OnGemMatched(Gem* gem) {
    if (IsGiftTokenGem(gem) && !gem->IsLocked()) {
        gem->SetLocked(true);
        ExplodeTokenGem(gem);
    }
}

void RareGemTokenLogic::OnGemShattered(Gem* gem) { OnGemMatched(gem); }

void RareGemTokenLogic::OnGemDestroyed(Gem* gem) {
    if (!GemHasToken(gem)) return;
    gem->SetPoints(kReleasedScoreValue);
    if (IsGiftTokenGem(gem)) {
        if (!gem->IsLocked()) {
            gem->SetLocked(true);
            ExplodeTokenGem(gem);
        }
        return;
    }
    // A coin or time token's gem is marked destroyed and goes off as its own cause, so that the
    // release in the next update finds it hit, whatever took it off the board.
    gem->SetShattered(true);
    gem->Blast(false);
}

// ---- Collection ----------------------------------------------------------------------------

void RareGemTokenLogic::TokenDidFinishCollectionAnimation(RareGemToken* token) {
    // A second report for the same token, or one for a token never released, changes nothing:
    // counting it again would leave the end of the round waiting for ever.
    if (token == nullptr || token->finished) return;
    token->finished = true;
    if (token->inFlight) {
        token->inFlight = false;
        --m_inFlight;
    }
    const RareDuduLogic* rare = m_logic != nullptr ? m_logic->GetRareDuduLogic() : nullptr;
    const std::string type = rare != nullptr ? rare->GetActiveTokenType() : std::string();
    if (IsLastHurrahRunning() && type != RGLogic::kTokenGift) return;

    if (type == RGLogic::kTokenTime) {
        // Time is added only while the clock has time left. A bonus recorded with none left would
        // do nothing now but, stamped one step before the end, add its time in a replay.
        if (m_logic->GetTimerLogic()->GetRemaining() > 0) {
            m_logic->RecordTimeBonus(token->value * 100, KruspLogic::kModeLogAndApply);
        }
    } else if (type == RGLogic::kTokenGift) {
        Gem* gem = token->gem;
        if (gem != nullptr && GetToken(gem) == token) {
            if (gem->IsLocked()) {
                ConvertGiftGem(gem);
            } else {
                // Collected before anything claimed its gem: the gem plays on as the plain gem it
                // is. Left marked, a later match would lock it for a collection that has already
                // happened, and the locked gem would hold the board for the rest of the round.
                gem->GetTags2().erase(kTokenKey);
            }
        }
    }
    m_collectedValue += token->value;
}

void RareGemTokenLogic::ConvertGiftGem(Gem* gem) {
    const int r = std::clamp(m_logic->GetSpawnRandom()->NextIntInRange(0.0f, 6.0f), 0, 5);
    m_logic->LogReplay("\nREPLAY : RareGemTokenLogic::TokenDidFinishCollectionAnimation");
    int kind = r <= 2 ? kGemFlame : (r <= 4 ? kGemStar : kGemHypercube);
    kind = std::max(kind, gem->GetKind());
    if (kind == kGemStar) {
        if (StarGemLogic* stars = m_logic->GetStarGemLogic()) stars->CreateStarGem(gem, nullptr, nullptr, true, false);
    } else if (kind == kGemFlame) {
        if (FlameGemLogic* flame = m_logic->GetFlameGemLogic()) flame->CreateFlameGem(gem, nullptr, false);
    } else if (HypercubeLogic* hypercubes = m_logic->GetHypercubeLogic()) {
        hypercubes->MakeHypercube(gem, nullptr, false);
    }
    gem->GetTags2().clear();
    // A gem whose kind the conversion could not raise would stay held (out of play) for ever and
    // keep the board from settling; it goes back into play as the special gem it is.
    if (gem->IsLocked()) gem->SetKind(gem->GetKind(), true);
}

}  // namespace KruspCore
