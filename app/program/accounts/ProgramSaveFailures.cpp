#include "app/program/accounts/ProgramSaveFailures.h"

#include <string>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace Tavo {

namespace {

constexpr const char* kSaveFailureScheduleKey = "ProgramSaveFailures";

} // namespace

ProgramSaveFailures::ProgramSaveFailures(const BackgroundFileWriter& saves) : mSaves(saves)
{
    mFailuresSeen = saves.GetFailedWrites();
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { Update(); }, this, 0.0f, false,
                                                               kSaveFailureScheduleKey);
}

ProgramSaveFailures::~ProgramSaveFailures()
{
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kSaveFailureScheduleKey, this);
}

void ProgramSaveFailures::Update()
{
    const uint64_t failures = mSaves.GetFailedWrites();
    if (failures != mFailuresSeen) {
        mFailuresSeen = failures;
        // Counted from the spell's first failure: a retry that fails and the one after it that
        // lands can both fall between two frames, and counting from the later failure would miss
        // that landing and keep the spell (and its one notice) going for good.
        if (!mFailing) {
            mWritesAtFailure = mSaves.GetWritesDone();
            ConnectionLog::LogInfo(__LINE__, "Save", "the player's saves could not be written; they are tried again");
        }
        mFailing = true;
    }
    // A save landed since the spell began and none is left failed: the next failure is news again.
    if (mFailing && mSaves.GetWritesDone() > mWritesAtFailure && !mSaves.HasFailedContents()) {
        ConnectionLog::LogInfo(__LINE__, "Save", "the player's saves are written again");
        mFailing = false;
        mTold = false;
    }
    if (mFailing && !mTold && CocosSceneManager::GetInstance() != nullptr) {
        mTold = true;
        ShowGenericNotice(kTitle, kMessage);
    }
}

} // namespace Tavo
