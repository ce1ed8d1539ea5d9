#pragma once

// The event and bank layer under the sound drivers: banks of named sounds and
// events (see SoundBankFile.h), events posted by name, game parameters (the
// three volume parameters among them) and a mixer the audio device's thread
// pulls stereo frames from. End-of-event callbacks are collected while mixing
// and delivered on the main thread by Update.
//
// Volume parameters: "master_volume" 0 to 1, "sfx_volume" and "music_volume"
// 0 to 100 (as the sound manager sets them); other parameters are kept and
// read back but change nothing yet. A bus muted by a mute event stays silent
// until an unmute event, whatever its volume.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/sound/SoundBankFile.h"

namespace Tavo {

class SoundEventEngine {
public:
    explicit SoundEventEngine(uint32_t outputRate = 44100);

    // Adds a bank under its name (replacing one of that name); its events
    // join the known events. False when the bank names a sound it lacks.
    bool LoadBank(const std::string& bankName, SoundBankData bank, std::string& error);
    // Stops the bank's voices (their callbacks still come) and forgets it.
    void UnloadBank(const std::string& bankName);
    bool HasBank(const std::string& bankName) const;
    bool HasEvent(const std::string& eventName) const;

    // The playing id (never 0), or 0 when no loaded bank has the event.
    // `onEnd` runs on the main thread (Update) once the event has ended.
    uint32_t PostEvent(const std::string& eventName, std::function<void()> onEnd = {});
    // Ends the event: its voices stop and its callback is dropped.
    void StopPlaying(uint32_t playingId);
    bool SetParameter(const std::string& name, float value);
    bool GetParameter(const std::string& name, float& value) const;

    // Mixes `frames` stereo frames (interleaved floats, -1..1) into `out`,
    // replacing what was there. Any thread; never blocks long.
    void Mix(float* out, size_t frames);
    // Moves the voices on by `frames` as Mix does (ending those that end) where no one hears
    // them: the recording driver's clock.
    void Advance(size_t frames);
    // Delivers the callbacks of ended events. Main thread.
    void Update();
    size_t GetVoiceCount() const;
    // The sound the music switch's container plays now ("" while it plays none).
    std::string GetSwitchContainerSound() const;

private:
    struct Bank {
        SoundBankData data;
        std::map<std::string, const BankSound*> sounds;
        std::map<std::string, const BankEvent*> events;
    };
    struct Voice {
        uint32_t playingId = 0;
        std::shared_ptr<const Bank> bank;
        const BankSound* sound = nullptr;
        double position = 0.0;
        double step = 1.0;
        float gain = 1.0f;
        BankEvent::Bus bus = BankEvent::Bus::Effects;
        bool loop = false;
        // The music switch's container: it changes with the switch.
        bool container = false;
    };
    // The actions that play, stop or select a sound of their bank.
    static bool NeedsSound(BankEvent::Action action);
    float BusGain(BankEvent::Bus bus) const;
    // With the lock held: moves every voice on by `frames`, adding what it plays into `out`
    // unless `out` is null, and ends the voices that end.
    void StepVoices(float* out, size_t frames);
    void EndVoicesWhere(const std::function<bool(const Voice&)>& ends);
    // With the lock held: the container's voice of the selected tune, and its end.
    void StartContainerVoice(const BankEvent& event);
    void EndContainerVoices();

    const uint32_t mOutputRate;
    mutable std::mutex mMutex;
    std::map<std::string, std::shared_ptr<const Bank>> mBanks;
    std::vector<Voice> mVoices;
    std::map<std::string, float> mParameters;
    // Callbacks of posted events, by playing id, until the event ends.
    std::map<uint32_t, std::function<void()>> mPending;
    std::vector<uint32_t> mEnded;
    bool mMutedBuses[2] = {false, false};
    // The tune the music switch selects, with the bank that holds it.
    std::shared_ptr<const Bank> mSwitchBank;
    const BankSound* mSwitchSound = nullptr;
    // The container plays (from its start to its stop), even while its one-shot tune has ended.
    bool mContainerOn = false;
    uint32_t mNextId = 1;
    // The events already reported for naming a sound their bank lacks.
    std::set<std::string> mReportedMissing;
};

} // namespace Tavo
