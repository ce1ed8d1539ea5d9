/*
 * Passes sound events to the screen services and has them load or unload the bank's resource
 * group. An unload can be deferred on the engine's scheduler, and a later load cancels it.
 */
#include "game/features/quests/screens/VKQSound.h"

#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

VKQSound& VKQSound::GetInstance()
{
    static VKQSound instance;
    return instance;
}

void VKQSound::PlaySound(const std::string& event)
{
    ScreenServiceCalls::PostSound(event);
}

void VKQSound::LoadSoundBankRSG()
{
    // An unload still pending from an earlier close would otherwise fire after this load and drop
    // the bank.
    if (cocos2d::Director* director = cocos2d::Director::getInstance())
        director->getScheduler()->unscheduleAllForTarget(this);
    GetScreenServices().loadResourceGroup(kSoundBankGroup);
}

void VKQSound::UnLoadSoundBankRSG()
{
    GetScreenServices().unloadResourceGroup(kSoundBankGroup);
}

void VKQSound::ScheduleUnLoadSoundBankRSG()
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    if (!director)
        return;
    // Zero repeats run the callback once, after the delay; IsUnloadScheduled finds it by the same
    // key and target.
    director->getScheduler()->schedule([this](float) { UnLoadSoundBankRSG(); }, this, 0.0f, 0u, kUnloadDelaySeconds,
                                       false, kUnloadKey);
}

bool VKQSound::IsUnloadScheduled() const
{
    cocos2d::Director* director = cocos2d::Director::getInstance();
    return director && director->getScheduler()->isScheduled(kUnloadKey, this);
}

} // namespace Tavo
