#pragma once

namespace KruspCore {

// Called around every refill of the board. OnAfterLiveSpawn comes only in a
// running round that is not a replay.
class IKruspLogicSpawnHandler {
public:
    virtual ~IKruspLogicSpawnHandler() = default;

    virtual void OnBeforeSpawn() {}
    virtual void OnAfterSpawn() {}
    virtual void OnAfterLiveSpawn() {}
};

} // namespace KruspCore
