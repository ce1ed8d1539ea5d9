#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Tavo {

class Graphics;

// The end-of-round ("prestige") animation of a configured rare gem as its widgets drive it: a
// frame counter that plays on from a frame, stops by itself at its stop points or its end and
// tells the widget so, and draws scaled at a point.
class IPrestigeAnimation {
public:
    virtual ~IPrestigeAnimation() = default;
    virtual int GetFrame() const = 0;
    virtual int GetFrameCount() const = 0;
    virtual float GetWidth() const = 0;
    virtual float GetHeight() const = 0;
    // Plays on from that frame; reset starts its loops and stop points afresh.
    virtual void Play(int frame, bool reset) = 0;
    // One game tick; the stop callback runs when the animation stops by itself.
    virtual void Update() = 0;
    virtual void Draw(Graphics* graphics, float x, float y, float scale) = 0;
    // Called when the animation stops by itself; empty to detach.
    virtual void SetStopCallback(std::function<void()> stopped) = 0;
};

// Makes the prestige animation of that resource name, or null when it is not here.
using PrestigeAnimationSource = std::function<std::unique_ptr<IPrestigeAnimation>(const std::string& name)>;

}  // namespace Tavo
