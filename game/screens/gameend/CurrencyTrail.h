#pragma once

#include <vector>

#include "engine/base/Types.h"

namespace cocos2d {
class Node;
}

// Currency particles flying from an icon to the balance they add to. Each particle leaves after
// its share of the spread time and flies for the flight time in a straight line; the trail
// reports how many have arrived and when all have, and the currency panel's icon of the currency
// bumps as they arrive.
class CurrencyTrail {
public:
    // `layer` holds the particles (drawn above the panels).
    explicit CurrencyTrail(cocos2d::Node* layer) : m_layer(layer) {}
    ~CurrencyTrail();
    CurrencyTrail(const CurrencyTrail&) = delete;
    CurrencyTrail& operator=(const CurrencyTrail&) = delete;

    // Points are in the layer's space; `target` may be null (the particles fly to the start).
    void Play(int particles, int currency, cocos2d::Vec2 start, cocos2d::Node* target, float flight, float spread);
    void Update(float dt);
    void Stop();
    void SetActive(bool active) { m_active = active; }
    int ArrivedCount() const { return m_arrived; }
    bool IsFinished() const { return m_finished; }
    int GetCurrency() const { return m_currency; }

private:
    void RemoveParticles();
    void BumpPanelIcon() const;

    cocos2d::Node* m_layer;
    std::vector<cocos2d::Node*> m_particles;
    cocos2d::Vec2 m_start, m_end;
    float m_flight = 0.0f, m_spread = 0.0f, m_time = 0.0f;
    int m_currency = 0;
    int m_arrived = 0;
    bool m_finished = true;
    bool m_active = false;
};
