#pragma once

#include <functional>
#include <memory>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Layout.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/CocosViewData.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Text;
} // namespace cocos2d::ui
namespace cocostudio::timeline {
class ActionTimeline;
}

// Labels and names of the generic popup's buttons. An empty negative label makes a one-button
// popup. The names are the caller's vocabulary ("OK", "RETRY", ...), handed back on a press.
class CocosGenericPopUpButtonInfo {
public:
    virtual ~CocosGenericPopUpButtonInfo() = default;
    static CocosGenericPopUpButtonInfo* Create() { return new CocosGenericPopUpButtonInfo(); }
    void SetPositiveButton(const std::string& label, const std::string& buttonName)
    {
        positiveLabel = label;
        positiveName = buttonName;
    }
    void SetNegativeButton(const std::string& label, const std::string& buttonName)
    {
        negativeLabel = label;
        negativeName = buttonName;
    }

    std::string positiveLabel, positiveName, negativeLabel, negativeName;
};

// The content of "GenericPopup", handed to CocosSceneManager::ShowPopup as view data. The info
// owns its button info (SetButtonInfo takes it over), so both go when the manager drops the
// info, whether the popup was shown or the request was refused.
class CocosGenericPopUpInfo : public CocosViewData {
public:
    static std::shared_ptr<CocosGenericPopUpInfo> Create() { return std::make_shared<CocosGenericPopUpInfo>(); }
    void SetTitle(const std::string& text) { title = text; }
    void SetMessage(const std::string& text) { message = text; }
    void SetButtonInfo(CocosGenericPopUpButtonInfo* info) { buttonInfo.reset(info); }
    void SetGDPRStyle(bool useGdprStyle, const std::string& font)
    {
        gdpr = useGdprStyle;
        fontName = font;
    }

    std::string title;
    std::string message;
    std::unique_ptr<CocosGenericPopUpButtonInfo> buttonInfo;
    std::function<void(std::string)> clickCallback;
    bool gdpr = false;
    std::string fontName;
};

// Shows "GenericPopup" with a title, a message and one "OK" button that only closes it.
void ShowGenericNotice(const std::string& title, const std::string& message);

// The one reusable message box: header, description, one or two buttons. A press hands the
// button's name to the info's callback (while the popup is still open), plays the tap sound
// and closes the popup; the back key hands over the negative name, silently.
class CocosSceneGenericPopup : public cocos2d::ui::Layout,
                               public cocostudio::WidgetCallBackHandlerProtocol,
                               public ICocosViewLifeCycle,
                               public QZ::Messaging::IHandler {
public:
    static CocosSceneGenericPopup* create() { return CreateScreenNode<CocosSceneGenericPopup>(); }
    // The country the German consent variant is for ("DE"); the locale service installs it.
    static void SetDeviceCountryProvider(std::function<std::string()> provider);

    void LoadMembers() override;
    void AttachToScene() override { SetBackKeyEnabled(true); }
    bool OnBackKey() override;
    bool HandleMessage(int32_t, void*) override { return true; }

    // The animation chosen for the current info ("animation_1_button", ...).
    const std::string& GetChosenAnimation() const { return m_animation; }
    cocos2d::ui::Layout* GetPanel() const { return m_panel; }
    cocos2d::ui::Text* GetDescription() const { return m_desc; }

private:
    friend CocosSceneGenericPopup* CreateScreenNode<CocosSceneGenericPopup>();
    CocosSceneGenericPopup() = default;
    void SetupFromInfo();
    void FitDescription();
    void OnButton(bool positive);
    const CocosGenericPopUpInfo* Info() const;

    cocos2d::ui::Layout* m_panel = nullptr;
    cocos2d::ui::Text* m_header = nullptr;
    cocos2d::ui::Text* m_desc = nullptr;
    cocos2d::ui::Button* m_yes = nullptr;
    cocos2d::ui::Text* m_yesLabel = nullptr;
    cocos2d::ui::Button* m_no = nullptr;
    cocos2d::ui::Text* m_noLabel = nullptr;
    cocos2d::ui::Button* m_yesGdpr = nullptr;
    cocos2d::ui::Text* m_yesGdprLabel = nullptr;
    cocos2d::ui::Button* m_noGdpr = nullptr;
    cocos2d::ui::Text* m_noGdprLabel = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    std::function<void(std::string)> m_callback;
    int m_maxTextWidth = 0;
    int m_maxTextHeight = 0;
    std::string m_animation;
};

using CocosSceneGenericPopupReader = CocosScreenReader<CocosSceneGenericPopup>;
