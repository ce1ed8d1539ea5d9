#include "tools/gameserver/rivals/RivalRoundRecorder.h"

#include <algorithm>
#include <memory>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"

namespace TavoServer {

namespace {

// The program's round starts with its go countdown's ticks on the clock.
constexpr int32_t kGoTicks = 300;
// Far beyond a round, its extra time and its end.
constexpr int kMostTicks = 60000;

bool AtRest(const KruspCore::KruspLogic& engine)
{
    return engine.IsBoardReady() && !engine.HasBlockingEvents() && engine.GetPendingSwaps().empty() &&
           engine.GetBoard()->AreAllDuduIdle() && engine.GetTimerLogic()->GetRemaining() > 0;
}

// The listed move lowest on the board (its cascades reach furthest), the turn choosing among
// moves of the same row.
bool SwapLowestMove(KruspCore::KruspLogic& engine, int turn)
{
    std::vector<KruspCore::MoveData*> moves;
    engine.GetBoard()->GetMoveFinder()->FindMoves(*engine.GetBoard(), moves);
    bool requested = false;
    if (!moves.empty()) {
        int lowest = 0;
        for (const KruspCore::MoveData* move : moves)
            lowest = std::max(lowest, static_cast<int>(std::max(move->position.GetY(), move->target.GetY())));
        std::vector<const KruspCore::MoveData*> low;
        for (const KruspCore::MoveData* move : moves)
            if (static_cast<int>(std::max(move->position.GetY(), move->target.GetY())) == lowest)
                low.push_back(move);
        const KruspCore::MoveData* move = low[static_cast<size_t>(turn) % low.size()];
        requested =
            engine.RequestSwap(move->gem, static_cast<int>(move->target.GetY()), static_cast<int>(move->target.GetX()));
    }
    engine.GetMovePool()->ReleaseList(moves);
    return requested;
}

}  // namespace

RecordedRivalRound RecordRivalRound(const RivalStyle& style)
{
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspCore::KruspLogic>(nullptr);
    engine->NewGame(style.seed, false, false, kGoTicks);
    engine->Resume();
    engine->StartGame();
    int turn = 0;
    int rest = 0;
    for (int tick = 0; tick < kMostTicks && !engine->IsGameOver(); ++tick) {
        rest = AtRest(*engine) ? rest + 1 : 0;
        if (rest > style.thinkTicks && SwapLowestMove(*engine, turn)) {
            ++turn;
            rest = 0;
        }
        engine->Update();
    }
    RecordedRivalRound round;
    round.score = engine->GetScoreKeeper()->GetTotal();
    round.document = KruspCore::ReplayDocument::FromEngine(*engine).ToJson();
    return round;
}

std::vector<RivalStyle> WeeklyRivalStyles(int rivals)
{
    // From a swap as soon as the board rests to a few moves in the whole round, so that the
    // rivals' scores spread from far above a new player's first rounds to below them.
    static constexpr int kThinkTicks[] = {0, 4, 8, 14, 22, 32, 45, 65, 100, 160, 400, 1500};
    constexpr int kStyles = static_cast<int>(sizeof kThinkTicks / sizeof kThinkTicks[0]);
    std::vector<RivalStyle> styles;
    for (int i = 0; i < rivals; ++i)
        styles.push_back({7919 * (i + 1), kThinkTicks[i % kStyles] + 10 * (i / kStyles)});
    return styles;
}

std::string RivalRoundsDataFile(int rivals)
{
    std::vector<RecordedRivalRound> rounds;
    for (const RivalStyle& style : WeeklyRivalStyles(rivals))
        rounds.push_back(RecordRivalRound(style));
    std::stable_sort(rounds.begin(), rounds.end(),
                     [](const RecordedRivalRound& a, const RecordedRivalRound& b) { return a.score > b.score; });
    std::string text = "{\"rounds\": [";
    for (size_t i = 0; i < rounds.size(); ++i)
        text += (i > 0 ? ",\n" : "\n") + rounds[i].document;
    return text + "\n]}\n";
}

}  // namespace TavoServer
