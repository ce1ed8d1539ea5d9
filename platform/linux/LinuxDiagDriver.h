#pragma once

#include <string>

#include "TavoAppFramework/app/DiagDriver.h"

namespace Tavo {

class AppDriver;

// Device descriptions and statistics on Linux: the kernel's name and release,
// the machine type, a per-install device id, the measured frame rate and the
// memory figures from the kernel. No hardware watchpoints.
class LinuxDiagDriver : public BaseDiagDriver {
public:
    // `deviceId` is the app's own install id (no hardware address is used).
    explicit LinuxDiagDriver(std::string deviceId) : mDeviceId(std::move(deviceId)) {}

    void SetAppDriver(AppDriver* driver) { mAppDriver = driver; }
    bool Init() override { return true; }
    const char* GetDeviceString(int type) override;
    double GetStatistic(int type) override;
    int CaptureStack(void** out, int max) override;
    bool SymbolizeStack(void* const* addresses, int count, std::vector<std::string>& out) override;

    // Resident memory of this process in bytes (0 when unknown).
    static double ResidentMemoryBytes();

private:
    std::string mDeviceId;
    AppDriver* mAppDriver = nullptr;
};

} // namespace Tavo
