#pragma once

// What the leaderboard screens share: their readers, their layouts and a few small helpers for
// children, timelines and subscriptions.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/2d/Node.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

namespace LeaderboardLayouts {
inline constexpr const char* kTourError = "Tournament_Common/Layer_TournamentError.csb";
inline constexpr const char* kTourLeaderboard = "Scene_Tournament_Info_LB/Layer_Tournament_LB.csb";
inline constexpr const char* kTourRow = "Scene_Tournament_Info_LB/Layer_Tournament_LB_Element.csb";
inline constexpr const char* kTieBreakerTip = "Scene_Tournament_Info_LB/Layer_ToolTip_TieBreaker.csb";
inline constexpr const char* kWeeklyPanel = "Scene_Mainmenu/Layer_Leaderboard.csb";
inline constexpr const char* kWeeklyRow = "Leaderboard/Layer_LeaderBoardElement.csb";
inline constexpr const char* kWeeklySlider = "Scene_Mainmenu/Layer_LeaderBoardSlider.csb";
inline constexpr const char* kRank = "Scene_PostGame/Layer_Rank.csb";
inline constexpr const char* kRankUpParticle = "Scene_PostGame/Layer_RankUpParticle.csb";
}  // namespace LeaderboardLayouts

void RegisterLeaderboardScreenReaders();

template <class T>
T* LeaderboardChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

// A layout's timeline is made with CreateRetainedTimeline (TimelineSupport.h).
void ReleaseLeaderboardTimeline(cocostudio::timeline::ActionTimeline*& timeline);
// Plays a named animation of the timeline on the node when the timeline has it: stops the node's
// actions, runs the timeline on it and plays (the finished callback is replaced, or cleared when
// empty). False when the animation is missing.
bool PlayLeaderboardAnimation(cocos2d::Node* node, cocostudio::timeline::ActionTimeline* timeline,
                              const std::string& name, bool loop,
                              std::function<void(const std::string&)> finished = nullptr);

void SubscribeLeaderboardMessages(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids);
void UnsubscribeLeaderboardMessages(QZ::Messaging::IHandler* handler, std::initializer_list<int32_t> ids);

}  // namespace Tavo
