#pragma once

#include "game/core/support/ListenerHearing.h"

namespace KruspCore {

// Called around every refill of the board. OnAfterLiveSpawn comes only in a
// running round that is not a replay.
//
// A handler may name the calls it acts on when it is built (the others do nothing for it, for
// the whole of its life); the engine then passes it by for the others, on every refill. The
// default is all three.
//
// A handler with nothing to do on the coming refills may say so (SetHearsSpawn(false)); the
// engine passes it by, keeping its place in the list, until it says otherwise. It must say
// otherwise before anything that would give its calls work takes effect.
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
    bool HearsSpawn() const { return m_hearsSpawn; }
    // Acts on the call now: it hears it and names it among its hooks.
    bool Hears(SpawnHook hook) const { return m_hearsSpawn && (m_spawnHooks & hook) != 0; }

protected:
    IKruspLogicSpawnHandler() = default;
    explicit IKruspLogicSpawnHandler(unsigned hooks) : m_spawnHooks(hooks) {}
    IKruspLogicSpawnHandler(const IKruspLogicSpawnHandler&) = default;
    // Takes the other's hooks and say as changes of its own, which an engine keeping who acts
    // must see.
    IKruspLogicSpawnHandler& operator=(const IKruspLogicSpawnHandler& other) {
        if (m_spawnHooks != other.m_spawnHooks) {
            m_spawnHooks = other.m_spawnHooks;
            ListenerHearing::NoteChange();
        }
        SetHearsSpawn(other.m_hearsSpawn);
        return *this;
    }
    void SetHearsSpawn(bool hears) { ListenerHearing::Set(m_hearsSpawn, hears); }

private:
    unsigned m_spawnHooks = kAllSpawnHooks;
    bool m_hearsSpawn = true;
};

} // namespace KruspCore
