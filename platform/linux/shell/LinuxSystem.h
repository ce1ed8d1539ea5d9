#pragma once

// What the program asks of the machine itself: the video subsystem (a window where there is a
// display, events only where there is none), the screen saver, the graphics renderer's name,
// the operating system's names, the system log and the desktop's opener. The program's assembly
// and the services' stand-ins reach SDL, GL and the kernel only here.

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

enum class SystemLogLevel { Debug, Info, Warning };
// One line to the system log at that priority.
void WriteSystemLog(SystemLogLevel level, const std::string& line);
// Hands the address to the desktop's opener (xdg-open) as one argument and without a shell, so
// no text can become a command or an option; the opener's end is waited for on a thread of its
// own. The caller decides which addresses may go.
void OpenWithDesktop(const std::string& url);

} // namespace Tavo
