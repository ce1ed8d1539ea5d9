#pragma once

#include <cstdint>
#include <string>

#include "TavoAppFramework/app/DiagDriver.h"

namespace Tavo {

class AppDriver;

// Device descriptions and statistics on Linux: the kernel's name and release,
// the machine type, a per-install device id, the measured frame rate and the
// memory figures from the kernel. Hardware watchpoints and breakpoints are
// the kernel's breakpoint events on the calling thread (up to four at once, as
// the processor has debug registers); they count hits and stop nothing, so a
// debugger or WatchHits tells whether the address was touched.
class LinuxDiagDriver : public BaseDiagDriver {
public:
    // `deviceId` is the app's own install id (no hardware address is used).
    explicit LinuxDiagDriver(std::string deviceId) : mDeviceId(std::move(deviceId)) {}

    void SetAppDriver(AppDriver* driver) { mAppDriver = driver; }
    bool Init() override { return true; }
    const char* GetDeviceString(int type) override;
    double GetStatistic(int type) override;
    // type 0 an instruction breakpoint, 1 loads and stores, 2 stores; size
    // code 1, 2, 4 or 8 bytes. Null when the kernel refuses (all four in use,
    // no permission) or the size code is not one of these for a data watchpoint.
    void* WatchAddress(int type, const void* address, int sizeCode) override;
    // Frees the request; false for null.
    bool Unwatch(void* request) override;
    // Hits counted so far on a request of WatchAddress (-1 when unreadable).
    static int64_t WatchHits(void* request);
    int CaptureStack(void** out, int max) override;
    bool SymbolizeStack(void* const* addresses, int count, std::vector<std::string>& out) override;

    // Resident memory of this process in bytes (0 when unknown).
    static double ResidentMemoryBytes();

private:
    std::string mDeviceId;
    AppDriver* mAppDriver = nullptr;
};

} // namespace Tavo
