#pragma once

// The rounds the local game server's rivals have played (the weekly rivals' and the tournaments'):
// each is a whole round of the rules engine, played from a seed by a player that swaps like a
// person at the board (it waits for the board to come to rest, thinks a while and takes a move the
// move finder lists), and kept as the engine's own replay log. The program replays such a log,
// under the rules it was played under, to the same end and score, so a rival's WATCH shows the
// round its leaderboard score came from.

#include <cstdint>
#include <string>
#include <vector>

namespace TavoServer {

// How a rival plays: the round's seed and the ticks it waits at a board at rest before it swaps.
struct RivalStyle {
    int32_t seed = 1;
    int thinkTicks = 0;
};

// A recorded round: its score and its replay document's JSON text
// ({"logic_version": 12, "score": N, "replay_moves": [...]}).
struct RecordedRivalRound {
    int64_t score = 0;
    std::string document;
};

// Plays the round of a rival of this style to its end, as the program starts one (the go
// countdown's ticks, no boost, no rare gem and no finisher): under the default rules, or under a
// tournament's rule set (the JSON text of its "ruleSet"), which the program's round of that
// tournament and its replays run under. A round under a rule set the program would refuse is not
// played (score -1, no document).
RecordedRivalRound RecordRivalRound(const RivalStyle& style, const std::string& ruleSet = std::string());

// The styles of the server's weekly rivals, one a rival.
std::vector<RivalStyle> WeeklyRivalStyles(int rivals);

// The data file the server's rivals play from: {"rounds": [document, ...], "ruleSetRounds":
// [{"ruleSet": {...}, "rounds": [document, ...]}, ...]}: the rounds of the styles under the default
// rules (the weekly rivals'), and under each rule set of the default tournaments (their rivals'),
// each list best first, so that the first rival's round is the best.
std::string RivalRoundsDataFile(int rivals);

}  // namespace TavoServer
