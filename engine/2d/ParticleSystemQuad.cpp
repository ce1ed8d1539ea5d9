/*
 * Plays a particle effect as a scene node: the node owns one player and hands it each frame's
 * update and draw. Creation gives null without a player, so the other methods use it unchecked.
 */
#include "engine/2d/ParticleSystemQuad.h"

#include "engine/2d/ParticleEffectQuads.h"

namespace cocos2d {

namespace {
// The system's effect files, read through FileUtils, until another factory is installed.
ParticleSystemQuad::EffectFactory& InstalledEffectFactory()
{
    // Built on the first call and returned by reference, so assigning to the result changes what
    // later creates use.
    static ParticleSystemQuad::EffectFactory factory = MakeEngineParticlePlayer;
    return factory;
}
} // namespace

ParticleSystemQuad* ParticleSystemQuad::create(const std::string& fileName)
{
    // Calling an empty std::function would throw.
    if (!InstalledEffectFactory()) return nullptr;
    std::unique_ptr<ParticleEffectPlayer> player = InstalledEffectFactory()(fileName);
    return player ? createWithPlayer(std::move(player), fileName) : nullptr;
}

ParticleSystemQuad* ParticleSystemQuad::createWithPlayer(std::unique_ptr<ParticleEffectPlayer> player,
                                                         const std::string& fileName)
{
    if (!player) return nullptr;
    auto* node = new ParticleSystemQuad();
    node->_player = std::move(player);
    node->_fileName = fileName;
    node->autorelease();
    return node;
}

void ParticleSystemQuad::resetSystem()
{
    _player->reset();
}

void ParticleSystemQuad::stopSystem()
{
    _player->stop();
}

bool ParticleSystemQuad::isActive() const
{
    return _player->isActive();
}

void ParticleSystemQuad::onEnter()
{
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystemQuad::onExit()
{
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystemQuad::update(float dt)
{
    _player->update(dt);
    if (_autoRemove && !_player->isActive()) {
        unscheduleUpdate();
        // The parent's release may delete this node, so nothing here touches a member afterwards.
        removeFromParentAndCleanup(true);
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const AffineTransform& transform, uint32_t)
{
    // Displayed values include what ancestors cascade; at opacity 128, a particle alpha of 255 is
    // drawn as 128.
    _player->draw(renderer, transform, Color4B(_displayedColor, _displayedOpacity));
}

} // namespace cocos2d
