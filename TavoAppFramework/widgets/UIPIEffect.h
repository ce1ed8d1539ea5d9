#pragma once

// The particle element of UI scenes: a private copy of a particle-effect resource played in
// the element, placed, scaled and tinted by its description and optionally looping.

#include <memory>

#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

class PIEffect;

// What a particle element plays and how it places it.
struct UIPIEffectData {
    UIPIEffectData();
    UIPIEffectData(const UIPIEffectData&) = delete;
    UIPIEffectData& operator=(const UIPIEffectData&) = delete;
    ~UIPIEffectData();

    // "SCALE_X", "SCALE_Y", "POS", "TINT", "LOOP", "EMIT_AFTER_TIME", then "ID": any id but
    // "NONE" that names a loaded particle effect replaces the effect by a fresh copy of it.
    void Load(const UINode* node);
    // One tick; a looping effect that has reached its last frame starts again empty.
    void Update();
    // The effect scaled about its origin and placed at `position`, in the tint.
    void Draw(Graphics* g);
    void Resume() { suspended = false; }

    float scaleX = 1.0f;
    float scaleY = 1.0f;
    WidgetPoint position;
    std::unique_ptr<PIEffect> effect;
    Color tint = Color(255, 255, 255, 255);
    bool loop = false;
    // Passed to the effect: its emitters go on emitting after its last frame.
    bool emitAfterTime = true;
    // While set, Update does nothing; only Resume clears it.
    bool suspended = false;
};

// Scene element type "PIE". Never the target of a touch: touches go to what lies under it.
class UIPIEffect : public UIBase {
public:
    UIPIEffect();

    bool LoadProperties(const UINode* node) override;
    void Update() override;
    void Draw(Graphics* g) override;

    UIPIEffectData effectData;
};

}  // namespace Tavo
