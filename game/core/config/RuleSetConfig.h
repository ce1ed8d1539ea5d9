#pragma once

// Applying a tournament rule set to the rules engine: the round length, the colours, the
// starting board and the two speed switches go into the engine's tournament configuration,
// which then becomes the one the round runs with.

#include <string>
#include <vector>

namespace KruspCore {
class KruspLogic;
}

namespace Tavo {

// What the engine takes from a tournament rule set. The tournament rule-set reader, which reads
// and validates the "ruleSet" object of a tournament record, provides these values.
class ITourRulesetValues {
public:
    virtual ~ITourRulesetValues() = default;
    virtual int GetGameDurationSeconds() const = 0;
    virtual const std::vector<int>& GetColorIndices() const = 0;  // KruspCore::GemColors indices
    virtual const std::string& GetBoardSeed() const = 0;           // empty: a random board
    virtual bool IsEternalBlazingSpeed() const = 0;
    virtual bool IsFastGemDrop() const = 0;
};

// Writes the rule set into the engine's tournament configuration and selects that
// configuration; without a rule set nothing changes. A round length beyond what the
// configuration can hold in ticks is held at the largest it can.
void ApplyRuleSetToConfig(const ITourRulesetValues* ruleSet, KruspCore::KruspLogic& logic);

}  // namespace Tavo
