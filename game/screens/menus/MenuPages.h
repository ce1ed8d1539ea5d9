#pragma once

#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/UIScrollViewExtended.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class ScrollView;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
} // namespace cocostudio::timeline

// The small popups that present content made elsewhere: credits, how to play, what's new and
// the social connect offer.

// The credits ("Credits"): the layout's text scrolled by the screen, one pass in 25 s, a 3 s
// hold at the end, then from the top again; a touch holds it and letting go resumes 1 s later.
class CSCredits : public cocos2d::ui::Widget, public cocostudio::WidgetCallBackHandlerProtocol, public ICocosViewLifeCycle {
public:
    static constexpr const char* kUpdateKey = "sUpdateKey";
    enum State { kScrolling = 0, kHeld = 1, kResuming = 2, kHoldingAtEnd = 3 };

    static CSCredits* create() { return CreateScreenNode<CSCredits>(); }
    void LoadMembers() override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void UpdateScroll(float dt);
    void StartScrolling();
    // The scroll view's touch, by the engine's touch event type.
    void OnCreditsTouch(int eventType);
    int GetState() const { return m_state; }
    float GetPercent() const { return m_percent; }

private:
    friend CSCredits* CreateScreenNode<CSCredits>();
    CSCredits() = default;
    void ScrollTo(float percent);

    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::ScrollView* m_view = nullptr;
    float m_percent = 0.0f;
    float m_speed = 4.0f;
    int m_state = kScrolling;
    float m_resumeDelay = 1.0f;
    float m_resumeTimer = 0.0f;
    float m_endHold = 3.0f;
    float m_endTimer = 0.0f;
};

// The instruction pages, embedded as "FileNode_HowToPlay" by the how-to-play popup and the
// what's-new screen: a vertical recycling list of the pictures of one sprite sheet, in the order
// of the two digits before each frame name's extension, with a close button. In how-to-play mode
// the frames are those naming "Scene_HowToPlay/N_HTPElement_"; in what's-new mode those naming
// "Scene_WhatsNew/N_WNElement_", under the title "WHAT'S NEW" and over the scrim. Opening and
// closing play the layer's intro and outro ("animation_HTPIntro", "animation_HTPOutro"; at once
// when the layout lacks them); at the outro's end the layer hides, shows its opener again, and
// closes its popup (or lets the what's-new screen finish).
//
// Names: the list's observer operations are the engine's CreateCell / UpdateCell (what some call
// "create item" and "update item"). The opening is `Open` and the closing animation
// "animation_HTPOutro", as the layer's own description has them (the screens' descriptions call
// the opening PlayIntro and the animation "animation_HTPOut").
class CLHowToPlay : public cocos2d::ui::Widget,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle,
                    public QZ::Messaging::IHandler,
                    public cocos2d::ui::MUIScrollViewObserver {
public:
    static constexpr const char* kLayout = "Common/Layer_HowToPlay.csb";
    static constexpr const char* kHowToPlayPrefix = "Scene_HowToPlay/N_HTPElement_";
    static constexpr const char* kWhatsNewPrefix = "Scene_WhatsNew/N_WNElement_";
    static constexpr const char* kHowToPlaySheet = "Scene_HowToPlay/%s_0.plist";
    static constexpr const char* kWhatsNewSheet = "Scene_WhatsNew/%s_0.plist";

    static CLHowToPlay* create() { return CreateScreenNode<CLHowToPlay>(); }
    ~CLHowToPlay() override;
    // The layer subscribes to nothing.
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;

    cocos2d::Node* CreateCell() override;
    void UpdateCell(cocos2d::ui::UIScrollViewExtended* list, int index, cocos2d::Node* cell) override;

    // The intro; the outro (the close button), at whose end the popup closes. Both are silent:
    // the popup's own opening and closing sound.
    void Open();
    void Close();
    // Only the outro's end does anything.
    void OnAnimationEnd(const std::string& animation);

    // Set by the what's-new screen before the layer is shown.
    void SetWhatsNew(bool whatsNew) { m_whatsNew = whatsNew; }
    void SetOpener(cocos2d::Node* opener) { m_opener = opener; }
    bool IsWhatsNew() const { return m_whatsNew; }
    const std::vector<std::string>& GetPageNames() const { return m_pageNames; }

    // The frames of a sheet that name `prefix` anywhere, sorted by the number the two characters
    // before each name's first "." denote (0 when they do not start with a digit).
    static std::vector<std::string> SortedPages(const std::vector<std::string>& frames, const std::string& prefix);

private:
    friend CLHowToPlay* CreateScreenNode<CLHowToPlay>();
    CLHowToPlay() = default;
    void Play(const std::string& animation);

    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::ui::Button* m_learnMore = nullptr;
    cocos2d::ui::Widget* m_scrim = nullptr;
    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::UIScrollViewExtended* m_list = nullptr;
    cocos2d::ui::ImageView* m_template = nullptr;
    std::vector<std::string> m_pageNames;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    cocos2d::Node* m_opener = nullptr;
    bool m_whatsNew = false;
};

// The how-to-play popup ("HowToPlay"): shows its layer and opens it each time it is shown.
class CSHowToPlay : public cocos2d::ui::Widget,
                    public cocostudio::WidgetCallBackHandlerProtocol,
                    public ICocosViewLifeCycle,
                    public QZ::Messaging::IHandler {
public:
    static CSHowToPlay* create() { return CreateScreenNode<CSHowToPlay>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void AttachToScene() override;
    CLHowToPlay* GetLayer() const { return m_layer; }

private:
    friend CSHowToPlay* CreateScreenNode<CSHowToPlay>();
    CSHowToPlay() = default;
    CLHowToPlay* m_layer = nullptr;
};

class CSWhatsNew : public cocos2d::ui::Widget,
                   public cocostudio::WidgetCallBackHandlerProtocol,
                   public ICocosViewLifeCycle,
                   public QZ::Messaging::IHandler {
public:
    static constexpr int kMsgWhatsNewClosed = 40;
    static CSWhatsNew* create() { return CreateScreenNode<CSWhatsNew>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void AttachToScene() override;
    // Sends message 40, then closes "whatsNew".
    void Close();

private:
    friend CSWhatsNew* CreateScreenNode<CSWhatsNew>();
    CSWhatsNew() = default;
    CLHowToPlay* m_layer = nullptr;
};

// The offer of a social-network login ("FBConnect"): both buttons close it; login starts the
// login sequence first.
class CSFacebookConnect : public cocos2d::ui::Widget,
                          public cocostudio::WidgetCallBackHandlerProtocol,
                          public ICocosViewLifeCycle,
                          public QZ::Messaging::IHandler {
public:
    static CSFacebookConnect* create() { return CreateScreenNode<CSFacebookConnect>(); }
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;

private:
    friend CSFacebookConnect* CreateScreenNode<CSFacebookConnect>();
    CSFacebookConnect() = default;
    void CloseOwn();
};

void RegisterMenuPageReaders();
