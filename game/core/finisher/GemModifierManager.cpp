/*
 * Keeps at most one gem modifier, made by kind and replaced by the next successful Create.
 * Modifiers are used as IGemModifier but destroyed as IDeletable, so each release goes through a
 * cast first.
 */
#include "game/core/finisher/GemModifierManager.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/ExplodeGemModifier.h"
#include "game/core/finisher/SpecialGemModifier.h"

namespace KruspCore {

namespace {

// Both modifiers are deletable objects as well as modifiers.
IDeletable* AsDeletable(IGemModifier* modifier) { return dynamic_cast<IDeletable*>(modifier); }

}  // namespace

GemModifierManager::~GemModifierManager() { delete AsDeletable(m_modifier); }

void GemModifierManager::Release() {
    IDeletable* deletable = AsDeletable(m_modifier);
    m_modifier = nullptr;
    if (deletable == nullptr) return;
    if (m_engine != nullptr) {
        m_engine->DestroyObject(deletable);
    } else {
        // No engine will prepare the object here, so it is done by hand before the delete.
        deletable->PrepareForDeletion();
        delete deletable;
    }
}

void GemModifierManager::PrepareForDeletion() {
    Release();
    IDeletable::PrepareForDeletion();
}

IGemModifier* GemModifierManager::Create(KruspLogic* engine, int kind) {
    m_engine = engine;
    IGemModifier* made = nullptr;
    if (kind == kExplodeModifier) {
        made = new ExplodeGemModifier(engine);
    } else if (kind == kSpecialModifier) {
        made = new SpecialGemModifier(engine);
    } else {
        return m_modifier;
    }
    // Unknown kinds have returned by now, so they leave the current modifier alone. The old one
    // goes to the engine just stored.
    Release();
    m_modifier = made;
    return m_modifier;
}

}  // namespace KruspCore
