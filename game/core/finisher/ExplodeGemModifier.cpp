/*
 * Resets a gem in its own kind and passes it to the shared finisher set-off, holding its entries
 * only until they are handed over or deleted.
 */
#include "game/core/finisher/ExplodeGemModifier.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/FinisherGemSetOff.h"
#include "game/core/finisher/GemData.h"
#include "game/core/finisher/GemDataEntries.h"
#include "game/core/gems/Gem.h"

namespace KruspCore {

ExplodeGemModifier::~ExplodeGemModifier() { DeleteGemData(m_entries); }

void ExplodeGemModifier::PrepareForDeletion() {
    HandOverGemData(m_engine, m_entries);
    IDeletable::PrepareForDeletion();
}

void ExplodeGemModifier::AddGemData(GemData* entry) {
    if (entry != nullptr) m_entries.push_back(entry);
}

void ExplodeGemModifier::Apply(Gem* gem) {
    if (gem == nullptr) return;
    // Done before the set-off, which then puts a new timer and move id on the gem.
    gem->SetKind(gem->GetKind(), true);
    SetOffFinisherGem(m_engine, gem);
}

}  // namespace KruspCore
