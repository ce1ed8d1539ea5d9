/*
 * Forwards the widget tree's calls to a borrowed player, and skips them when there is none.
 */
#include "TavoAppFramework/widgets/AnimWidget.h"

namespace Tavo {

AnimWidget::AnimWidget(VexAnim* anim) : mAnim(anim) {
    if (mAnim != nullptr)
        mAnim->mOnMarkDirty = [this] { MarkDirty(); };
}

// The callback captures this widget, so it must go first; the player must still exist here.
AnimWidget::~AnimWidget() {
    if (mAnim != nullptr)
        mAnim->mOnMarkDirty = nullptr;
}

void AnimWidget::Update() {
    Widget::Update();
    if (mAnim != nullptr)
        mAnim->Update();
}

void AnimWidget::UpdateF(float frac) {
    if (mAnim != nullptr && mAnim->mFrameTimeUpdates)
        mAnim->UpdateF(frac);
}

void AnimWidget::Draw(Graphics* g) {
    if (mAnim != nullptr)
        mAnim->Draw(g);
}

} // namespace Tavo
