#pragma once

// Animated currency icons of the meta-game: one icon of the top currency panel that plays a
// collect animation when currency arrives, and the spinning sprite the currency trail flies.
// Currency types are the store's 0 coins, 1 gold bars, 2 diamonds, 3 shards ("light seeds").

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

    void SetCurrency(int32_t type, const std::string& iconPath);
    // Dropped while an earlier collect still plays.
    void PlayCollect();
    void OnCollectAnimationEnd(const std::string& animation);
    bool IsReady() const { return m_ready; }
    int32_t GetCurrency() const { return m_type; }

private:
    friend CLTopHUDAnimatedCurrency* CreateScreenNode<CLTopHUDAnimatedCurrency>();
    CLTopHUDAnimatedCurrency() = default;

    int32_t m_type = 0;
    cocos2d::ui::ImageView* m_icon = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    bool m_ready = false;
};

class CLAnimatedCurrency : public cocos2d::ui::Widget,
                           public cocostudio::WidgetCallBackHandlerProtocol,
                           public ICocosViewLifeCycle,
                           public QZ::Messaging::IHandler {
public:
    static CLAnimatedCurrency* create() { return CreateScreenNode<CLAnimatedCurrency>(); }
    ~CLAnimatedCurrency() override;
    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;

    // Exactly one sprite shows; a type outside 0..3 keeps the current one.
    void ShowCurrency(int32_t type);
    void PlaySpin(int32_t type);
    // The sprite of a currency type ("Coin_Anim", "GoldBars_Anim", "Diamond_Anim", "LightSeeds_Anim").
    static const char* SpriteName(int32_t type);

private:
    friend CLAnimatedCurrency* CreateScreenNode<CLAnimatedCurrency>();
    CLAnimatedCurrency() = default;

    cocos2d::Node* m_sprites[4] = {nullptr, nullptr, nullptr, nullptr};
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};
