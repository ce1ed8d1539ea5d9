#pragma once

#include <string>
#include <utility>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Layout;
class Text;
} // namespace cocos2d::ui

namespace Tavo {

// The one tooltip: a bubble with a line of text next to a widget or at a point of the screen,
// hung on the scene root above everything. Showing a new one hides the old one; it hides itself
// after kAutoHideSeconds and, unless turned off, at the next touch anywhere (message 76).
// Hiding sends message 169.
class CLToolTip : public cocos2d::ui::Widget,
                  public cocostudio::WidgetCallBackHandlerProtocol,
                  public ICocosViewLifeCycle,
                  public QZ::Messaging::IHandler {
public:
    static constexpr float kAutoHideSeconds = 3.0f;
    static constexpr size_t kLongTextBytes = 51;
    static constexpr float kWideningFactor = 1.5f;
    static constexpr float kTextAreaFraction = 0.85f;
    static constexpr float kAboveOverlap = 10.0f;
    static constexpr float kTextMargin = 6.0f;

    static CLToolTip* create() { return CreateScreenNode<CLToolTip>(); }

    // flip and above are passed alike: true puts the bubble above the anchor (opening upwards
    // from its top edge), false below (hanging down from its bottom edge).
    // xFactor places the tooltip's centre along the anchor's width (0.5 centres it).
    static bool Show(cocos2d::Node* anchor, const std::string& text, bool flip, bool above, float xFactor);
    // position: fractions of the scene root's size.
    static void ShowAt(const std::pair<float, float>& position, const std::string& text);
    static void Hide();
    static void SetHideOnTouch(bool hide);
    static CLToolTip* GetCurrent();

    bool HandleMessage(int32_t messageId, void* payload) override;

    cocos2d::ui::Layout* GetBackground() const { return m_background; }
    cocos2d::ui::Text* GetText() const { return m_text; }
    // The window's box of the control the bubble was shown at (empty for one shown at a point),
    // as it stood then.
    const cocos2d::Rect& GetAnchorBox() const { return m_anchorBox; }
    const std::string& GetAnchorName() const { return m_anchorName; }

private:
    friend CLToolTip* CreateScreenNode<CLToolTip>();
    CLToolTip() = default;
    static CLToolTip* CreateCurrent();
    void LoadMembers() override;
    void SetText(const std::string& text, bool flip);
    void FitToTheText();
    void KeepInsideTheWindow();
    // Moves the bubble by `shift` in the window's points.
    void MoveInTheWindow(const cocos2d::Vec2& shift);
    // `above`: the bubble was put above its control (else below or over it); `sideways`: it may
    // stand beside the control too.
    void StandClear(const cocos2d::Node* anchor, const cocos2d::Node* root, bool above, bool sideways);
    void ScheduleAutoHide();
    void OnAutoHide(float);

    cocos2d::ui::Layout* m_background = nullptr;
    cocos2d::ui::Text* m_text = nullptr;
    cocos2d::Rect m_anchorBox;
    std::string m_anchorName;
};

using CLToolTipReader = CocosScreenReader<CLToolTip>;

} // namespace Tavo
