#pragma once

#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ScrollView;
} // namespace cocos2d::ui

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

// The how-to-play pages: page turns with "Btn_Next" and "Btn_Prev"; "Btn_Close" ends them. At
// the end the layer hides itself, shows its owner again and closes its popup (or, in what's-new
// mode, lets the what's-new screen close).
class CLHowToPlay : public cocos2d::ui::Widget, public cocostudio::WidgetCallBackHandlerProtocol, public ICocosViewLifeCycle {
public:
    static CLHowToPlay* create() { return CreateScreenNode<CLHowToPlay>(); }
    void LoadMembers() override;
    void PlayIntro();
    void Finish();
    void SetWhatsNew(bool whatsNew) { m_whatsNew = whatsNew; }
    bool IsWhatsNew() const { return m_whatsNew; }
    void SetOwnerNode(cocos2d::Node* owner) { m_ownerNode = owner; }
    int GetPage() const { return m_page; }

private:
    friend CLHowToPlay* CreateScreenNode<CLHowToPlay>();
    CLHowToPlay() = default;
    void ShowPage(int page);

    bool m_whatsNew = false;
    cocos2d::Node* m_ownerNode = nullptr;
    int m_page = 0;
    int m_pageCount = 0;
};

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
