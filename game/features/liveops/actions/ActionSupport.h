#pragma once

// Small helpers the action files share: the services slot, the warning line, and calls of
// services that may be empty.

#include <functional>
#include <string>
#include <utility>

#include "game/features/liveops/actions/InterstitialActions.h"

namespace Tavo::ActionSupport {

// One warning line of the support log, category "Execute".
void Warn(const std::string& message);

inline const InterstitialActionServices& Services() { return GetInterstitialActionServices(); }

inline bool Holds(const std::function<bool()>& test) { return test && test(); }

inline bool Flag(const char* name) { return Services().profileFlag && Services().profileFlag(name); }

template <typename F, typename... A>
void Call(const F& service, A&&... args)
{
    if (service)
        service(std::forward<A>(args)...);
}

// Closes the message center when it is on screen.
inline void LeaveMessageCenter()
{
    if (Holds(Services().messageCenterShowing))
        Call(Services().dismissMessageCenter);
}

}  // namespace Tavo::ActionSupport
