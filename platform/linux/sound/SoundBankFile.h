#pragma once

// The sound bank file of this program's sound layer: named sounds (mono
// 16-bit samples) and named events that act on them. Little-endian:
//
//   "TSBK", version (u32, 1), sound count (u32), event count (u32)
//   per sound: name (u16 length + bytes), sample rate (u32), sample count (u32), samples (i16 each)
//   per event: name (u16 length + bytes), action (u8), bus (u8), gain (f32), sound name (u16 length + bytes)
//
// Actions: 0 play, 1 play looped (not again while that sound loops), 2 stop every voice of the sound, 3 nothing
// (an event the game posts that has no sound yet), 4 mute the event's bus,
// 5 unmute it (no sound named), and the music switch: 6 select the event's sound (a playing
// switch container changes to it at once), 7 play the switch container, looped, with the sound
// selected (the event's own sound while none is), not again while it plays, 8 stop the
// container (no sound named). Buses: 0 effects, 1 music.
// The reader checks every length against the file and refuses counts and
// sizes beyond the limits below; a damaged file gives an error, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tavo {

struct BankSound {
    std::string name;
    uint32_t sampleRate = 22050;
    std::vector<int16_t> samples;
};

struct BankEvent {
    enum class Action : uint8_t {
        Play = 0,
        PlayLooped = 1,
        Stop = 2,
        Nothing = 3,
        MuteBus = 4,
        UnmuteBus = 5,
        SelectSwitch = 6,
        PlaySwitchContainer = 7,
        StopSwitchContainer = 8,
        // The switch's one-shot tune (the end of a round): the container's loop gives way to it,
        // it plays once under the posted event, whose callback comes when it ends, and the next
        // selection takes the container back to a loop.
        PlaySwitchOnce = 9
    };
    static constexpr uint8_t kLastAction = 9;
    enum class Bus : uint8_t { Effects = 0, Music = 1 };
    std::string name;
    Action action = Action::Play;
    Bus bus = Bus::Effects;
    float gain = 1.0f;
    std::string sound;
};

struct SoundBankData {
    std::vector<BankSound> sounds;
    std::vector<BankEvent> events;
};

constexpr uint32_t kSoundBankMaxSounds = 4096;
constexpr uint32_t kSoundBankMaxEvents = 16384;
// Ten minutes of samples at 48 kHz per sound.
constexpr uint32_t kSoundBankMaxSamples = 48000u * 600u;
constexpr uint32_t kSoundBankMinRate = 4000;
constexpr uint32_t kSoundBankMaxRate = 192000;

// False (with `error`) when the bytes are not a whole, sane bank.
bool ReadSoundBank(const uint8_t* bytes, size_t size, SoundBankData& bank, std::string& error);
std::vector<uint8_t> WriteSoundBank(const SoundBankData& bank);

} // namespace Tavo
