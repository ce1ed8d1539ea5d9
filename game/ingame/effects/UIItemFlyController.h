#pragma once

// Moves widgets of the engine's interface along straight lines while scaling them, each after an
// optional delay, and calls a per-item callback on arrival. The owner embeds one controller and
// drives it with a time step (its own unit, e.g. seconds). Widgets are never owned.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace cocos2d::ui {
class Widget;
}

namespace Tavo {

class UIItemFlyController {
public:
    using Point = std::pair<float, float>;
    using Arrival = std::function<void(cocos2d::ui::Widget*)>;

    struct FlyItem {
        cocos2d::ui::Widget* widget = nullptr;
        float startX = 0, startY = 0;
        float endX = 0, endY = 0;
        float startScale = 1, endScale = 1;
        float duration = 0;
        float elapsed = 0;
        float delay = 0;
        float delayElapsed = 0;
        Arrival onArrival;
    };

    UIItemFlyController() = default;
    virtual ~UIItemFlyController() = default;
    UIItemFlyController(const UIItemFlyController&) = delete;
    UIItemFlyController& operator=(const UIItemFlyController&) = delete;

    // A widget already flying is retargeted: it keeps its elapsed time on the new path.
    void AddItem(cocos2d::ui::Widget* widget, Point start, Point end, Arrival onArrival, float startScale,
                 float endScale, float duration, float delay);
    // Advances every item that was in the list when the update began; items added by arrival
    // callbacks first move in the next update.
    void Update(float dt);

    const std::vector<std::unique_ptr<FlyItem>>& GetItems() const { return mItems; }

private:
    std::vector<std::unique_ptr<FlyItem>> mItems;
};

}  // namespace Tavo
