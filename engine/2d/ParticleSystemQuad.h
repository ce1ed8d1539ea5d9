#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/2d/Node.h"

namespace cocos2d {

// What the system's particle effects provide to play inside the node tree.
class ParticleEffectPlayer {
public:
    virtual ~ParticleEffectPlayer() = default;
    virtual void update(float dt) = 0;
    virtual void draw(Renderer* renderer, const AffineTransform& transform, const Color4B& tint) = 0;
    // False once every particle has died after a stop (or a one-shot effect has ended).
    virtual bool isActive() const = 0;
    virtual void reset() = 0;
    virtual void stop() = 0;
};

// A node that plays one of the system's particle effects, made by the installed effect factory
// from a file name (by default the effect file of that name, read through FileUtils).
class ParticleSystemQuad : public Node {
public:
    using EffectFactory = std::function<std::unique_ptr<ParticleEffectPlayer>(const std::string& fileName)>;

    // Null when the factory cannot make the effect (an empty factory makes none).
    static ParticleSystemQuad* create(const std::string& fileName);
    static ParticleSystemQuad* createWithPlayer(std::unique_ptr<ParticleEffectPlayer> player,
                                                const std::string& fileName);

    const std::string& getFileName() const { return _fileName; }
    void resetSystem();
    void stopSystem();
    bool isActive() const;
    // Removes the node from its parent once the effect has ended.
    void setAutoRemoveOnFinish(bool remove) { _autoRemove = remove; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

private:
    ParticleSystemQuad() = default;
    std::unique_ptr<ParticleEffectPlayer> _player;
    std::string _fileName;
    bool _autoRemove = false;
};

} // namespace cocos2d
