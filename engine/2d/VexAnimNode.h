#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/2d/Node.h"
#include "engine/base/Vector.h"

namespace cocos2d {

class Texture2D;
class VexAnimNodePlayer;

// Plays a vector-sprite animation file (the framework's format of nested timelines of placed,
// coloured pictures) inside the scene graph: the screens' animated objects.
//
// The file is read through FileUtils (a path or a resource id), parsed by the framework's
// animation reader, and its pictures are textures of the texture cache, named by the file's
// picture names after the texture-name hook (a downloaded animation's pictures carry its owner's
// prefix). The node holds its textures while it lives, so the cache keeps them across scene
// changes.
//
// The file's origin is the node's origin (its bottom-left corner: with the anchor point at (0, 0)
// the node's position), its x axis along the node's and its y axis downwards as in the file; the
// content size is the size of the file's stage rectangle. The
// clock runs from the node's update at the file's frame rates; the main timeline goes round its
// work area while looping is on (nested timelines always go round), and holds its last frame
// when it is off.
//
// What a frame's commands name plays too: a sound goes to the sound hook (none set: silent); a
// particle effect is read through FileUtils from the effect files beside the animation file
// ("<name>/<name>.ppf" in its folder or the one above), placed where the file says, run on the
// node's clock and drawn with its pictures (behind them when the file says so); an effect that
// has ended and has no particles left goes. Pictures the file marks additive, and every picture
// of a nested timeline placed additive, add their light to what lies beneath.
class VexAnimNode : public Node {
public:
    using TextureNameHook = std::function<std::string(const std::string& name)>;
    // A frame's sound: its name as the file gives it and its volume (1 is full).
    using SoundHook = std::function<void(const std::string& sample, double volume)>;

    // Null (with nothing logged) when the file cannot be read; null when it is no animation or a
    // picture it names cannot be loaded (logged).
    static VexAnimNode* create(const std::string& path, TextureNameHook hook = {});
    static VexAnimNode* createWithBytes(const uint8_t* data, size_t size, const std::string& path,
                                        TextureNameHook hook = {});
    ~VexAnimNode() override;

    // The main timeline going round (default) or stopping at its end.
    void setLooped(bool looped) { _looped = looped; }
    bool isLooped() const { return _looped; }
    // From the start of the main timeline's work area.
    void start();
    void stop();
    bool isPlaying() const;
    // The main timeline's frame, and how many times it has gone round.
    int32_t getCurrentFrame() const;
    int64_t getLoopCount() const;
    // The textures the pictures draw from, in file order.
    const Vector<Texture2D*>& getTextures() const { return _textures; }
    void setSoundHook(SoundHook hook) { _soundHook = std::move(hook); }
    // The particle effects playing now, over every timeline.
    size_t getEffectCount() const;

    void update(float dt) override;
    void draw(Renderer* renderer, const AffineTransform& transform, uint32_t flags) override;

private:
    VexAnimNode();
    bool load(const uint8_t* data, size_t size, const std::string& path, TextureNameHook hook);

    friend class VexAnimNodePlayer;
    void playSound(const std::string& sample, double volume);

    std::unique_ptr<VexAnimNodePlayer> _player;
    Vector<Texture2D*> _textures;  // retained
    SoundHook _soundHook;
    bool _looped = true;
    // The effects' clock, in seconds not yet run as their ticks.
    float _effectClock = 0.0f;
};

}  // namespace cocos2d
