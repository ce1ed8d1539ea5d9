/*
 * Turns a catalogue state into the animation state and text that a loader layer plays, and reports
 * the unavailable board in the same call. A result whose changes flag is false carries only
 * defaults, so that flag has to be read before the other fields.
 */
#include "game/features/spinboard/controller/SpinBoardLoader.h"

#include "game/features/spinboard/controller/SpinBoardController.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"

namespace Tavo {

SpinBoardLoaderContent SpinBoardLoaderContentFor(SpinBoardController& controller, int32_t catalogueState)
{
    SpinBoardLoaderContent content;
    if (catalogueState == SpinBoardCatalogue::kFailed) {
        content.changes = true;
        content.loaderState = 1;
        content.text = controller.IsNetworkReachable()
                           ? "We couldn't access the Duzav Uduz. Please check your network connection and try again."
                           : "Please connect to the internet to access Duzav Uduz.";
    } else if (catalogueState == SpinBoardCatalogue::kFetching) {
        content.changes = true;
        content.loaderState = 0;
        content.text = "Please wait while your content downloads..";
    }
    // Runs for every state, also one that left the content untouched; page 1 counts as regular and
    // each other page as premium.
    TrackSpinBoardUnavailable(controller, catalogueState,
                              controller.GetPageState().GetPage() == 1 ? "regular" : "premium");
    return content;
}

} // namespace Tavo
