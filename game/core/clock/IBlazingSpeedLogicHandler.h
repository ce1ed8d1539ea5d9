#pragma once

namespace KruspCore {

// Told when blazing speed starts, ends, is refreshed by a boost, and when its meter moves.
class IBlazingSpeedLogicHandler {
public:
    virtual ~IBlazingSpeedLogicHandler() = default;
    virtual void OnBlazingSpeedStarted() = 0;
    virtual void OnBlazingSpeedEnded() = 0;
    virtual void OnBlazingSpeedRefreshed() = 0;
    virtual void OnBlazingSpeedProgress() = 0;
};

}  // namespace KruspCore
