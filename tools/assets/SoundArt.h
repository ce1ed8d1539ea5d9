#pragma once

// The default sound bank, made by our own code at build time: tones, chords,
// clicks and noise bursts for the events the game posts, and on the music bus
// a tune for the menus and another for the rounds, switched as the game asks.
// Events the game posts that have no sound of their own yet play nothing but
// still end (so waits on them finish).

#include "platform/linux/sound/SoundBankFile.h"

namespace Tavo::DefaultAssets {

// The bank's group and file in the bundle (the sound manager loads the group by this name).
constexpr const char* kSoundGroup = "WiseInit";
constexpr const char* kSoundBankPath = "sounds/WiseInit.bnk";
constexpr const char* kSoundBankId = "SOUNDBANK_WISEINIT";

SoundBankData MakeDefaultSoundBank();

// The quest board's own bank, in a group the board loads while it is open.
constexpr const char* kQuestSoundGroup = "VKQ_GLOBAL";
constexpr const char* kQuestSoundBankPath = "sounds/VKQ_GLOBAL.bnk";
constexpr const char* kQuestSoundBankId = "SOUNDBANK_VKQ_GLOBAL";

SoundBankData MakeQuestSoundBank();

} // namespace Tavo::DefaultAssets
