/*
 * Builds the finisher's widgets on request from what the finisher UI holds at that moment, so its
 * art and stage must be set before a creator is called. Nothing made here is kept: each widget
 * belongs to the caller. The offer popup alone skips the art check and comes from a replaceable
 * maker.
 */
#include "game/ingame/finisher/FinisherWidget.h"

#include "game/ingame/finisher/FinisherConfig.h"
#include "game/ingame/finisher/FinisherOfferPopup.h"
#include "game/ingame/finisher/FinisherUIInterface.h"

namespace Tavo {

std::unique_ptr<FinisherIntroWidget> FinisherWidget::CreateIntroWidget() const {
    if (mUI.GetArt() == nullptr) return nullptr;
    const FinisherDescriptor* descriptor = mUI.GetDescriptor();
    // The placement points into the descriptor the UI keeps; without a descriptor the widget gets
    // null.
    return std::make_unique<FinisherIntroWidget>(mUI.GetArt(), mUI.GetStage(),
                                                 descriptor != nullptr ? &descriptor->previewPlacement : nullptr);
}

std::unique_ptr<FinisherActorWidget> FinisherWidget::CreateActorWidget() const {
    if (mUI.GetArt() == nullptr) return nullptr;
    const FinisherDescriptor* descriptor = mUI.GetDescriptor();
    FinisherUIInterface* ui = &mUI;
    // The step is read at each call, so the character follows later steps; the UI must outlive
    // those calls.
    return std::make_unique<FinisherActorWidget>(mUI.GetArt(), mUI.GetStage(),
                                                 descriptor != nullptr ? &descriptor->actorPlacement : nullptr,
                                                 [ui] { return ui->GetStepIndex(); });
}

std::unique_ptr<FinisherPropWidget> FinisherWidget::CreatePropWidget() const {
    if (mUI.GetArt() == nullptr) return nullptr;
    return std::make_unique<FinisherPropWidget>(mUI.GetArt(), mUI.GetStage());
}

std::unique_ptr<FinisherEntryIntroWidget> FinisherWidget::CreateEntryIntroWidget() const {
    if (mUI.GetArt() == nullptr) return nullptr;
    return std::make_unique<FinisherEntryIntroWidget>(mUI.GetArt(), mUI.GetStage());
}

Seam<FinisherWidget::PopupMaker>& FinisherWidget::PopupMakerHook()
{
    // Built on the first call and shared by every host.
    static Seam<PopupMaker> maker{"FinisherWidget::PopupMakerHook"};
    return maker;
}

std::unique_ptr<FinisherPopupWidget> FinisherWidget::CreatePopupWidget() const
{
    std::unique_ptr<FinisherPopupWidget> popup;
    // A maker that leaves the pointer empty makes this return null.
    PopupMakerHook()(mUI, popup);
    return popup;
}

} // namespace Tavo
