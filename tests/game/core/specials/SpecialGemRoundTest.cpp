// Whole rounds with every special gem in play, played from fixed seeds by the deterministic
// move-finder player: they swap, match, cascade, refill, make and set off flame, star, hypercube
// and multiplier dudu, drop and collect coins, show hints, run the clock out and finish the last
// hurrah. Each round's saved log is then replayed in a fresh engine, which must reach the same
// board at every tick, and one in a fresh process, which must reach the same board hashes, score
// and ticks.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/core/api/IKruspLogicSpawnHandler.h"
#include "game/core/api/ILastHurrahLogicHandler.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/clock/AutoHintLogic.h"
#include "game/core/clock/BlazingSpeedLogic.h"
#include "game/core/clock/IAutoHintLogicHandler.h"
#include "game/core/clock/LastHurrahLogic.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/core/specials/FlameGemLogic.h"
#include "game/core/specials/HypercubeLogic.h"
#include "game/core/specials/IFlameGemLogicHandler.h"
#include "game/core/specials/IHypercubeLogicHandler.h"
#include "game/core/specials/IMultiplierGemLogicHandler.h"
#include "game/core/specials/IStarGemLogicHandler.h"
#include "game/core/specials/MultiplierGemLogic.h"
#include "game/core/specials/StarGemLogic.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/core/tokens/CoinToken.h"
#include "game/core/tokens/CoinTokenLogic.h"
#include "game/core/tokens/ICoinTokenLogicHandler.h"
#include "tests/game/core/HeadlessPlayer.h"
#include "tests/game/core/RoundScenarios.h"

namespace KruspCore {
namespace {

// Names the replay file a re-executed test binary is to replay (see RunReplayChild).
constexpr const char* kReplayChildVariable = "KRUSP_SPECIAL_ROUND_REPLAY_FILE";
// Far more ticks than any round here and its end can take.
constexpr int kRoundTickLimit = 30000;

// ---- Per-tick board hash ------------------------------------------------------------------------

using Fnv = KruspTest::RoundFnv;

// Everything a tick can change that a replay must repeat: clock, score, multiplier, events,
// and every gem's identity, colour, kind, cell, position, speed, state and points.
uint64_t BoardHash(KruspLogic& engine) {
    Fnv h;
    h.Add(static_cast<uint64_t>(engine.GetTickCount()));
    h.Add(static_cast<uint64_t>(engine.GetTimerLogic()->GetRemaining()));
    h.Add(static_cast<uint64_t>(engine.GetScoreKeeper()->GetTotal()));
    h.Add(static_cast<uint64_t>(engine.GetMultiplierGemLogic()->GetMultiplier()));
    h.Add(engine.GetCoinTokenLogic()->GetTokens().size());
    h.Add(engine.GetBlockingEvents().size());
    h.Add(engine.GetLateEvents().size());
    h.Add(engine.GetMatchCount());
    for (const Gem* gem : engine.GetBoard()->GetCellArray()) {
        if (gem == nullptr) {
            h.Add(0xFFFFFFFFull);
            continue;
        }
        h.Add(static_cast<uint64_t>(gem->GetId()));
        h.Add(static_cast<uint64_t>(gem->GetColor()));
        h.Add(static_cast<uint64_t>(gem->GetKind()));
        h.Add(static_cast<uint64_t>(gem->GetRow() * 8 + gem->GetColumn()));
        h.AddFloat(gem->GetX());
        h.AddFloat(gem->GetY());
        h.AddFloat(gem->GetFallSpeed());
        h.AddFloat(gem->GetTimer());
        h.Add(static_cast<uint64_t>(gem->GetPoints()));
        h.Add((gem->IsMatched() ? 1u : 0u) | (gem->IsHit() ? 2u : 0u) | (gem->IsDetonated() ? 4u : 0u) |
              (gem->IsShattered() ? 8u : 0u) | (gem->IsLocked() ? 16u : 0u) | (gem->IsSwapping() ? 32u : 0u) |
              (gem->IsTimerRunning() ? 64u : 0u) | (gem->HasTags() ? 128u : 0u));
    }
    return h.Get();
}

uint64_t Digest(const std::vector<uint64_t>& hashes) {
    Fnv h;
    for (uint64_t value : hashes) h.Add(value);
    return h.Get();
}

// ---- What a round went through -----------------------------------------------------------------

struct Tally {
    int flamesCreated = 0, flamesExploded = 0;
    int starsCreated = 0, starsExploded = 0;
    int cubesCreated = 0, cubesExploded = 0;
    int multiplierGems = 0, multiplierChanges = 0;
    int coinsPlaced = 0, coinsCollected = 0;
    int hints = 0;
    int refills = 0;
    int lastHurrahStarts = 0, lastHurrahEnds = 0;
};

class RoundWatcher : public IFlameGemLogicHandler,
                     public IStarGemLogicHandler,
                     public IHypercubeLogicHandler,
                     public IMultiplierGemLogicHandler,
                     public ICoinTokenLogicHandler,
                     public IAutoHintLogicHandler,
                     public IKruspLogicSpawnHandler,
                     public ILastHurrahLogicHandler {
public:
    explicit RoundWatcher(KruspLogic& engine) : m_engine(engine) {
        engine.GetFlameGemLogic()->AddHandler(this);
        engine.GetStarGemLogic()->AddHandler(this);
        engine.GetHypercubeLogic()->AddHandler(this);
        engine.GetMultiplierGemLogic()->AddHandler(this);
        engine.GetCoinTokenLogic()->AddHandler(this);
        engine.GetAutoHintLogic()->AddHandler(this);
        engine.AddSpawnHandler(this);
        engine.GetLastHurrahLogic()->AddHandler(this);
    }

    void OnFlameGemCreated(FlameGemCreateEvent*) override { ++tally.flamesCreated; }
    void OnFlameGemExploded(FlameGemExplodeEvent*) override { ++tally.flamesExploded; }
    void OnFlameGemBlast(Gem*, std::vector<Gem*>&) override {}
    void OnStarGemCreated(StarGemCreateEvent*) override { ++tally.starsCreated; }
    void OnStarGemExploded(StarGemExplodeEvent*) override { ++tally.starsExploded; }
    void OnHypercubeCreated(HypercubeCreateEvent*) override { ++tally.cubesCreated; }
    void OnHypercubeExploded(HypercubeExplodeEvent*) override { ++tally.cubesExploded; }
    void OnMultiplierGemCreated(Gem* gem) override { tally.multiplierGems += gem->GetKind() == kGemMultiplier; }
    void OnMultiplierChanged() override { ++tally.multiplierChanges; }
    void OnCoinPlaced(CoinToken*) override { ++tally.coinsPlaced; }
    void OnCoinCollected(CoinToken*) override { ++tally.coinsCollected; }
    void OnBonusCoinsAdded(int) override {}
    bool CanShowHint() override {
        // Asked every clock step; a hint shows when its countdown has run out.
        if (m_engine.GetAutoHintLogic()->GetCountdown() <= 0) ++tally.hints;
        return true;
    }
    void OnAfterSpawn() override { tally.refills += m_engine.GetBoard()->GetNewDudu().empty() ? 0 : 1; }
    void OnLastHurrahStarted() override { ++tally.lastHurrahStarts; }
    void OnLastHurrahFinished() override { ++tally.lastHurrahEnds; }
    void OnLastHurrahSettled() override {}
    bool CanFinishLastHurrah() override { return true; }

    Tally tally;

private:
    KruspLogic& m_engine;
};

// ---- Playing and replaying ---------------------------------------------------------------------

// The special dudu a round is expected to make and set off.
enum Specials : unsigned {
    kFlame = 1u << 0,
    kStar = 1u << 1,
    kHypercube = 1u << 2,
    kMultiplier = 1u << 3,
    kCoin = 1u << 4,
    kEverySpecial = kFlame | kStar | kHypercube | kMultiplier | kCoin,
};

struct RoundPlan {
    int seed;
    int ticks;                // the rule set's round length
    int multiplierThreshold;  // the rule set's first multiplier threshold
    unsigned specials;        // what the round makes and sets off
};

struct Round {
    RoundPlan plan{};
    Tally tally;
    int swaps = 0;
    int longestCascade = 0;
    int ticks = 0;
    int lowestRemaining = 0;
    int burned = 0;  // dudu set off by blazing speed (they go off as flames); the last hurrah resets the count
    bool over = false;
    int64_t score = 0;
    std::vector<uint64_t> hashes;
    std::string replay;
};

std::unique_ptr<KruspLogic> MakeEngine(const RoundPlan& plan) {
    DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
    auto engine = std::make_unique<KruspLogic>(nullptr);
    engine->GetDefaultConfig()->gameDuration = plan.ticks;
    engine->GetDefaultConfig()->multiplierGemLogicStartThreshold = plan.multiplierThreshold;
    return engine;
}

// The player rests for a while in the middle of the round, so hints come up.
bool PlayerRests(int tick) { return tick >= 1500 && tick < 2200; }

Round PlayLive(const RoundPlan& plan) {
    Round round;
    round.plan = plan;
    auto engine = MakeEngine(plan);
    RoundWatcher watcher(*engine);
    engine->NewGame(plan.seed, false, false, 0);
    engine->Resume();
    engine->StartGame();
    round.lowestRemaining = engine->GetTimerLogic()->GetRemaining();
    for (int tick = 0; tick < kRoundTickLimit && !engine->IsGameOver(); ++tick) {
        if (!PlayerRests(tick) && TryHeadlessMove(*engine, round.swaps)) ++round.swaps;
        engine->Update();
        round.hashes.push_back(BoardHash(*engine));
        round.lowestRemaining = std::min(round.lowestRemaining, engine->GetTimerLogic()->GetRemaining());
        round.burned = std::max(round.burned, engine->GetBlazingSpeedLogic()->GetBurnedCount());
    }
    for (const MoveData* move : engine->GetMoves()) round.longestCascade = std::max(round.longestCascade, move->cascade);
    round.tally = watcher.tally;
    round.ticks = engine->GetTickCount();
    round.over = engine->IsGameOver();
    round.score = engine->GetScoreKeeper()->GetTotal();
    round.replay = ReplayDocument::FromEngine(*engine).ToJson();
    return round;
}

// Replays a saved log in a fresh engine; hashes, score and ticks go into out.
bool Replay(const RoundPlan& plan, const std::string& text, Round& out, std::string& error) {
    auto engine = MakeEngine(plan);
    ReplayDocument document;
    if (!ReplayDocument::Parse(text, document, error) || !document.LoadInto(*engine, error)) return false;
    // The seed argument is not used: the log's first entry seeds the streams.
    engine->NewGame(0, false, true, 0);
    engine->Resume();
    engine->StartGame();
    for (int tick = 0; tick < kRoundTickLimit && !engine->IsGameOver(); ++tick) {
        engine->Update();
        out.hashes.push_back(BoardHash(*engine));
    }
    out.ticks = engine->GetTickCount();
    out.over = engine->IsGameOver();
    out.score = engine->GetScoreKeeper()->GetTotal();
    return true;
}

// The seeds and rule sets of the rounds; the first plays the full default length, the third
// starts the multiplier threshold lower than the default rule set does.
const RoundPlan kRounds[] = {
    {8, 6000, 12, kFlame | kHypercube | kMultiplier | kCoin},
    {17, 3000, 12, kFlame | kStar | kHypercube | kMultiplier | kCoin},
    {31337, 3000, 8, kFlame | kMultiplier | kCoin},
    {15, 3000, 12, kStar | kMultiplier | kCoin},
};

// Each round is played once, by the first test that needs it.
const Round& LiveRound(size_t index) {
    static std::map<size_t, Round> rounds;
    auto it = rounds.find(index);
    if (it == rounds.end()) it = rounds.emplace(index, PlayLive(kRounds[index])).first;
    return it->second;
}

// ---- The re-executed process ---------------------------------------------------------------------

// When the test binary is started with the variable set, it replays that file, prints one line
// with the outcome and exits before any test runs. The file holds the round length, the
// multiplier threshold and the replay document, one per line.
int RunReplayChild(const char* path) {
    std::ifstream in(path);
    RoundPlan plan{0, 0, 0, 0};
    std::string text;
    if (!(in >> plan.ticks >> plan.multiplierThreshold) || !std::getline(in >> std::ws, text)) {
        std::printf("REPLAY-CHILD error=unreadable\n");
        return 2;
    }
    Round out;
    std::string error;
    if (!Replay(plan, text, out, error)) {
        std::printf("REPLAY-CHILD error=%s\n", error.c_str());
        return 2;
    }
    std::printf("REPLAY-CHILD score=%lld ticks=%d over=%d digest=%llu\n", static_cast<long long>(out.score),
                out.ticks, out.over ? 1 : 0, static_cast<unsigned long long>(Digest(out.hashes)));
    std::fflush(stdout);
    return 0;
}

[[maybe_unused]] const bool kReplayChildRan = [] {
    if (const char* path = std::getenv(kReplayChildVariable)) std::exit(RunReplayChild(path));
    return false;
}();

std::string SelfPath() {
    std::array<char, 4096> buffer{};
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return length > 0 ? std::string(buffer.data(), static_cast<size_t>(length)) : std::string();
}

// ---- Tests -------------------------------------------------------------------------------------

class SpecialGemRoundTest : public ::testing::TestWithParam<size_t> {
protected:
    const Round& Live() const { return LiveRound(GetParam()); }
};

TEST_P(SpecialGemRoundTest, TheRoundPlaysThroughItsClockAndItsLastHurrahToTheEnd) {
    const Round& round = Live();
    ASSERT_TRUE(round.over) << "the round ends by itself";
    EXPECT_EQ(round.lowestRemaining, 0) << "the clock ran out";
    EXPECT_GT(round.ticks, round.plan.ticks) << "the clock only runs while nothing holds the board";
    EXPECT_EQ(round.tally.lastHurrahStarts, 1);
    EXPECT_EQ(round.tally.lastHurrahEnds, 1);
    EXPECT_GT(round.swaps, 10);
    EXPECT_GE(round.longestCascade, 2) << "some move cascaded";
    EXPECT_GT(round.tally.refills, round.swaps / 2);
    EXPECT_GE(round.tally.hints, 1) << "the resting player was shown a hint";
    EXPECT_GT(round.score, 0);
    // Every special gem set off has been made first (a round starts without any);
    // dudu burned by blazing speed go off as flames without being made into one.
    EXPECT_LE(round.tally.flamesExploded, round.tally.flamesCreated + round.burned);
    EXPECT_LE(round.tally.starsExploded, round.tally.starsCreated);
    EXPECT_LE(round.tally.cubesExploded, round.tally.cubesCreated);
    EXPECT_EQ(round.tally.coinsCollected, round.tally.coinsPlaced) << "no coin is left behind";
}

TEST_P(SpecialGemRoundTest, TheRoundMakesAndSetsOffItsSpecialDudu) {
    const Round& round = Live();
    const Tally& t = round.tally;
    const unsigned expected = round.plan.specials;
    if (expected & kFlame) {
        EXPECT_GE(t.flamesCreated, 1);
        EXPECT_GE(t.flamesExploded, 1);
    }
    if (expected & kStar) {
        EXPECT_GE(t.starsCreated, 1);
        EXPECT_GE(t.starsExploded, 1);
    }
    if (expected & kHypercube) {
        EXPECT_GE(t.cubesCreated, 1);
        EXPECT_GE(t.cubesExploded, 1);
    }
    if (expected & kMultiplier) {
        EXPECT_GE(t.multiplierGems, 1);
        EXPECT_GE(t.multiplierChanges, 1) << "a multiplier gem was cleared";
    }
    if (expected & kCoin) {
        EXPECT_GE(t.coinsPlaced, 1);
    }
}

TEST_P(SpecialGemRoundTest, AFreshEngineReplaysTheRoundToTheSameBoardAtEveryTick) {
    const Round& live = Live();
    Round replayed;
    std::string error;
    ASSERT_TRUE(Replay(live.plan, live.replay, replayed, error)) << error;
    ASSERT_TRUE(replayed.over);
    EXPECT_EQ(replayed.score, live.score);
    ASSERT_EQ(replayed.hashes.size(), live.hashes.size());
    for (size_t tick = 0; tick < live.hashes.size(); ++tick) {
        ASSERT_EQ(replayed.hashes[tick], live.hashes[tick]) << "the boards part at tick " << tick + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SpecialGemRoundTest, ::testing::Range<size_t>(0, std::size(kRounds)));

TEST(SpecialGemRoundsTest, TheSeededRoundsTogetherCoverEverySpecialGemAndTheFullClock) {
    unsigned covered = 0;
    bool fullLength = false;
    for (const RoundPlan& plan : kRounds) {
        covered |= plan.specials;
        fullLength = fullLength || plan.ticks == Config().gameDuration;
    }
    EXPECT_EQ(covered, static_cast<unsigned>(kEverySpecial));
    EXPECT_TRUE(fullLength) << "one round runs the default 6000 ticks";
}

TEST(SpecialGemRoundsTest, TheSameSeedAndPlayerGiveTheSameRound) {
    const Round again = PlayLive(kRounds[2]);
    const Round& first = LiveRound(2);
    EXPECT_EQ(again.replay, first.replay);
    EXPECT_EQ(again.hashes, first.hashes);
}

TEST(SpecialGemRoundsTest, AReplayFromAnotherSeedPartsFromTheRoundAtOnce) {
    const Round& live = LiveRound(2);
    ReplayDocument document;
    std::string error;
    ASSERT_TRUE(ReplayDocument::Parse(live.replay, document, error)) << error;
    ASSERT_EQ(document.entries.front().front(), "-1");
    document.entries.front()[1] = std::to_string(live.plan.seed + 1);
    Round replayed;
    ASSERT_TRUE(Replay(live.plan, document.ToJson(), replayed, error)) << error;
    ASSERT_FALSE(replayed.hashes.empty());
    EXPECT_NE(replayed.hashes.front(), live.hashes.front()) << "the board hash sees another board";
}

TEST(SpecialGemRoundsTest, AFreshProcessReplaysTheRoundToTheSameEnd) {
    // The round with every kind of special gem in it.
    const Round& live = LiveRound(1);
    ASSERT_EQ(live.plan.specials, static_cast<unsigned>(kEverySpecial));
    const std::string self = SelfPath();
    ASSERT_FALSE(self.empty());

    char path[] = "/tmp/krusp_special_round_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream file(path);
        file << live.plan.ticks << ' ' << live.plan.multiplierThreshold << '\n' << live.replay << '\n';
    }
    const std::string command =
        std::string(kReplayChildVariable) + "='" + path + "' '" + self + "' 2>/dev/null";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    std::string output;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), child) != nullptr) output += line.data();
    const int status = pclose(child);
    std::remove(path);
    ASSERT_EQ(status, 0) << output;

    std::ostringstream expected;
    expected << "REPLAY-CHILD score=" << live.score << " ticks=" << live.ticks << " over=1 digest="
             << Digest(live.hashes) << "\n";
    EXPECT_EQ(output, expected.str());
}

}  // namespace
}  // namespace KruspCore
