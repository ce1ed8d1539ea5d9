// The sampled and counted values of the end-of-round reports: the diagnostic average, the round's
// boosts and their usage counters, the rare-gem counter text and the leaderboard loadout.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/ingame/board/GameBoard.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

// A round boost whose usage counters and level are fixed.
class CountedBoost : public KruspCore::BoostV2 {
public:
    // The id is the name under which the reports match a boost to its equipped slot, so it has to
    // equal the slot's text.
    CountedBoost(KruspCore::KruspLogic* logic, const std::string& name, uint32_t clicks, uint32_t activations, int32_t level)
        : KruspCore::BoostV2(logic), mClicks(clicks), mActivations(activations), mLevel(level) {
        SetId(name);
    }
    uint32_t GetClickCount() const override { return mClicks; }
    uint32_t GetActivationCount() const override { return mActivations; }
    int32_t GetLevel() const override { return mLevel; }

private:
    uint32_t mClicks, mActivations;
    int32_t mLevel;
};

// Stands for what the player has equipped, separately from the boosts the round runs. It has
// exactly three slots by default, and at() throws for a slot outside the list.
class Inventory : public Tavo::IBoostInventory {
public:
    std::string GetEquippedBoostName(int slot) const override { return slots.at(static_cast<size_t>(slot)); }
    // The level is the length of the name: "Flash" gives 5, "Bomb" 4 and an empty slot 0. These
    // differ from the levels 2 and 3 of the round's own boosts, so a report shows which source it
    // read.
    int32_t GetBoostLevel(const std::string& name) const override { return static_cast<int32_t>(name.size()); }
    std::vector<std::string> slots{"", "", ""};
};

class CounterPlayer : public RecordingPlayer {
public:
    std::string GetActiveRareGem() const override { return rareGem; }
    int32_t GetRareGemCounter() const override { return counter; }
    int32_t GetRareGemCounterGroup() const override { return group; }
    std::string rareGem;
    int32_t counter = 0;
    int32_t group = 0;
};

// The value can be changed between samples, which lets a test build an average from known parts.
class DiagStates : public RecordingStates {
public:
    double GetDiagnosticValue() const override { return diag; }
    double diag = 0.0;
};

struct Case {
    std::string name;
    std::vector<std::string> equipped;  // slot names; "ghost" is equipped but not in the round
    double diag;
    int ticks;  // board steps before the round is reported
    int32_t counter, group;
    std::string rareGem;
    // Expected values.
    std::string counterText, loadout3642, diagAverage, countersA, countersB, hadBoosts, weekly;
};

// The average is cut towards zero: 42.7 reports 42 and -3.9 reports -3, while 100 steps are too
// few for a first sample. The counter goes to the position of its group, so 5 in group 2 gives
// "0,0,5,0", and group 9, outside the four positions, falls back to the first. Clicks and
// activations stay in slot order: Flash in slot 0 and Bomb in slot 2 give "1,0,4" activations, and
// an equipped boost that is not running counts 0.
const Case kCases[] = {
    {"nothing equipped, no samples", {"", "", ""}, 42.7, 100, 0, 0, "", "0,0,0,0", "00", "0", "0,0,0", "0,0,0", "N", ""},
    {"two boosts, a sampled average", {"Flash", "", "Bomb"}, 42.7, 250, 5, 2, "zuvevadod", "0,0,5,0", "12", "42",
     "3,0,0", "1,0,4", "Y", "zuvevadod|Flash-2|Bomb-3"},
    {"a slot the round does not run", {"ghost", "Bomb", ""}, -3.9, 400, 7, 9, "", "7,0,0,0", "01", "-3", "0,0,0",
     "0,4,0", "Y", "|Bomb-3"},
};

// Returns the first event of the type, or null when there is none. The pointer refers into the
// vector, so it holds only until more events are recorded.
const Tavo::TrackingEvent* Find(const std::vector<Tavo::TrackingEvent>& events, int32_t type) {
    for (const auto& e : events) {
        if (e.type == type) return &e;
    }
    return nullptr;
}

std::string Value(const Tavo::TrackingEvent* event, size_t key) {
    return event != nullptr && event->keys[key].second ? *event->keys[key].second : "<none>";
}

TEST(BoardReportsTest, ReportValuesComeFromTheRoundBoostsSamplesAndCounters) {
    for (const Case& c : kCases) {
        auto engine = MakeBoardEngine(3000);
        CountedBoost flash(engine.get(), "Flash", 3, 1, 2);
        CountedBoost bomb(engine.get(), "Bomb", 0, 4, 3);
        RecordingServices services;
        CounterPlayer player;
        player.counter = c.counter;
        player.group = c.group;
        player.rareGem = c.rareGem;
        DiagStates states;
        states.diag = c.diag;
        Inventory inventory;
        inventory.slots = c.equipped;
        // The services are a set of pointers; the doubles replace the defaults before the board is
        // built and are declared ahead of it, so they outlive it.
        Tavo::BoardServices s = services.Services();
        s.player = &player;
        s.states = &states;
        s.boosts = &inventory;
        Tavo::BoardRoundSetup setup;
        setup.seed = 11;
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, s, setup);
        std::vector<KruspCore::BoostV2*> round;
        // "ghost" matches neither name, so it stays equipped in the inventory without joining the
        // round.
        for (const std::string& name : c.equipped) {
            if (name == "Flash") round.push_back(&flash);
            if (name == "Bomb") round.push_back(&bomb);
        }
        engine->GetBoostLogic()->SetBoosts(round);
        for (int i = 0; i < c.ticks; ++i) board.UpdateStep();

        // The round is ended by hand, at most 400 steps into its 3000 ticks. The weekly action is
        // a separate call, and it supplies event 4110.
        board.OnGameFinished();
        board.TrackWeeklyLeaderboardAction("WR - Close", false);
        const auto& events = services.tracking.events;
        EXPECT_EQ(Value(Find(events, 3641), 1), c.hadBoosts) << c.name;
        EXPECT_EQ(Value(Find(events, 4102), 4), c.counterText) << c.name;
        EXPECT_EQ(Value(Find(events, 3642), 2), c.loadout3642) << c.name;
        EXPECT_EQ(Value(Find(events, 4126), 1), c.diagAverage) << c.name;
        EXPECT_EQ(Value(Find(events, 4106), 4), c.countersA) << c.name;
        EXPECT_EQ(Value(Find(events, 4106), 5), c.countersB) << c.name;
        EXPECT_EQ(Value(Find(events, 4110), 6), c.weekly) << c.name;
        // The engine holds plain pointers to boosts that are destroyed before it at the end of
        // this pass, so they are taken out first.
        engine->GetBoostLogic()->ClearBoosts();
    }
}

TEST(BoardReportsTest, ANewRoundStartsItsSamplesAgainAndABrokenValueReportsZero) {
    auto engine = MakeBoardEngine(3000);
    RecordingServices services;
    DiagStates states;
    states.diag = 10.0;
    Tavo::BoardServices s = services.Services();
    s.states = &states;
    Tavo::GameBoard board(*engine, {0, 0, 640, 640}, s, Tavo::BoardRoundSetup{});
    // Two sampling periods record 10 twice, which averages 10.
    for (int i = 0; i < Tavo::GameBoard::kDiagSampleSteps * 2; ++i) board.UpdateStep();
    EXPECT_EQ(board.GetDiagnosticAverage(), 10);
    states.diag = 40.0;
    // A third sample taken directly gives (10 + 10 + 40) / 3 = 20.
    board.SampleDiagnostics();
    EXPECT_EQ(board.GetDiagnosticAverage(), 20);
    board.NewGame(false);
    EXPECT_EQ(board.GetDiagnosticAverage(), 0);
    // This value is finite as a double but far beyond any integer, so converting it unchecked
    // would be undefined; the average has to come out as 0.
    states.diag = 1e300;
    board.SampleDiagnostics();
    EXPECT_EQ(board.GetDiagnosticAverage(), 0);
}

class ModeTournament : public Tavo::ITournamentService {
public:
    bool IsTournamentMode() const override { return tournament; }
    std::string GetTournamentId() const override { return "tour-7"; }
    bool IsEventsPageAvailable() const override { return events; }
    bool tournament = false;
    bool events = false;
};

class ModeChallenge : public Tavo::IDailyChallengeService {
public:
    bool IsRunning() const override { return running; }
    // Only slot 1 carries a boost, which tells the challenge's loadout apart from an inventory
    // that has Flash in slot 0.
    std::pair<std::string, int32_t> GetChallengeBoost(int slot) const override {
        return slot == 1 ? std::make_pair(std::string("Bomb"), 4) : std::make_pair(std::string(), 0);
    }
    int32_t GetAttempts() const override { return attempts; }
    void RecordAttempt() override { ++attempts; }
    bool running = false;
    int32_t attempts = 0;
};

// A daily challenge's attempt is counted as its round starts, once a round: its end, finished or
// quit, counts none more; a replay or a tutorial round is no attempt, nor is a round outside the
// challenge.
TEST(BoardReportsTest, AChallengesAttemptIsCountedAsItsRoundStarts)
{
    struct AttemptCase {
        const char* name;
        bool running, replay, tutorial, quit;
        // The attempts expected right after the board is built, and again after the round was
        // finished or quit.
        int32_t started, ended;
    };
    const AttemptCase cases[] = {
        {"a challenge round played to its end", true, false, false, false, 1, 1},
        {"a challenge round quit", true, false, false, true, 1, 1},
        {"a replay in the challenge", true, true, false, false, 0, 0},
        {"a tutorial round", true, false, true, false, 0, 0},
        {"a round outside the challenge", false, false, false, false, 0, 0},
    };
    for (const AttemptCase& c : cases) {
        auto engine = MakeBoardEngine(3000);
        RecordingServices services;
        ModeChallenge challenge;
        challenge.running = c.running;
        Tavo::BoardServices s = services.Services();
        s.dailyChallenge = &challenge;
        Tavo::BoardRoundSetup setup;
        setup.replay = c.replay;
        setup.tutorial = c.tutorial;
        // Building the board already starts the round, so the running challenge and the replay and
        // tutorial flags have to be set before this line.
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, s, setup);
        EXPECT_EQ(challenge.attempts, c.started) << c.name;
        if (c.quit)
            board.OnGameQuit();
        else
            board.OnGameFinished();
        EXPECT_EQ(challenge.attempts, c.ended) << c.name;
    }
}

TEST(BoardReportsTest, GameModeModeOrTourAndTheBoostTextsFollowTheRoundsKind) {
    struct ModeCase {
        bool tournament, challenge, events;
        std::string endedMode, mode, modeOrTour, names, levels;
    };
    // The events disagree on purpose in the last row: with a challenge and a tournament both on,
    // 3641 still reports "DC", 4102 reports "Tournaments" and 4126 the tournament's id. The events
    // page shows only outside a challenge, and not in 3641. In a challenge the boost texts come
    // from its own slots, so "Flash,0,0" with level 5 becomes "0,Bomb,0" with level 4. Empty slots
    // are written as 0.
    const ModeCase cases[] = {
        {false, false, false, "SinglePlayer", "SinglePlayer", "SinglePlayer", "Flash,0,0", "5,0,0"},
        {false, false, true, "SinglePlayer", "Events", "Events", "Flash,0,0", "5,0,0"},
        {false, true, true, "DC", "DC", "DC", "0,Bomb,0", "0,4,0"},
        {true, true, true, "DC", "Tournaments", "tour-7", "0,Bomb,0", "0,4,0"},
    };
    for (const ModeCase& c : cases) {
        auto engine = MakeBoardEngine(3000);
        RecordingServices services;
        ModeTournament tournament;
        tournament.tournament = c.tournament;
        tournament.events = c.events;
        ModeChallenge challenge;
        challenge.running = c.challenge;
        Inventory inventory;
        inventory.slots = {"Flash", "", ""};
        Tavo::BoardServices s = services.Services();
        s.tournament = &tournament;
        s.dailyChallenge = &challenge;
        s.boosts = &inventory;
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, s, Tavo::BoardRoundSetup{});
        board.OnGameFinished();
        const auto& events = services.tracking.events;
        // Names the row in failure messages, since the cases have no name of their own.
        const std::string label = c.mode + (c.challenge ? " in a challenge" : "");
        EXPECT_EQ(Value(Find(events, 3641), 0), c.endedMode) << label;
        EXPECT_EQ(Value(Find(events, 4102), 0), c.mode) << label;
        EXPECT_EQ(Value(Find(events, 4102), 1), c.names) << label;
        EXPECT_EQ(Value(Find(events, 4102), 2), c.levels) << label;
        EXPECT_EQ(Value(Find(events, 4126), 0), c.modeOrTour) << label;
        EXPECT_EQ(Value(Find(events, 4106), 1), c.names) << label;
        // The crash key joins names and levels with a space, as in "Flash,0,0 5,0,0". The whole
        // list is searched, so other crash keys and their order do not matter.
        const auto crash = std::find(services.tracking.crashKeys.begin(), services.tracking.crashKeys.end(),
                                     std::make_pair(std::string("BoostsUsed"), c.names + " " + c.levels));
        EXPECT_NE(crash, services.tracking.crashKeys.end()) << label;
    }
}

}  // namespace
}  // namespace IngameTest
