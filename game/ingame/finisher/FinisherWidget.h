#pragma once

// The finisher UI's host widget. It keeps the widget the finisher plays over (the board) and the
// finisher UI, and makes the finisher's widgets from what that UI holds: its art, the stage and
// the finisher's placements. Without art there is nothing to play and every creator answers null.
//
// The offer popup needs the store, the currencies and the running scene, which only the program
// has: CreatePopupWidget makes it through the popup maker the program sets.

#include <memory>

#include "TavoAppFramework/core/Seam.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "game/ingame/finisher/FinisherAnimWidgets.h"

namespace Tavo {

class FinisherPopupWidget;
class FinisherUIInterface;

class FinisherWidget : public Widget {
public:
    FinisherWidget(Widget* owner, FinisherUIInterface& ui) : mOwner(owner), mUI(ui) {}
    FinisherWidget(const FinisherWidget&) = delete;
    FinisherWidget& operator=(const FinisherWidget&) = delete;

    Widget* GetOwner() const { return mOwner; }
    FinisherUIInterface& GetUI() const { return mUI; }

    // The preview at the finisher's preview placement.
    std::unique_ptr<FinisherIntroWidget> CreateIntroWidget() const;
    // The character at the finisher's actor placement; it reads the UI's current step.
    std::unique_ptr<FinisherActorWidget> CreateActorWidget() const;
    // One prop's picture, with a copy of the prop animation of its own.
    std::unique_ptr<FinisherPropWidget> CreatePropWidget() const;
    // The start notice in the middle of the screen.
    std::unique_ptr<FinisherEntryIntroWidget> CreateEntryIntroWidget() const;
    // The offer popup of the UI's finisher, made by the program's popup maker; null when it
    // could not be made (the offer is then declined).
    std::unique_ptr<FinisherPopupWidget> CreatePopupWidget() const;

    // Makes the offer popup of the UI's finisher into `popup` (left empty when it cannot).
    using PopupMaker = void(FinisherUIInterface& ui, std::unique_ptr<FinisherPopupWidget>& popup);
    static Seam<PopupMaker>& PopupMakerHook();

private:
    Widget* mOwner;
    FinisherUIInterface& mUI;
};

} // namespace Tavo
