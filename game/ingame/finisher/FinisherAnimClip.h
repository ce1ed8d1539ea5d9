#pragma once

// One animation of a finisher's downloaded art as the finisher widgets and the offer popup play
// it: frame-based, advanced once per update, drawn scaled and translated. The art's own player
// sits behind this; tests give frame-counting clips.

#include <array>
#include <cstdint>

namespace Tavo {

class Graphics;

class IFinisherAnimClip {
public:
    virtual ~IFinisherAnimClip() = default;
    // Plays from `frame` with a reset.
    virtual void Play(int32_t frame) = 0;
    // One animation update.
    virtual void Advance() = 0;
    virtual bool IsPlaying() const = 0;
    virtual float GetCurrentFrame() const = 0;
    virtual void SetCurrentFrame(int32_t frame) = 0;
    virtual int32_t GetFrameCount() const = 0;
    virtual float GetFrameRate() const = 0;
    virtual float GetWidth() const = 0;
    // Draws with the given scale, translated by (x, y).
    virtual void Draw(Graphics* g, float scale, int32_t x, int32_t y) = 0;
    // Hides and disables the clip's own widget part.
    virtual void Hide() {}
    // A row-major 3 x 3 transform replacing any earlier one.
    virtual void SetTransform(const std::array<float, 9>& matrix) { (void)matrix; }
};

} // namespace Tavo
