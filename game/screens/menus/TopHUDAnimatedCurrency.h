#pragma once

// One currency icon of the top currency panel (CLCurrencyPanel): it shows its currency's icon and
// plays a collect animation when currency arrives. Currency types are the store's 0 coins, 1 gold
// bars, 2 diamonds, 3 shards ("light seeds"). The spinning sprite the currency trail flies is
// CLAnimatedCurrency.

#include <cstdint>
#include <string>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class ImageView;
}
namespace cocostudio::timeline {
class ActionTimeline;
}

class CLTopHUDAnimatedCurrency : public cocos2d::ui::Widget,
                                 public cocostudio::WidgetCallBackHandlerProtocol,
                                 public ICocosViewLifeCycle,
                                 public QZ::Messaging::IHandler {
public:
    static CLTopHUDAnimatedCurrency* create() { return CreateScreenNode<CLTopHUDAnimatedCurrency>(); }
    ~CLTopHUDAnimatedCurrency() override;
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;

    // The icon path is a sprite-frame name; one the loaded sheets lack leaves the icon as laid out.
    // Once the picture shows, the layout's stand-in plate ("Panel_Plate"), if any, is hidden.
    void SetCurrency(int32_t type, const std::string& iconPath);
    // Dropped while an earlier collect still plays.
    void PlayCollect();
    void OnCollectAnimationEnd(const std::string& animation);
    bool IsReady() const { return m_ready; }
    int32_t GetCurrency() const { return m_type; }

private:
    friend CLTopHUDAnimatedCurrency* CreateScreenNode<CLTopHUDAnimatedCurrency>();
    CLTopHUDAnimatedCurrency() = default;

    void ShowIcon();

    int32_t m_type = 0;
    // Kept until the icon image is bound: the panel may set it before this node loads.
    std::string m_iconPath;
    cocos2d::ui::ImageView* m_icon = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    bool m_ready = false;
};
