#include "game/core/ExplodeGemModifier.h"

#include "game/core/FinisherGemSetOff.h"
#include "game/core/Gem.h"
#include "game/core/GemData.h"
#include "game/core/KruspLogic.h"

namespace KruspCore {

ExplodeGemModifier::~ExplodeGemModifier() {
    for (GemData* entry : m_entries) delete entry;
}

void ExplodeGemModifier::PrepareForDeletion() {
    while (!m_entries.empty()) {
        GemData* entry = m_entries.back();
        m_entries.pop_back();
        if (m_engine != nullptr) {
            m_engine->DestroyObject(entry);
        } else {
            delete entry;
        }
    }
    IDeletable::PrepareForDeletion();
}

void ExplodeGemModifier::AddGemData(GemData* entry) {
    if (entry != nullptr) m_entries.push_back(entry);
}

void ExplodeGemModifier::Apply(Gem* gem) {
    if (gem == nullptr) return;
    gem->SetKind(gem->GetKind(), true);
    SetOffFinisherGem(m_engine, gem);
}

}  // namespace KruspCore
