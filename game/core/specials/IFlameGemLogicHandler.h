#pragma once

#include <vector>

namespace KruspCore {

class FlameGemCreateEvent;
class FlameGemExplodeEvent;
class Gem;

// Observer of the flame-gem logic: the in-game screen and the rare-gem rules objects.
class IFlameGemLogicHandler {
public:
    virtual ~IFlameGemLogicHandler() = default;

    virtual void OnFlameGemCreated(FlameGemCreateEvent* event) = 0;
    virtual void OnFlameGemExploded(FlameGemExplodeEvent* event) = 0;
    // The dudu a blast is about to destroy; a handler may add or remove dudu.
    virtual void OnFlameGemBlast(Gem* gem, std::vector<Gem*>& dudu) = 0;
};

}  // namespace KruspCore
