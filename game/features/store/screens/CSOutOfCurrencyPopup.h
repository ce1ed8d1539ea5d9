#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Text;
}  // namespace cocos2d::ui

// The popup of an out-of-currency moment ("OutofCurrency"): it names the currency that ran
// short and offers the store on the tab that sells it. Its data is the out-of-currency record
// (currency key and source) of the purchase dialogs.
class CSOutOfCurrencyPopup : public cocos2d::ui::Widget,
                             public cocostudio::WidgetCallBackHandlerProtocol,
                             public ICocosViewLifeCycle {
public:
    static CSOutOfCurrencyPopup* create() { return CreateScreenNode<CSOutOfCurrencyPopup>(); }

    void LoadMembers() override;
    void AttachToScene() override;
    bool OnBackKey() override;

    // Closes the popup and opens the store where the currency is sold.
    void OpenStore();
    void Close();
    const std::string& GetCurrency() const { return m_currency; }

private:
    friend CSOutOfCurrencyPopup* CreateScreenNode<CSOutOfCurrencyPopup>();
    CSOutOfCurrencyPopup() = default;

    cocos2d::ui::Text* m_title = nullptr;
    std::string m_currency;
    std::string m_source;
};

using CSOutOfCurrencyPopupReader = CocosScreenReader<CSOutOfCurrencyPopup>;
