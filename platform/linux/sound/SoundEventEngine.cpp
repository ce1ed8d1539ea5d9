/*
 * Turns named events into voices and mixes those voices into stereo frames. LoadBank indexes a
 * bank's sounds and events, and PostEvent looks an event up there, then adds or ends voices or
 * changes bus and switch state. StepVoices is the one place where voices move forward, either
 * heard through Mix or unheard through Advance. Ids of events that ended collect in mEnded until
 * Update runs their callbacks. One non-recursive mutex guards this shared state, so a method that
 * takes it must not be called with it held. Voices share ownership of their bank, which keeps
 * their raw sound pointers valid.
 */
#include "platform/linux/sound/SoundEventEngine.h"

#include <algorithm>

#include "TavoAppFramework/app/ConnectionLog.h"

namespace Tavo {

// A rate of zero falls back to 44100 because each voice's step is divided by this rate.
SoundEventEngine::SoundEventEngine(uint32_t outputRate) : mOutputRate(outputRate ? outputRate : 44100)
{
    mParameters["master_volume"] = 1.0f;
    mParameters["sfx_volume"] = 100.0f;
    mParameters["music_volume"] = 100.0f;
}

// The new bank is built and checked before the old one is touched, so a refused bank leaves a
// loaded one of the same name playing. When two sounds or two events in the data share a name, the
// later one wins in the index.
bool SoundEventEngine::LoadBank(const std::string& bankName, SoundBankData data, std::string& error)
{
    auto bank = std::make_shared<Bank>();
    // The data must be in its final place before indexing, since both maps keep pointers to
    // elements of its lists. Changing those lists later would leave the pointers dangling.
    bank->data = std::move(data);
    for (const BankSound& sound : bank->data.sounds)
        bank->sounds[sound.name] = &sound;
    for (const BankEvent& event : bank->data.events) {
        if (NeedsSound(event.action) && !bank->sounds.count(event.sound)) {
            error = "event " + event.name + " names the missing sound " + event.sound;
            return false;
        }
        bank->events[event.name] = &event;
    }
    // UnloadBank locks the mutex itself, so it has to run before the lock below is taken.
    UnloadBank(bankName);
    std::lock_guard<std::mutex> lock(mMutex);
    mBanks[bankName] = std::move(bank);
    return true;
}

void SoundEventEngine::UnloadBank(const std::string& bankName)
{
    // This reference outlives the map entry, so the bank can still be compared with the voices'
    // banks after it is erased.
    std::shared_ptr<const Bank> bank;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto it = mBanks.find(bankName);
        if (it == mBanks.end())
            return;
        bank = it->second;
        mBanks.erase(it);
        // The switch forgets a tune of the bank that goes.
        if (mSwitchBank == bank) {
            mSwitchBank.reset();
            mSwitchSound = nullptr;
        }
    }
    // EndVoicesWhere takes the lock again, so this call stands outside the block above. A mix that
    // slips in between still finds the samples, because each voice holds its bank.
    EndVoicesWhere([&bank](const Voice& voice) { return voice.bank == bank; });
}

bool SoundEventEngine::HasBank(const std::string& bankName) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mBanks.count(bankName) != 0;
}

bool SoundEventEngine::HasEvent(const std::string& eventName) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const auto& [name, bank] : mBanks)
        if (bank->events.count(eventName))
            return true;
    return false;
}

// LoadBank and PostEvent share this rule. Mute, unmute, stopping the container and doing nothing
// work without a sound, so their sound name may be unknown.
bool SoundEventEngine::NeedsSound(BankEvent::Action action)
{
    return action == BankEvent::Action::Play || action == BankEvent::Action::PlayLooped ||
           action == BankEvent::Action::Stop || action == BankEvent::Action::SelectSwitch ||
           action == BankEvent::Action::PlaySwitchContainer || action == BankEvent::Action::PlaySwitchOnce;
}

uint32_t SoundEventEngine::PostEvent(const std::string& eventName, std::function<void()> onEnd)
{
    std::unique_lock<std::mutex> lock(mMutex);
    std::shared_ptr<const Bank> owner;
    const BankEvent* event = nullptr;
    // The search does not stop at the first match: if several banks hold the event, the one whose
    // name sorts last supplies it.
    for (const auto& [name, bank] : mBanks) {
        auto it = bank->events.find(eventName);
        if (it != bank->events.end()) {
            owner = bank;
            event = it->second;
        }
    }
    if (!event)
        return 0;
    auto named = owner->sounds.find(event->sound);
    const BankSound* sound = named == owner->sounds.end() ? nullptr : named->second;
    // A bank is refused when an event names a sound it lacks, so this is a damaged bank that got
    // past that check: the event does nothing (as an unknown one), and the support log hears of it
    // once, not on every post of it.
    if (!sound && NeedsSound(event->action)) {
        // insert reports true only when the name was not yet in the set, which limits the warning
        // to the first post.
        const bool first = mReportedMissing.insert(eventName).second;
        const std::string missing = event->sound;
        // The lock is released before logging so that a slow log write cannot hold up the mixer.
        lock.unlock();
        if (first)
            ConnectionLog::LogWarning(__LINE__, "Sound",
                                      "event " + eventName + " names the missing sound " + missing + "; not played");
        return 0;
    }
    // Id 0 stays reserved: it means "no such event" to callers and marks the container's looped
    // voice. After 4294967295 the counter wraps to 0 and is moved on to 1.
    const uint32_t id = mNextId++;
    if (mNextId == 0)
        mNextId = 1;
    if (onEnd)
        mPending[id] = std::move(onEnd);
    switch (event->action) {
    // When the loop is already playing, the new post gets its own id but no voice. It drops to the
    // end of the method and counts as ended, so its callback comes with the next Update while the
    // first loop plays on.
    case BankEvent::Action::Play:
    case BankEvent::Action::PlayLooped:
        // A loop plays once: posting it again while it plays (a second resume of the music)
        // must not double it.
        if (event->action == BankEvent::Action::PlayLooped &&
            std::any_of(mVoices.begin(), mVoices.end(),
                        [sound](const Voice& voice) { return voice.loop && voice.sound == sound; }))
            break;
        // A voice must never hold an empty sound, since StepVoices takes a remainder by the sample
        // count when a loop wraps.
        if (!sound->samples.empty()) {
            Voice voice;
            voice.playingId = id;
            voice.bank = owner;
            voice.sound = sound;
            // The step is source samples per output frame: a 22050 Hz sound at an output rate of
            // 44100 gives 0.5, so each sample is used for two frames.
            voice.step = static_cast<double>(sound->sampleRate) / mOutputRate;
            voice.gain = event->gain;
            voice.bus = event->bus;
            voice.loop = event->action == BankEvent::Action::PlayLooped;
            mVoices.push_back(std::move(voice));
            return id;
        }
        break;
    case BankEvent::Action::Stop:
        // Every voice of this sound ends, whichever event started it, and each one's id is queued
        // so its callback still comes.
        for (auto it = mVoices.begin(); it != mVoices.end();) {
            if (it->sound == sound) {
                mEnded.push_back(it->playingId);
                it = mVoices.erase(it);
            } else {
                ++it;
            }
        }
        break;
    case BankEvent::Action::MuteBus:
    case BankEvent::Action::UnmuteBus:
        mMutedBuses[static_cast<size_t>(event->bus)] = event->action == BankEvent::Action::MuteBus;
        break;
    case BankEvent::Action::SelectSwitch:
        // The choice is remembered even when no container plays, and PlaySwitchContainer uses it
        // later. The bank is kept beside the sound so that the pointer stays valid.
        mSwitchBank = owner;
        mSwitchSound = sound;
        // A playing container changes to the selected tune at once (also once its one-shot tune
        // has ended: the container still plays, only silently).
        if (mContainerOn ||
            std::any_of(mVoices.begin(), mVoices.end(), [](const Voice& voice) { return voice.container; })) {
            // The old voice goes first so that only one tune plays. Selecting the tune that
            // already plays therefore restarts it from its beginning.
            EndContainerVoices();
            StartContainerVoice(*event);
        }
        break;
    case BankEvent::Action::PlaySwitchContainer:
        // Posting this while a container voice plays leaves that voice alone. Otherwise an earlier
        // selection takes precedence, and the event's own sound serves only as the default.
        if (std::none_of(mVoices.begin(), mVoices.end(), [](const Voice& voice) { return voice.container; })) {
            if (!mSwitchSound) {
                mSwitchBank = owner;
                mSwitchSound = sound;
            }
            StartContainerVoice(*event);
        }
        mContainerOn = true;
        break;
    case BankEvent::Action::StopSwitchContainer:
        // The selected tune is not cleared, so the next start of the container plays it again from
        // the beginning.
        EndContainerVoices();
        mContainerOn = false;
        break;
    case BankEvent::Action::PlaySwitchOnce:
        // The one-shot tune replaces the container's voice but not the selection. With
        // mContainerOn set, a later SelectSwitch starts its loop even after this tune has run out.
        EndContainerVoices();
        mContainerOn = true;
        if (!sound->samples.empty()) {
            Voice voice;
            voice.playingId = id;
            voice.bank = owner;
            voice.sound = sound;
            voice.step = static_cast<double>(sound->sampleRate) / mOutputRate;
            voice.gain = event->gain;
            voice.bus = event->bus;
            voice.container = true;
            mVoices.push_back(std::move(voice));
            return id;
        }
        break;
    case BankEvent::Action::Nothing:
        break;
    }
    // An event without a voice has ended at once; its callback comes with the next Update.
    mEnded.push_back(id);
    return id;
}

void SoundEventEngine::StartContainerVoice(const BankEvent& event)
{
    // Without a tune to play the container stays silent, though the callers still treat it as on.
    if (!mSwitchSound || mSwitchSound->samples.empty())
        return;
    Voice voice;
    // The container's voice belongs to no posted event: nobody waits for it to end.
    voice.bank = mSwitchBank;
    voice.sound = mSwitchSound;
    voice.step = static_cast<double>(mSwitchSound->sampleRate) / mOutputRate;
    voice.gain = event.gain;
    voice.bus = event.bus;
    voice.loop = true;
    voice.container = true;
    mVoices.push_back(std::move(voice));
}

void SoundEventEngine::EndContainerVoices()
{
    // A one-shot tune cut short has ended for whoever waits on it.
    for (const Voice& voice : mVoices)
        if (voice.container && voice.playingId != 0)
            mEnded.push_back(voice.playingId);
    std::erase_if(mVoices, [](const Voice& voice) { return voice.container; });
}

std::string SoundEventEngine::GetSwitchContainerSound() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (const Voice& voice : mVoices)
        if (voice.container)
            return voice.sound->name;
    return std::string();
}

void SoundEventEngine::StopPlaying(uint32_t playingId)
{
    std::lock_guard<std::mutex> lock(mMutex);
    // Dropping the callback here also covers an id already waiting in mEnded: Update finds nothing
    // for it and passes on.
    mPending.erase(playingId);
    std::erase_if(mVoices, [playingId](const Voice& voice) { return voice.playingId == playingId; });
}

bool SoundEventEngine::SetParameter(const std::string& name, float value)
{
    // Only NaN differs from itself. It would pass through std::clamp in BusGain unchanged and
    // spoil every sample it scales.
    if (name.empty() || !(value == value))
        return false;
    std::lock_guard<std::mutex> lock(mMutex);
    mParameters[name] = value;
    return true;
}

bool SoundEventEngine::GetParameter(const std::string& name, float& value) const
{
    std::lock_guard<std::mutex> lock(mMutex);
    auto it = mParameters.find(name);
    if (it == mParameters.end())
        return false;
    value = it->second;
    return true;
}

// Needs the lock held, as it reads the parameters and mute flags. With a master of 0.5 and a music
// volume of 80 the result is 0.5 * 80 / 100 = 0.4.
float SoundEventEngine::BusGain(BankEvent::Bus bus) const
{
    auto get = [this](const char* name) {
        auto it = mParameters.find(name);
        return it == mParameters.end() ? 0.0f : it->second;
    };
    if (mMutedBuses[static_cast<size_t>(bus)])
        return 0.0f;
    const float master = std::clamp(get("master_volume"), 0.0f, 1.0f);
    const float busVolume = std::clamp(get(bus == BankEvent::Bus::Music ? "music_volume" : "sfx_volume"), 0.0f, 100.0f);
    return master * busVolume / 100.0f;
}

void SoundEventEngine::Mix(float* out, size_t frames)
{
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard<std::mutex> lock(mMutex);
    StepVoices(out, frames);
    // Voices are summed without a limit, so the clamp comes last: two voices at 0.75 add up to 1.5
    // and leave as 1.0.
    for (size_t i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void SoundEventEngine::Advance(size_t frames)
{
    std::lock_guard<std::mutex> lock(mMutex);
    StepVoices(nullptr, frames);
}

void SoundEventEngine::StepVoices(float* out, size_t frames)
{
    // Bus gains are read once per call, so a volume change is heard from the next block on.
    const float effects = BusGain(BankEvent::Bus::Effects);
    const float music = BusGain(BankEvent::Bus::Music);
    for (auto it = mVoices.begin(); it != mVoices.end();) {
        Voice& voice = *it;
        const std::vector<int16_t>& samples = voice.sound->samples;
        // Dividing by 32768 brings 16-bit samples into the range -1 to just under 1.
        const float gain = voice.gain * (voice.bus == BankEvent::Bus::Music ? music : effects) / 32768.0f;
        bool ended = false;
        if (out && gain != 0.0f) {
            for (size_t frame = 0; frame < frames; ++frame) {
                // The fraction is cut off, with no blending between samples: at a step of 0.5 the
                // positions 0, 0.5, 1.0 read samples 0, 0, 1.
                size_t index = static_cast<size_t>(voice.position);
                if (index >= samples.size()) {
                    if (!voice.loop) {
                        ended = true;
                        break;
                    }
                    // Subtracting the length keeps the fraction, so a loop of 1000 samples goes
                    // from 1000.5 to 0.5 without drifting. The remainder keeps the index in range
                    // when one step is longer than the whole sound.
                    voice.position -= static_cast<double>(samples.size());
                    index = static_cast<size_t>(voice.position) % samples.size();
                }
                const float value = samples[index] * gain;
                out[frame * 2] += value;
                out[frame * 2 + 1] += value;
                voice.position += voice.step;
            }
        } else {
            // Nothing heard (a silent voice adds only zeros): the voice moves on by the same
            // steps, so it ends, and plays on when heard again, exactly where it would have.
            const double length = static_cast<double>(samples.size());
            for (size_t frame = 0; frame < frames; ++frame) {
                if (static_cast<size_t>(voice.position) >= samples.size()) {
                    if (!voice.loop) {
                        ended = true;
                        break;
                    }
                    voice.position -= length;
                }
                voice.position += voice.step;
            }
        }
        // The second test catches a voice that used its last sample on the last frame of the
        // block: 100 samples at step 1 over 100 frames leave the position at 100 with ended still
        // false. It ends now, not one block later.
        if (ended || (!voice.loop && static_cast<size_t>(voice.position) >= samples.size())) {
            mEnded.push_back(voice.playingId);
            it = mVoices.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundEventEngine::EndVoicesWhere(const std::function<bool(const Voice&)>& ends)
{
    std::lock_guard<std::mutex> lock(mMutex);
    for (auto it = mVoices.begin(); it != mVoices.end();) {
        if (ends(*it)) {
            mEnded.push_back(it->playingId);
            it = mVoices.erase(it);
        } else {
            ++it;
        }
    }
}

void SoundEventEngine::Update()
{
    // Callbacks are moved out under the lock and run after its release, so a callback may post or
    // stop events without deadlocking. Ids that have no callback are simply dropped.
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        for (uint32_t id : mEnded) {
            auto it = mPending.find(id);
            if (it != mPending.end()) {
                calls.push_back(std::move(it->second));
                mPending.erase(it);
            }
        }
        mEnded.clear();
    }
    for (auto& call : calls)
        call();
}

size_t SoundEventEngine::GetVoiceCount() const
{
    std::lock_guard<std::mutex> lock(mMutex);
    return mVoices.size();
}

} // namespace Tavo
