/*
 * Holds the process-wide services pointer and falls back to a default instance, built on first
 * use, whenever that pointer is null.
 */
#include "game/net/NetAppServices.h"

namespace Tavo {

namespace {

INetAppServices& NetAppDefaultServices()
{
    static INetAppServices services;
    return services;
}

INetAppServices* gNetAppServices = nullptr;

} // namespace

void SetNetAppServices(INetAppServices* services)
{
    gNetAppServices = services;
}

INetAppServices& GetNetAppServices()
{
    return gNetAppServices ? *gNetAppServices : NetAppDefaultServices();
}

} // namespace Tavo
