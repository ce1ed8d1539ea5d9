#pragma once

// The end-of-round show of a configured gem played by the animation player. Each show is a
// private copy of the named animation resource, so two widgets never share one listener and a
// widget that goes away takes its show with it.

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "game/ingame/base/PrestigeAnimation.h"

namespace Tavo {

class VexPrestigeAnimation final : public IPrestigeAnimation, private VexAnimListener {
public:
    // Plays that player (null plays nothing and has no frames).
    explicit VexPrestigeAnimation(std::unique_ptr<VexAnim> anim);
    ~VexPrestigeAnimation() override;
    VexPrestigeAnimation(const VexPrestigeAnimation&) = delete;
    VexPrestigeAnimation& operator=(const VexPrestigeAnimation&) = delete;

    // A copy of the animation resource of that name; null for an empty name, a missing resource,
    // one that is not an animation or one without frames.
    static std::unique_ptr<IPrestigeAnimation> FromResource(const std::string& name);

    int GetFrame() const override;
    int GetFrameCount() const override;
    float GetWidth() const override;
    float GetHeight() const override;
    void Play(int frame, bool reset) override;
    // The player's update; a stop it reports (or one of the last Play) runs the stop callback
    // once the update is over, so the callback may play on safely.
    void Update() override;
    void Draw(Graphics* graphics, float x, float y, float scale) override;
    void SetStopCallback(std::function<void()> stopped) override { mStopped = std::move(stopped); }

    VexAnim* GetAnim() const { return mAnim.get(); }

private:
    void VexAnimStopped(int id) override;

    std::unique_ptr<VexAnim> mAnim;
    std::function<void()> mStopped;
    bool mInUpdate = false;
    bool mStopPending = false;
};

// The shows of the animation resources the program has loaded, by resource name.
PrestigeAnimationSource ResourcePrestigeAnimations();

}  // namespace Tavo
