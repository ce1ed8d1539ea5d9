#include "platform/linux/shell/ThreadPriority.h"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace Tavo {

namespace {
// A thread lowered once keeps its place: a second ask does not lower it further.
thread_local bool tLowered = false;
}  // namespace

bool LowerCurrentThreadBelowFrames()
{
    if (tLowered)
        return true;
    const int nice = std::min(CurrentThreadNice() + kBackgroundNiceSteps, 19);
    if (::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice) != 0)
        return false;
    tLowered = true;
    return true;
}

int CurrentThreadNice()
{
    // -1 is a nice value too: errno tells a failure from it.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    return errno == 0 ? nice : 0;
}

}  // namespace Tavo
