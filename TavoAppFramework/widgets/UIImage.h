#pragma once

// The picture element of UI scenes: an animation, an image and a rectangular
// stroke drawn in the element's own rectangle. A screen may point it at a replaceable picture
// (a downloaded image) through a changeable-image container.

#include <memory>

#include "TavoAppFramework/widgets/ChangeableImageContainer.h"
#include "TavoAppFramework/widgets/DrawableComponent.h"
#include "TavoAppFramework/widgets/UIBase.h"

namespace Tavo {

// Frame around a rectangle: `mInner` pixels inside it, `mOuter` outside.
struct UIStroke {
    int mInner = 0;
    int mOuter = 0;
    Color mColor = Color(255, 255, 255, 255);

    // ".COLOR", ".mInner", ".mOuter"; nothing for a null node.
    void LoadProperties(const UINode* node);
    void Draw(Graphics* g, const Rect& r) const;
};

class UIImage : public UIBase, public OnImageChangedListener {
public:
    UIImage();
    ~UIImage() override;

    void Update() override;
    void Draw(Graphics* g) override;
    void Resize(int x, int y, int w, int h) override;
    void ResizeRect(const Rect& r) override { Resize(r.mX, r.mY, r.mWidth, r.mHeight); }
    TRect<int> GetInsetRect() const override { return TRect<int>(); }
    bool LoadProperties(const UINode* node) override;
    virtual void ReleaseImage();
    virtual void ReacquireImage();

    // Its stroke fills the whole box in an opaque colour: nothing under the box shows through.
    bool IsOpaqueFill() const
    {
        return mWidth > 0 && mHeight > 0 && mStroke.mColor.mAlpha == 255 && mStroke.mOuter >= 0 &&
               2 * mStroke.mInner >= (mWidth < mHeight ? mWidth : mHeight);
    }

    void OnImageChanged() override { ReacquireImage(); }
    void OnContainerReleased() override { ReleaseImage(); }

    using UIBase::SetColor;
    // Tints the image (and the animation slot) in one go.
    void SetColor(const Color& color);
    void SetSharedImage(const std::shared_ptr<ChangeableImageContainer>& container);

    VAMComponent mAnimComponent;  // drawn first, below the image
    ImageComponent mImageComponent;
    UIStroke mStroke;
    std::shared_ptr<ChangeableImageContainer> mImageContainer;
    Image* mDefaultImage = nullptr;
};

}  // namespace Tavo
