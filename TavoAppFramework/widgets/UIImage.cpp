/*
 * Draws a scene element in layers, an animation, a picture and a frame, which LoadProperties fills
 * from the description. Resize and SetColor hand size and tint to the components that Draw then
 * uses. The picture is the described one or that of a shared container, which has the element as a
 * listener and calls back into ReacquireImage or ReleaseImage.
 */
#include "TavoAppFramework/widgets/UIImage.h"

#include <vector>

#include "TavoAppFramework/graphics/Graphics.h"

namespace Tavo {

void UIStroke::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return;
    ReadUIColor(node, ".COLOR", mColor);
    ReadUIInt(node, ".mInner", mInner);
    ReadUIInt(node, ".mOuter", mOuter);
}

void UIStroke::Draw(Graphics* g, const Rect& r) const {
    if (mInner == 0 && mOuter == 0)
        return;
    g->SetColor(mColor);
    // While twice mInner fits the height, the bars meet without overlapping, so a translucent
    // colour is not laid twice at the corners. For a 100 by 50 box at 0,0 with mInner 2 and mOuter
    // 1, band is 3, the bottom bar covers y 48 to 51 and the sides y 2 to 48.
    const int band = mInner + mOuter;
    g->FillRect(r.mX - mOuter, r.mY - mOuter, r.mWidth + 2 * mOuter, band);
    g->FillRect(r.mX - mOuter, r.mY + r.mHeight - mInner, r.mWidth + 2 * mOuter, band);
    g->FillRect(r.mX + r.mWidth - mInner, r.mY + mInner, band, r.mHeight - 2 * mInner);
    g->FillRect(r.mX - mOuter, r.mY + mInner, band, r.mHeight - 2 * mInner);
}

UIImage::UIImage() = default;

UIImage::~UIImage() {
    // Others may share the container and keep it alive, so the element must leave its listener set
    // before it is gone.
    if (mImageContainer != nullptr)
        mImageContainer->RemoveListener(this);
    mImageContainer.reset();
}

void UIImage::Update() {
    mAnimComponent.Update();
    UIBase::Update();
}

void UIImage::Draw(Graphics* g) {
    UIBase::Draw(g);
    mAnimComponent.Draw(g);
    mImageComponent.Draw(g);
    mStroke.Draw(g, Rect(0, 0, mWidth, mHeight));
}

void UIImage::Resize(int x, int y, int w, int h) {
    UIBase::Resize(x, y, w, h);
    mAnimComponent.mBounds.mWidth = w;
    mAnimComponent.mBounds.mHeight = h;
    mImageComponent.mBounds.mWidth = w;
    mImageComponent.mBounds.mHeight = h;
}

bool UIImage::LoadProperties(const UINode* node) {
    if (node == nullptr)
        return false;
    Rect r(mX, mY, mWidth, mHeight);
    ReadUIRect(node, ".BOUNDS", r);
    Resize(r.mX, r.mY, r.mWidth, r.mHeight);
    bool visible = mVisible;
    ReadUIBool(node, ".VISIBLE", visible);
    SetVisible(visible);
    ReadUIBool(node, ".CLIP", mClips);
    mAnimComponent.LoadProperties(node->FindMember("VAM"));
    mImageComponent.LoadProperties(FindUIObject(node, ".IMAGE"));
    mStroke.LoadProperties(FindUIObject(node, ".STROKE"));
    // Taken once the image is loaded: the picture to fall back on when no container supplies one.
    mDefaultImage = mImageComponent.mImage;
    return true;
}

void UIImage::SetColor(const Color& color) {
    mAnimComponent.mTint = color;
    mImageComponent.mTint = color;
}

void UIImage::SetSharedImage(const std::shared_ptr<ChangeableImageContainer>& container) {
    // The same container again changes nothing (letting it go would have it drop its picture).
    if (container == mImageContainer)
        return;
    if (mImageContainer != nullptr) {
        mImageContainer->RemoveListener(this);
        // Default first, so that a null or still empty new container does not leave the old one's
        // picture showing.
        mImageComponent.SwitchImage(mDefaultImage);
    }
    mImageContainer = container;
    if (mImageContainer != nullptr) {
        if (mImageContainer->GetImage() != nullptr)
            mImageComponent.SwitchImage(mImageContainer->GetImage());
        mImageContainer->AddListener(this);
    }
}

void UIImage::ReacquireImage() {
    if (mImageContainer != nullptr && mImageContainer->GetImage() != nullptr)
        mImageComponent.SwitchImage(mImageContainer->GetImage());
    else
        mImageComponent.SwitchImage(mDefaultImage);
}

void UIImage::ReleaseImage() {
    // The container is the caller and is going away: drop it without leaving its set.
    mImageContainer.reset();
    mImageComponent.SwitchImage(mDefaultImage);
}

}  // namespace Tavo
