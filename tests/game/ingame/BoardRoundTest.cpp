// Whole rounds on the headless board: a seeded round played through touches, its hand-over to the
// results state, and the same round replayed from its log.
//
// The seeded round's sound events are compared with the stored log seeded_round_sounds.txt beside
// this file. (Effects are not logged: their look is drawn from a wall-clock-seeded random source.)
// When the board's sounds change on purpose, write the new log with
//   TAVO_WRITE_SOUND_LOG=1 build/<dir>/tests/test_game_ingame --gtest_filter='*StoredSoundLog*'
// (run from build/<dir>/tests, as CTest does) and review the difference before committing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/core/replay/ReplayDocument.h"
#include "game/core/scoring/KruspScoreKeeper.h"
#include "game/ingame/board/GameBoard.h"
#include "tests/game/ingame/IngameTestDoubles.h"

namespace IngameTest {
namespace {

constexpr int kRoundTicks = 3000;
constexpr int kTickLimit = 20000;

struct PlayedRound {
    int64_t score = 0;
    int ticksToHandOver = -1;
    std::vector<std::string> sounds;
    std::vector<int32_t> tracking;
    std::vector<std::pair<int32_t, int32_t>> messages;
    std::vector<int32_t> states;
    std::string replay;
};

// Plays a round on a fresh board; touches when `live`, ends the end music when `endMusic`.
PlayedRound PlayRound(KruspCore::KruspLogic& engine, const Tavo::BoardRoundSetup& setup, bool live, bool endMusic,
                      RecordingServices& services) {
    PlayedRound out;
    const Tavo::GameBoard* boardPointer = nullptr;
    RecordingMessages messages(services.dispatcher, &boardPointer);
    Tavo::GameBoard board(engine, {0, 0, 640, 640}, services.Services(), setup);
    boardPointer = &board;
    int tick = 0;
    for (; tick < kTickLimit && !board.HasHandedOver(); ++tick) {
        if (live && tick % 7 == 0) TouchFirstMove(board);
        if (endMusic && board.IsTimeUp()) services.sound.EndEvents();
        board.UpdateStep();
    }
    out.ticksToHandOver = board.HasHandedOver() ? tick : -1;
    out.score = engine.GetScoreKeeper()->GetTotal();
    out.sounds = services.sound.log;
    out.tracking = services.tracking.Types();
    out.messages = messages.received;
    out.states = services.states.states;
    if (live) out.replay = KruspCore::ReplayDocument::FromEngine(engine).ToJson();
    boardPointer = nullptr;
    return out;
}

int32_t TickOf(const PlayedRound& round, int32_t message) {
    for (const auto& [id, tick] : round.messages) {
        if (id == message) return tick;
    }
    return -1;
}

TEST(BoardRoundTest, ASeededRoundPlaysToTheResultsStateAndItsReplayScoresTheSame) {
    auto engine = MakeBoardEngine(kRoundTicks);
    RecordingServices services;
    Tavo::BoardRoundSetup setup;
    setup.seed = 4242;
    const PlayedRound live = PlayRound(*engine, setup, true, true, services);

    ASSERT_GT(live.ticksToHandOver, 0) << "the round ends by itself";
    EXPECT_GT(live.score, 0);
    EXPECT_EQ(TickOf(live, Tavo::GameBoard::kMsgIntro), 90);
    EXPECT_EQ(TickOf(live, Tavo::GameBoard::kMsgPlay), 300);
    EXPECT_EQ(live.states, std::vector<int32_t>{Tavo::IGameStateSwitch::kGameOverState});
    EXPECT_EQ(live.tracking, (std::vector<int32_t>{3641, 4102, 3642, 4126, 4104, 4106}));
    EXPECT_EQ(services.player.finalScore, live.score);
    EXPECT_EQ(services.player.submissions, std::vector<bool>{true});

    // The sound log of a 30-second round: the length call, go, the player's selections, the clock's
    // end and the end-music switch, in that order.
    const auto at = [&](const std::string& name) {
        return std::find(live.sounds.begin(), live.sounds.end(), name) - live.sounds.begin();
    };
    ASSERT_FALSE(live.sounds.empty());
    EXPECT_EQ(live.sounds.front(), "play_voice_thirtyseconds");
    EXPECT_LT(at("play_go"), at("play_select@pan"));
    EXPECT_LT(at("play_select@pan"), at("play_warning1"));
    EXPECT_LT(at("play_warning1"), at("play_voice_timeup"));
    EXPECT_EQ(at("set_switch_music_end"), at("play_voice_timeup") + 1);
    EXPECT_EQ(std::count(live.sounds.begin(), live.sounds.end(), "play_voice_oneminute"), 0);

    // The same round from its log, on a board in replay mode.
    auto replayEngine = MakeBoardEngine(kRoundTicks);
    KruspCore::ReplayDocument document;
    std::string error;
    ASSERT_TRUE(KruspCore::ReplayDocument::Parse(live.replay, document, error)) << error;
    ASSERT_TRUE(document.LoadInto(*replayEngine, error)) << error;
    RecordingServices replayServices;
    Tavo::BoardRoundSetup replaySetup;
    replaySetup.replay = true;
    replaySetup.replayScore = live.score;
    const PlayedRound replayed = PlayRound(*replayEngine, replaySetup, false, true, replayServices);
    ASSERT_GT(replayed.ticksToHandOver, 0);
    EXPECT_EQ(replayed.score, live.score);
    EXPECT_TRUE(replayed.states.empty()) << "a replay ends in its completion popup, not the results state";
    EXPECT_EQ(replayServices.states.popupTitles, std::vector<std::string>{"REPLAY COMPLETE"});
    EXPECT_EQ(replayServices.tracking.crashKeys.back().first, "Replay Success");
    EXPECT_EQ(replayServices.player.finalScore, -1) << "a replay stores no score";
}

// The folder of this file (the one above the test data folder).
std::string StoredLogPath(const std::string& name) {
    const std::string data = TAVO_TEST_DATA_DIR;
    return data.substr(0, data.rfind('/') + 1) + name;
}

// Compares `lines` with the stored log, or rewrites the log when TAVO_WRITE_SOUND_LOG is set.
void CompareWithStoredLog(const std::vector<std::string>& lines, const std::string& name) {
    const std::string path = StoredLogPath(name);
    if (std::getenv("TAVO_WRITE_SOUND_LOG") != nullptr) {
        std::ofstream out(path, std::ios::trunc);
        for (const std::string& line : lines) out << line << "\n";
        ASSERT_TRUE(out.good()) << "could not write " << path;
        std::printf("wrote %zu lines to %s\n", lines.size(), path.c_str());
        return;
    }
    std::ifstream in(path);
    ASSERT_TRUE(in.good()) << "missing stored log " << path;
    std::vector<std::string> stored;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) stored.push_back(line);
    }
    ASSERT_GT(stored.size(), 20u) << path;
    EXPECT_EQ(lines.size(), stored.size()) << path;
    const size_t common = std::min(lines.size(), stored.size());
    for (size_t i = 0; i < common; ++i) {
        ASSERT_EQ(lines[i], stored[i]) << "first difference at line " << i + 1 << " of " << path;
    }
}

TEST(BoardRoundTest, TheSeededRoundsSoundEventsMatchTheStoredSoundLog) {
    auto engine = MakeBoardEngine(kRoundTicks);
    RecordingServices services;
    Tavo::BoardRoundSetup setup;
    setup.seed = 4242;
    const PlayedRound round = PlayRound(*engine, setup, true, true, services);
    ASSERT_GT(round.ticksToHandOver, 0);
    CompareWithStoredLog(round.sounds, "seeded_round_sounds.txt");
}

// While the flame loop plays, its intensity is set from the blazing speed on every tick, and it
// goes back to 0 as the loop stops; a new round started while it plays stops it at once.
TEST(BoardRoundTest, TheFlameLoopsIntensityFollowsTheSpeedEveryTickAndANewRoundStopsIt)
{
    for (const bool newRound : {false, true}) {
        auto engine = MakeBoardEngine(kRoundTicks);
        RecordingServices services;
        Tavo::BoardRoundSetup setup;
        setup.seed = 4242;
        Tavo::GameBoard board(*engine, {0, 0, 640, 640}, services.Services(), setup);
        const auto playing = [&services] {
            const auto& log = services.sound.log;
            const auto play = std::find(log.rbegin(), log.rend(), "play_flameloop@flameloop_parameter");
            const auto stop = std::find(log.rbegin(), log.rend(), "stop_flameloop");
            return play != log.rend() && (stop == log.rend() || play < stop);
        };
        int tick = 0;
        const auto step = [&] {
            if (tick++ % 7 == 0)
                TouchFirstMove(board);
            board.UpdateStep();
        };
        while (tick < kTickLimit && !board.HasHandedOver() && !playing())
            step();
        ASSERT_TRUE(playing()) << "the seeded round reaches blazing speed";
        if (newRound) {
            board.NewGame(false);
            EXPECT_FALSE(playing()) << "the new round stopped the loop";
            const auto last = std::find_if(services.sound.parameters.rbegin(), services.sound.parameters.rend(),
                                           [](const auto& set) { return set.first == "flameloop_parameter"; });
            ASSERT_NE(last, services.sound.parameters.rend());
            EXPECT_EQ(last->second, 0.0f) << "silenced as it stopped";
            const auto stops = std::count(services.sound.log.begin(), services.sound.log.end(), "stop_flameloop");
            board.UpdateStep();
            EXPECT_EQ(std::count(services.sound.log.begin(), services.sound.log.end(), "stop_flameloop"), stops)
                << "stopped once";
            continue;
        }
        // Each tick of play sets the intensity once more.
        const auto flame = [&services] {
            std::vector<float> values;
            for (const auto& [name, value] : services.sound.parameters)
                if (name == "flameloop_parameter")
                    values.push_back(value);
            return values;
        };
        std::vector<float> intensities;
        while (tick < kTickLimit && playing()) {
            const size_t before = flame().size();
            step();
            if (!playing())
                break;
            ASSERT_EQ(flame().size(), before + 1) << "tick " << tick;
            EXPECT_GT(flame().back(), 0.0f);
            intensities.push_back(flame().back());
        }
        ASSERT_FALSE(playing());
        EXPECT_EQ(flame().back(), 0.0f) << "silenced as it stopped";
        EXPECT_GT(intensities.size(), 10u) << "the loop played for a while";
    }
}

TEST(BoardRoundTest, TheRoundEndsWhenTheEndMusicNeverReportsBack) {
    // Case: the music event was posted (non-zero id) but its end never arrives; case: no sound at
    // all (id 0). Both rounds still reach the results state, the first after the bounded wait.
    for (const bool silent : {false, true}) {
        auto engine = MakeBoardEngine(600);
        RecordingServices services;
        services.sound.silent = silent;
        Tavo::BoardRoundSetup setup;
        setup.seed = 7;
        const PlayedRound round = PlayRound(*engine, setup, true, false, services);
        ASSERT_GT(round.ticksToHandOver, 0) << "silent=" << silent;
        EXPECT_EQ(round.states, std::vector<int32_t>{Tavo::IGameStateSwitch::kGameOverState});
    }
    auto waited = MakeBoardEngine(600);
    RecordingServices waitServices;
    Tavo::BoardRoundSetup setup;
    setup.seed = 7;
    const int withWait = PlayRound(*waited, setup, true, false, waitServices).ticksToHandOver;
    auto answered = MakeBoardEngine(600);
    RecordingServices answeredServices;
    const int withAnswer = PlayRound(*answered, setup, true, true, answeredServices).ticksToHandOver;
    EXPECT_EQ(withWait - withAnswer, Tavo::GameBoard::kFanfareWaitTicks) << "the wait is bounded, not skipped";
}

TEST(BoardRoundTest, ASixtySecondRoundCallsTheMinuteAtTheIntroAndCreditsCoinsOnce) {
    auto engine = MakeBoardEngine(6000);
    RecordingServices services;
    Tavo::BoardRoundSetup setup;
    setup.seed = 99;
    const PlayedRound round = PlayRound(*engine, setup, true, true, services);
    ASSERT_GT(round.ticksToHandOver, 0);
    EXPECT_EQ(round.sounds.front(), "play_voice_oneminute");
    EXPECT_EQ(std::count(round.sounds.begin(), round.sounds.end(), "play_voice_oneminute"), 1);
    EXPECT_EQ(std::count(round.sounds.begin(), round.sounds.end(), "play_voice_thirtyseconds"), 1);
    const auto coinCredits = std::count_if(services.currency.earned.begin(), services.currency.earned.end(),
                                           [](const auto& e) { return e.reason == "InGameCoins"; });
    EXPECT_EQ(coinCredits, 1) << "waiting for the end music must not credit the round again";
}

}  // namespace
}  // namespace IngameTest
