/*
 * Connects the board's sound events, the application's sound calls and the process-wide
 * SoundHandler to one event driver. ProgramBoardSound remembers which listener waits for which
 * playing id; entries go when the event ends or the listener stops. ProgramMusic lends the board
 * sound to SoundHandler, so the ProgramSound must outlive it.
 */
#include "app/program/sound/ProgramSound.h"

#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/ingame/board/SoundHandler.h"

namespace Tavo {

int32_t ProgramBoardSound::PostEvent(const std::string& name, IInteractiveAudioCallbackListener* listener)
{
    if (!listener)
        return static_cast<int32_t>(mDriver.PostEvent(name));
    // The id is known only once posted; the callback finds it through this box.
    auto id = std::make_shared<uint32_t>(0);
    // One listener may wait for several events, so the id is matched too: with 7 and 9 waiting,
    // the end of 9 removes only that pair. After StopPlaying no pair is found and the listener
    // pointer is not touched.
    const uint32_t posted = mDriver.PostEvent(name, [this, listener, id] {
        auto range = mWaiting.equal_range(listener);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == *id) {
                // The pair goes before the call, so a listener that posts or stops from
                // OnEventEnded meets a table already up to date. The return then keeps the loop
                // off the erased iterator.
                mWaiting.erase(it);
                listener->OnEventEnded();
                return;
            }
        }
    });
    *id = posted;
    // An id of 0 leaves no entry, so nothing waits for it.
    if (posted != 0)
        mWaiting.emplace(listener, posted);
    return static_cast<int32_t>(posted);
}

void ProgramBoardSound::SetParameterAndPostEvent(const std::string& parameter, float value, const std::string& name)
{
    mDriver.SetParameterAndPostEvent(parameter, value, name);
}

void ProgramBoardSound::StopPlaying(IInteractiveAudioCallbackListener* listener)
{
    // The listener is going: its events play on, but nobody is told they ended.
    mWaiting.erase(listener);
}

ProgramSound::ProgramSound(EventAudioDriver& driver, std::function<bool(const std::string&)> loadGroup,
                           std::function<void(const std::string&)> unloadGroup)
    : mDriver(driver), mBoard(driver), mLoadGroup(std::move(loadGroup)), mUnloadGroup(std::move(unloadGroup))
{
}

InteractiveSoundManager* ProgramSound::Manager() const
{
    // The cast is unchecked: the driver has to hand out an InteractiveSoundManager.
    return static_cast<InteractiveSoundManager*>(mDriver.CreateSoundManager());
}

bool ProgramSound::IsInitialised() const
{
    return Manager()->AreBanksReady();
}

void ProgramSound::InitWithBanks(const std::vector<std::string>& banks)
{
    (void)banks;
    // The caller is not told of a failure; it only shows in the log.
    if (Manager()->Init(SoundManagerSettings(), mLoadGroup))
        ConnectionLog::LogInfo(__LINE__, "Sound", "sound banks loaded");
    else
        ConnectionLog::LogWarning(__LINE__, "Sound", "sound banks missing: events play nothing");
}

float ProgramSound::GetPlayerMusicVolume() const
{
    // Before the player's data is read there is no choice of the player's to follow.
    return mProfile ? mProfile->mMusicVolume : 1.0f;
}

float ProgramSound::GetPlayerSfxVolume() const
{
    return mProfile ? mProfile->mSfxVolume : 1.0f;
}

void ProgramSound::StopMusic()
{
    SoundHandler::GetInstance().StopMusic();
}

void ProgramSound::ForgetBanks()
{
    Manager()->ClearBanks(mUnloadGroup);
}

ProgramMusic::ProgramMusic(ProgramSound& sound)
{
    SoundHandler::GetInstance().SetSound(&sound.Board());
}

ProgramMusic::~ProgramMusic()
{
    SoundHandler& handler = SoundHandler::GetInstance();
    // The handler outlives this object, so it must drop the pointer to the board sound. Focus is
    // set back to true so that a loss of focus does not stay behind in it.
    handler.SetSound(nullptr);
    handler.SetHasFocus(true);
}

void ProgramMusic::OnBecameActive()
{
    SoundHandler::GetInstance().SetHasFocus(true);
}

void ProgramMusic::OnResignedActive()
{
    SoundHandler::GetInstance().SetHasFocus(false);
}

} // namespace Tavo
