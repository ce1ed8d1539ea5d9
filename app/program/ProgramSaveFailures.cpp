/*
 * Watches the background writer's counters each frame and tells the player once per run of failed
 * saves. A failure opens the run, and it closes only when a later write has landed and no failed
 * contents remain, after which the next failure is told anew.
 */
#include "app/program/ProgramSaveFailures.h"

#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/BackgroundFileWriter.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

constexpr const char* kScheduleKey = "ProgramSaveFailures";

} // namespace

ProgramSaveFailures::ProgramSaveFailures(const BackgroundFileWriter& saves) : mSaves(saves)
{
    // Failures from before this object was made count as already seen.
    mFailuresSeen = saves.GetFailedWrites();
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { Update(); }, this, 0.0f, false,
                                                               kScheduleKey);
}

ProgramSaveFailures::~ProgramSaveFailures()
{
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kScheduleKey, this);
}

void ProgramSaveFailures::Update()
{
    const uint64_t failures = mSaves.GetFailedWrites();
    if (failures != mFailuresSeen) {
        mFailuresSeen = failures;
        // Each new failure moves this mark: failing at 10 writes done, recovery needs at least 11.
        mWritesAtFailure = mSaves.GetWritesDone();
        if (!mFailing)
            ConnectionLog::LogInfo(__LINE__, "Save", "the player's saves could not be written; they are tried again");
        mFailing = true;
    }
    // A save landed since and none is left failed: the next failure is news again.
    if (mFailing && mSaves.GetWritesDone() > mWritesAtFailure && !mSaves.HasFailedContents()) {
        ConnectionLog::LogInfo(__LINE__, "Save", "the player's saves are written again");
        mFailing = false;
        mTold = false;
    }
    // Before the scene manager exists the notice waits, and a later frame shows it if saves still
    // fail.
    if (mFailing && !mTold && CocosSceneManager::GetInstance() != nullptr) {
        mTold = true;
        ShowGenericNotice(kTitle, kMessage);
    }
}

} // namespace Tavo
