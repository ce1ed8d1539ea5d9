// The program's sound path on a seeded round: the board posts through the
// program's board sound into the recording driver, whose log is the stored
// sound log of the board's own round test, event for event. The driver plays
// the default bank's sounds into its mixer as a device would pull them, so
// the end-of-round wait ends by the bank's own sounds ending.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "game/ingame/board/GameBoard.h"
#include "game/ingame/board/SoundHandler.h"
#include "app/program/sound/ProgramSound.h"
#include "platform/linux/sound/SoundDrivers.h"
#include "tests/game/ingame/IngameTestDoubles.h"
#include "tools/assets/SoundArt.h"

namespace {

// The board's stored sound log, beside the board's round test.
std::string StoredSoundLogPath()
{
    const std::string data = TAVO_TEST_DATA_DIR;  // .../tests/app/program/data
    return data.substr(0, data.rfind("app/program/data")) + "game/ingame/seeded_round_sounds.txt";
}

// The recording driver with the default bank the build makes, as the program loads it.
::testing::AssertionResult LoadDefaultBank(Tavo::RecordingAudioDriver& driver)
{
    std::string error;
    if (driver.GetEngine().LoadBank(Tavo::DefaultAssets::kSoundBankPath, Tavo::DefaultAssets::MakeDefaultSoundBank(),
                                    error))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error;
}

TEST(RecordingSoundRoundTest, TheRecordingDriverHearsTheSeededRoundsEventsInOrder)
{
    Tavo::RecordingAudioDriver driver;
    ASSERT_TRUE(LoadDefaultBank(driver));
    Tavo::ProgramSound sound(driver, nullptr, nullptr);

    auto engine = IngameTest::MakeBoardEngine(3000);
    IngameTest::RecordingServices services;
    Tavo::BoardServices boardServices = services.Services();
    boardServices.sound = &sound.Board();
    Tavo::BoardRoundSetup setup;
    setup.seed = 4242;
    Tavo::GameBoard board(*engine, {0, 0, 640, 640}, boardServices, setup);
    std::vector<float> mix(441 * 2);
    bool quiet = true;
    int tick = 0;
    for (; tick < 20000 && !board.HasHandedOver(); ++tick) {
        if (tick % 7 == 0)
            IngameTest::TouchFirstMove(board);
        board.UpdateStep();
        // 10 ms of the device's pull, then the main thread's sound update.
        driver.GetEngine().Mix(mix.data(), 441);
        for (float sample : mix)
            quiet = quiet && sample == 0.0f;
        driver.Update();
    }
    ASSERT_TRUE(board.HasHandedOver()) << "the round ends once the end music's event has ended";
    EXPECT_FALSE(quiet) << "the bank's sounds were mixed";

    std::ifstream in(StoredSoundLogPath());
    ASSERT_TRUE(in.good()) << StoredSoundLogPath();
    std::vector<std::string> stored;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            stored.push_back(line);
    const std::vector<std::string>& heard = driver.GetLog();
    ASSERT_GT(stored.size(), 20u);
    EXPECT_EQ(heard.size(), stored.size());
    for (size_t i = 0; i < std::min(heard.size(), stored.size()); ++i)
        ASSERT_EQ(heard[i], stored[i]) << "first difference at line " << i + 1;
}

// The menus and the rounds each have their tune in the default bank: the process's music switch,
// posting through the program's sound, plays the one the game asks for, a pause silences it and
// a switch made while paused is heard at the resume.
TEST(RecordingSoundRoundTest, TheMusicSwitchPlaysTheMenuTuneAndTheRoundTuneOfTheDefaultBank)
{
    Tavo::RecordingAudioDriver driver;
    ASSERT_TRUE(LoadDefaultBank(driver));
    Tavo::ProgramSound sound(driver, nullptr, nullptr);
    Tavo::ProgramMusic music(sound);
    Tavo::SoundHandler& handler = Tavo::SoundHandler::GetInstance();
    const auto playing = [&driver] { return driver.GetEngine().GetSwitchContainerSound(); };

    handler.SetMusic(Tavo::SoundHandler::kMenuMusic);
    const std::string menuTune = playing();
    EXPECT_FALSE(menuTune.empty());
    handler.SetMusic(Tavo::SoundHandler::kGameMusic);
    const std::string roundTune = playing();
    EXPECT_FALSE(roundTune.empty());
    EXPECT_NE(roundTune, menuTune);
    handler.PauseMusic();
    EXPECT_EQ(playing(), "");
    handler.SetMusic(Tavo::SoundHandler::kMenuMusic);  // resumes with the menu's tune
    EXPECT_EQ(playing(), menuTune);
    handler.StopMusic();
    EXPECT_EQ(playing(), "");
    // The two tunes sound apart.
    const Tavo::SoundBankData bank = Tavo::DefaultAssets::MakeDefaultSoundBank();
    std::vector<const Tavo::BankSound*> tunes;
    for (const Tavo::BankSound& each : bank.sounds)
        if (each.name == menuTune || each.name == roundTune)
            tunes.push_back(&each);
    ASSERT_EQ(tunes.size(), 2u);
    EXPECT_NE(tunes[0]->samples, tunes[1]->samples);
}

} // namespace

// The end of a round: the default bank's end switch plays its own tune once in place of the round's
// loop, the poster's callback comes only once that tune has been heard to its end, and the menu's
// switch then takes the container back to the menu's loop.
TEST(RecordingSoundRoundTest, TheEndSwitchPlaysTheEndTuneOnceAndCallsBackWhenItEnds)
{
    Tavo::RecordingAudioDriver driver;
    ASSERT_TRUE(LoadDefaultBank(driver));
    Tavo::SoundEventEngine& engine = driver.GetEngine();
    const auto playing = [&engine] { return engine.GetSwitchContainerSound(); };
    engine.SetParameter("master_volume", 1.0f);
    engine.SetParameter("music_volume", 100.0f);
    driver.PostEvent("set_switch_music_game");
    driver.PostEvent("play_music_switch_container");
    const std::string roundTune = playing();
    ASSERT_FALSE(roundTune.empty());

    bool ended = false;
    driver.PostEvent("set_switch_music_end", [&ended] { ended = true; });
    const std::string endTune = playing();
    EXPECT_FALSE(endTune.empty());
    EXPECT_NE(endTune, roundTune);
    size_t endFrames = 0;
    for (const Tavo::BankSound& each : Tavo::DefaultAssets::MakeDefaultSoundBank().sounds)
        if (each.name == endTune)
            endFrames = each.samples.size() * 44100 / each.sampleRate;
    ASSERT_GT(endFrames, 441u * 10);

    std::vector<float> mix(441 * 2);
    size_t mixed = 0;
    float peak = 0.0f;
    while (!ended && mixed < endFrames * 2) {
        engine.Mix(mix.data(), 441);
        mixed += 441;
        for (float sample : mix)
            peak = std::max(peak, std::abs(sample));
        driver.Update();
    }
    EXPECT_TRUE(ended);
    EXPECT_GE(mixed + 441, endFrames) << "the callback waits for the tune's end";
    EXPECT_GT(peak, 0.05f) << "the end tune is heard";
    EXPECT_EQ(playing(), "") << "the end tune plays once";

    driver.PostEvent("set_switch_music_menu");
    EXPECT_FALSE(playing().empty());
    EXPECT_NE(playing(), endTune);
    EXPECT_NE(playing(), roundTune);
}
