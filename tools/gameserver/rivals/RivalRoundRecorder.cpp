#include "tools/gameserver/rivals/RivalRoundRecorder.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include <json/json.h>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/config/ConfigKeys.h"
#include "game/core/config/RuleSetConfig.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/features/tournaments/TourRuleset.h"
#include "tools/gameserver/rivals/RivalTournaments.h"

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

RecordedRivalRound RecordRivalRound(const RivalStyle& style, const std::string& ruleSet)
{
    KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspCore::KruspLogic>(nullptr);
    if (!ruleSet.empty()) {
        // The rule set as the program's tournament reads it, its round length defaulting to the
        // engine's own.
        std::vector<char> text(ruleSet.begin(), ruleSet.end());
        text.push_back('\0');
        Tavo::StructuredData tree;
        Tavo::JsonReader reader;
        Tavo::TourRuleset rules;
        const int seconds = engine->GetConfig()->gameDuration / KruspCore::ConfigKeys::kTicksPerSecond;
        if (!reader.Parse(text.data(), text.data() + ruleSet.size(), tree, nullptr) ||
            !rules.Load(tree.GetRoot(), "rival", seconds))
            return {-1, std::string()};
        Tavo::ApplyRuleSetToConfig(&rules, *engine);
    }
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

namespace {

// The rounds of the rivals' styles under a rule set (none: the default rules) as a JSON list,
// best first; empty when a round could not be played.
std::string RoundsList(int rivals, const std::string& ruleSet)
{
    std::vector<RecordedRivalRound> rounds;
    for (const RivalStyle& style : WeeklyRivalStyles(rivals)) {
        rounds.push_back(RecordRivalRound(style, ruleSet));
        if (rounds.back().score < 0)
            return std::string();
    }
    std::stable_sort(rounds.begin(), rounds.end(),
                     [](const RecordedRivalRound& a, const RecordedRivalRound& b) { return a.score > b.score; });
    std::string text = "[";
    for (size_t i = 0; i < rounds.size(); ++i)
        text += (i > 0 ? ",\n" : "\n") + rounds[i].document;
    return text + "\n]";
}

}  // namespace

std::string RivalRoundsDataFile(int rivals)
{
    const std::string weekly = RoundsList(rivals, std::string());
    if (weekly.empty())
        return std::string();
    std::string text = "{\"rounds\": " + weekly + ",\n\"ruleSetRounds\": [";
    Json::Value tournaments;
    Json::Reader reader;
    if (!reader.parse(kDefaultTournaments, tournaments) || !tournaments["tournaments"].isArray())
        return std::string();
    // Each rule set once, in the order the tournaments name them.
    std::set<std::string> recorded;
    Json::FastWriter writer;
    for (const Json::Value& tour : tournaments["tournaments"]) {
        if (!tour["ruleSet"].isObject())
            continue;
        std::string ruleSet = writer.write(tour["ruleSet"]);
        ruleSet.erase(ruleSet.find_last_not_of('\n') + 1);
        if (!recorded.insert(ruleSet).second)
            continue;
        const std::string rounds = RoundsList(rivals, ruleSet);
        if (rounds.empty())
            return std::string();
        text += (recorded.size() > 1 ? ",\n" : "\n") + std::string("{\"ruleSet\": ") + ruleSet +
                ", \"rounds\": " + rounds + "}";
    }
    return text + "\n]}\n";
}

}  // namespace TavoServer
