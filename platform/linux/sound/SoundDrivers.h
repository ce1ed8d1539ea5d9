#pragma once

// The sound drivers of this program on the event and bank layer: one that
// plays through the SDL2 audio device, and one that records every event it is
// asked to post (headless runs and tests). Each makes the framework's sound
// manager, `InteractiveSoundManager`, which owns the game's sound-bank groups
// and the three volume parameters.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/app/AppSeams.h"
#include "platform/linux/sound/SoundEventEngine.h"

namespace Tavo {

// What the sound manager's Init needs: the groups whose banks it loads (and
// prepares, which on this layer is the same) and the volume parameter names.
struct SoundManagerSettings {
    std::vector<std::string> groupsToLoad = {"WiseInit"};
    std::vector<std::string> groupsToPrepare;
    std::string masterVolume = "master_volume";
    std::string sfxVolume = "sfx_volume";
    std::string musicVolume = "music_volume";
};

class EventAudioDriver : public IInteractiveAudioDriver {
public:
    EventAudioDriver();
    ~EventAudioDriver() override;

    ISoundManager* CreateSoundManager() override;
    SoundEventEngine& GetEngine() { return mEngine; }

    // Posts an event; 0 when no loaded bank has it. `onEnd` runs on the main thread.
    virtual uint32_t PostEvent(const std::string& name, std::function<void()> onEnd = {});
    // Sets the parameter, then posts the event (only when the parameter was set).
    virtual uint32_t SetParameterAndPostEvent(const std::string& parameter, float value, const std::string& name);
    virtual bool SetParameter(const std::string& name, float value);
    virtual void StopPlaying(uint32_t playingId) { mEngine.StopPlaying(playingId); }
    // One step of the main thread: ended events report back.
    virtual void Update() { mEngine.Update(); }
    virtual void Suspend() {}
    virtual void WakeUp() {}

protected:
    SoundEventEngine mEngine;
    std::unique_ptr<ISoundManager> mManager;
};

// Plays through the SDL2 audio device (any SDL audio driver, "dummy" included).
class SdlAudioDriver final : public EventAudioDriver {
public:
    ~SdlAudioDriver() override;
    // Opens the device (44.1 kHz stereo); false when SDL has none.
    bool Init() override;
    void Suspend() override;
    void WakeUp() override;
    bool IsOpen() const { return mDevice != 0; }

private:
    uint32_t mDevice = 0;
    bool mSubsystem = false;
};

// Plays nothing; keeps every posted event in order: "name", or "name@parameter"
// for an event posted with a parameter, and every change of a parameter set on
// its own (the volumes among them) as "parameter=value", and the device's
// pause and its wake-up (music paused for an ad, and back) as "suspend" and
// "wake_up". Events are posted to the layer as well, so banks, ids and end
// callbacks behave as with a device. A program that writes no sound log turns the
// keeping off: a long session would otherwise hold every sound it ever played.
class RecordingAudioDriver final : public EventAudioDriver {
public:
    uint32_t PostEvent(const std::string& name, std::function<void()> onEnd = {}) override;
    uint32_t SetParameterAndPostEvent(const std::string& parameter, float value, const std::string& name) override;
    bool SetParameter(const std::string& name, float value) override;
    void Suspend() override { Keep("suspend"); }
    void WakeUp() override { Keep("wake_up"); }
    const std::vector<std::string>& GetLog() const { return mLog; }
    void ClearLog() { mLog.clear(); }
    // On by default; off drops what was kept and keeps nothing more.
    void SetKeepsLog(bool keeps);
    // Where no device pulls the mixer (a program without one), each Update first lets this much
    // time of sound play into nothing, as a device would: posted sounds end after their length
    // and those waiting on them hear of it. 0 (the default) leaves the mixing to the caller.
    void SetSecondsPerUpdate(double seconds) { mSecondsPerUpdate = seconds; }
    void Update() override;

private:
    void Keep(std::string entry);

    std::vector<std::string> mLog;
    bool mKeepsLog = true;
    double mSecondsPerUpdate = 0.0;
};

// The framework's sound manager over an event driver.
class InteractiveSoundManager final : public ISoundManager {
public:
    explicit InteractiveSoundManager(EventAudioDriver& driver) : mDriver(driver) {}

    // Loads the settings' groups through `loadGroup` (the resource manager's
    // group load, which loads their "SoundBank" entries); a group that is
    // missing or fails does not stop the others. True when every group loaded.
    bool Init(const SoundManagerSettings& settings, const std::function<bool(const std::string&)>& loadGroup);
    // Unloads the loaded groups through `unloadGroup`; banks are not ready after it.
    void ClearBanks(const std::function<void(const std::string&)>& unloadGroup);
    bool AreBanksReady() const { return mBanksReady; }

    void Update() override { mDriver.Update(); }
    void SetMasterVolume(float volume) override;
    void SetMusicVolume(float volume) override;
    void SetSfxVolume(float volume) override;
    void WakeUp() override { mDriver.WakeUp(); }
    void Suspend() override { mDriver.Suspend(); }
    void PostEvent(const std::string& eventName) override { mDriver.PostEvent(eventName); }

private:
    EventAudioDriver& mDriver;
    SoundManagerSettings mSettings;
    std::vector<std::string> mLoadedGroups;
    bool mBanksReady = false;
    bool mNamed = false;
};

} // namespace Tavo
