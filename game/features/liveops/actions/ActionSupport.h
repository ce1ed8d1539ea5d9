#pragma once

// Small helpers the action files share: the services slot, the warning line, the profile flags
// and leaving the message center.

#include <string>

#include "game/features/liveops/actions/InterstitialActions.h"

namespace Tavo::ActionSupport {

// One warning line of the support log, category "Execute".
void Warn(const std::string& message);

inline const InterstitialActionServices& Services() { return GetInterstitialActionServices(); }

inline bool Flag(const char* name) { return Services().profileFlag(name); }

// Closes the message center when it is on screen.
inline void LeaveMessageCenter()
{
    if (Services().messageCenterShowing())
        Services().dismissMessageCenter();
}

}  // namespace Tavo::ActionSupport
