#pragma once

// The spinning currency sprite a currency trail flies: one child sprite per currency type (the
// store's 0 coins, 1 gold bars, 2 diamonds, 3 shards), one shown at a time, and a spin.

#include <cstdint>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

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
