#pragma once

// The game's sound on this program: the application's sound seam and the
// board's sound events over one event driver of the sound layer (the SDL
// device, or the recording driver of headless runs). The sound groups load
// through the program's resources, whose "SoundBank" entries add the banks.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/application/parts/AppGameSeams.h"
#include "game/ingame/board/BoardServices.h"
#include "platform/linux/sound/SoundDrivers.h"

namespace Tavo {

class GameProfileSetting;

// The board's named sound events: end callbacks reach the listener on the main thread.
class ProgramBoardSound final : public ISoundEvents {
public:
    explicit ProgramBoardSound(EventAudioDriver& driver) : mDriver(driver) {}
    int32_t PostEvent(const std::string& name, IInteractiveAudioCallbackListener* listener = nullptr) override;
    void SetParameterAndPostEvent(const std::string& parameter, float value, const std::string& name) override;
    void StopPlaying(IInteractiveAudioCallbackListener* listener) override;

private:
    EventAudioDriver& mDriver;
    // The events a listener waits for, by playing id.
    std::multimap<IInteractiveAudioCallbackListener*, uint32_t> mWaiting;
};

class ProgramSound final : public IAppSound {
public:
    // `loadGroup` and `unloadGroup` are the resources' group operations.
    ProgramSound(EventAudioDriver& driver, std::function<bool(const std::string&)> loadGroup,
                 std::function<void(const std::string&)> unloadGroup);

    ISoundEvents& Board() { return mBoard; }
    EventAudioDriver& Driver() { return mDriver; }

    bool IsInitialised() const override;
    // The named banks (the application's "StreamingWave") are the settings' second form; the
    // groups loaded are the settings' defaults.
    void InitWithBanks(const std::vector<std::string>& banks) override;
    void PostEvent(const std::string& name) override { mDriver.PostEvent(name); }
    void SetParameter(const std::string& name, float value) override { mDriver.SetParameter(name, value); }
    void ForgetBanks() override;
    void ResumeMusic() override { mDriver.WakeUp(); }
    void PauseMusic() override { mDriver.Suspend(); }
    // The application's stop (a content reload) stops the music switch's container.
    void StopMusic() override;
    // The player's volumes, kept in the profile settings ("musicvolume", "sfxvolume"), which the
    // application applies to the sound layer at start and after a switch of the player.
    void SetProfile(const GameProfileSetting* profile) { mProfile = profile; }
    float GetPlayerMusicVolume() const override;
    float GetPlayerSfxVolume() const override;

private:
    InteractiveSoundManager* Manager() const;

    EventAudioDriver& mDriver;
    ProgramBoardSound mBoard;
    std::function<bool(const std::string&)> mLoadGroup;
    std::function<void(const std::string&)> mUnloadGroup;
    const GameProfileSetting* mProfile = nullptr;
};

// While it lives, the process's music switch (`SoundHandler`: the menus' and the board's music)
// posts through the program's board sound, and knows whether the window has the focus (the
// driver's become-active and resign-active listeners call the two hooks below).
class ProgramMusic {
public:
    explicit ProgramMusic(ProgramSound& sound);
    ~ProgramMusic();
    ProgramMusic(const ProgramMusic&) = delete;
    ProgramMusic& operator=(const ProgramMusic&) = delete;

    void OnBecameActive();
    void OnResignedActive();
};

} // namespace Tavo
