#include "tools/assets/SoundArt.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/DefaultRareGemContent.h"

namespace Tavo::DefaultAssets {

namespace {

constexpr uint32_t kSoundRate = 22050;
constexpr double kTwoPi = 6.283185307179586;

// Sums sine partials at the given frequencies under an attack-decay envelope.
std::vector<int16_t> SoundArtTone(const std::vector<double>& frequencies, double seconds, double decay,
                                  double level = 0.5)
{
    const size_t count = static_cast<size_t>(seconds * kSoundRate);
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double attack = std::min(1.0, t / 0.005);
        const double envelope = attack * std::exp(-t * decay);
        double value = 0.0;
        for (double f : frequencies)
            value += std::sin(kTwoPi * f * t);
        value *= level * envelope / static_cast<double>(frequencies.size());
        samples[i] = static_cast<int16_t>(std::lround(value * 32767.0));
    }
    return samples;
}

// A noise burst (a fixed-seed generator: the same bytes every build).
std::vector<int16_t> SoundArtNoise(double seconds, double decay, double level)
{
    const size_t count = static_cast<size_t>(seconds * kSoundRate);
    std::vector<int16_t> samples(count);
    uint32_t state = 0x12345678u;
    double low = 0.0;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1664525u + 1013904223u;
        const double white = static_cast<double>(state >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
        low += (white - low) * 0.3;
        const double t = static_cast<double>(i) / kSoundRate;
        samples[i] = static_cast<int16_t>(std::lround(low * level * std::exp(-t * decay) * 32767.0));
    }
    return samples;
}

// A loop whose ends meet: whole cycles of each partial (multiples of 0.5 Hz) in two seconds,
// under `pulses` even swells in that time (0: a steady chord).
std::vector<int16_t> SoundArtMusicLoop(const std::vector<double>& chord, int pulses)
{
    const size_t count = 2 * kSoundRate;
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        double value = 0.0;
        for (double f : chord)
            value += std::sin(kTwoPi * f * t);
        const double swell = pulses > 0 ? 0.6 + 0.4 * std::cos(kTwoPi * pulses * t / 2.0) : 1.0;
        samples[i] = static_cast<int16_t>(std::lround(value / chord.size() * 0.2 * swell * 32767.0));
    }
    return samples;
}

// The round's end: three rising chords, each struck and fading, then the last held a little longer
// (1.6 seconds in all, so the results follow soon after the time is up).
std::vector<int16_t> SoundArtEndTune()
{
    const std::vector<std::vector<double>> chords = {
        {261.63, 329.63, 392.0}, {293.66, 369.99, 440.0}, {392.0, 493.88, 587.33, 783.99}};
    const double lengths[] = {0.35, 0.35, 0.9};
    std::vector<int16_t> samples;
    for (size_t i = 0; i < chords.size(); ++i) {
        std::vector<int16_t> chord = SoundArtTone(chords[i], lengths[i], i + 1 < chords.size() ? 6.0 : 3.0, 0.4);
        samples.insert(samples.end(), chord.begin(), chord.end());
    }
    return samples;
}

} // namespace

SoundBankData MakeDefaultSoundBank()
{
    SoundBankData bank;
    auto sound = [&bank](const std::string& name, std::vector<int16_t> samples) {
        bank.sounds.push_back({name, kSoundRate, std::move(samples)});
    };
    auto event = [&bank](const std::string& name, BankEvent::Action action, const std::string& target,
                         float gain = 1.0f, BankEvent::Bus bus = BankEvent::Bus::Effects) {
        bank.events.push_back({name, action, bus, gain, target});
    };
    using A = BankEvent::Action;

    sound("click", SoundArtNoise(0.04, 90.0, 0.5));
    sound("rotate", SoundArtTone({660.0, 990.0}, 0.12, 30.0, 0.35));
    sound("shatter", SoundArtNoise(0.3, 14.0, 0.7));
    sound("explode", SoundArtNoise(0.7, 6.0, 0.9));
    sound("hit", SoundArtTone({220.0, 330.0}, 0.15, 25.0, 0.5));
    sound("coin", SoundArtTone({1318.5, 1975.5}, 0.25, 12.0, 0.4));
    sound("go", SoundArtTone({523.25, 659.25, 783.99}, 0.6, 4.0));
    sound("warning", SoundArtTone({880.0}, 0.2, 8.0, 0.45));
    sound("chime", SoundArtTone({783.99, 1046.5}, 0.5, 5.0, 0.45));
    sound("gemmade", SoundArtTone({587.33, 880.0, 1174.7}, 0.4, 7.0, 0.45));
    sound("open", SoundArtTone({523.25, 783.99}, 0.18, 16.0, 0.35));
    sound("close", SoundArtTone({392.0, 261.63}, 0.18, 16.0, 0.35));
    sound("flameloop", SoundArtTone({70.0, 105.0}, 1.0, 0.0, 0.25));
    // The menus' tune: a calm, steady chord; the round's: a brighter chord that pulses four times
    // in its two seconds.
    sound("music", SoundArtMusicLoop({110.0, 165.0, 220.0, 277.5}, 0));
    sound("round_music", SoundArtMusicLoop({146.5, 220.0, 293.5, 370.0}, 4));
    sound("end_tune", SoundArtEndTune());
    // A rising step per combo and speed level.
    for (int level = 2; level <= 9; ++level) {
        const double base = 440.0 * std::pow(2.0, (level - 2) / 12.0 * 2.0);
        sound("step" + std::to_string(level), SoundArtTone({base, base * 1.5}, 0.25, 10.0, 0.45));
        event("play_combo_" + std::to_string(level), A::Play, "step" + std::to_string(level));
        event("play_speed_" + std::to_string(level), A::Play, "step" + std::to_string(level), 0.8f);
    }

    event("play_select", A::Play, "click");
    event("Play_generic_tap", A::Play, "click");
    // The screens' popups and panels opening and closing, their switches and their tabs.
    event("Play_generic_open", A::Play, "open");
    event("Play_generic_close", A::Play, "close");
    event("play_click", A::Play, "click");
    event("Play_tabs_switch", A::Play, "click", 0.8f);
    event("play_start_rotate", A::Play, "rotate");
    event("play_gem_shatters", A::Play, "shatter");
    event("play_bomb_explode", A::Play, "explode");
    event("play_gem_hit", A::Play, "hit");
    event("play_coin_created", A::Play, "coin");
    event("play_coin_cashed", A::Play, "coin", 1.2f);
    event("play_go", A::Play, "go");
    event("play_warning1", A::Play, "warning");
    event("play_flamegem_created", A::Play, "gemmade");
    event("Play_Multiplier_activated", A::Play, "gemmade", 1.2f);
    event("play_blazingspeed", A::Play, "gemmade");
    event("play_voice_blazingspeed", A::Play, "gemmade");
    event("play_flamebonus", A::Play, "gemmade");
    // The rare-gem offer's animated picture, each time it goes round.
    event(kHarvestShineSound, A::Play, "chime", 1.5f);
    for (const char* voice : {"play_voice_thirtyseconds", "play_voice_oneminute", "play_voice_timeup",
                              "play_voice_anewhighscore"})
        event(voice, A::Play, "chime");
    event("play_flameloop", A::PlayLooped, "flameloop");
    event("stop_flameloop", A::Stop, "flameloop");
    event("play_music", A::PlayLooped, "music", 1.0f, BankEvent::Bus::Music);
    event("stop_music", A::Stop, "music", 1.0f, BankEvent::Bus::Music);
    // The music switch: its container plays the tune the switch selects (the menus' until one
    // is), the menu and game switches change a playing container's tune at once, a pause stops the
    // container and a resume starts it again with the tune selected meanwhile.
    event("play_music_switch_container", A::PlaySwitchContainer, "music", 1.0f, BankEvent::Bus::Music);
    event("stop_music_switch_container", A::StopSwitchContainer, "", 1.0f, BankEvent::Bus::Music);
    event("pause_music", A::StopSwitchContainer, "", 1.0f, BankEvent::Bus::Music);
    event("resume_music", A::PlaySwitchContainer, "music", 1.0f, BankEvent::Bus::Music);
    event("set_switch_music_menu", A::SelectSwitch, "music", 1.0f, BankEvent::Bus::Music);
    event("set_switch_music_game", A::SelectSwitch, "round_music", 1.0f, BankEvent::Bus::Music);
    // The end switch plays the end tune once in place of the round's loop; the round waits for it
    // to end. The bus commands mute and unmute the music.
    event("set_switch_music_end", A::PlaySwitchOnce, "end_tune", 1.0f, BankEvent::Bus::Music);
    event("Mute_Music_Bus", A::MuteBus, "", 1.0f, BankEvent::Bus::Music);
    event("Unmute_Music_Bus", A::UnmuteBus, "", 1.0f, BankEvent::Bus::Music);
    return bank;
}

SoundBankData MakeQuestSoundBank()
{
    SoundBankData bank;
    auto play = [&bank](const std::string& event, const std::string& sound, std::vector<int16_t> samples) {
        bank.sounds.push_back({sound, kSoundRate, std::move(samples)});
        bank.events.push_back({event, BankEvent::Action::Play, BankEvent::Bus::Effects, 1.0f, sound});
    };
    // The mascot's steps down the column, its two idle calls, a task's tap, progress and
    // completion, and the treasure's claim.
    play("Play_KruspQuest_CharacterMoveDown", "quest_step", SoundArtTone({392.0, 329.63}, 0.3, 9.0, 0.4));
    play("Play_KruspQuest_Idle_A", "quest_idle_a", SoundArtTone({523.25, 659.25}, 0.35, 7.0, 0.35));
    play("Play_KruspQuest_Idle_B", "quest_idle_b", SoundArtTone({587.33, 493.88}, 0.35, 7.0, 0.35));
    play("Play_KruspQuest_TapQuest", "quest_tap", SoundArtNoise(0.05, 80.0, 0.45));
    play("Play_KruspQuest_QuestProgress", "quest_progress", SoundArtTone({440.0, 554.37}, 0.3, 8.0, 0.35));
    play("Play_KruspQuest_QuestComplete", "quest_complete", SoundArtTone({523.25, 659.25, 783.99}, 0.5, 5.0, 0.4));
    play("Play_KruspQuest_TreasureClaim_General", "quest_treasure", SoundArtTone({783.99, 1046.5, 1318.5}, 0.7, 4.0, 0.45));
    return bank;
}

} // namespace Tavo::DefaultAssets
