#pragma once

#include <string>

namespace Tavo {

// The outside install-attribution service, as the framework sees it. The
// platform layer provides the implementation; metrics reports and the
// metrics manager only talk to this interface.
class ExternalTrackingInterface {
public:
    virtual ~ExternalTrackingInterface() = default;

    // Records an install, only when `installed` is true.
    virtual void TrackInstall(bool installed) = 0;
    // Records a daily visit, then an install with the same flag.
    virtual void TrackVisit(bool installed) = 0;
    virtual void TrackFacebookConnect() = 0;
    virtual void TrackTutorialComplete() = 0;
    virtual void TrackPurchase(const std::string& currency, double amount) = 0;
    // The user id sent with later events.
    virtual void SetUserId(const std::string& id) = 0;
    virtual void SetFacebookAppId(const std::string& id) = 0;
};

} // namespace Tavo
