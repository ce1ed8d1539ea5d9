#pragma once

#include <string>

namespace KruspCore {

class Gem;

// The round's rare-gem powers as the special gem modifier uses them: the prism logic, the
// rare-gem-token logic and the equipped rare gem's logic. MakeEngineGemModifierPowers gives the
// engine's; a round without one of those logics answers as a round without that power.
class IGemModifierPowers {
public:
    virtual ~IGemModifierPowers() = default;
    // Makes the gem a dazuzuz azuri (kind 5, colour 8) the way a match would, without a match.
    virtual void MakeDazuzuzAzuri(Gem* gem) = 0;
    // Puts the equipped rare gem's token on the gem; the gem keeps its kind.
    virtual void PlaceToken(Gem* gem) = 0;
    virtual bool HasEquippedRareGem() const = 0;
    // The equipped rare gem's logic is a dynamic one (its power colour and tokens are set while
    // the round runs).
    virtual bool IsDynamicRareGem() const = 0;
    // The equipped rare gem works with tokens.
    virtual bool UsesTokens() const = 0;
    virtual float GetPowerColor() const = 0;
    // The equipped rare gem's id, empty when none is equipped.
    virtual std::string GetRareGemId() const = 0;
};

}  // namespace KruspCore
