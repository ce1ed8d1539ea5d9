#include "game/features/ftue/screens/FtueRoundLayers.h"

#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/widgets/Widget.h"
#include "engine/2d/Node.h"
#include "game/features/ftue/screens/FtueScreens.h"
#include "game/screens/common/TutorialPointers.h"

namespace Tavo {

namespace {

// Moves the overlay's root from one pass to another; a root in any other pass keeps it.
void MoveOverlay(int from, int to)
{
    CSFTUEScene* overlay = FtueSceneViews::FindOverlay();
    if (overlay && overlay->getRenderPass() == from) overlay->setRenderPass(to);
}

} // namespace

FtueRoundLayers::FtueRoundLayers()
{
    MoveOverlay(cocos2d::Node::RENDER_PASS_REGULAR, kOverlayPass);
}

FtueRoundLayers::~FtueRoundLayers()
{
    MoveOverlay(kOverlayPass, cocos2d::Node::RENDER_PASS_REGULAR);
}

void FtueRoundLayers::Draw(Graphics* g, Widget* tipArrow, const std::function<void()>& drawScreen,
                           const std::function<void(int pass)>& drawEngineLayer)
{
    // Held back without SetVisible, which would mark the screen dirty and refresh the hover.
    const bool arrowShown = tipArrow && tipArrow->mVisible;
    if (arrowShown) tipArrow->mVisible = false;
    if (drawScreen) drawScreen();
    if (arrowShown) tipArrow->mVisible = true;
    if (drawEngineLayer) drawEngineLayer(kOverlayPass);
    if (arrowShown && g) {
        const WidgetPoint at = tipArrow->GetAbsPos();
        g->PushState();
        g->SetLinearBlend(true);
        g->Translate(at.x, at.y);
        tipArrow->Draw(g);
        g->PopState();
    }
    if (drawEngineLayer) drawEngineLayer(CLTipHand::kRenderPass);
    // A view "ftue" loaded during the round starts in the regular pass: it joins its own from the
    // next frame on.
    MoveOverlay(cocos2d::Node::RENDER_PASS_REGULAR, kOverlayPass);
}

} // namespace Tavo
