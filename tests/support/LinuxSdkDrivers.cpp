// The OS layer's private file driver and network probe, given as the program's assembly gives
// them, for every test program that reaches an SDK: linked as an object, it gives them before
// the first test starts (the SDKs make no driver of their own).

#include "platform/linux/net/LinuxNetworkProbe.h"
#include "platform/linux/files/LinuxPrivateFileDriver.h"

namespace {

struct LinuxSdkDrivers {
    LinuxSdkDrivers()
    {
        Tavo::SetPrivateFileDriver(&files);
        Tavo::SetNetworkProbe(&probe);
    }
    ~LinuxSdkDrivers()
    {
        Tavo::SetPrivateFileDriver(nullptr);
        Tavo::SetNetworkProbe(nullptr);
    }
    Tavo::LinuxPrivateFileDriver files;
    Tavo::LinuxNetworkProbe probe;
};

const LinuxSdkDrivers gDrivers;

}  // namespace
