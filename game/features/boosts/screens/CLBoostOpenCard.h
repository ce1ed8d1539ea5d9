#pragma once

// The opened boost card of the loadout ("Boost_Element" inside "Panel_OpenCard"): the boost's name,
// description, level and the contest's requirement, and the five actions Use, Remove, Upgrade,
// Unlock and Close, which act through the loadout and the boost manager.

#include <string>

#include "engine/ui/Widget.h"
#include "game/features/boosts/BoostMenu.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocos2d::ui {
class Button;
class Text;
} // namespace cocos2d::ui
class CSBoostLoadOut;

class CLBoostOpenCard : public cocos2d::ui::Widget,
                        public cocostudio::WidgetCallBackHandlerProtocol,
                        public ICocosViewLifeCycle {
public:
    static CLBoostOpenCard* create() { return CreateScreenNode<CLBoostOpenCard>(); }

    void LoadMembers() override;
    void SetLoadOut(CSBoostLoadOut* loadout) { mLoadOut = loadout; }
    // Copies the element and redraws.
    void SetBoostElement(const Tavo::BoostMenuElement& element);
    const Tavo::BoostMenuElement& GetElement() const { return mElement; }

    void OnUse();
    void OnRemove();
    void OnUpgrade();
    void OnUnlock();
    void OnClose();

private:
    friend CLBoostOpenCard* CreateScreenNode<CLBoostOpenCard>();
    CLBoostOpenCard() = default;
    void Refresh();

    CSBoostLoadOut* mLoadOut = nullptr;
    cocos2d::ui::Text* mName = nullptr;
    cocos2d::ui::Text* mDescription = nullptr;
    cocos2d::ui::Text* mLevel = nullptr;
    cocos2d::ui::Text* mLevelProgress = nullptr;
    cocos2d::ui::Text* mCriteria = nullptr;
    cocos2d::ui::Button* mUse = nullptr;
    Tavo::BoostMenuElement mElement;
};

using CLBoostOpenCardReader = CocosScreenReader<CLBoostOpenCard>;
