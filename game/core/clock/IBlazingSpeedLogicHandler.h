#pragma once

namespace KruspCore {

// Told when blazing speed starts, ends, is refreshed by a boost, and when its meter moves.
//
// A handler may name the calls it acts on when it is built (the others do nothing for it, for
// the whole of its life); blazing speed then passes it by for the others. The default is all four.
class IBlazingSpeedLogicHandler {
public:
    enum BlazingSpeedHook : unsigned {
        kHookBlazingSpeedStarted = 1u,
        kHookBlazingSpeedEnded = 2u,
        kHookBlazingSpeedRefreshed = 4u,
        kHookBlazingSpeedProgress = 8u,
        kAllBlazingSpeedHooks = 15u,
    };

    virtual ~IBlazingSpeedLogicHandler() = default;
    virtual void OnBlazingSpeedStarted() = 0;
    virtual void OnBlazingSpeedEnded() = 0;
    virtual void OnBlazingSpeedRefreshed() = 0;
    virtual void OnBlazingSpeedProgress() = 0;

    unsigned GetBlazingSpeedHooks() const { return m_blazingSpeedHooks; }

protected:
    IBlazingSpeedLogicHandler() = default;
    explicit IBlazingSpeedLogicHandler(unsigned hooks) : m_blazingSpeedHooks(hooks) {}
    IBlazingSpeedLogicHandler(const IBlazingSpeedLogicHandler&) = default;
    IBlazingSpeedLogicHandler& operator=(const IBlazingSpeedLogicHandler&) = default;

private:
    unsigned m_blazingSpeedHooks = kAllBlazingSpeedHooks;
};

}  // namespace KruspCore
