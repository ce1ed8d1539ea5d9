/*
 * Keeps the process-wide socket driver in an atomic pointer, so any thread can fetch it.
 */
#include "TavoAppFramework/app/SocketDriver.h"

#include <atomic>

namespace Tavo {

namespace {
std::atomic<ISocketDriver*> gSocketDriver{nullptr};
}

void SetSocketDriver(ISocketDriver* driver) { gSocketDriver.store(driver); }
ISocketDriver* GetSocketDriver() { return gSocketDriver.load(); }

}  // namespace Tavo
