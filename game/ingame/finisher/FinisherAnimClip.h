#pragma once

// One animation of a finisher's downloaded art as the finisher widgets and the offer popup play
// it: frame-based, advanced once per update, drawn scaled and translated. The animation player
// sits behind this (VexAnimClip); tests may give frame-counting clips.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace Tavo {

class Graphics;
class VexAnim;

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

// A finisher clip played by the animation player: either a shared animation resource (not owned,
// as the intro, entry intro and actor use them) or a private copy (owned, one per prop).
class VexAnimClip : public IFinisherAnimClip {
public:
    explicit VexAnimClip(VexAnim* shared);
    explicit VexAnimClip(std::unique_ptr<VexAnim> owned);
    ~VexAnimClip() override;

    // The animation resource of that name as a shared clip; null for an empty name, a missing
    // resource or one that is not an animation.
    static std::shared_ptr<IFinisherAnimClip> FindShared(const std::string& name);
    // A private copy of the named animation (null as above).
    static std::unique_ptr<IFinisherAnimClip> CloneNamed(const std::string& name);

    void Play(int32_t frame) override;
    void Advance() override;
    bool IsPlaying() const override;
    float GetCurrentFrame() const override;
    void SetCurrentFrame(int32_t frame) override;
    int32_t GetFrameCount() const override;
    float GetFrameRate() const override;
    float GetWidth() const override;
    void Draw(Graphics* g, float scale, int32_t x, int32_t y) override;
    void SetTransform(const std::array<float, 9>& matrix) override;
    VexAnim* GetAnim() const { return mAnim; }

private:
    std::unique_ptr<VexAnim> mOwned;
    VexAnim* mAnim;
};

} // namespace Tavo
