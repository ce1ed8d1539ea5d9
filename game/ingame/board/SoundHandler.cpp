/*
 * Turns a wish for menu or game music into sound events, posting only what the state kept here
 * calls for. SetMusic starts the container once and afterwards just switches it; StopMusic resets
 * the state, so the next SetMusic starts afresh.
 */
#include "game/ingame/board/SoundHandler.h"

#include "game/ingame/board/BoardServices.h"

namespace Tavo {

SoundHandler& SoundHandler::GetInstance() {
    static SoundHandler handler;
    return handler;
}

void SoundHandler::Post(const char* name) {
    if (mSound != nullptr) mSound->PostEvent(name);
}

void SoundHandler::SetMusic(int32_t selection) {
    if (selection == mSelection && mPauseCount <= 0) return;
    if (selection == kNoMusic) {
        if (mSelection != kNoMusic) StopMusic();
        return;
    }
    if (!mStarted) {
        Post("play_music_switch_container");
        mStarted = true;
        mPauseCount = 0;
        // mStarted must be set by now, since PauseMusic returns without it.
        if (!mHasFocus) PauseMusic();
    } else if (mPauseCount > 0) {
        Post("resume_music");
        mPauseCount = 0;
    }
    if (selection == kMenuMusic) Post("set_switch_music_menu");
    if (selection == kGameMusic) Post("set_switch_music_game");
    mSelection = selection;
}

void SoundHandler::StopMusic() {
    Post("stop_music_switch_container");
    mStarted = false;
    mPauseCount = 0;
    mSelection = kNoMusic;
}

void SoundHandler::PauseMusic() {
    if (!mStarted) return;
    if (mPauseCount <= 0) {
        Post("pause_music");
        mPauseCount = 1;
    } else {
        ++mPauseCount;
    }
}

void SoundHandler::ResumeMusic() {
    if (!mStarted) return;
    // After two pauses the count is 2: the first resume lowers it to 1 and the second posts the
    // event.
    if (--mPauseCount <= 0) {
        Post("resume_music");
        mPauseCount = 0;
    }
}

}  // namespace Tavo
