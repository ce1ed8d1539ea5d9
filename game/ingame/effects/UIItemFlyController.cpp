/*
 * Moves widgets by elapsed time: AddItem stores a path for a widget, reusing the item of one
 * already flying, and Update waits out the delay, then sets position and scale from the elapsed
 * share of the duration. An arriving item leaves the list before its callback runs. A duration of
 * zero arrives on the first moving update.
 */
#include "game/ingame/effects/UIItemFlyController.h"

#include <algorithm>

#include "engine/ui/Widget.h"

namespace Tavo {

void UIItemFlyController::AddItem(cocos2d::ui::Widget* widget, Point start, Point end, Arrival onArrival,
                                  float startScale, float endScale, float duration, float delay) {
    FlyItem* item = nullptr;
    for (auto& existing : mItems) {
        if (existing->widget == widget) {
            item = existing.get();
            break;
        }
    }
    if (item == nullptr) {
        mItems.push_back(std::make_unique<FlyItem>());
        item = mItems.back().get();
        item->widget = widget;
    }
    item->startX = start.first;
    item->startY = start.second;
    item->endX = end.first;
    item->endY = end.second;
    item->startScale = startScale;
    item->endScale = endScale;
    item->duration = duration;
    item->delay = delay;
    item->onArrival = std::move(onArrival);
}

void UIItemFlyController::Update(float dt) {
    // The items of this update, by identity: callbacks may add items or retarget others.
    std::vector<FlyItem*> batch;
    batch.reserve(mItems.size());
    for (auto& item : mItems) batch.push_back(item.get());
    for (FlyItem* item : batch) {
        if (item->widget == nullptr) continue;
        // The update that uses up the delay does not move the item, and the excess is dropped:
        // with a delay of 0.1 and steps of 0.06, two updates wait and the third moves by 0.06.
        if (item->delay > item->delayElapsed) {
            item->delayElapsed += dt;
            continue;
        }
        item->elapsed += dt;
        const float t = item->duration > 0.0f ? std::min(item->elapsed / item->duration, 1.0f) : 1.0f;
        cocos2d::ui::Widget* widget = item->widget;
        widget->setPosition(item->startX + (item->endX - item->startX) * t,
                            item->startY + (item->endY - item->startY) * t);
        widget->setScale(item->startScale + (item->endScale - item->startScale) * t);
        if (!widget->isVisible()) widget->setVisible(true);
        if (t >= 1.0f) {
            const auto it = std::find_if(mItems.begin(), mItems.end(), [item](const auto& p) { return p.get() == item; });
            // Taken out of the list first, so a callback that adds this widget again gets a fresh
            // item, not the finished one.
            std::unique_ptr<FlyItem> finished = std::move(*it);
            mItems.erase(it);
            if (finished->onArrival) finished->onArrival(widget);
        }
    }
}

}  // namespace Tavo
