#pragma once

// The currency trail a screen plays when the player earns currency: a handful of spinning
// currency particles burst out from a point on that screen, then fly one after another into the
// currency panel's icon of that currency, which bumps as each one arrives. The trail is an
// animation of two phases (a short wait, then the flight) that its owner steps from its own
// per-frame callback: set `active` after Play, call Update every frame, read IsFinished, and call
// Stop before deleting the trail. A screen that does not keep the currency panel still gets it for
// the flight: the trail shows the panel when it is hidden and releases it again when it stops.
// Main thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/base/Types.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/common/ProceduralAnimation.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d {
class Node;
}
class CLAnimatedCurrency;

class CLCurrencyTrail : public Tavo::CustomAnimation {
public:
    // Phase kinds.
    static constexpr int32_t kWaitPhase = 0;
    static constexpr int32_t kFlightPhase = 2;

    struct Particle {
        CLAnimatedCurrency* widget = nullptr; // in the parent node; the trail holds a reference
        cocos2d::Vec2 start;
        cocos2d::Vec2 spread; // where the burst heads; where the flight starts once it ends
        cocos2d::Vec2 target;
        float burstDelay = 0;
        float flightDelay = 0;
        float flightTimer = 0;
        float burstTimer = 0;
        float burstDuration = 0.4f;
        float flightDuration = 0.4f;
    };

    CLCurrencyTrail() = default;
    // Takes the particles off their parent too: the trail keeps a reference to each, so a trail
    // deleted without Stop, or whose parent went first, leaves nothing dangling; a panel the trail
    // showed is released as by Stop.
    ~CLCurrencyTrail() override;

    // Builds `count` particles of currency `type` (0 coins, 1 gold bars, 2 diamonds, 3 shards) at
    // `start` in `parent`'s space, their sprites scaled by `scale`, landing `drop` particle
    // heights below the panel's icon; leaves the trail inactive until the owner sets `active`.
    // A hidden "CurrencyPanel" view is shown for the trail. Without that view no particle is made
    // and the trail finishes on its first flight step.
    void Play(int32_t count, int32_t type, const cocos2d::Vec2& start, cocos2d::Node* parent, float scale, float drop);
    // Advances the phases by `dt` seconds while active.
    void Update(float dt);
    // Hides and removes every particle; the trail stays inactive. A panel the trail showed is
    // released: the panel hears message 83 and stays only for a view or popup that keeps it.
    void Stop();

    bool IsFinished() const { return finished; }
    const std::vector<std::unique_ptr<Particle>>& GetParticles() const { return particles; }
    int32_t GetArrivedCount() const { return arrivedCount; }
    int32_t GetCurrencyType() const { return currencyType; }

    void Prepare() override {}
    void OnStart(Tavo::ProceduralAnimationNode* node) override;
    void OnUpdate(Tavo::ProceduralAnimationNode* node, float dt) override;
    void OnEnd(Tavo::ProceduralAnimationNode* node) override { (void)node; }

    // The sound event the flight starts with, by currency type (empty for an unknown type).
    static const char* FlightSound(int32_t type);

    bool active = true;

private:
    void FlightStep(Tavo::ProceduralAnimationNode* node, float dt);
    void RemoveParticles();
    void ShowPanel();
    void ReleasePanel();

    int32_t arrivedCount = 0;
    std::vector<std::unique_ptr<Particle>> particles;
    bool finished = false;
    int32_t currencyType = 0;
    // Set while the panel is up because this trail showed it.
    bool showsPanel = false;
};

// The layer class of the one-shot effect the trail drops at its start point: it has no members
// and takes every message without effect.
class CLCurrencyTrailParticle : public cocos2d::ui::Widget,
                                public cocostudio::WidgetCallBackHandlerProtocol,
                                public ICocosViewLifeCycle,
                                public QZ::Messaging::IHandler {
public:
    static CLCurrencyTrailParticle* create() { return CreateScreenNode<CLCurrencyTrailParticle>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override {}

private:
    friend CLCurrencyTrailParticle* CreateScreenNode<CLCurrencyTrailParticle>();
    CLCurrencyTrailParticle() = default;
};
