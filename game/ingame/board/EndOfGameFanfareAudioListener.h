#pragma once

#include "game/ingame/board/BoardServices.h"

namespace Tavo {

// Hears the end of the end-of-round music switch; the board waits for it before it hands over.
// Deleting it stops further callbacks.
class EndOfGameFanfareAudioListener : public IInteractiveAudioCallbackListener {
public:
    explicit EndOfGameFanfareAudioListener(ISoundEvents* sound) : mSound(sound) {}
    ~EndOfGameFanfareAudioListener() override {
        mEnded = false;
        if (mSound != nullptr) mSound->StopPlaying(this);
    }
    void OnEventEnded() override { mEnded = true; }
    bool HasEnded() const { return mEnded; }

private:
    ISoundEvents* mSound;
    bool mEnded = false;
};

}  // namespace Tavo
