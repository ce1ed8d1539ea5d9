#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/core/api/EngineRulesContext.h"
#include "game/core/scoring/CascadeScore.h"
#include "game/core/scoring/GemScore.h"
#include "game/core/scoring/MatchScore.h"
#include "game/core/scoring/ScoreData.h"
#include "game/core/scoring/ScoreValue.h"
#include "game/core/support/KeptResult.h"

namespace KruspCore {

class Board;
class Gem;
class IKruspScoreKeeperHandler;
class Match;
class MoveData;

// The score of a round.
//
// Every award is a tagged score value made by one of two accumulators: a match score per match
// number or a gem score per gem id; a cascade score per move counts the matches and dudu of that
// move's cascade. After every award the keeper hands a report (ScoreData) to its handlers. Once
// per tick it scores the tick's matches and the dudu destroyed in it; other parts award points
// directly with AddScore. The round's score is GetTotal.
class KruspScoreKeeper {
public:
    // Its pools join the engine's pool manager (when the context has one).
    explicit KruspScoreKeeper(RulesContextRef context);
    KruspScoreKeeper(const KruspScoreKeeper&) = delete;
    KruspScoreKeeper& operator=(const KruspScoreKeeper&) = delete;
    virtual ~KruspScoreKeeper();

    virtual void NotifyHandlers(ScoreData* data);
    // Every gem of the list loses its move, match number and stamp; every cascade is closed.
    virtual void ClearMoveMarks(const std::vector<Gem*>& dudu);
    // Grows the gem, match and cascade accumulators to the given counts (never shrinks them).
    virtual void EnsureScoreObjects(int gemCount, int matchCount, int moveCount);
    virtual void ScoreMatches(const std::vector<Match*>& matches);
    // cells: the 64 board cells in index order (null for an empty cell).
    virtual void ScoreDestroyedDudu(const std::vector<Gem*>& cells);

    virtual void AddHandler(IKruspScoreKeeperHandler* handler);
    virtual void RemoveHandler(IKruspScoreKeeperHandler* handler);
    // A new round; handlers stay.
    virtual void Reset();
    // An award outside the tick's passes (a blast, coins); without a gem it counts as a
    // last-hurrah award.
    virtual void AddScore(int points, Gem* gem);
    virtual int64_t GetLastHurrahTotal() const;
    virtual int64_t GetSpeedTotal() const;
    virtual void ApplyMatchMultiplier(int matchNumber);
    // The round's score. Gem totals are added in single precision, as scores have always been
    // counted, so totals beyond 2^24 round.
    virtual int64_t GetTotal() const;
    // The keeper's tick; boardSettled lets the moves' marks be cleared once nothing matches.
    virtual void Update(bool boardSettled);

    // Cell modifiers put on board cells by boosts, by cell label ("3x5"); an existing entry stays.
    void AddCellModifier(const std::string& cellLabel, void* modifier);
    void ClearCellModifiers() { m_cellModifiers.clear(); }
    void* FindCellModifier(const Gem* gem) const;
    bool HasCellModifier(const std::string& cellLabel) const {
        return m_cellModifiers.count(cellLabel) != 0;
    }

    void SetSpeedPoints(int points) { m_speedPoints = points; }
    int GetSpeedPoints() const { return m_speedPoints; }
    int GetTime() const { return m_time; }
    int GetMatchesThisTick() const { return m_matchesThisTick; }
    int GetLongestCascade() const { return m_longestCascade; }
    int GetDuduMatched() const { return m_duduMatched; }
    int64_t GetExtraTotal() const { return m_extraTotal; }
    const std::vector<ScoreValue*>& GetValues() const { return m_values; }
    const std::vector<MatchScore*>& GetMatchScores() const { return m_matchScores; }
    const std::vector<CascadeScore*>& GetCascadeScores() const { return m_cascadeScores; }
    // The cascades before this index are closed (a settled board closed them and nothing reopens
    // a cascade), so a look for open ones may start here.
    size_t GetFirstOpenCascade() const { return m_firstOpenCascade; }
    // The most dudu any open cascade has counted (0 without one); asked every tick, and kept while
    // no cascade and the list of them have changed.
    int GetLargestOpenCascade() const {
        if (m_largestOpenValid && m_largestOpenAt == CascadeScore::Changes() &&
            m_largestOpenListAt == m_cascadeListChanges) {
            return m_largestOpen;
        }
        return FindLargestOpenCascade();
    }
    const std::vector<GemScore*>& GetGemScores() const { return m_gemScores; }
    ScoreValuePool& GetScoreValuePool() { return *m_scoreValuePool; }

    // Accumulators are indexed by match numbers and gem ids; an index past this is refused
    // rather than grown to.
    static constexpr int kMaxAccumulators = 1 << 20;

private:
    // Whether the accumulators reach the given counts (or the cap) already: nothing to grow.
    bool HasScoreObjects(int gemCount, int matchCount, int moveCount) const {
        return static_cast<int>(m_gemScores.size()) >= std::min(gemCount, kMaxAccumulators) &&
               static_cast<int>(m_matchScores.size()) >= std::min(matchCount, kMaxAccumulators) &&
               static_cast<int>(m_cascadeScores.size()) >= std::min(moveCount, kMaxAccumulators);
    }
    // GetLargestOpenCascade once the kept answer no longer holds.
    int FindLargestOpenCascade() const;
    // EnsureScoreObjects once it has found that something must grow (counts already capped).
    void GrowScoreObjects(int gemCount, int matchCount, int moveCount);
    MatchScore* MatchScoreAt(int matchNumber, bool grow);
    GemScore* GemScoreAt(int gemId);
    CascadeScore* CascadeScoreAt(int moveId) const;
    MoveData* MoveAt(int moveId) const;
    bool IsLastHurrahRunning() const;
    int CurrentGemMultiplier() const;
    void Append(ScoreValue* value) { m_values.push_back(value); }
    // Tags a new score value (last-hurrah first, then its kind, then multiplied) and appends it;
    // a null value is skipped.
    void AppendTagged(ScoreValue* value, const char* kind, bool multiplied, bool lastHurrah);
    ScoreData* NewReport();
    // Matched, hit or detonated: the states in which the destroyed-dudu walk scores a gem.
    static bool IsBeingDestroyed(const Gem& gem);
    // What one destroyed-dudu walk shares between its gems. Whether the last hurrah runs is asked
    // once, at the walk's first award (nothing before it changes anything): most walks award
    // nothing.
    struct DestroyedPass {
        signed char lastHurrah = -1;
        bool modifierFound = false;
    };
    // The walk's step for a gem being destroyed.
    void ScoreDestroyedGem(Gem* h, DestroyedPass& pass);
    // The award itself, for a gem ScoreDestroyedGem found due (the same checks are made again).
    void AwardDestroyedGem(Gem* h, DestroyedPass& pass);
    // The cells of cells (at most 64) holding a gem being destroyed, as bits by index. cells was
    // taken from board when the gem state count stood at cellsTakenAt; the answer is kept while
    // that count does not move.
    uint64_t DestroyedCells(const Board* board, const std::vector<Gem*>& cells, uint64_t cellsTakenAt);
    // DestroyedCells once the kept answer no longer holds.
    uint64_t LookForDestroyedCells(const Board* board, const std::vector<Gem*>& cells, uint64_t cellsTakenAt);
    // The walk over the given cells only, found at gem state count foundAt; should an award change
    // a gem, the cells after it are walked in full.
    void ScoreDestroyedCells(const std::vector<Gem*>& cells, uint64_t destroyed, uint64_t foundAt);
    // Update's body, reading the round's answers of answers (the engine's or the context's).
    template <class Answers>
    void UpdateFrom(const Answers& answers, bool boardSettled);
    // Lets go of the accumulators' totals: none of them counts in the keeper's sums any more.
    void ForgetScoreObjects();
    // Reports one gem score for gem h (the accumulator of id scoreIndex).
    void ReportGemScore(GemScore* score, int scoreIndex, Gem* h, bool gemAward, void* modifier);

    RulesContextRef m_context;
    std::unique_ptr<ScoreValuePool> m_scoreValuePool;
    std::unique_ptr<MatchScorePool> m_matchScorePool;
    std::unique_ptr<GemScorePool> m_gemScorePool;
    std::unique_ptr<CascadeScorePool> m_cascadeScorePool;
    std::unique_ptr<ScoreDataPool> m_scoreDataPool;
    int m_time = 0;
    std::vector<Gem*> m_scoredDudu;
    int64_t m_extraTotal = 0;
    std::vector<IKruspScoreKeeperHandler*> m_handlers;
    std::map<std::string, void*> m_cellModifiers;
    int m_speedPoints = 0;
    std::vector<MatchScore*> m_matchScores;
    std::vector<CascadeScore*> m_cascadeScores;
    size_t m_firstOpenCascade = 0;
    std::vector<GemScore*> m_gemScores;
    // Gem, match and move counts the accumulators were last found to reach (-1: none since a reset).
    int m_heldGemCount = -1;
    int m_heldMatchCount = -1;
    int m_heldMoveCount = -1;
    // The sums of the totals in m_matchScores and m_gemScores, kept by the accumulators.
    ScoreSums m_sums;
    int m_matchesThisTick = 0;
    int m_longestCascade = 0;
    int m_duduMatched = 0;
    std::vector<ScoreValue*> m_values;
    // Stands in as the gem of awards made without one.
    std::unique_ptr<Gem> m_blankGem;
    std::vector<Gem*> m_cellSnapshot;
    // The board the cells were copied from and Board::CellWrites() at the copy.
    const Board* m_cellSnapshotBoard = nullptr;
    uint64_t m_cellSnapshotAt = 0;
    std::vector<Match*> m_matchSnapshot;
    // Moves whenever the cascade list or its first open index changes.
    uint64_t m_cascadeListChanges = 0;
    // The last largest open cascade, with the counts it was found at.
    mutable int m_largestOpen = 0;
    mutable uint64_t m_largestOpenAt = 0;
    mutable uint64_t m_largestOpenListAt = 0;
    mutable bool m_largestOpenValid = false;
    // The last look for gems being destroyed: its board, gem state count and cells found.
    bool m_destroyedValid = false;
    const Board* m_destroyedBoard = nullptr;
    uint64_t m_destroyedAt = 0;
    uint64_t m_destroyedCells = 0;
    // Per column (0-7), its bits of the cells being destroyed and its match-view count when they were
    // found, valid while the cells looked at are the board's own (m_destroyedColumnsBoard's).
    std::array<KeptResult<uint64_t>, 8> m_destroyedColumns{};
    const Board* m_destroyedColumnsBoard = nullptr;
    // The last time the tick cleared the moves' marks of a board's own cells: that board,
    // Board::CellWrites() and Gem::CreditChanges() just after.
    bool m_marksClearedValid = false;
    const Board* m_marksClearedBoard = nullptr;
    uint64_t m_marksClearedCellsAt = 0;
    uint64_t m_marksClearedCreditAt = 0;
};

}  // namespace KruspCore
