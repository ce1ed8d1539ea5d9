#pragma once

#include <cstddef>
#include <vector>

namespace KruspCore {

class Gem;
class KruspLogic;
class Match;
class MatchPool;

// Finds the runs along one line of cells, fed one cell at a time (Begin, Next..., End).
//
// Colour 8 is a wildcard that joins a run of any colour. A wildcard tail between two runs of
// different colours belongs to both: R R W B B B gives the red run R R W and the blue run W B B B.
// Colour 0, empty cells and hypercubes break runs; so does a gem that cannot be matched, except at
// the first cell of a line, which always starts a run.
class Matcher final {
public:
    // The engine gives the match pool.
    explicit Matcher(KruspLogic* logic);
    // For use without an engine.
    explicit Matcher(MatchPool* pool);

    // The finished run as a match, or null when it is shorter than three.
    Match* MakeMatch();
    ~Matcher() = default;
    void Reset();
    // Starts a line. overrideColor, when not 0, replaces the gem's colour.
    void Begin(Gem* gem, int overrideColor);
    // Feeds the next cell; returns a run that this cell ended, if any.
    Match* Next(Gem* gem, int overrideColor);
    // Ends the line; returns its last run, if any.
    Match* End();
    // A run found without feeding its cells one at a time: count dudu of one colour from first
    // on, made into a match as MakeMatch makes one (null when shorter than three).
    Match* MakeRun(Gem* const* first, size_t count, int color);

private:
    MatchPool* Pool() const;
    void Push(Gem* gem);

    KruspLogic* m_logic = nullptr;
    MatchPool* m_pool = nullptr;
    int m_color = 0;
    std::vector<Gem*> m_buffer;
    Gem* m_last = nullptr;
    int m_runLength = 0;
    int m_runStart = 0;
    int m_count = 0;
    int m_wildStart = 0;
};

}  // namespace KruspCore
