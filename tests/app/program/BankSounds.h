#pragma once

// Whether a sound event a run posted is one the player hears: the default sound bank the program
// loads has the event, and it plays a sound of the bank's with samples in it.

#include <string>

#include "platform/linux/sound/SoundBankFile.h"
#include "tools/assets/SoundArt.h"

namespace TavoProgramTest {

inline bool DefaultBankPlays(const std::string& event)
{
    static const Tavo::SoundBankData bank = Tavo::DefaultAssets::MakeDefaultSoundBank();
    for (const Tavo::BankEvent& each : bank.events) {
        if (each.name != event ||
            (each.action != Tavo::BankEvent::Action::Play && each.action != Tavo::BankEvent::Action::PlayLooped))
            continue;
        for (const Tavo::BankSound& sound : bank.sounds)
            if (sound.name == each.sound && !sound.samples.empty())
                return true;
    }
    return false;
}

}  // namespace TavoProgramTest
