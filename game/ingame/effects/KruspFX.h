#pragma once

// A particle element that a rare-gem widget runs and draws at a place of its own choosing, outside
// the effects manager: the phoenix-prism fire (drawn relative to the element's parent widget) and
// the cat's-eye portal (drawn at a fixed offset, played at double speed and at screen scale).
// The element stays its widget's; an attachment handed to the effect is owned by it.

#include <memory>

namespace Tavo {

class Graphics;
class UIPIEffect;

class KruspFX {
public:
    virtual ~KruspFX() = default;
    KruspFX(const KruspFX&) = delete;
    KruspFX& operator=(const KruspFX&) = delete;

    virtual void Update() = 0;
    virtual void Draw(Graphics* g) = 0;
    // The particle effect has reached its last frame.
    virtual bool IsDone() const = 0;
    // Clears the particles so the effect plays again from its start.
    virtual void Reset() = 0;

    // Something the effect keeps alive for as long as it lives.
    void SetAttachment(std::shared_ptr<void> attachment) { mAttachment = std::move(attachment); }
    UIPIEffect* GetElement() const { return mElement; }

protected:
    KruspFX(UIPIEffect* element, float offsetX, float offsetY);
    bool ElementDone() const;
    void ClearElement();

    std::shared_ptr<void> mAttachment;
    float mOffsetX;
    float mOffsetY;
    UIPIEffect* mElement;
};

class KruspFXPhoenixFire : public KruspFX {
public:
    explicit KruspFXPhoenixFire(UIPIEffect* element);
    void Update() override;
    void Draw(Graphics* g) override;
    bool IsDone() const override { return ElementDone(); }
    void Reset() override { ClearElement(); }
    // The particle effect's current frame (the prism widget follows it).
    float GetFrame() const;
};

class KruspFXCatPortal : public KruspFX {
public:
    // screenScale: the screen width / 640, applied to the element on both axes.
    KruspFXCatPortal(UIPIEffect* element, float screenScale, float x, float y);
    void Update() override;
    void Draw(Graphics* g) override;
    bool IsDone() const override { return ElementDone(); }
    void Reset() override { ClearElement(); }
};

}  // namespace Tavo
