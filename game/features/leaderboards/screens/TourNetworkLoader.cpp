/*
 * Keeps one mode, text and refresh action, and reflects them in an animation, a label and the
 * button. SetState is the single way in: ShowTourError adapts its callback and forwards to it, and
 * LoadMembers replays the stored state through it. This lets a caller set a mode before the
 * widgets have been looked up.
 */
#include "game/features/leaderboards/screens/TourNetworkLoader.h"

#include <map>

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/screens/common/TimelineSupport.h"

namespace Tavo {

const char* CLTourNetworkLoader::AnimationOf(int32_t mode)
{
    static const std::map<int32_t, const char*> animations = {
        {kTourLoaderOff, "animation_Off"},     {kTourLoaderLoading, "animation_Loading"},
        {kTourLoaderNoWifi, "animation_NoWifi"}, {kTourLoaderError, "animation_Error"},
        {kTourLoaderInfo, "animation_Info"},   {kTourLoaderHackerBan, "animation_HackerBan"},
    };
    const auto found = animations.find(mode);
    return found == animations.end() ? nullptr : found->second;
}

CLTourNetworkLoader::~CLTourNetworkLoader()
{
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLTourNetworkLoader::LoadMembers()
{
    m_refresh = LeaderboardChild<cocos2d::ui::Button>(this, "Btn_Refresh");
    m_errorText = LeaderboardChild<cocos2d::ui::Text>(this, "ErrorText");
    m_genericText = LeaderboardChild<cocos2d::ui::Text>(this, "GenericErrorText");
    m_loadingText = LeaderboardChild<cocos2d::ui::Text>(this, "LoadingText");
    // Long messages wrap inside 85 percent of the layer.
    const float width = getContentSize().width * getScaleX() * 0.85f;
    // The area is set in the label's own unscaled units, hence the division: for a layer width of
    // 600 the limit is 510, and a label scaled by 0.5 gets 1020, drawn as 510. Height 0 lets the
    // text grow downwards by lines, and a zero scale is skipped to avoid dividing by it.
    for (cocos2d::ui::Text* label : {m_errorText, m_genericText, m_loadingText})
        if (label && label->getScaleX() != 0.0f)
            label->setTextAreaSize(cocos2d::Size(width / label->getScaleX(), 0.0f));
    if (m_refresh)
        m_refresh->addClickEventListener([this](cocos2d::Ref*) { PressRefresh(); });
    ReleaseLeaderboardTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(LeaderboardLayouts::kTourError);
    // A screen that holds the layer may set its mode while loading its own members, before these:
    // the mode then plays and labels its text now.
    if (m_mode != kTourLoaderOff)
        SetState(m_mode, m_text, m_action);
}

void CLTourNetworkLoader::OnViewUnloaded()
{
    if (m_timeline) m_timeline->stop();
    ReleaseLeaderboardTimeline(m_timeline);
}

void CLTourNetworkLoader::SetState(int32_t mode, const std::string& text, RefreshAction action)
{
    // The action arrives by value, so clearing the member loses nothing even when LoadMembers
    // passes m_action itself. Until the last line the button has nothing to run.
    m_action = nullptr;
    m_mode = mode;
    m_text = text;
    // A mode without a table entry is still stored, but leaves the current animation alone.
    if (const char* animation = AnimationOf(mode))
        PlayLeaderboardAnimation(this, m_timeline, animation, mode == kTourLoaderLoading);
    // Off and HackerBan have no label, so their text is only remembered in m_text.
    cocos2d::ui::Text* label = mode == kTourLoaderLoading ? m_loadingText
                               : mode == kTourLoaderNoWifi ? m_errorText
                               : mode == kTourLoaderError || mode == kTourLoaderInfo ? m_genericText
                                                                                      : nullptr;
    if (label) label->setString(text);
    m_action = std::move(action);
}

void CLTourNetworkLoader::ShowTourError(int state, const std::string& text, std::function<void()> refresh)
{
    RefreshAction action;
    // An empty callback must stay an empty action. Wrapping it would make HasRefreshAction report
    // true, and a press would then throw std::bad_function_call.
    if (refresh) action = [refresh = std::move(refresh)](cocos2d::Ref*) { refresh(); };
    SetState(state, text, std::move(action));
}

void CLTourNetworkLoader::PressRefresh()
{
    if (m_action) {
        // The action may set a new state, which replaces it: run a copy.
        RefreshAction action = m_action;
        action(m_refresh);
    }
}

}  // namespace Tavo
