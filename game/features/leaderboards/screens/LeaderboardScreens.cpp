/*
 * Registers the leaderboard screen classes by name and holds the timeline and message helpers
 * those screens share. A screen plays animations through PlayLeaderboardAnimation on a timeline it
 * keeps retained, and gives it up with ReleaseLeaderboardTimeline. The subscribe and unsubscribe
 * helpers form a pair that takes the same handler and ids.
 */
#include "game/features/leaderboards/screens/LeaderboardScreens.h"

#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/UIScrollViewExtended.h"
#include "game/features/leaderboards/screens/LeaderboardSwap.h"
#include "game/features/leaderboards/screens/NameEntryPopup.h"
#include "game/features/leaderboards/screens/TieBreaker.h"
#include "game/features/leaderboards/screens/TourLeaderboardPanel.h"
#include "game/features/leaderboards/screens/TourNetworkLoader.h"
#include "game/features/leaderboards/screens/UserRank.h"
#include "game/features/leaderboards/screens/WeeklyLeaderboard.h"
#include "game/screens/framework/CocosScreenClass.h"

namespace Tavo {

void RegisterLeaderboardScreenReaders()
{
    // The recycling list the leaderboard panels name as their list's class.
    RegisterScreenReader<cocos2d::ui::UIScrollViewExtended>("UIScrollViewExtended");
    // Each string is the key for its class, so it has to match the class name used in the layout
    // exactly.
    RegisterScreenReader<CLTourNetworkLoader>("CLTourNetworkLoader");
    RegisterScreenReader<CLTourLeaderboard>("CLTourLeaderboard");
    RegisterScreenReader<CSTieBreaker>("CSTieBreaker");
    RegisterScreenReader<CLTieBreakerToolTip>("CLTieBreakerToolTip");
    RegisterScreenReader<CSNameEntryPopup>("CSNameEntryPopup");
    RegisterScreenReader<CLLeaderboardElement>("CLLeaderboardElement");
    RegisterScreenReader<CLLeaderboardSlider>("CLLeaderboardSlider");
    RegisterScreenReader<CLSinglePlayerLeaderboard>("CLSinglePlayerLeaderboard");
    RegisterScreenReader<CSLeaderboardSwap>("CSLeaderboardSwap");
    RegisterScreenReader<CSUserRank>("CSUserRank");
    RegisterScreenReader<CLRankUpParticle>("CLRankUpParticle");
}

// Takes the pointer by reference and clears it, so a second call does nothing and the caller keeps
// no dangling pointer. Each call drops one reference, the one the caller retained.
void ReleaseLeaderboardTimeline(cocostudio::timeline::ActionTimeline*& timeline)
{
    if (timeline) timeline->release();
    timeline = nullptr;
}

bool PlayLeaderboardAnimation(cocos2d::Node* node, cocostudio::timeline::ActionTimeline* timeline,
                              const std::string& name, bool loop, std::function<void(const std::string&)> finished)
{
    // Everything is checked before the node is touched, so a false result leaves its running
    // actions alone. The finished callback is not called then, and a caller waiting for it must go
    // on by itself.
    if (!node || !timeline || timeline->getAnimationInfoCount() == 0 || !timeline->IsAnimationInfoExists(name))
        return false;
    // Takes the timeline off this node before it is run again, since an action must not be added
    // twice. The caller's retained reference keeps it alive in between.
    node->stopAllActions();
    node->runAction(timeline);
    // Both callbacks are replaced before play, so the new animation cannot report to one left by
    // an earlier call.
    timeline->setAnimationStartedCallback(nullptr);
    timeline->setAnimationFinishedCallback(std::move(finished));
    timeline->play(name, loop);
    return true;
}

// An id the handler already has is skipped, which makes repeated calls harmless. Without a
// dispatcher nothing is subscribed and the caller is not told.
void SubscribeLeaderboardMessages(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) return;
    for (int32_t id : ids)
        if (!dispatcher->IsSubscribed(handler, id)) dispatcher->Subscribe(handler, id, 0);
}

// Removes the ids at whatever priority they were subscribed. A handler should call this before it
// is destroyed, as the dispatcher is given its bare pointer.
void UnsubscribeLeaderboardMessages(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids)
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (!dispatcher) return;
    for (int32_t id : ids)
        if (dispatcher->IsSubscribed(handler, id)) dispatcher->Unsubscribe(handler, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

}  // namespace Tavo
