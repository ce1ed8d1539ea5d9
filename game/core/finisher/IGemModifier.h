#pragma once

#include <string>

namespace KruspCore {

class Gem;
class GemData;

// What a finisher step does to a gem one of its props reached. The step's configuration chooses
// the modifier by name ("ExplodeGemModifier", "SpecialGemModifier") and hands it its weighted
// entries.
class IGemModifier {
public:
    virtual ~IGemModifier() = default;
    // Takes one configured entry; the modifier owns it from now on (not null).
    virtual void AddGemData(GemData* entry) = 0;
    // Acts on a gem that is on the board and untouched.
    virtual void Apply(Gem* gem) = 0;
    virtual std::string GetName() const = 0;
};

}  // namespace KruspCore
