#pragma once

#include <string>

namespace QZ::Torvin {

// The Corvane tracking service's event-type numbers: which open a session, which closes one,
// and their names (used in log lines only; the numbers are what is sent).
class TorvinTrackingCorvane {
public:
    static std::string getStringNameForCorvaneTrackingEventType(int type);
    static bool isSessionStartEventType(int type);
    static bool isSessionEndEventType(int type);
};

} // namespace QZ::Torvin
