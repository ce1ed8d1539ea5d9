#pragma once
// Input-script steps a new player takes, shared by the program flow tests and the screen
// benchmark, which start from a new player's state alike.

#include <string>

namespace TavoProgramTest {

// The welcome screen's SKIP (320, 620): the first, scripted tutorial round is skipped and the
// second, the blazing-speed lesson, is played: each of its three messages' button (320, 355) once
// the flow shows it, the round to its end, then the results' highlighted home (450, 840), which
// leads to the main menu.
inline const std::string kSkipThroughTheTutorialRound =
    "tap 320 620\nwait GameUI\n"
    "waitlog flow BlazingSpeedGame shows step 1\nframes 60\ntap 320 355\n"
    "waitlog flow BlazingSpeedGame shows step 2\nframes 30\ntap 320 355\n"
    "waitlog flow BlazingSpeedGame shows step 3\nframes 30\ntap 320 355\n"
    "wait GameEnd\nwaitlog flow BlazingSpeedGame shows step 4\nframes 60\ntap 450 840\n";

}  // namespace TavoProgramTest
