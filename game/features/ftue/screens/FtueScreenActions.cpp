/*
 * Carries out the tutorial flow's requests on whatever the game shows at that moment. Widget calls
 * go through one lookup by view and widget name, HUD calls through the root of the view "GameUI",
 * and board calls through the getter given at construction. No view, widget or board pointer is
 * kept between calls, so a screen may be unloaded or a round may end between two steps.
 */
#include "game/features/ftue/screens/FtueScreenActions.h"

#include <utility>

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "game/features/ftue/board/TutorialBoard.h"
#include "game/features/ftue/screens/FtueScreens.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

cocos2d::ui::Widget* ViewWidget(const std::string& view, const std::string& name)
{
    // The cast also gives null for a child that is missing or is a plain node, so callers need
    // only one null test.
    CocosView* found = CocosSceneManager::GetInstance()->GetView(view);
    if (!found || !found->root) return nullptr;
    return dynamic_cast<cocos2d::ui::Widget*>(found->root->getChildByName(name));
}

} // namespace

IFtueScrim* FtueScreenActions::GetScrim()
{
    return FtueSceneViews::FindOverlay();
}

void FtueScreenActions::SetInGameElementVisible(int32_t element, bool visible)
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView("GameUI");
    if (auto* hud = view ? dynamic_cast<CSInGameUI*>(view->root) : nullptr) hud->SetTutorialElementVisible(element, visible);
}

void FtueScreenActions::RefreshBlazingSpeedMeter()
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView("GameUI");
    if (auto* hud = view ? dynamic_cast<CSInGameUI*>(view->root) : nullptr)
        hud->UpdateSpeedMeter();
}

void FtueScreenActions::SetPlayEnabled(bool enabled)
{
    if (GameBoard* board = m_board ? m_board() : nullptr) board->SetPlayEnabled(enabled);
}

void FtueScreenActions::SetTutorialBoardStep(int32_t step)
{
    // A round on an ordinary board fails the cast, and the step is dropped.
    if (auto* board = dynamic_cast<TutorialBoard*>(m_board ? m_board() : nullptr)) board->SetStep(step);
}

bool FtueScreenActions::HasTutorialBoard()
{
    return dynamic_cast<TutorialBoard*>(m_board ? m_board() : nullptr) != nullptr;
}

void FtueScreenActions::SetClickHandler(const std::string& view, const std::string& button, std::function<void()> fn)
{
    // Replaces the widget's earlier click listener. Set it before the overlay clones the widget,
    // since the copy keeps the listener it was cloned with.
    if (cocos2d::ui::Widget* widget = ViewWidget(view, button))
        widget->addClickEventListener([fn = std::move(fn)](cocos2d::Ref*) {
            if (fn) fn();
        });
}

void FtueScreenActions::SetButtonLabel(const std::string& view, const std::string& button, const std::string& text)
{
    cocos2d::ui::Widget* widget = ViewWidget(view, button);
    if (!widget) return;
    // The button's "LABEL", else its first text.
    auto* label = dynamic_cast<cocos2d::ui::Text*>(widget->getChildByName("LABEL"));
    // Only direct children count, and once a label is found the rest are passed over.
    for (cocos2d::Node* child : widget->getChildren())
        if (!label) label = dynamic_cast<cocos2d::ui::Text*>(child);
    if (label) label->setString(text);
}

void FtueScreenActions::SetWidgetEnabled(const std::string& view, const std::string& widget, bool enabled)
{
    // While the overlay shows a copy of the widget, UpdateOverlay disables the original every
    // frame and HideStep enables it again, so a value set here does not last through that step.
    if (cocos2d::ui::Widget* found = ViewWidget(view, widget)) found->setEnabled(enabled);
}

void FtueScreenActions::SetWidgetVisible(const std::string& view, const std::string& widget, bool visible)
{
    // A copy on the overlay takes over this visibility at its next update.
    if (cocos2d::ui::Widget* found = ViewWidget(view, widget)) found->setVisible(visible);
}

void FtueScreenActions::ShowPopup(const std::string& view)
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (manager->HasView(view)) manager->ShowPopup(view);
}

void FtueScreenActions::ClosePopup(const std::string& view)
{
    CocosSceneManager* manager = CocosSceneManager::GetInstance();
    if (manager->HasView(view)) manager->ClosePopup(view);
}

void FtueScreenActions::PlaySound(const std::string& event)
{
    if (m_sound) m_sound(event);
}

} // namespace Tavo
