#pragma once

#include "TavoAppFramework/core/Seam.h"

namespace Tavo {

// A thread that does background work (the saves' writes and syncs, the downloads' file work, the
// analytics' uploads, the content's installs) asks, first thing, to run below the threads that
// make the frames: on a machine with fewer cores than busy threads its turns then come between a
// frame's work rather than inside it. A lower share costs it latency and no correctness. A frame
// waits on one where its work must be done first: saves that must be on the device (a round's
// end, the daily challenge's attempt, the user report, a settled file or folder), and a content
// restart waiting for the install under way. The waiting thread sleeps meanwhile and leaves it the
// core, so such a wait is slower only beside other busy threads of its scheduling group (on Linux
// its session, where autogroup is on). The OS layer sets the hook where the program is assembled,
// before the first such thread starts.
struct BackgroundThreadServices {
    // Lowers the calling thread's scheduling priority below the frames' threads; false when the
    // system refused. May stay unset: a worker does the same work at the same priority as the
    // thread that started it (a test program's, which has no frames); only its share of a shared
    // core differs. Its report would come from whichever worker started first, into another
    // test's watch of the unset seams.
    Seam<bool()> runCurrentThreadBelowFrames{"BackgroundThreadServices::runCurrentThreadBelowFrames", false,
                                             MayStayUnset{}};
};

// Process-wide.
BackgroundThreadServices& GetBackgroundThreadServices();

// The calling thread asks to run below the frames' threads (the hook above).
bool RunCurrentThreadBelowFrames();

}  // namespace Tavo
