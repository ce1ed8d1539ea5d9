#pragma once

#include <cstdint>

namespace KruspCore {

// The finisher character of the active rare gem as the rules core sees it. The host's character
// manager implements it; the rare-gem rules object prepares it when the round starts and, on each
// clock step, starts the character's finisher once it may play.
class ICharacterManager {
public:
    virtual ~ICharacterManager() = default;

    // The character's meter has filled and it still has a play left.
    virtual bool CanPlayCharacter() = 0;
    // Starts the character's finisher; false when it could not start.
    virtual bool StartCharacterFinisher() = 0;
    // A round with the character begins.
    virtual void PrepareForGame() = 0;
    virtual void ClearPlaysLeft() = 0;
    virtual int32_t GetMeterPercent() = 0;
};

}  // namespace KruspCore
