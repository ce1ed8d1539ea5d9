// The sound layer: the bank file, the event engine (events, voices, volumes,
// end callbacks), the sound manager, the bank resource and the SDL driver on
// the dummy audio device.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "platform/linux/sound/EventSoundBank.h"
#include "platform/linux/sound/SoundBankFile.h"
#include "platform/linux/sound/SoundDrivers.h"
#include "platform/linux/sound/SoundEventEngine.h"

namespace {

using Tavo::BankEvent;

Tavo::SoundBankData SmallBank()
{
    Tavo::SoundBankData bank;
    // 100 samples at 8 kHz: 550 output frames at 44.1 kHz.
    bank.sounds.push_back({"tone", 8000, std::vector<int16_t>(100, 16000)});
    bank.events.push_back({"play_tone", BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, "tone"});
    bank.events.push_back({"loop_tone", BankEvent::Action::PlayLooped, BankEvent::Bus::Music, 1.0f, "tone"});
    bank.events.push_back({"stop_tone", BankEvent::Action::Stop, BankEvent::Bus::Effects, 1.0f, "tone"});
    bank.events.push_back({"switch", BankEvent::Action::Nothing, BankEvent::Bus::Effects, 1.0f, ""});
    bank.events.push_back({"mute_music", BankEvent::Action::MuteBus, BankEvent::Bus::Music, 1.0f, ""});
    bank.events.push_back({"unmute_music", BankEvent::Action::UnmuteBus, BankEvent::Bus::Music, 1.0f, ""});
    return bank;
}

float Peak(Tavo::SoundEventEngine& engine, size_t frames)
{
    std::vector<float> mix(frames * 2);
    engine.Mix(mix.data(), frames);
    float peak = 0.0f;
    for (float sample : mix)
        peak = std::max(peak, std::abs(sample));
    return peak;
}

TEST(SoundBankFileTest, ABankReadsBackAsWrittenAndDamagedFilesAreRefused)
{
    const std::vector<uint8_t> bytes = Tavo::WriteSoundBank(SmallBank());
    Tavo::SoundBankData read;
    std::string error;
    ASSERT_TRUE(Tavo::ReadSoundBank(bytes.data(), bytes.size(), read, error)) << error;
    ASSERT_EQ(read.sounds.size(), 1u);
    EXPECT_EQ(read.sounds[0].samples, SmallBank().sounds[0].samples);
    ASSERT_EQ(read.events.size(), 6u);
    EXPECT_EQ(read.events[1].action, BankEvent::Action::PlayLooped);
    EXPECT_EQ(read.events[1].bus, BankEvent::Bus::Music);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<uint8_t> huge = bytes;
    huge[8] = 0xFF;  // the sound count
    huge[9] = 0xFF;
    std::vector<uint8_t> badAction = bytes;
    // The first event's action byte follows its name ("play_tone", after the two-byte length).
    const size_t event = bytes.size() - (2 + 9 + 1 + 1 + 4 + 2 + 4) - (2 + 9 + 1 + 1 + 4 + 2 + 4) -
                         (2 + 9 + 1 + 1 + 4 + 2 + 4) - (2 + 6 + 1 + 1 + 4 + 2) - (2 + 10 + 1 + 1 + 4 + 2) -
                         (2 + 12 + 1 + 1 + 4 + 2);
    badAction[event + 2 + 9] = Tavo::BankEvent::kLastAction + 1;
    std::vector<uint8_t> trailing = bytes;
    trailing.push_back(0);
    const Case cases[] = {{"empty", {}},
                          {"wrong magic", {'R', 'I', 'F', 'F', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
                          {"truncated", std::vector<uint8_t>(bytes.begin(), bytes.end() - 5)},
                          {"impossible count", huge},
                          {"bad action", badAction},
                          {"trailing bytes", trailing}};
    for (const Case& c : cases) {
        Tavo::SoundBankData untouched = SmallBank();
        EXPECT_FALSE(Tavo::ReadSoundBank(c.bytes.data(), c.bytes.size(), untouched, error)) << c.what;
        EXPECT_EQ(untouched.events.size(), 6u) << c.what;
    }
}

TEST(SoundEventEngineTest, EventsPlayEndAndCallBackOnUpdate)
{
    Tavo::SoundEventEngine engine(44100);
    std::string error;
    ASSERT_TRUE(engine.LoadBank("small", SmallBank(), error)) << error;
    EXPECT_EQ(engine.PostEvent("no_such_event"), 0u);

    int ended = 0;
    const uint32_t id = engine.PostEvent("play_tone", [&ended] { ++ended; });
    ASSERT_NE(id, 0u);
    EXPECT_NEAR(Peak(engine, 100), 16000.0f / 32768.0f, 1e-4);
    engine.Update();
    EXPECT_EQ(ended, 0) << "still playing";
    Peak(engine, 1000);
    EXPECT_EQ(engine.GetVoiceCount(), 0u);
    EXPECT_EQ(ended, 0) << "callbacks wait for the main thread";
    engine.Update();
    EXPECT_EQ(ended, 1);

    // A switch without a sound ends at the next update; a stop ends the looping voice.
    int switched = 0, looped = 0;
    engine.PostEvent("switch", [&switched] { ++switched; });
    engine.PostEvent("loop_tone", [&looped] { ++looped; });
    // Posted again while it loops, the loop is not doubled: that post ends at once.
    int again = 0;
    engine.PostEvent("loop_tone", [&again] { ++again; });
    EXPECT_EQ(engine.GetVoiceCount(), 1u);
    Peak(engine, 5000);
    engine.Update();
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(again, 1);
    EXPECT_EQ(looped, 0);
    engine.PostEvent("stop_tone");
    engine.Update();
    EXPECT_EQ(looped, 1);
    EXPECT_EQ(Peak(engine, 100), 0.0f);

    // A stopped event plays no more and never calls back; an unloaded bank's events are gone.
    int stopped = 0;
    const uint32_t gone = engine.PostEvent("loop_tone", [&stopped] { ++stopped; });
    engine.StopPlaying(gone);
    engine.Update();
    EXPECT_EQ(stopped, 0);
    engine.UnloadBank("small");
    EXPECT_EQ(engine.PostEvent("play_tone"), 0u);
}

TEST(SoundEventEngineTest, TheMusicSwitchsContainerPlaysTheSelectedTuneAndFollowsTheSwitch)
{
    Tavo::SoundBankData bank;
    bank.sounds.push_back({"calm", 8000, std::vector<int16_t>(100, 8000)});
    bank.sounds.push_back({"lively", 8000, std::vector<int16_t>(100, 16000)});
    using A = BankEvent::Action;
    const auto music = BankEvent::Bus::Music;
    bank.events.push_back({"play_container", A::PlaySwitchContainer, music, 1.0f, "calm"});
    bank.events.push_back({"stop_container", A::StopSwitchContainer, music, 1.0f, ""});
    bank.events.push_back({"select_calm", A::SelectSwitch, music, 1.0f, "calm"});
    bank.events.push_back({"select_lively", A::SelectSwitch, music, 1.0f, "lively"});
    Tavo::SoundEventEngine engine(8000);
    std::string error;
    ASSERT_TRUE(engine.LoadBank("tunes", bank, error)) << error;

    // Each step: the event posted, then the tune the container plays ("" none) and how loud.
    struct Step {
        const char* event;
        const char* playing;
        float peak;
    };
    const Step steps[] = {
        {"select_lively", "", 0.0f},            // selected before the container plays: nothing yet
        {"play_container", "lively", 0.488f},   // the selection, not the event's default tune
        {"play_container", "lively", 0.488f},   // never doubled
        {"select_calm", "calm", 0.244f},        // a playing container changes tune at once
        {"stop_container", "", 0.0f},           // a pause or a stop ends it
        {"select_lively", "", 0.0f},            // chosen while paused ...
        {"play_container", "lively", 0.488f},   // ... it plays on the resume
    };
    for (const Step& step : steps) {
        EXPECT_NE(engine.PostEvent(step.event), 0u) << step.event;
        EXPECT_EQ(engine.GetSwitchContainerSound(), step.playing) << step.event;
        // The container loops: a mix longer than the tune still hears it.
        EXPECT_NEAR(Peak(engine, 300), step.peak, 1e-3) << step.event;
    }
    // A container started with nothing selected plays the event's own tune; the bank going takes
    // the selection with it.
    Tavo::SoundEventEngine fresh(8000);
    ASSERT_TRUE(fresh.LoadBank("tunes", bank, error));
    fresh.PostEvent("play_container");
    EXPECT_EQ(fresh.GetSwitchContainerSound(), "calm");
    fresh.UnloadBank("tunes");
    EXPECT_EQ(fresh.GetSwitchContainerSound(), "");
    EXPECT_EQ(fresh.GetVoiceCount(), 0u);
    // A switch naming a sound the bank lacks is refused with the bank.
    bank.events.push_back({"select_missing", A::SelectSwitch, music, 1.0f, "missing"});
    EXPECT_FALSE(fresh.LoadBank("broken", bank, error));
}

TEST(SoundEventEngineTest, VoicesNoOneHearsMoveOnAndEndAsMixedOnes)
{
    // A rising tone, so where a voice has got to shows in the next frame it plays.
    Tavo::SoundBankData bank = SmallBank();
    std::vector<int16_t> ramp(100);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = static_cast<int16_t>(100 * (i + 1));
    bank.sounds[0].samples = ramp;
    // How the second engine spends each chunk: unheard (Advance), or mixed with its bus silenced.
    for (const bool silenced : {false, true}) {
        for (const size_t chunk : {1, 7, 64, 551, 552, 1000}) {
            Tavo::SoundEventEngine heard(44100), other(44100);
            std::string error;
            ASSERT_TRUE(heard.LoadBank("small", bank, error));
            ASSERT_TRUE(other.LoadBank("small", bank, error));
            int heardEnded = 0, otherEnded = 0;
            heard.PostEvent("play_tone", [&] { ++heardEnded; });
            other.PostEvent("play_tone", [&] { ++otherEnded; });
            heard.PostEvent("loop_tone");
            other.PostEvent("loop_tone");
            std::vector<float> mix(chunk * 2);
            for (size_t played = 0; played < 1500; played += chunk) {
                SCOPED_TRACE(testing::Message()
                             << (silenced ? "silenced" : "unheard") << " chunk " << chunk << " after " << played);
                heard.Mix(mix.data(), chunk);
                if (silenced) {
                    other.SetParameter("music_volume", 0.0f);
                    other.SetParameter("sfx_volume", 0.0f);
                    other.Mix(mix.data(), chunk);
                    other.SetParameter("music_volume", 100.0f);
                    other.SetParameter("sfx_volume", 100.0f);
                } else {
                    other.Advance(chunk);
                }
                heard.Update();
                other.Update();
                ASSERT_EQ(other.GetVoiceCount(), heard.GetVoiceCount());
                ASSERT_EQ(otherEnded, heardEnded);
                // The next frame of each, heard, is the same: the voices stand where the heard ones do.
                float next[2] = {}, otherNext[2] = {};
                heard.Mix(next, 1);
                other.Mix(otherNext, 1);
                ASSERT_EQ(otherNext[0], next[0]);
            }
            EXPECT_EQ(heardEnded, 1);
        }
    }
}

TEST(SoundEventEngineTest, TheVolumeParametersScaleTheirBuses)
{
    Tavo::SoundEventEngine engine(44100);
    std::string error;
    ASSERT_TRUE(engine.LoadBank("small", SmallBank(), error));
    const float full = 16000.0f / 32768.0f;
    struct Case {
        float master, sfx, music;
        const char* event;
        float expected;
    };
    const Case cases[] = {{1.0f, 100.0f, 100.0f, "play_tone", full},
                          {0.5f, 100.0f, 100.0f, "play_tone", full * 0.5f},
                          {1.0f, 50.0f, 100.0f, "play_tone", full * 0.5f},
                          {1.0f, 0.0f, 100.0f, "loop_tone", full},
                          {1.0f, 100.0f, 0.0f, "loop_tone", 0.0f}};
    for (const Case& c : cases) {
        engine.SetParameter("master_volume", c.master);
        engine.SetParameter("sfx_volume", c.sfx);
        engine.SetParameter("music_volume", c.music);
        const uint32_t id = engine.PostEvent(c.event);
        EXPECT_NEAR(Peak(engine, 50), c.expected, 1e-4) << c.event << " " << c.master << " " << c.sfx;
        engine.StopPlaying(id);
    }
    // A muted bus is silent whatever its volume, until it is unmuted.
    engine.SetParameter("music_volume", 100.0f);
    engine.PostEvent("mute_music");
    uint32_t music = engine.PostEvent("loop_tone");
    EXPECT_EQ(Peak(engine, 50), 0.0f);
    engine.PostEvent("unmute_music");
    EXPECT_NEAR(Peak(engine, 50), full, 1e-4);
    engine.StopPlaying(music);
    // A bank whose event names a sound it lacks is refused whole.
    Tavo::SoundBankData broken = SmallBank();
    broken.events.push_back({"play_missing", BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, "missing"});
    EXPECT_FALSE(engine.LoadBank("broken", broken, error));
    EXPECT_FALSE(engine.HasBank("broken"));
}

TEST(InteractiveSoundManagerTest, VolumesAreSetOnTheirParametersAndGroupsLoadWhateverFails)
{
    Tavo::RecordingAudioDriver driver;
    auto* manager = static_cast<Tavo::InteractiveSoundManager*>(driver.CreateSoundManager());
    manager->SetSfxVolume(0.5f);  // before Init: no parameter names yet
    float value = 0.0f;
    ASSERT_TRUE(driver.GetEngine().GetParameter("sfx_volume", value));
    EXPECT_EQ(value, 100.0f);

    std::vector<std::string> loaded;
    Tavo::SoundManagerSettings settings;
    settings.groupsToLoad = {"Missing", "WiseInit"};
    EXPECT_FALSE(manager->Init(settings, [&loaded](const std::string& group) {
        loaded.push_back(group);
        return group != "Missing";
    }));
    EXPECT_EQ(loaded, (std::vector<std::string>{"Missing", "WiseInit"}));
    EXPECT_FALSE(manager->AreBanksReady());
    manager->SetSfxVolume(0.5f);
    manager->SetMasterVolume(0.5f);
    ASSERT_TRUE(driver.GetEngine().GetParameter("sfx_volume", value));
    EXPECT_EQ(value, 50.0f);
    ASSERT_TRUE(driver.GetEngine().GetParameter("master_volume", value));
    EXPECT_EQ(value, 0.5f);

    std::vector<std::string> unloaded;
    manager->ClearBanks([&unloaded](const std::string& group) { unloaded.push_back(group); });
    EXPECT_EQ(unloaded, std::vector<std::string>{"WiseInit"});
    settings.groupsToLoad = {"WiseInit"};
    EXPECT_TRUE(manager->Init(settings, [](const std::string&) { return true; }));
    EXPECT_TRUE(manager->AreBanksReady());
}

TEST(RecordingAudioDriverTest, RecordsEveryEventAndParameterisedEvent)
{
    Tavo::RecordingAudioDriver driver;
    std::string error;
    ASSERT_TRUE(driver.GetEngine().LoadBank("small", SmallBank(), error));
    EXPECT_NE(driver.PostEvent("play_tone"), 0u);
    EXPECT_EQ(driver.PostEvent("unknown"), 0u);
    EXPECT_NE(driver.SetParameterAndPostEvent("pan", 0.25f, "play_tone"), 0u);
    EXPECT_EQ(driver.GetLog(), (std::vector<std::string>{"play_tone", "unknown", "play_tone@pan"}));
    float pan = 0.0f;
    ASSERT_TRUE(driver.GetEngine().GetParameter("pan", pan));
    EXPECT_EQ(pan, 0.25f);

    // A parameter set on its own is kept in the log when its value changes (the sound manager's
    // volumes: the levels the sound plays at).
    driver.ClearLog();
    auto* manager = static_cast<Tavo::InteractiveSoundManager*>(driver.CreateSoundManager());
    ASSERT_TRUE(manager->Init(Tavo::SoundManagerSettings(), [](const std::string&) { return true; }));
    manager->SetMusicVolume(0.4f);
    manager->SetMusicVolume(0.4f);
    manager->SetSfxVolume(1.0f);  // the level it already had
    EXPECT_TRUE(driver.SetParameter("pan", 0.5f));
    EXPECT_EQ(driver.GetLog(), (std::vector<std::string>{"music_volume=40", "pan=0.5"}));

    // The device paused for an ad and woken after it is in the log as well.
    driver.ClearLog();
    manager->Suspend();
    manager->WakeUp();
    EXPECT_EQ(driver.GetLog(), (std::vector<std::string>{"suspend", "wake_up"}));

    // A run without a sound log keeps nothing: the sounds still play, the log stays empty.
    driver.SetKeepsLog(false);
    EXPECT_TRUE(driver.GetLog().empty());
    EXPECT_NE(driver.PostEvent("play_tone"), 0u);
    EXPECT_NE(driver.SetParameterAndPostEvent("pan", 0.75f, "play_tone"), 0u);
    manager->Suspend();
    EXPECT_TRUE(driver.GetLog().empty());
}

TEST(EventSoundBankTest, AManifestBankLoadsThroughTheReaderAndUnloadsWhenDestroyed)
{
    Tavo::SoundEventEngine engine;
    const std::vector<uint8_t> good = Tavo::WriteSoundBank(SmallBank());
    Tavo::SetSoundBankHost(&engine, [&good](const std::string& path, std::vector<uint8_t>& bytes) {
        if (path == "sounds/good.bnk") {
            bytes = good;
            return true;
        }
        if (path == "sounds/damaged.bnk") {
            bytes.assign(good.begin(), good.begin() + 20);
            return true;
        }
        return false;
    });
    // The manifest layer makes banks by the class name it knows.
    Tavo::EventSoundBank::StaticRtClass();
    Tavo::RtObject* made = Tavo::RtClass::CreateObject("WwiseSoundBank", Tavo::SoundBank::StaticRtClass());
    ASSERT_NE(made, nullptr);
    auto* bank = static_cast<Tavo::EventSoundBank*>(made);
    EXPECT_TRUE(bank->LoadFromFile("sounds/good.bnk"));
    EXPECT_TRUE(engine.HasEvent("play_tone"));
    Tavo::RtObject::Destroy(made);
    EXPECT_FALSE(engine.HasEvent("play_tone"));

    for (const char* path : {"sounds/damaged.bnk", "sounds/missing.bnk"}) {
        Tavo::EventSoundBank failed;
        EXPECT_FALSE(failed.Prepare(path)) << path;
        EXPECT_FALSE(failed.GetLastError().empty()) << path;
    }
    Tavo::SetSoundBankHost(nullptr, {});
    Tavo::EventSoundBank noHost;
    EXPECT_FALSE(noHost.LoadFromFile("sounds/good.bnk"));
}

TEST(SdlAudioDriverTest, PlaysOnTheDummyDevice)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Tavo::SdlAudioDriver driver;
    ASSERT_TRUE(driver.Init()) << SDL_GetError();
    EXPECT_TRUE(driver.IsOpen());
    std::string error;
    ASSERT_TRUE(driver.GetEngine().LoadBank("small", SmallBank(), error));
    int ended = 0;
    ASSERT_NE(driver.PostEvent("play_tone", [&ended] { ++ended; }), 0u);
    // The device thread pulls the tone through; the main thread then hears it ended.
    for (int i = 0; i < 200 && ended == 0; ++i) {
        SDL_Delay(10);
        driver.Update();
    }
    EXPECT_EQ(ended, 1);
    driver.Suspend();
    driver.WakeUp();
}

} // namespace
