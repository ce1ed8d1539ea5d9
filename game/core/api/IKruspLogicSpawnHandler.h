#pragma once

namespace KruspCore {

// Called around every refill of the board. OnAfterLiveSpawn comes only in a
// running round that is not a replay.
//
// A handler may name the calls it acts on when it is built (the others do nothing for it, for
// the whole of its life); the engine then passes it by for the others, on every refill. The
// default is all three.
class IKruspLogicSpawnHandler {
public:
    enum SpawnHook : unsigned {
        kHookBeforeSpawn = 1u,
        kHookAfterSpawn = 2u,
        kHookAfterLiveSpawn = 4u,
        kAllSpawnHooks = 7u,
    };

    virtual ~IKruspLogicSpawnHandler() = default;

    virtual void OnBeforeSpawn() {}
    virtual void OnAfterSpawn() {}
    virtual void OnAfterLiveSpawn() {}

    unsigned GetSpawnHooks() const { return m_spawnHooks; }

protected:
    IKruspLogicSpawnHandler() = default;
    explicit IKruspLogicSpawnHandler(unsigned hooks) : m_spawnHooks(hooks) {}
    IKruspLogicSpawnHandler(const IKruspLogicSpawnHandler&) = default;
    IKruspLogicSpawnHandler& operator=(const IKruspLogicSpawnHandler&) = default;

private:
    unsigned m_spawnHooks = kAllSpawnHooks;
};

} // namespace KruspCore
