/*
 * Routes events and parameters from the sound manager through a driver into the driver's own
 * SoundEventEngine. With SDL, the audio device pulls the mix through a callback; the recording
 * driver instead logs requests and can advance the engine from Update. The manager holds a
 * reference to its driver and is owned by it. Its volume setters do nothing until Init has given
 * it the parameter names.
 */
#include "platform/linux/sound/SoundDrivers.h"

#include <SDL.h>

#include <cstdio>

namespace Tavo {

// ---- the event driver ----------------------------------------------------------------------

EventAudioDriver::EventAudioDriver() = default;
// Members are destroyed in reverse order, so the manager goes before the engine.
EventAudioDriver::~EventAudioDriver() = default;

// Made on the first call and kept; later calls return the same pointer, which the driver owns and
// which is valid as long as the driver lives.
ISoundManager* EventAudioDriver::CreateSoundManager()
{
    if (!mManager)
        mManager = std::make_unique<InteractiveSoundManager>(*this);
    return mManager.get();
}

uint32_t EventAudioDriver::PostEvent(const std::string& name, std::function<void()> onEnd)
{
    return mEngine.PostEvent(name, std::move(onEnd));
}

uint32_t EventAudioDriver::SetParameterAndPostEvent(const std::string& parameter, float value,
                                                    const std::string& name)
{
    return SetParameter(parameter, value) ? PostEvent(name) : 0;
}

bool EventAudioDriver::SetParameter(const std::string& name, float value)
{
    return mEngine.SetParameter(name, value);
}

// ---- SDL -------------------------------------------------------------------------------------

namespace {

// SDL calls this on its audio thread, with the length in bytes. A stereo float frame takes 8
// bytes, so 8192 bytes ask for 1024 frames.
void MixIntoDevice(void* engine, Uint8* stream, int length)
{
    static_cast<SoundEventEngine*>(engine)->Mix(reinterpret_cast<float*>(stream),
                                               static_cast<size_t>(length) / (2 * sizeof(float)));
}

} // namespace

SdlAudioDriver::~SdlAudioDriver()
{
    // Closing the device ends the callback while the engine, a member of the base class, still
    // exists.
    if (mDevice != 0)
        SDL_CloseAudioDevice(mDevice);
    if (mSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioDriver::Init()
{
    if (mDevice != 0)
        return true;
    // The flag outlives a failed device open, so a retry does not start the subsystem twice and
    // the destructor's single quit balances it.
    if (!mSubsystem) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        mSubsystem = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = 44100;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = MixIntoDevice;
    wanted.userdata = &mEngine;
    SDL_AudioSpec got{};
    // With 0 allowed changes SDL converts to the hardware's format itself, so the callback can
    // rely on stereo floats at 44.1 kHz whatever the device uses.
    mDevice = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (mDevice == 0)
        return false;
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(mDevice, 0);
    return true;
}

void SdlAudioDriver::Suspend()
{
    if (mDevice != 0)
        SDL_PauseAudioDevice(mDevice, 1);
}

void SdlAudioDriver::WakeUp()
{
    if (mDevice != 0)
        SDL_PauseAudioDevice(mDevice, 0);
}

// ---- recording -------------------------------------------------------------------------------

void RecordingAudioDriver::SetKeepsLog(bool keeps)
{
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    mKeepsLog = keeps;
    if (!keeps)
        std::vector<std::string>().swap(mLog);
}

void RecordingAudioDriver::Keep(std::string entry)
{
    if (mKeepsLog)
        mLog.push_back(std::move(entry));
}

uint32_t RecordingAudioDriver::PostEvent(const std::string& name, std::function<void()> onEnd)
{
    Keep(name);
    return EventAudioDriver::PostEvent(name, std::move(onEnd));
}

uint32_t RecordingAudioDriver::SetParameterAndPostEvent(const std::string& parameter, float value,
                                                        const std::string& name)
{
    // Logged before the parameter is set, so the entry is there even when setting fails and no
    // event is posted. The calls below name the base class to bypass this class's overrides, which
    // would add entries of their own.
    Keep(name + "@" + parameter);
    return EventAudioDriver::SetParameter(parameter, value) ? EventAudioDriver::PostEvent(name) : 0;
}

void RecordingAudioDriver::Update()
{
    // Seconds become whole frames at 44.1 kHz: 0.5 gives 22050, and any fraction is dropped.
    // Mixing comes first so that the base Update can report sounds that ended in this step.
    if (mSecondsPerUpdate > 0.0)
        mEngine.Advance(static_cast<size_t>(mSecondsPerUpdate * 44100.0));
    EventAudioDriver::Update();
}

bool RecordingAudioDriver::SetParameter(const std::string& name, float value)
{
    // The old value has to be read before the set replaces it; setting the same value again then
    // adds no entry.
    float before = 0.0f;
    const bool known = mEngine.GetParameter(name, before);
    if (!EventAudioDriver::SetParameter(name, value))
        return false;
    if (!known || before != value) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
        Keep(name + "=" + text);
    }
    return true;
}

// ---- the sound manager -----------------------------------------------------------------------

bool InteractiveSoundManager::Init(const SoundManagerSettings& settings,
                                   const std::function<bool(const std::string&)>& loadGroup)
{
    mSettings = settings;
    mNamed = true;
    bool ok = true;
    // Groups to load go before groups to prepare. Those that succeed are remembered even when
    // another fails, so ClearBanks can still unload them while AreBanksReady says false.
    for (const auto* list : {&settings.groupsToLoad, &settings.groupsToPrepare}) {
        for (const std::string& group : *list) {
            if (loadGroup && loadGroup(group))
                mLoadedGroups.push_back(group);
            else
                ok = false;
        }
    }
    mBanksReady = ok;
    return ok;
}

void InteractiveSoundManager::ClearBanks(const std::function<void(const std::string&)>& unloadGroup)
{
    for (const std::string& group : mLoadedGroups)
        if (unloadGroup)
            unloadGroup(group);
    mLoadedGroups.clear();
    mBanksReady = false;
}

void InteractiveSoundManager::SetMasterVolume(float volume)
{
    // Passed on unscaled, unlike the two volumes below, which are multiplied by 100: 0.5 is sent
    // as 50.
    if (mNamed)
        mDriver.SetParameter(mSettings.masterVolume, volume);
}

void InteractiveSoundManager::SetSfxVolume(float volume)
{
    if (mNamed)
        mDriver.SetParameter(mSettings.sfxVolume, volume * 100.0f);
}

void InteractiveSoundManager::SetMusicVolume(float volume)
{
    if (mNamed)
        mDriver.SetParameter(mSettings.musicVolume, volume * 100.0f);
}

} // namespace Tavo
