#pragma once

#include <string>

#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class ImageView;
class Text;
}  // namespace cocos2d::ui

// The popup of an out-of-currency moment ("OutofCurrency"): it names the currency that ran
// short with its icon and offers the store on the tab that sells it; for shards, when the server
// has switched the offerwall on, it also offers to earn them there. Its data is the
// out-of-currency record (currency key and source) of the purchase dialogs; shown without one, it
// keeps the last record's currency.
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
    // Closes the popup and opens the offerwall (shards only).
    void EarnNow();
    void Close();
    const std::string& GetCurrency() const { return m_currency; }

private:
    friend CSOutOfCurrencyPopup* CreateScreenNode<CSOutOfCurrencyPopup>();
    CSOutOfCurrencyPopup() = default;

    cocos2d::ui::Text* m_title = nullptr;
    cocos2d::ui::Text* m_or = nullptr;
    cocos2d::ui::Button* m_earnNow = nullptr;
    cocos2d::ui::ImageView* m_item = nullptr;
    std::string m_currency;
    std::string m_source;
};

using CSOutOfCurrencyPopupReader = CocosScreenReader<CSOutOfCurrencyPopup>;
