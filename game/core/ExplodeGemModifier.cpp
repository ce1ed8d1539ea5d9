/*
 * Sets off a gem through the finisher path and looks after the GemData entries collected for it.
 */
#include "game/core/ExplodeGemModifier.h"

#include "game/core/FinisherGemSetOff.h"
#include "game/core/Gem.h"
#include "game/core/GemData.h"
#include "game/core/GemDataEntries.h"
#include "game/core/KruspLogic.h"

namespace KruspCore {

ExplodeGemModifier::~ExplodeGemModifier() { DeleteGemData(m_entries); }

void ExplodeGemModifier::PrepareForDeletion() {
    // The engine gets the entries before the base class step runs.
    HandOverGemData(m_engine, m_entries);
    IDeletable::PrepareForDeletion();
}

void ExplodeGemModifier::AddGemData(GemData* entry) {
    if (entry != nullptr) m_entries.push_back(entry);
}

void ExplodeGemModifier::Apply(Gem* gem) {
    if (gem == nullptr) return;
    // The gem's current kind is passed back in, so no different kind is chosen here.
    gem->SetKind(gem->GetKind(), true);
    SetOffFinisherGem(m_engine, gem);
}

}  // namespace KruspCore
