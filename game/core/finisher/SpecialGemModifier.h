#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/core/finisher/IGemModifier.h"
#include "game/core/support/IDeletable.h"

namespace KruspCore {

class Gem;
class GemData;
class IGemModifierPowers;
class KruspLogic;
class KruspRandom;

// Turns a gem into a special gem chosen by configured weights (flame gem, hypercube, star gem or
// the equipped rare gem's special), then sets it off.
//
// The choice draws from a stream of the modifier's own, seeded with the round's game seed when the
// modifier is made; every step makes a new modifier, so each step's choices start again from the
// beginning of the same sequence and a replayed round converts the same dudu the same way.
class SpecialGemModifier : public IDeletable, public IGemModifier {
public:
    static constexpr const char* kName = "SpecialGemModifier";

    // Kinds an entry may name besides the plain gem kinds.
    static constexpr int kKindRareGem = 8;       // the equipped rare gem's special
    static constexpr int kKindRareGemToken = 9;  // the equipped rare gem's token

    // Reaches the rare-gem powers through the engine.
    explicit SpecialGemModifier(KruspLogic* engine);
    // Uses the given powers (not owned; must outlive the modifier).
    SpecialGemModifier(KruspLogic* engine, IGemModifierPowers* powers);
    SpecialGemModifier(const SpecialGemModifier&) = delete;
    SpecialGemModifier& operator=(const SpecialGemModifier&) = delete;
    // Entries not yet handed on (the modifier was never prepared for deletion) are deleted here.
    ~SpecialGemModifier() override;

    // Hands the entries, last first, to the engine's deletion.
    void PrepareForDeletion() override;
    // Turns the gem into the kind (5 and 9 through the prism and token logics, 8 as the equipped
    // rare gem decides), then sets it off.
    virtual void ApplyKind(Gem* gem, int kind);
    // total weight = whole part of (total weight + weight).
    virtual void AddWeight(float weight);
    void AddGemData(GemData* entry) override;
    // One draw and one trace line at every call; with the chosen entry, ApplyKind. A draw past the
    // last bound leaves the gem as it is.
    void Apply(Gem* gem) override;
    std::string GetName() const override { return kName; }

    // The entry the draw r in [0, 1] chooses: the first whose bound (its weight plus the whole
    // part of the bounds before it) lies strictly above r x total weight; -1 when none does.
    static int ChooseEntry(const std::vector<GemData*>& entries, int totalWeight, float r);

    int GetTotalWeight() const { return m_totalWeight; }
    const std::vector<GemData*>& GetEntries() const { return m_entries; }
    KruspRandom* GetRandom() const { return m_random.get(); }

private:
    std::vector<GemData*> m_entries;
    int m_totalWeight = 0;
    KruspLogic* m_engine;
    std::unique_ptr<KruspRandom> m_random;
    std::unique_ptr<IGemModifierPowers> m_ownedPowers;
    IGemModifierPowers* m_powers;
};

}  // namespace KruspCore
