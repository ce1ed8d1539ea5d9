#pragma once

namespace KruspCore {

class StarGemCreateEvent;
class StarGemExplodeEvent;

// Observer of the star-gem logic: the in-game screen.
class IStarGemLogicHandler {
public:
    virtual ~IStarGemLogicHandler() = default;

    virtual void OnStarGemCreated(StarGemCreateEvent* event) = 0;
    virtual void OnStarGemExploded(StarGemExplodeEvent* event) = 0;
};

}  // namespace KruspCore
