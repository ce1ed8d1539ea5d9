/*
 * Thin wrappers that turn SDL, GL, uname, syslog and process-spawning calls into plain bools and
 * strings, keeping no state of their own. StartLinuxVideo comes before the other SDL calls and
 * StopLinuxVideo ends them all, while the renderer's name needs a current GL context.
 */
#include "platform/linux/shell/LinuxSystem.h"

#include <GLES2/gl2.h>
#include <SDL.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <syslog.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace Tavo {

bool StartLinuxVideo(bool headless)
{
    // Hints go in before SDL_Init, which picks the video driver; "0" keeps touches from also
    // arriving as mouse events.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    const bool haveDisplay = !headless && std::getenv("DISPLAY") && SDL_Init(SDL_INIT_VIDEO) == 0;
    if (!haveDisplay)
        SDL_Init(SDL_INIT_EVENTS);
    return haveDisplay;
}

void StopLinuxVideo()
{
    SDL_Quit();
}

std::string GetLastSdlError()
{
    const char* error = SDL_GetError();
    return error ? error : "";
}

void SetScreenSaverEnabled(bool enabled)
{
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

std::string GetGraphicsRendererName()
{
    const GLubyte* renderer = glGetString(GL_RENDERER);
    return renderer ? reinterpret_cast<const char*>(renderer) : std::string();
}

std::string GetMachineArchitecture()
{
    utsname system{};
    return ::uname(&system) == 0 ? std::string(system.machine) : std::string();
}

std::string GetOperatingSystemVersion()
{
    utsname system{};
    return ::uname(&system) == 0 ? std::string(system.sysname) + " " + system.release : std::string();
}

void WriteSystemLog(SystemLogLevel level, const std::string& line)
{
    const int priority = level == SystemLogLevel::Warning ? LOG_WARNING : level == SystemLogLevel::Info ? LOG_INFO : LOG_DEBUG;
    // The fixed "%s" keeps percent signs in the line from being read as formats.
    syslog(priority, "%s", line.c_str());
}

void OpenWithDesktop(const std::string& url)
{
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // The detached thread reaps the opener, so no zombie stays and the caller does not block; pid
    // is captured by value because this frame is gone by then.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) == 0)
        std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
}

} // namespace Tavo
