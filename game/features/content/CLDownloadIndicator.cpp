/*
 * Attaching loads the looping arrow animation and detaching lets it go; playback itself starts and
 * stops only in setVisible.
 */
#include "game/features/content/CLDownloadIndicator.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "game/screens/framework/CocosAssetPaths.h"

namespace Tavo {

CLDownloadIndicator::~CLDownloadIndicator()
{
    ReleaseTimeline();
}

void CLDownloadIndicator::ReleaseTimeline()
{
    if (!m_timeline)
        return;
    m_timeline->stop();
    m_timeline->release();
    m_timeline = nullptr;
}

void CLDownloadIndicator::SetTimeline(cocostudio::timeline::ActionTimeline* timeline)
{
    // Retained before the old one is released: if both are the same timeline, releasing first
    // could destroy it.
    if (timeline)
        timeline->retain();
    ReleaseTimeline();
    m_timeline = timeline;
}

void CLDownloadIndicator::AttachToScene()
{
    const std::string& path = CocosAssetPaths::GetInstance().Path(kLayout);
    SetTimeline(cocos2d::CSLoader::createTimeline(path.empty() ? std::string(kLayout) : path));
}

void CLDownloadIndicator::DetachFromScene()
{
    ReleaseTimeline();
}

void CLDownloadIndicator::setVisible(bool visible)
{
    cocos2d::ui::Widget::setVisible(visible);
    if (!visible) {
        // Stopping drops the node's hold on the timeline, but the indicator's own reference keeps
        // it for the next showing.
        stopAllActions();
        return;
    }
    if (!m_timeline || !m_timeline->IsAnimationInfoExists(kAnimation))
        return;
    // A second call with true finds the timeline already running; it is taken off first, because
    // an action must not be added twice.
    stopAllActions();
    runAction(m_timeline);
    m_timeline->play(kAnimation, true);
}

void RegisterDownloadIndicatorReader()
{
    RegisterScreenReader<CLDownloadIndicator>("CLDownloadIndicator");
}

} // namespace Tavo
