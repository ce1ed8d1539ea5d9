#include "game/features/boosts/screens/CLLevelUpgradeAnim.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "game/ingame/hud/HudSupport.h"

CLLevelUpgradeAnim::~CLLevelUpgradeAnim()
{
    Tavo::ReleaseTimeline(mTimeline);
}

void CLLevelUpgradeAnim::LoadMembers()
{
    Tavo::ReleaseTimeline(mTimeline);
    mTimeline = Tavo::CreateRetainedTimeline(kLayout);
}

void CLLevelUpgradeAnim::OnViewUnloaded()
{
    if (mTimeline)
        stopAction(mTimeline);
    Tavo::ReleaseTimeline(mTimeline);
    mPlaying.clear();
}

void CLLevelUpgradeAnim::PlayAnimation(const std::string& name)
{
    if (Tavo::PlayTimelineAnimation(mTimeline, this, name, true))
        mPlaying = name;
}
