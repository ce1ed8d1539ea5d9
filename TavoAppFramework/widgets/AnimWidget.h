#pragma once

#include "TavoAppFramework/effects/anim/AnimPlayer.h"
#include "TavoAppFramework/widgets/Widget.h"

namespace Tavo {

// Puts an animation player in the widget tree: the tree's update and draw walks drive it and
// its redraw requests mark the widget dirty. The animation is not owned.
class AnimWidget : public Widget {
public:
    explicit AnimWidget(VexAnim* anim);
    ~AnimWidget() override;

    void Update() override;
    void UpdateF(float frac) override;
    void Draw(Graphics* g) override;

    VexAnim* mAnim;
};

} // namespace Tavo
