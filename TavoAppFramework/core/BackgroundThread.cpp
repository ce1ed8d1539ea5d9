#include "TavoAppFramework/core/BackgroundThread.h"

namespace Tavo {

BackgroundThreadServices& GetBackgroundThreadServices()
{
    // Never destroyed: a worker may still start while static records are taken down at exit.
    static BackgroundThreadServices* const services = new BackgroundThreadServices;
    return *services;
}

bool RunCurrentThreadBelowFrames() { return GetBackgroundThreadServices().runCurrentThreadBelowFrames(); }

}  // namespace Tavo
