#pragma once

#include "game/core/support/IDeletable.h"

namespace KruspCore {

class IGemModifier;
class KruspLogic;

// Makes and keeps the gem modifier of one finisher step.
class GemModifierManager : public IDeletable {
public:
    // Modifier kinds, as the step configuration names them.
    static constexpr int kExplodeModifier = 0;  // "ExplodeGemModifier"
    static constexpr int kSpecialModifier = 1;  // "SpecialGemModifier"

    GemModifierManager() = default;
    GemModifierManager(const GemModifierManager&) = delete;
    GemModifierManager& operator=(const GemModifierManager&) = delete;
    // A modifier still held (the manager was never prepared for deletion) is deleted here.
    ~GemModifierManager() override;

    // Hands the modifier to the engine's deletion and forgets it.
    void PrepareForDeletion() override;
    // Stores the engine; kind 0 makes an explode modifier, kind 1 a special one, and the new
    // modifier becomes the current one. Any other kind makes nothing and returns the current
    // modifier (null for a new manager). A modifier made before is handed to the engine's
    // deletion rather than left behind.
    virtual IGemModifier* Create(KruspLogic* engine, int kind);

    IGemModifier* GetModifier() const { return m_modifier; }

private:
    void Release();

    IGemModifier* m_modifier = nullptr;
    KruspLogic* m_engine = nullptr;
};

}  // namespace KruspCore
