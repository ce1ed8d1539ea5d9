#include "game/screens/menus/CurrencyTrail.h"

#include <cmath>
#include <random>

#include "engine/2d/Action.h"
#include "engine/2d/Node.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"
#include "game/screens/framework/ScreenMessages.h"
#include "game/screens/framework/ScreenServices.h"
#include "game/screens/menus/AnimatedCurrency.h"
#include "game/screens/menus/MenuFrame.h"

namespace {

constexpr const char* kParticleLayout = "Common/Layer_CoinAnim.csb";
constexpr const char* kStartEffectLayout = "Common/Layer_ParticleForCurrencyTrail.csb";
constexpr float kParticleSide = 50.0f;
constexpr float kStagger = 0.05f;
constexpr float kSpreadWidth = 300.0f;
constexpr float kEffectSeconds = 0.35f;

// A uniform integer in [low, high], from a generator seeded afresh for the draw.
int DrawUniform(int low, int high)
{
    std::random_device device;
    std::mt19937 generator(device());
    return std::uniform_int_distribution<int>(low, high)(generator);
}

cocos2d::Vec2 Mix(const cocos2d::Vec2& from, const cocos2d::Vec2& to, float toWeight)
{
    return cocos2d::Vec2(from.x * (1.0f - toWeight) + to.x * toWeight, from.y * (1.0f - toWeight) + to.y * toWeight);
}

} // namespace

const char* CLCurrencyTrail::FlightSound(int32_t type)
{
    switch (type) {
    case 0: return "Play_postgame_cointrail";
    case 1: return "Play_postgame_goldbars";
    case 2: return "Play_postgame_diamondtrail";
    case 3: return "Play_postgame_shardstrail";
    default: return "";
    }
}

CLCurrencyTrail::~CLCurrencyTrail()
{
    RemoveParticles();
    ReleasePanel();
}

void CLCurrencyTrail::ShowPanel()
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (showsPanel || !manager || manager->IsViewVisible("CurrencyPanel"))
        return;
    manager->ShowView("CurrencyPanel");
    showsPanel = manager->IsViewVisible("CurrencyPanel");
}

void CLCurrencyTrail::ReleasePanel()
{
    if (!showsPanel)
        return;
    showsPanel = false;
    // The panel weighs the top popup and view again, and hides unless one of them keeps it: a
    // screen that came up during the flight and shows the panel keeps it.
    SendScreenMessage(ScreenMessage::kCurrencyPanelReleased);
}

void CLCurrencyTrail::RemoveParticles()
{
    for (const std::unique_ptr<Particle>& particle : particles) {
        if (!particle->widget) continue;
        particle->widget->removeFromParent();
        particle->widget->release();
    }
    particles.clear();
}

void CLCurrencyTrail::Play(int32_t count, int32_t type, const cocos2d::Vec2& start, cocos2d::Node* parent, float scale,
                           float drop)
{
    currencyType = type;
    active = false;
    finished = false;
    arrivedCount = 0;
    Tavo::ProceduralAnimationNode* root = GetRoot();
    root->Clear();
    root->state = Tavo::ProceduralAnimationNode::kStart;
    SetCurrentNode(nullptr);
    root->AddChild(NewStep(kWaitPhase, 1, true, 0.1f));
    // The flight ends when every particle has arrived; its duration is not used.
    root->AddChild(NewStep(kFlightPhase, 1, true, 1.0f));
    RemoveParticles();
    // The particle and effect layouts name these classes.
    RegisterMenuScreenReaders();
    // The particles fly to the panel, so the player sees it for the flight (a hidden panel is
    // released and has no icons to aim at).
    if (parent)
        ShowPanel();

    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    CocosView* panelView = manager ? manager->GetView("CurrencyPanel") : nullptr;
    auto* panel = panelView ? dynamic_cast<CLCurrencyPanel*>(panelView->root) : nullptr;
    if (!panel || !parent) return;
    CocosView* owner = manager->GetView(manager->GetTopViewName());

    // Where the panel's icon of each currency ("FileNode_Coins", "FileNode_Chips", "FileNode_Shards",
    // "FileNode_LightSeeds") lies in the world.
    cocos2d::Vec2 iconWorld[4];
    for (int i = 0; i < 4; ++i) {
        cocos2d::Node* child = panel->GetIcon(i);
        if (child && child->getParent()) iconWorld[i] = child->getParent()->convertToWorldSpace(child->getPosition());
    }
    const int32_t slot = type >= 0 && type < 4 ? type : 0;
    for (int32_t i = 0; i < count; ++i) {
        cocos2d::Node* made = CocosSceneUtils::CreateNodeSized(kParticleLayout, owner, cocos2d::Size(kParticleSide, kParticleSide));
        auto* widget = dynamic_cast<CLAnimatedCurrency*>(made);
        // A layout that is not the animated currency is skipped (the engine's pool frees it).
        if (!widget) continue;
        parent->addChild(widget);
        widget->retain();
        widget->ShowCurrency(type);
        if (const char* sprite = CLAnimatedCurrency::SpriteName(type)) {
            if (cocos2d::Node* shown = widget->getChildByName(sprite)) {
                shown->setScaleX(shown->getScaleX() * scale);
                shown->setScaleY(shown->getScaleY() * scale);
            }
        }
        auto particle = std::make_unique<Particle>();
        particle->widget = widget;
        particle->start = start;
        widget->setPosition(start);
        widget->setPositionZ(2.0f);
        particle->burstDelay = kStagger * static_cast<float>(i);
        particle->flightDelay = kStagger * static_cast<float>(i);
        particle->burstDuration = 0.4f + static_cast<float>(DrawUniform(0, 2)) / 100.0f;
        particle->flightDuration = 0.4f;
        // Spread over 300 units from start.x - 150, in steps of 300 / count.
        const float step = kSpreadWidth / static_cast<float>(count);
        particle->spread = cocos2d::Vec2(start.x + step * (static_cast<float>(count - 2 * i) * -0.5f),
                                         start.y - static_cast<float>(DrawUniform(-90, 90)));
        // The icon's place in the parent's space, lowered by `drop` particle heights.
        const cocos2d::Vec2 spreadWorld = parent->convertToWorldSpace(particle->spread);
        particle->target = cocos2d::Vec2(particle->spread.x + (iconWorld[slot].x - spreadWorld.x),
                                         particle->spread.y + (iconWorld[slot].y - spreadWorld.y) -
                                             widget->getContentSize().height * drop);
        particles.push_back(std::move(particle));
    }
    if (cocos2d::Node* effect =
            CocosSceneUtils::CreateNodeSized(kStartEffectLayout, owner, cocos2d::Size(kParticleSide, kParticleSide))) {
        effect->setPosition(start);
        parent->addChild(effect);
        // A one-shot: gone once the burst is under way.
        effect->runAction(cocos2d::Sequence::createWithTwoActions(cocos2d::DelayTime::create(kEffectSeconds),
                                                                 cocos2d::RemoveSelf::create()));
    }
}

void CLCurrencyTrail::Update(float dt)
{
    if (active) CustomAnimation::Update(dt);
}

void CLCurrencyTrail::Stop()
{
    active = false;
    for (const std::unique_ptr<Particle>& particle : particles) {
        particle->flightTimer = 0;
        particle->burstTimer = 0;
        if (particle->widget) particle->widget->setVisible(false);
    }
    RemoveParticles();
    ReleasePanel();
}

void CLCurrencyTrail::OnStart(Tavo::ProceduralAnimationNode* node)
{
    SetCurrentNode(node);
    if (!node->record || node->record->id != kFlightPhase) return;
    for (const std::unique_ptr<Particle>& particle : particles)
        if (particle->widget) particle->widget->PlaySpin(currencyType);
    ScreenServiceCalls::Log("currency trail: " + std::to_string(particles.size()) + " pieces of currency " +
                            std::to_string(currencyType) + " fly");
    const char* sound = FlightSound(currencyType);
    if (*sound) ScreenServiceCalls::PostSound(sound);
}

void CLCurrencyTrail::OnUpdate(Tavo::ProceduralAnimationNode* node, float dt)
{
    if (!node->record) return;
    Tavo::ProceduralAnimation& phase = *node->record;
    if (phase.id == kWaitPhase) {
        phase.elapsed += dt;
        if (phase.elapsed > phase.duration) OnChildCompleted(node);
    } else if (phase.id == kFlightPhase) {
        FlightStep(node, dt);
    }
}

void CLCurrencyTrail::FlightStep(Tavo::ProceduralAnimationNode* node, float dt)
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    CocosView* panelView = manager ? manager->GetView("CurrencyPanel") : nullptr;
    auto* panel = panelView ? dynamic_cast<CLCurrencyPanel*>(panelView->root) : nullptr;
    int32_t arrived = 0;
    for (const std::unique_ptr<Particle>& owned : particles) {
        Particle& p = *owned;
        if (p.burstTimer - p.burstDelay <= p.burstDuration) {
            // Burst: an eased move toward the spread point, covering about 63 % of the way.
            p.widget->setVisible(true);
            p.burstTimer += dt;
            if (p.burstTimer > p.burstDelay) {
                const float t = (p.burstTimer - p.burstDelay) / p.burstDuration;
                const float e = std::exp(-t);
                p.widget->setPosition(Mix(p.start, p.spread, 1.0f - e));
                // The flight starts from where the burst left the particle.
                if (t >= 1.0f) p.spread = p.widget->getPosition();
            }
            continue;
        }
        p.flightTimer += dt;
        if (p.flightTimer <= p.flightDelay) continue;
        float t = (p.flightTimer - p.flightDelay) / p.flightDuration;
        if (t > 1.0f) {
            p.widget->setVisible(false);
            // Asked every frame the particle stays arrived; the icon ignores it while it bumps.
            if (panel) panel->PlayCollect(currencyType);
            ++arrived;
            t = 1.0f;
        }
        p.widget->setPosition(Mix(p.spread, p.target, t));
    }
    arrivedCount = arrived;
    if (arrivedCount != static_cast<int32_t>(particles.size())) return;
    for (const std::unique_ptr<Particle>& particle : particles) {
        particle->flightTimer = 0;
        particle->burstTimer = 0;
        particle->widget->setVisible(false);
    }
    OnChildCompleted(node);
    finished = true;
}
