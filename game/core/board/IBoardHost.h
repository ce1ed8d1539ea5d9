#pragma once

#include <string>
#include <vector>

namespace KruspCore {

class Gem;

// What the board needs from the rules engine that owns it: the colours in play, its random
// streams, its trace log, the replay flag, the replay recorder and the active score keeper.
// The engine answers through EngineBoardHost; a tool or a test can give a board any other host.
class IBoardHost {
public:
    virtual ~IBoardHost() = default;

    // The current rule set's colours in play.
    virtual std::vector<int> GetColorsInPlay() const = 0;
    // One draw of NextIntInRange(lo, hi) on the stream of that id; false (and no draw) when there
    // is no such stream.
    virtual bool DrawIntInRange(int streamId, float lo, float hi, int& out) = 0;
    virtual void LogReplay(const std::string& text) = 0;
    // Whether LogReplay keeps anything: a host that drops every line spares the board making them.
    virtual bool KeepsReplayLog() const { return true; }
    virtual bool IsReplaying() const = 0;
    // Records a special-gem creation for the engine to carry out.
    virtual void RecordSpecialGemCreated(Gem* gem, int kind, int moveIndex, int mode) = 0;
    // The active score keeper holds an entry (a boost's cell modifier) for the gem's cell.
    virtual bool HasScoreEntry(Gem* gem) const = 0;
};

}  // namespace KruspCore
