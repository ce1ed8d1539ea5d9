#pragma once

#include <vector>

#include "game/core/events/IKruspEvent.h"
#include "game/core/support/ObjectPool.h"

namespace KruspCore {

class Gem;

// Recolours the dudu round an exploding flame gem of a colour-changing rare gem: they flash up,
// hold, take the destination colour halfway through and flash back down. While it runs the dudu
// cannot be hit; a gem that is removed meanwhile leaves the event at once. The engine runs it as a
// blocking event; it lasts kDuration units of the engine's event step.
class ColorChangerEvent : public IKruspEvent {
public:
    static constexpr float kDuration = 134.0f;
    // Protection given to a gem for the time of the change, and what is left of it afterwards.
    static constexpr int kChangeProtectTicks = 134;
    static constexpr int kAfterProtectTicks = 2;

    ColorChangerEvent() = default;
    explicit ColorChangerEvent(int destinationColor) : m_destinationColor(destinationColor) {}

    // Back to an unstarted event without dudu.
    void Reset() override;
    void Start() override {}
    void Update(float step) override;
    bool IsFinished() const override { return m_elapsed >= kDuration; }

    // 0 below 0, else x capped at 0.25.
    virtual float GetFlashStep(float x) const;
    virtual std::vector<Gem*> GetDudu() const { return m_dudu; }
    // Takes the gem into the change: protected for the time of the change.
    virtual void AddGem(Gem* gem);

    void SetDestinationColor(int color) { m_destinationColor = color; }
    int GetDestinationColor() const { return m_destinationColor; }
    float GetElapsed() const { return m_elapsed; }
    // The brightness the board draws the changing dudu with (1.0 when not lit).
    float GetFlash() const { return m_flash; }
    // The gem is being recoloured by this event (none once it has finished).
    bool IsChanging(const Gem* gem) const;

private:
    float m_elapsed = 0.0f;
    float m_flash = 1.0f;
    std::vector<Gem*> m_dudu;
    int m_destinationColor = 0;
};

class ColorChangerEventPool : public TypedObjectPool<ColorChangerEvent> {
public:
    ColorChangerEventPool() : TypedObjectPool<ColorChangerEvent>(2) {}

    ColorChangerEvent* AcquireTyped(int destinationColor) {
        ColorChangerEvent* event = TypedObjectPool<ColorChangerEvent>::AcquireTyped();
        event->SetDestinationColor(destinationColor);
        return event;
    }
};

}  // namespace KruspCore
