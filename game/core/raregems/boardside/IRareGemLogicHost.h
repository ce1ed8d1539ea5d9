#pragma once

#include <string>

namespace KruspCore {
class Gem;
}

namespace Tavo {

class Image;

// What a board-side rare-gem logic asks of the in-game screen that holds it (and, through it, of
// the application): sound, the plain flame-gem explosion and the board's gem images. The in-game
// screen implements it.
class IRareGemLogicHost {
public:
    virtual ~IRareGemLogicHost() = default;
    // Posts a named sound event (on game object 0).
    virtual void PostSoundEvent(const std::string& eventName) = 0;
    // The board's own flame-gem explosion at the gem: a spark burst and the explosion animation.
    virtual void CreateFlameGemExplosion(KruspCore::Gem* gem) = 0;
    // The board's normal image of a gem colour (1..8), null for any other value.
    virtual Image* GetGemImage(int color) = 0;
};

}  // namespace Tavo
