/*
 * Makes a weighted random choice among the added entries and turns a gem into the chosen kind.
 * AddGemData builds the list and the running total, Apply draws a number and has ChooseEntry map
 * it to an entry, and ApplyKind converts the gem and sets it off. Entries have to be added before
 * Apply, which otherwise leaves the gem alone.
 */
#include "game/core/finisher/SpecialGemModifier.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/EngineGemModifierPowers.h"
#include "game/core/finisher/FinisherGemSetOff.h"
#include "game/core/finisher/GemData.h"
#include "game/core/finisher/GemDataEntries.h"
#include "game/core/finisher/IGemModifierPowers.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRandom.h"

namespace KruspCore {

namespace {
const char* const kDazuzuzAzuriId = "dazuzuzAzuri";
const char* const kZuvevadodId = "zuvevadod";
}  // namespace

// Delegates with null powers first, then creates the owned powers and points m_powers at them, so
// the other methods need not know who owns them.
SpecialGemModifier::SpecialGemModifier(KruspLogic* engine) : SpecialGemModifier(engine, nullptr) {
    m_ownedPowers = MakeEngineGemModifierPowers(engine);
    m_powers = m_ownedPowers.get();
}

SpecialGemModifier::SpecialGemModifier(KruspLogic* engine, IGemModifierPowers* powers)
    : m_engine(engine), m_powers(powers) {
    m_random = std::make_unique<KruspRandom>(engine != nullptr ? engine->GetErrorLogger() : nullptr);
    m_random->Seed(engine != nullptr ? engine->GetGameSeed() : 0);
}

SpecialGemModifier::~SpecialGemModifier() { DeleteGemData(m_entries); }

void SpecialGemModifier::PrepareForDeletion() {
    HandOverGemData(m_engine, m_entries);
    IDeletable::PrepareForDeletion();
}

void SpecialGemModifier::AddWeight(float weight) {
    // Truncates after every addition, in step with ChooseEntry: weights 1.5 and 1.5 give 1, then
    // 2, not 3.
    m_totalWeight = static_cast<int>(static_cast<float>(m_totalWeight) + weight);
}

void SpecialGemModifier::AddGemData(GemData* entry) {
    if (entry == nullptr) return;
    m_entries.push_back(entry);
    AddWeight(entry->GetValue());
}

int SpecialGemModifier::ChooseEntry(const std::vector<GemData*>& entries, int totalWeight, float r) {
    const float target = r * static_cast<float>(totalWeight);
    int cumulative = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const float bound = entries[i]->GetValue() + static_cast<float>(cumulative);
        // With weights 1 and 3 the bounds are 1 and 4: r = 0.25 gives target 1, which is not below
        // 1, so the second entry is chosen.
        if (target < bound) return static_cast<int>(i);
        cumulative = static_cast<int>(bound);
    }
    return -1;
}

void SpecialGemModifier::Apply(Gem* gem) {
    // Drawn before the early returns, so a call with no gem or no entries still advances the
    // stream and later choices keep their place in the sequence.
    const float r = m_random->NextFloatInRange(0.0f, 1.0f);
    if (m_engine != nullptr) m_engine->LogReplay("\nREPLAY : SpecialGemModifier");
    if (m_entries.empty() || gem == nullptr) return;
    const int chosen = ChooseEntry(m_entries, m_totalWeight, r);
    if (chosen < 0) return;
    ApplyKind(gem, m_entries[static_cast<size_t>(chosen)]->GetKind());
}

void SpecialGemModifier::ApplyKind(Gem* gem, int kind) {
    if (gem == nullptr) return;
    bool converted = false;  // the gem has already become what the kind asks for
    if (kind == kGemDazuzuzAzuri) {
        if (m_powers != nullptr) m_powers->MakeDazuzuzAzuri(gem);
        converted = true;
    } else if (kind == kKindRareGemToken) {
        if (m_powers != nullptr) m_powers->PlaceToken(gem);
        converted = true;
    } else if (kind == kKindRareGem) {
        if (m_powers == nullptr || !m_powers->HasEquippedRareGem()) {
            kind = kGemHypercube;
        } else if (m_powers->IsDynamicRareGem()) {
            if (m_powers->UsesTokens()) {
                m_powers->PlaceToken(gem);
                converted = true;
            } else {
                // SetKind leaves the colour alone, so the colour set here survives the conversion
                // below.
                gem->SetColor(static_cast<int>(m_powers->GetPowerColor()));
                kind = kGemFlame;
            }
        } else {
            const std::string id = m_powers->GetRareGemId();
            if (id == kDazuzuzAzuriId) {
                m_powers->MakeDazuzuzAzuri(gem);
                converted = true;
            } else if (id == kZuvevadodId) {
                kind = kGemStar;
            } else {
                kind = kGemHypercube;
            }
        }
    }
    // Forced, because an unforced SetKind only raises the kind: a star gem (3) would refuse to
    // become a flame gem (2). It also clears the hit, detonation and timer states, so it has to
    // come before the gem is set off.
    if (!converted) gem->SetKind(kind, true);
    SetOffFinisherGem(m_engine, gem);
}

}  // namespace KruspCore
