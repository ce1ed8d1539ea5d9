/*
 * Moves small coloured squares across a layer from a start point to the centre of a target node.
 * Play sets up a run, Update advances it by the frame time, and the last arrival or Stop ends it.
 * Play leaves the active flag as it is, so nothing moves until SetActive(true) has been called.
 */
#include "game/screens/gameend/CurrencyTrail.h"

#include <algorithm>

#include "engine/ui/Layout.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/menus/MenuFrame.h"

namespace {

const cocos2d::Color3B kTrailColours[] = {{250, 200, 40}, {230, 230, 240}, {120, 220, 250}, {200, 120, 250}};

} // namespace

CurrencyTrail::~CurrencyTrail()
{
    RemoveParticles();
}

void CurrencyTrail::RemoveParticles()
{
    // Each listed particle holds one extra reference from Play, so its pointer stays valid even if
    // the layer drops its children first. The release here balances that retain.
    for (cocos2d::Node* particle : m_particles) {
        particle->removeFromParent();
        particle->release();
    }
    m_particles.clear();
}

void CurrencyTrail::Play(int particles, int currency, cocos2d::Vec2 start, cocos2d::Node* target, float flight,
                         float spread)
{
    RemoveParticles();
    m_currency = currency;
    m_start = start;
    m_end = start;
    if (target && m_layer && target->getParent()) {
        const cocos2d::Size size = target->getContentSize();
        // The anchor offset turns the target's position into its centre: with anchor (0, 0) and
        // size 100 x 40 it adds (50, 20).
        const cocos2d::Vec2 centre = target->getParent()->convertToWorldSpace(target->getPosition()) +
                                     cocos2d::Vec2((0.5f - target->getAnchorPoint().x) * size.width,
                                                   (0.5f - target->getAnchorPoint().y) * size.height);
        m_end = m_layer->convertToNodeSpace(centre);
    }
    // The lower bound keeps the division by the flight time in Update defined.
    m_flight = std::max(flight, 0.01f);
    m_spread = std::max(spread, 0.0f);
    m_time = 0.0f;
    m_arrived = 0;
    m_finished = particles <= 0;
    for (int i = 0; i < particles && m_layer; ++i) {
        auto* particle = cocos2d::ui::Layout::create();
        particle->setContentSize(cocos2d::Size(18, 18));
        particle->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        particle->setBackGroundColorType(cocos2d::ui::Layout::BackGroundColorType::SOLID);
        particle->setBackGroundColor(kTrailColours[std::clamp(currency, 0, 3)]);
        particle->setPosition(m_start);
        particle->setVisible(false);
        particle->retain();
        m_layer->addChild(particle, 100);
        m_particles.push_back(particle);
    }
}

void CurrencyTrail::Update(float dt)
{
    if (m_finished || !m_active) return;
    m_time += dt;
    const size_t count = m_particles.size();
    int arrived = 0;
    for (size_t i = 0; i < count; ++i) {
        // Departures are spaced evenly over the spread: 5 particles with a spread of 0.4 leave at
        // 0, 0.1, 0.2, 0.3 and 0.4. A lone particle leaves at once, which also avoids dividing by
        // zero.
        const float leave = count > 1 ? m_spread * static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        const float t = (m_time - leave) / m_flight;
        cocos2d::Node* particle = m_particles[i];
        if (t >= 1.0f) {
            ++arrived;
            particle->setVisible(false);
            // The panel's icon bumps as particles arrive (it ignores requests while it bumps).
            BumpPanelIcon();
        } else if (t > 0.0f) {
            particle->setVisible(true);
            particle->setPosition(m_start + (m_end - m_start) * t);
        }
    }
    // Arrivals are recounted from the clock on each update, not accumulated, so a long frame that
    // lands several particles still gives the right total.
    m_arrived = arrived;
    // With no particles, as when the layer is null, 0 equals 0 and the trail finishes on its first
    // active update.
    if (arrived == static_cast<int>(count)) {
        m_finished = true;
        RemoveParticles();
    }
}

void CurrencyTrail::BumpPanelIcon() const
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    CocosView* view = manager ? manager->GetView("CurrencyPanel") : nullptr;
    if (auto* panel = view ? dynamic_cast<CLCurrencyPanel*>(view->root) : nullptr) panel->PlayCollect(m_currency);
}

void CurrencyTrail::Stop()
{
    m_finished = true;
    RemoveParticles();
}
