/*
 * Ties the on-screen back button to the application's back operation, and keeps a count of open
 * modal dialogs from which the scrim view is shown and hidden.
 */
#include "game/screens/common/CSBackKey.h"

#include "engine/ui/Button.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/ScreenServices.h"

void CSBackKey::LoadMembers()
{
    auto* button = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Button_Back"));
    if (!button) return;
    button->addClickEventListener([](cocos2d::Ref*) { GetScreenServices().appBackButton(); });
}

void ModalDialogScrimCounter::OnModalDialogAdded(bool wantsScrim, bool keepCurrencyPanel)
{
    ScreenServiceCalls::PostSound("Play_generic_open");
    ++m_open;
    // Only the step from 0 to 1 shows the scrim, so its flag data comes from the first dialog.
    if (m_open == 1 && wantsScrim)
        CocosSceneManager::GetInstance()->ShowView("DoveravoziScrim", std::make_shared<CocosFlagData>(keepCurrencyPanel));
}

void ModalDialogScrimCounter::OnModalDialogRemoved()
{
    ScreenServiceCalls::PostSound("Play_generic_close");
    if (m_open > 0) --m_open;
    if (m_open == 0) CocosSceneManager::GetInstance()->HideView("DoveravoziScrim");
}
