#pragma once

namespace KruspCore {

// Called at the start, middle (after the gem events of the tick exist) and end of every tick.
//
// A handler may name the calls it acts on when it is built (the others do nothing for it, for
// the whole of its life); the engine then passes it by for the others, on every tick. The
// default is all three.
class IKruspLogicUpdateHandler {
public:
    enum UpdateHook : unsigned {
        kHookUpdateStarted = 1u,
        kHookBoardUpdated = 2u,
        kHookUpdateFinished = 4u,
        kAllUpdateHooks = 7u,
    };

    virtual ~IKruspLogicUpdateHandler() = default;

    virtual void OnUpdateStarted() {}
    virtual void OnBoardUpdated() {}
    virtual void OnUpdateFinished() {}

    unsigned GetUpdateHooks() const { return m_updateHooks; }

protected:
    IKruspLogicUpdateHandler() = default;
    explicit IKruspLogicUpdateHandler(unsigned hooks) : m_updateHooks(hooks) {}
    IKruspLogicUpdateHandler(const IKruspLogicUpdateHandler&) = default;
    IKruspLogicUpdateHandler& operator=(const IKruspLogicUpdateHandler&) = default;

private:
    unsigned m_updateHooks = kAllUpdateHooks;
};

} // namespace KruspCore
