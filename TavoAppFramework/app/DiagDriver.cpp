/*
 * Supplies defaults for platform drivers: no watchpoints, and an empty string for a null device
 * string.
 */
#include "TavoAppFramework/app/DiagDriver.h"

namespace Tavo {

const char* BaseDiagDriver::GetDeviceStringOrEmpty(int type)
{
    const char* text = GetDeviceString(type);
    return text ? text : "";
}

void* BaseDiagDriver::WatchAddress(int type, const void* address, int sizeCode)
{
    (void)type; (void)address; (void)sizeCode;
    return nullptr;
}

bool BaseDiagDriver::Unwatch(void* request)
{
    (void)request;
    return false;
}

// Each call overwrites mLast, ending the validity of the pointer returned before.
const char* BaseDiagDriver::Keep(const std::string& text)
{
    mLast = text;
    return mLast.c_str();
}

} // namespace Tavo
