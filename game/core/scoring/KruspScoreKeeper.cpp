#include "game/core/scoring/KruspScoreKeeper.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "game/core/api/IRulesContext.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/Match.h"
#include "game/core/matching/MoveData.h"
#include "game/core/scoring/IKruspScoreKeeperHandler.h"
#include "game/core/scoring/ScoreTags.h"
#include "game/core/support/PoolManager.h"
#include "game/core/support/ScoreArithmetic.h"

namespace KruspCore {

using ScoreArithmetic::TruncToInt;
using ScoreArithmetic::TruncToInt64;

KruspScoreKeeper::KruspScoreKeeper(RulesContextRef context) : m_context(std::move(context)) {
    IRulesContext* ctx = m_context.get();
    PoolManager* manager = ctx->GetPoolManager();
    auto join = [manager](ObjectPool* pool) {
        if (manager != nullptr) manager->AddPool(pool);
    };
    m_scoreValuePool = std::make_unique<ScoreValuePool>();
    join(m_scoreValuePool.get());
    m_matchScorePool = std::make_unique<MatchScorePool>(ctx, MatchScore::kPreallocated);
    join(m_matchScorePool.get());
    m_gemScorePool = std::make_unique<GemScorePool>(ctx, GemScore::kPreallocated);
    join(m_gemScorePool.get());
    m_cascadeScorePool = std::make_unique<CascadeScorePool>();
    join(m_cascadeScorePool.get());
    m_scoreDataPool = std::make_unique<ScoreDataPool>();
    join(m_scoreDataPool.get());
    m_blankGem = std::make_unique<Gem>();
    Reset();
}

KruspScoreKeeper::~KruspScoreKeeper() { ForgetScoreObjects(); }

void KruspScoreKeeper::ForgetScoreObjects() {
    for (MatchScore* score : m_matchScores) score->FollowIn(nullptr);
    for (GemScore* score : m_gemScores) score->FollowIn(nullptr);
    m_sums = ScoreSums();
}

bool KruspScoreKeeper::IsBeingDestroyed(const Gem& gem) {
    // Read together, without a branch per flag.
    return (static_cast<unsigned>(gem.IsMatched()) | static_cast<unsigned>(gem.IsHit()) |
            static_cast<unsigned>(gem.IsDetonated())) != 0;
}

void KruspScoreKeeper::NotifyHandlers(ScoreData* data) {
    for (size_t i = 0; i < m_handlers.size(); ++i) m_handlers[i]->OnScoreData(data);
}

void KruspScoreKeeper::ClearMoveMarks(const std::vector<Gem*>& dudu) {
    for (Gem* gem : dudu) {
        if (gem == nullptr) continue;
        gem->SetMoveId(-1);
        gem->SetMatchNumber(-1);
        gem->SetStamp(0);
    }
    for (size_t i = m_firstOpenCascade; i < m_cascadeScores.size(); ++i) m_cascadeScores[i]->SetOpen(false);
    if (m_firstOpenCascade != m_cascadeScores.size()) ++m_cascadeListChanges;
    m_firstOpenCascade = m_cascadeScores.size();
}

int KruspScoreKeeper::FindLargestOpenCascade() const {
    int size = 0;
    for (size_t i = std::min(m_firstOpenCascade, m_cascadeScores.size()); i < m_cascadeScores.size(); ++i) {
        const CascadeScore* cascade = m_cascadeScores[i];
        if (cascade != nullptr && cascade->IsOpen()) size = std::max(size, cascade->GetGemCount());
    }
    m_largestOpen = size;
    m_largestOpenAt = CascadeScore::Changes();
    m_largestOpenListAt = m_cascadeListChanges;
    m_largestOpenValid = true;
    return size;
}

void KruspScoreKeeper::EnsureScoreObjects(int gemCount, int matchCount, int moveCount) {
    // Most ticks grow nothing.
    if (HasScoreObjects(gemCount, matchCount, moveCount)) return;
    GrowScoreObjects(std::min(gemCount, kMaxAccumulators), std::min(matchCount, kMaxAccumulators),
                     std::min(moveCount, kMaxAccumulators));
}

void KruspScoreKeeper::GrowScoreObjects(int gemCount, int matchCount, int moveCount) {
    const int level = CurrentGemMultiplier();
    while (static_cast<int>(m_gemScores.size()) < gemCount) {
        GemScore* score = m_gemScorePool->AcquireTyped();
        score->SetGemMultiplier(level);
        score->FollowIn(&m_sums);
        m_gemScores.push_back(score);
    }
    while (static_cast<int>(m_matchScores.size()) < matchCount) {
        MatchScore* score = m_matchScorePool->AcquireTyped();
        score->SetMatchMultiplier(level);
        score->FollowIn(&m_sums);
        m_matchScores.push_back(score);
    }
    while (static_cast<int>(m_cascadeScores.size()) < moveCount) {
        m_cascadeScores.push_back(m_cascadeScorePool->AcquireTyped());
        ++m_cascadeListChanges;
    }
}

MatchScore* KruspScoreKeeper::MatchScoreAt(int matchNumber, bool grow) {
    if (matchNumber < 0) return nullptr;
    if (matchNumber < static_cast<int>(m_matchScores.size())) {
        return m_matchScores[static_cast<size_t>(matchNumber)];
    }
    if (!grow || matchNumber >= kMaxAccumulators) return nullptr;
    EnsureScoreObjects(0, matchNumber + 1, 0);
    return m_matchScores[static_cast<size_t>(matchNumber)];
}

GemScore* KruspScoreKeeper::GemScoreAt(int gemId) {
    if (gemId < 0 || gemId >= kMaxAccumulators) return nullptr;
    if (gemId >= static_cast<int>(m_gemScores.size())) EnsureScoreObjects(gemId + 1, 0, 0);
    return m_gemScores[static_cast<size_t>(gemId)];
}

CascadeScore* KruspScoreKeeper::CascadeScoreAt(int moveId) const {
    if (moveId < 0 || moveId >= static_cast<int>(m_cascadeScores.size())) return nullptr;
    return m_cascadeScores[static_cast<size_t>(moveId)];
}

MoveData* KruspScoreKeeper::MoveAt(int moveId) const {
    const std::vector<MoveData*>& moves = m_context->GetMoves();
    if (moveId < 0 || moveId >= static_cast<int>(moves.size())) return nullptr;
    // The record is about to be credited.
    m_context->NoteMovesChanged();
    MoveData* record = moves[static_cast<size_t>(moveId)];
    record->creditedAt = m_context->GetMovesStamp();
    return record;
}

bool KruspScoreKeeper::IsLastHurrahRunning() const {
    LastHurrahLogic* lastHurrah = m_context->GetLastHurrahLogic();
    return lastHurrah != nullptr && lastHurrah->IsRunning();
}

int KruspScoreKeeper::CurrentGemMultiplier() const { return m_context->GetGemMultiplierLevel(); }

ScoreData* KruspScoreKeeper::NewReport() { return m_scoreDataPool->AcquireTyped(); }

void KruspScoreKeeper::ReportGemScore(GemScore* score, int scoreIndex, Gem* h, bool gemAward,
                                      void* modifier) {
    ScoreData* data = NewReport();
    data->points = TruncToInt64(score->GetTotal());
    data->scoreIndex = scoreIndex;
    data->gem = h;
    Board* board = m_context->GetBoard();
    const Gem* byId = board != nullptr ? board->GetGemById(scoreIndex) : nullptr;
    if (byId != nullptr) {
        data->x = byId->GetX();
        data->y = byId->GetY();
        data->color = byId->GetColor();
    }
    data->gemAward = gemAward;
    data->cellModifier = modifier;
    NotifyHandlers(data);
}

void KruspScoreKeeper::AppendTagged(ScoreValue* value, const char* kind, bool multiplied,
                                    bool lastHurrah) {
    if (value == nullptr) return;
    if (lastHurrah) value->AddTag(ScoreTags::kLastHurrah);
    value->AddTag(kind);
    if (multiplied) value->AddTag(ScoreTags::kMultiplied);
    Append(value);
}

void KruspScoreKeeper::ScoreMatches(const std::vector<Match*>& matches) {
    // Most ticks have no match: nothing below is asked then.
    if (matches.empty()) return;
    const Config& config = m_context->GetConfig();
    const bool lastHurrah = IsLastHurrahRunning();
    auto tag = [&](ScoreValue* value, const char* kind, bool multiplied) {
        AppendTagged(value, kind, multiplied, lastHurrah);
    };
    bool modifierFound = false;

    for (Match* match : matches) {
        if (match == nullptr) continue;
        MatchScore* ms = MatchScoreAt(match->GetNumber(), true);
        if (ms == nullptr) continue;  // a match without a number is not scored
        const std::vector<Gem*>& dudu = match->GetDudu();
        CascadeScore* cs = CascadeScoreAt(match->GetMoveId());
        if (cs == nullptr) cs = m_cascadeScorePool->AcquireTyped();
        MoveData* record = MoveAt(match->GetMoveId());

        void* modifier = nullptr;
        if (!modifierFound) {
            for (Gem* gem : dudu) {
                modifier = FindCellModifier(gem);
                if (modifier != nullptr) {
                    modifierFound = true;
                    break;
                }
            }
        }

        // Base award: the match's points by size, scaled by its colour's factor. A colour or size
        // beyond the tables scores with factor 1.0 or the largest size's points.
        const int count = match->GetDuduCount();
        const std::vector<int>& table = config.kruspScoreKeeperMatchPoints;
        int sizePoints = 0;
        if (!table.empty()) {
            sizePoints = table[static_cast<size_t>(std::clamp(count, 0, static_cast<int>(table.size()) - 1))];
        }
        const int color = match->GetColor();
        const float factor = color >= 0 && color < static_cast<int>(config.colorMultipliers.size())
                                 ? config.colorMultipliers[static_cast<size_t>(color)]
                                 : 1.0f;
        const int base = TruncToInt(factor * static_cast<float>(sizePoints));
        tag(ms->AddPoints(base, m_time, true), ScoreTags::kBase, true);

        if (cs->GetMatchCounter() == 0) {
            tag(ms->AddPoints(m_speedPoints, m_time, true), ScoreTags::kSpeed, true);
        }

        const int step = cs->GetMatchCounter();
        cs->SetMatchCounter(step + 1);
        if (record != nullptr) record->cascade = step + 1;
        for (Gem* gem : dudu) {
            if (cs->AddGem(gem) && record != nullptr) ++record->duduScored;
        }
        if (record != nullptr) record->longestMatch = std::max(record->longestMatch, count);

        tag(ms->AddPoints(ScoreArithmetic::Wrap(static_cast<int64_t>(config.scoreKeeperValue) * step),
                          m_time, true),
            ScoreTags::kCascade, true);

        m_longestCascade = std::max(m_longestCascade, cs->GetMatchCounter());
        m_duduMatched += count;

        ScoreData* data = NewReport();
        data->points = ms->GetTotal();
        data->scoreIndex = match->GetNumber();
        data->color = (!dudu.empty() && dudu.front() != nullptr) ? dudu.front()->GetColor() : 0;
        const float minColumn = static_cast<float>(match->GetMinColumn());
        const float minRow = static_cast<float>(match->GetMinRow());
        data->x = minColumn + (static_cast<float>(match->GetMaxColumn()) - minColumn) * 0.5f;
        data->y = minRow + (static_cast<float>(match->GetMaxRow()) - minRow) * 0.5f;
        data->cellModifier = modifier;
        NotifyHandlers(data);

        for (Gem* gem : dudu) {
            if (gem == nullptr || gem->GetBonusPoints() <= 0) continue;
            GemScore* gs = GemScoreAt(gem->GetId());
            if (gs == nullptr) continue;
            gs->SetGemMultiplier(CurrentGemMultiplier());
            ScoreValue* value =
                gs->AddPoints(gem->GetBonusPoints(), m_time, false, gem->IsBonusUnmultiplied());
            tag(value, ScoreTags::kBonus, false);
            gs->SetScored(true);
            ReportGemScore(gs, gem->GetId(), gem, true, nullptr);
            gem->SetBonusPoints(0);
        }
    }
}

void KruspScoreKeeper::ScoreDestroyedDudu(const std::vector<Gem*>& cells) {
    DestroyedPass pass;
    for (Gem* h : cells) {
        // The cheapest test first: most cells hold a gem that is not being destroyed.
        if (h != nullptr && IsBeingDestroyed(*h)) ScoreDestroyedGem(h, pass);
    }
}

void KruspScoreKeeper::ScoreDestroyedCells(const std::vector<Gem*>& cells, uint64_t destroyed, uint64_t foundAt) {
    DestroyedPass pass;
    while (destroyed != 0) {
        size_t i = static_cast<size_t>(std::countr_zero(destroyed));
        destroyed &= destroyed - 1;
        ScoreDestroyedGem(cells[i], pass);
        if (Gem::StateChanges() == foundAt) continue;
        // An award changed some gem: the rest of the cells are looked at as they are now.
        for (++i; i < cells.size(); ++i) {
            Gem* h = cells[i];
            if (h != nullptr && IsBeingDestroyed(*h)) ScoreDestroyedGem(h, pass);
        }
        return;
    }
}

// h: a gem being destroyed. Most are still running their timer, hold no points or were scored
// already: those are passed by before the award's set-up.
void KruspScoreKeeper::ScoreDestroyedGem(Gem* h, DestroyedPass& pass) {
    if (h->GetTimer() > 0.0f) return;
    if (h->GetPoints() <= 0 && h->GetBonusPoints() <= 0) return;
    const int id = h->GetId();
    if (id >= 1 && id < static_cast<int>(m_scoredDudu.size()) && m_scoredDudu[static_cast<size_t>(id)] != nullptr) {
        return;
    }
    AwardDestroyedGem(h, pass);
}

void KruspScoreKeeper::AwardDestroyedGem(Gem* h, DestroyedPass& pass) {
    if (pass.lastHurrah < 0) pass.lastHurrah = IsLastHurrahRunning() ? 1 : 0;
    const bool lastHurrah = pass.lastHurrah != 0;
    auto tag = [&](ScoreValue* value, const char* kind, bool multiplied) {
        AppendTagged(value, kind, multiplied, lastHurrah);
    };
    bool& modifierFound = pass.modifierFound;
    auto lookUpModifier = [&](const Gem* gem) -> void* {
        if (modifierFound) return nullptr;
        void* modifier = FindCellModifier(gem);
        if (modifier != nullptr) modifierFound = true;
        return modifier;
    };

    if (h->GetTimer() > 0.0f) return;
    if (h->GetPoints() <= 0 && h->GetBonusPoints() <= 0) return;
    const int id = h->GetId();
    const bool notYetScored = id < 1 || id >= static_cast<int>(m_scoredDudu.size()) ||
                              m_scoredDudu[static_cast<size_t>(id)] == nullptr;
    if (!notYetScored) return;

    if (id >= 0 && id < kMaxAccumulators) {
        if (static_cast<int>(m_scoredDudu.size()) <= id) {
            m_scoredDudu.resize(static_cast<size_t>(id) + 1, nullptr);
        }
        m_scoredDudu[static_cast<size_t>(id)] = h;
    }

    const int moveId = h->GetMoveId();
    const bool startedNow = h->HasMatchStarted() || h->HasHitStarted() ||
                            h->HasDetonationStarted() ||
                            (h->IsTimerRunning() && h->GetTimer() == 0.0f);
    if (moveId > 0 && moveId < static_cast<int>(m_context->GetMoves().size()) && startedNow) {
        CascadeScore* cascade = CascadeScoreAt(moveId);
        MoveData* record = MoveAt(moveId);
        if (cascade != nullptr && cascade->AddGem(h) && record != nullptr) ++record->duduScored;
    }

    GemScore* reported = nullptr;
    int reportedIndex = -1;
    const int points = h->GetPoints();
    if (points > 0) {
        if (h->GetMatchNumber() < 0) {
            const int owner = h->GetDestroyerId() >= 0 ? h->GetDestroyerId() : id;
            GemScore* gs = GemScoreAt(owner);
            if (gs != nullptr) {
                gs->SetGemMultiplier(CurrentGemMultiplier());
                tag(gs->AddPoints(points, m_time, true, false), ScoreTags::kBase, true);
                gs->SetScored(true);
                reported = gs;
                reportedIndex = owner;
            }
        } else if (MatchScore* ms = MatchScoreAt(h->GetMatchNumber(), true)) {
            tag(ms->AddPoints(points, m_time, true), ScoreTags::kBase, true);
            ScoreData* data = NewReport();
            data->points = ms->GetTotal();
            data->scoreIndex = h->GetMatchNumber();
            data->x = h->GetX();
            data->y = h->GetY();
            data->cellModifier = lookUpModifier(h);
            NotifyHandlers(data);
        }
    }

    if (h->GetBonusPoints() > 0) {
        if (GemScore* gs = GemScoreAt(id)) {
            gs->SetGemMultiplier(CurrentGemMultiplier());
            tag(gs->AddPoints(h->GetBonusPoints(), m_time, false, h->IsBonusUnmultiplied()),
                ScoreTags::kBonus, false);
            gs->SetScored(true);
            reported = gs;
            reportedIndex = id;
        }
    }

    if (reported != nullptr) {
        ReportGemScore(reported, reportedIndex, h, h->GetKind() == kGemMultiplier,
                       lookUpModifier(h));
    }
    h->SetPoints(0);
    h->SetBonusPoints(0);
}

void KruspScoreKeeper::AddHandler(IKruspScoreKeeperHandler* handler) {
    m_handlers.push_back(handler);
}

void KruspScoreKeeper::RemoveHandler(IKruspScoreKeeperHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

void KruspScoreKeeper::Reset() {
    m_speedPoints = 0;
    ForgetScoreObjects();
    m_matchScores.clear();
    m_cascadeScores.clear();
    m_firstOpenCascade = 0;
    ++m_cascadeListChanges;
    m_gemScores.clear();
    m_heldGemCount = m_heldMatchCount = m_heldMoveCount = -1;
    m_matchesThisTick = 0;
    m_longestCascade = 0;
    m_duduMatched = 0;
    m_values.clear();
    m_time = 0;
    m_extraTotal = 0;
    m_scoredDudu.clear();
    m_cellModifiers.clear();
    m_marksClearedValid = false;
}

void KruspScoreKeeper::AddScore(int points, Gem* gem) {
    ScoreData* data = nullptr;
    if (gem != nullptr) {
        MatchScore* ms = gem->GetMatchNumber() >= 0 ? MatchScoreAt(gem->GetMatchNumber(), false) : nullptr;
        if (ms != nullptr) {
            ScoreValue* value = ms->AddPoints(points, m_time, true);
            if (value != nullptr) {
                value->AddTag(ScoreTags::kBase);
                value->AddTag(ScoreTags::kMultiplied);
                Append(value);
            }
            data = NewReport();
            data->points = ms->GetTotal();
            data->scoreIndex = gem->GetMatchNumber();
        } else {
            const int owner = gem->GetDestroyerId() >= 0 ? gem->GetDestroyerId() : gem->GetId();
            GemScore* gs = GemScoreAt(owner);
            data = NewReport();
            data->scoreIndex = owner;
            if (gs != nullptr) {
                gs->SetGemMultiplier(CurrentGemMultiplier());
                ScoreValue* value = gs->AddPoints(points, m_time, true, false);
                if (value != nullptr) {
                    value->AddTag(ScoreTags::kBase);
                    value->AddTag(ScoreTags::kMultiplied);
                    Append(value);
                }
                gs->SetScored(true);
                data->points = TruncToInt64(gs->GetTotal());
            } else {
                data->points = points;
            }
        }
        data->gem = gem;
        data->x = gem->GetX();
        data->y = gem->GetY();
        data->color = gem->GetColor();
    } else {
        ScoreValue* value = m_scoreValuePool->AcquireTyped(points, m_time);
        value->AddTag(ScoreTags::kLastHurrah);
        Append(value);
        m_extraTotal += points;
        m_blankGem->Reset();
        data = NewReport();
        data->points = points;
        data->scoreIndex = 0;
        data->gem = m_blankGem.get();
        data->x = 0.0f;
        data->y = 0.0f;
        data->color = 0;
    }
    data->cellModifier = FindCellModifier(data->gem);
    NotifyHandlers(data);
}

int64_t KruspScoreKeeper::GetLastHurrahTotal() const {
    int64_t sum = 0;
    for (const ScoreValue* value : m_values) {
        if (value->HasTag(ScoreTags::kLastHurrah)) sum += value->GetPoints();
    }
    return sum;
}

int64_t KruspScoreKeeper::GetSpeedTotal() const {
    int64_t sum = 0;
    for (const ScoreValue* value : m_values) {
        if (value->HasTag(ScoreTags::kSpeed)) sum += value->GetPoints();
    }
    return sum;
}

void KruspScoreKeeper::ApplyMatchMultiplier(int matchNumber) {
    if (IsLastHurrahRunning()) return;
    if (MatchScore* ms = MatchScoreAt(matchNumber, false)) {
        ms->SetMatchMultiplier(CurrentGemMultiplier());
    }
}

int64_t KruspScoreKeeper::GetTotal() const {
    // The total has always been the match totals summed, then each gem total added in single
    // precision and truncated, newest first. While every partial sum of that walk stays within
    // the integers a float holds exactly, it is the plain sum, kept as the totals change; a round
    // scoring beyond that takes the walk itself.
    constexpr int64_t kExactInFloat = int64_t{1} << 24;
    if (ScoreSums::Size(m_sums.matches) + m_sums.gemSizes <= kExactInFloat) {
        return m_sums.matches + m_sums.gems + m_extraTotal;
    }
    int64_t s = 0;
    for (auto it = m_matchScores.rbegin(); it != m_matchScores.rend(); ++it) s += (*it)->GetTotal();
    for (auto it = m_gemScores.rbegin(); it != m_gemScores.rend(); ++it) {
        s = TruncToInt64((*it)->GetTotal() + static_cast<float>(s));
    }
    return s + m_extraTotal;
}

uint64_t KruspScoreKeeper::DestroyedCells(const Board* board, const std::vector<Gem*>& cells,
                                          uint64_t cellsTakenAt) {
    if (m_destroyedValid && m_destroyedBoard == board && m_destroyedAt == Gem::StateChanges()) return m_destroyedCells;
    return LookForDestroyedCells(board, cells, cellsTakenAt);
}

uint64_t KruspScoreKeeper::LookForDestroyedCells(const Board* board, const std::vector<Gem*>& cells,
                                                 uint64_t cellsTakenAt) {
    const uint64_t now = Gem::StateChanges();
    uint64_t found = 0;
    if (board != nullptr && board == m_cellSnapshotBoard && Board::CellWrites() == m_cellSnapshotAt &&
        cells.size() == 64) {
        // The list holds the board's cells as they are: a column nothing in which has changed since
        // it was last looked at holds the same dudu being destroyed. Its match-view count moves with
        // every gem put in its cells and every matched, hit or detonated flag of their dudu (all the
        // look reads), not with a fall or other flags the state count moves with as well.
        if (m_destroyedColumnsBoard != board) {
            m_destroyedColumnsBoard = board;
            m_destroyedColumns.fill(KeptResult<uint64_t>());
        }
        for (int column = 0; column < 8; ++column) {
            KeptResult<uint64_t>& kept = m_destroyedColumns[static_cast<size_t>(column)];
            const uint64_t at = Gem::ColumnMatchViewChanges(column);
            if (!kept.HoldsAt(at)) {
                uint64_t bits = 0;
                // Without a branch on the gem's state, which varies from cell to cell: the column's
                // bits are gathered as if it were column 0 (bit 8 x row) and moved into place once.
                const Gem* const* columnCells = cells.data() + column;
                for (size_t row = 0; row < 8; ++row) {
                    const Gem* gem = columnCells[row * 8];
                    if (gem != nullptr) bits |= static_cast<uint64_t>(IsBeingDestroyed(*gem)) << (row * 8);
                }
                kept.Keep(at, bits << column);
            }
            found |= kept.value;
        }
    } else {
        m_destroyedColumnsBoard = nullptr;
        for (size_t i = 0; i < cells.size() && i < 64; ++i) {
            const Gem* gem = cells[i];
            if (gem != nullptr && IsBeingDestroyed(*gem)) found |= uint64_t{1} << i;
        }
    }
    // The answer holds for later ticks only while the list is still the board's cells and nothing
    // of them changes.
    m_destroyedValid = cellsTakenAt == now && cells.size() <= 64;
    m_destroyedBoard = board;
    m_destroyedAt = now;
    m_destroyedCells = found;
    return found;
}

namespace {

// The round's answers the keeper's tick reads, of the engine in place where the context is the
// engine's own (which only passes the engine's answers on), or through the context otherwise.
template <typename Source>
struct KruspScoreKeeperAnswers {
    Source& source;
    const std::vector<Match*>& GetMatchesThisTick() const { return source.GetMatchesThisTick(); }
    Board* GetBoard() const { return source.GetBoard(); }
    TimerLogic* GetTimerLogic() const { return source.GetTimerLogic(); }
    int GetMatchCount() const { return source.GetMatchCount(); }
    size_t GetMoveCount() const { return source.GetMoves().size(); }
};

}  // namespace

void KruspScoreKeeper::Update(bool boardSettled) {
    // One tick body for both, so that the engine's reads are not asked at each use which of them
    // to take.
    if (KruspLogic* const engine = m_context.GetEngine(); engine != nullptr) {
        UpdateFrom(KruspScoreKeeperAnswers<KruspLogic>{*engine}, boardSettled);
    } else {
        UpdateFrom(KruspScoreKeeperAnswers<IRulesContext>{*m_context}, boardSettled);
    }
}

template <class Answers>
void KruspScoreKeeper::UpdateFrom(const Answers& answers, bool boardSettled) {
    // The tick's matches, copied into a list kept from tick to tick (no allocation once grown).
    // Most ticks have no match: an empty list is cleared, not assigned.
    const std::vector<Match*>& tickMatches = answers.GetMatchesThisTick();
    if (tickMatches.empty()) {
        m_matchSnapshot.clear();
    } else {
        m_matchSnapshot.assign(tickMatches.begin(), tickMatches.end());
    }
    const std::vector<Match*>& matches = m_matchSnapshot;
    Board* board = answers.GetBoard();
    // The cells as they are now, in a list kept from tick to tick: copied as one block of fixed
    // size into the list once it has the board's length, and only when some board's cells have
    // been written since the last copy from this board (most ticks write none).
    std::vector<Gem*>& cells = m_cellSnapshot;
    if (board == nullptr) {
        cells.clear();
        m_cellSnapshotBoard = nullptr;
    } else if (board != m_cellSnapshotBoard || Board::CellWrites() != m_cellSnapshotAt) {
        const Board::Cells& boardCells = board->GetCellArray();
        cells.resize(boardCells.size());
        std::memcpy(cells.data(), boardCells.data(), sizeof(boardCells));
        m_cellSnapshotBoard = board;
        m_cellSnapshotAt = Board::CellWrites();
    }
    const uint64_t cellsTakenAt = Gem::StateChanges();

    TimerLogic* timer = answers.GetTimerLogic();
    m_time = timer != nullptr ? timer->GetElapsed() : 0;
    m_matchesThisTick = static_cast<int>(matches.size());
    m_longestCascade = 0;

    if (boardSettled && matches.empty()) {
        // The board's own cells, cleared before and with no credit given or cell written since,
        // still hold no marks (the board stamps a gem only as it writes a cell): only the
        // cascades are closed then.
        if (board != nullptr && m_marksClearedValid && m_marksClearedBoard == board &&
            m_marksClearedCellsAt == Board::CellWrites() && m_marksClearedCreditAt == Gem::CreditChanges()) {
            ClearMoveMarks({});
        } else {
            ClearMoveMarks(cells);
            m_marksClearedValid = board != nullptr;
            m_marksClearedBoard = board;
            m_marksClearedCellsAt = Board::CellWrites();
            m_marksClearedCreditAt = Gem::CreditChanges();
        }
    }
    const int gemCount = board != nullptr ? board->GetNextGemId() : 0;
    const int matchCount = answers.GetMatchCount();
    const int moveCount = static_cast<int>(answers.GetMoveCount());
    // The accumulators only grow (but for a reset): counts none above those they were last found to
    // reach need no look at the lists.
    if (gemCount > m_heldGemCount || matchCount > m_heldMatchCount || moveCount > m_heldMoveCount) {
        if (!HasScoreObjects(gemCount, matchCount, moveCount)) EnsureScoreObjects(gemCount, matchCount, moveCount);
        if (HasScoreObjects(gemCount, matchCount, moveCount)) {
            m_heldGemCount = gemCount;
            m_heldMatchCount = matchCount;
            m_heldMoveCount = moveCount;
        }
    }
    m_context->AwardCoins();
    // Most ticks have no match, and scoring none does nothing.
    if (!matches.empty()) ScoreMatches(matches);
    // Only a gem being destroyed can be scored: the walk visits only the cells holding one.
    if (cells.size() > 64) {
        ScoreDestroyedDudu(cells);
        return;
    }
    const uint64_t destroyed = DestroyedCells(board, cells, cellsTakenAt);
    if (destroyed != 0) ScoreDestroyedCells(cells, destroyed, Gem::StateChanges());
}

void KruspScoreKeeper::AddCellModifier(const std::string& cellLabel, void* modifier) {
    m_cellModifiers.emplace(cellLabel, modifier);
}

void* KruspScoreKeeper::FindCellModifier(const Gem* gem) const {
    // Most rounds mark no cell: no label to spell out then.
    if (gem == nullptr || m_cellModifiers.empty()) return nullptr;
    auto it = m_cellModifiers.find(gem->GetCellLabel());
    return it == m_cellModifiers.end() ? nullptr : it->second;
}

}  // namespace KruspCore
