#pragma once

// What the program asks of the machine itself: the video subsystem (a window where there is a
// display, events only where there is none), the screen saver, the graphics renderer's name and
// the operating system's names. The program's assembly reaches SDL, GL and the kernel only here.

#include <string>

namespace Tavo {

// Starts SDL's video (for a window) unless `headless` or there is no display, otherwise its
// events alone; true when there is a display to open a window on.
bool StartLinuxVideo(bool headless);
void StopLinuxVideo();
// The last error SDL reported ("" when none).
std::string GetLastSdlError();

void SetScreenSaverEnabled(bool enabled);
// The current GL context's renderer ("" without one).
std::string GetGraphicsRendererName();
// The machine's architecture ("x86_64").
std::string GetMachineArchitecture();
// The operating system's name and release ("Linux 6.1.0").
std::string GetOperatingSystemVersion();

} // namespace Tavo
