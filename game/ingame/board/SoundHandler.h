#pragma once

// The switch between menu music and in-game music, with nested pause and resume. One per process
// (GetInstance); menus, the application and the board share it.

#include <cstdint>

namespace Tavo {

class ISoundEvents;

class SoundHandler {
public:
    enum Selection : int32_t { kNoMusic = 0, kMenuMusic = 1, kGameMusic = 2 };

    static SoundHandler& GetInstance();

    // Where the music events go (null: nowhere) and whether the application has the input focus.
    void SetSound(ISoundEvents* sound) { mSound = sound; }
    void SetHasFocus(bool focus) { mHasFocus = focus; }

    bool IsMusicPaused() const { return mPauseCount > 0; }
    void SetMusic(int32_t selection);
    void StopMusic();
    void PauseMusic();
    // A resume without a pause still posts "resume_music" (and leaves the count at 0).
    void ResumeMusic();

    int32_t GetSelection() const { return mSelection; }
    bool IsStarted() const { return mStarted; }

private:
    void Post(const char* name);

    ISoundEvents* mSound = nullptr;
    bool mHasFocus = true;
    bool mStarted = false;
    int32_t mPauseCount = 0;
    int32_t mSelection = kNoMusic;
};

}  // namespace Tavo
