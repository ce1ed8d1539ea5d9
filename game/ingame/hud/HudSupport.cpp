#include "game/ingame/hud/HudSupport.h"

#include "engine/2d/Node.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "game/screens/common/CocosAssetPaths.h"
#include "game/screens/framework/ScreenServices.h"

namespace Tavo {

InGameHudServices& GetInGameHudServices()
{
    static InGameHudServices services;
    return services;
}

namespace HudCalls {

void SetGamePaused(bool paused)
{
    InGameHudServices& s = GetInGameHudServices();
    s.gamePaused = paused;
    if (s.setGamePaused) s.setGamePaused(paused);
}

bool IsGamePaused()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isGamePaused ? s.isGamePaused() : s.gamePaused;
}

int32_t ScrimCount()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.scrimCount ? s.scrimCount() : 0;
}

bool IsFeatureEnabled(const std::string& name)
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isFeatureEnabled ? s.isFeatureEnabled(name) : false;
}

int32_t ScreenWidth()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.screenWidth ? s.screenWidth() : 640;
}

std::pair<int32_t, int32_t> ScreenOffset()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.screenOffset ? s.screenOffset() : std::pair<int32_t, int32_t>{0, 0};
}

bool IsPlayStarted()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isPlayStarted ? s.isPlayStarted() : true;
}

bool IsCharacterFinisherActive()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isCharacterFinisherActive ? s.isCharacterFinisherActive() : false;
}

bool IsLastHurrahExhausted()
{
    const InGameHudServices& s = GetInGameHudServices();
    return s.isLastHurrahExhausted ? s.isLastHurrahExhausted() : false;
}

void PostSound(const std::string& event)
{
    ScreenServiceCalls::PostSound(event);
}

} // namespace HudCalls

cocostudio::timeline::ActionTimeline* CreateRetainedTimeline(const std::string& rawPath)
{
    std::string path = CocosAssetPaths::GetInstance().Path(rawPath);
    if (path.empty()) path = rawPath;
    cocostudio::timeline::ActionTimeline* timeline = cocos2d::CSLoader::createTimeline(path);
    if (timeline) timeline->retain();
    return timeline;
}

void ReleaseTimeline(cocostudio::timeline::ActionTimeline*& timeline)
{
    if (!timeline) return;
    timeline->setAnimationFinishedCallback(nullptr);
    timeline->setAnimationStartedCallback(nullptr);
    timeline->pause();
    timeline->release();
    timeline = nullptr;
}

bool TimelineHas(const cocostudio::timeline::ActionTimeline* timeline, const std::string& name)
{
    return timeline && timeline->getAnimationInfoCount() > 0 && timeline->IsAnimationInfoExists(name);
}

bool PlayTimelineAnimation(cocostudio::timeline::ActionTimeline* timeline, cocos2d::Node* node, const std::string& name,
                           bool loop, std::function<void(const std::string&)> onEnd)
{
    if (!node || !TimelineHas(timeline, name)) return false;
    node->stopAllActions();
    node->runAction(timeline);
    timeline->setAnimationStartedCallback(nullptr);
    timeline->setAnimationFinishedCallback(std::move(onEnd));
    timeline->play(name, loop);
    return true;
}

cocos2d::Node* FindChild(const cocos2d::Node* parent, const std::string& name)
{
    return parent ? parent->getChildByName(name) : nullptr;
}

} // namespace Tavo
