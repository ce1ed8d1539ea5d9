// The OS layer's private file driver, network probe and socket driver, given as the program's
// assembly gives them, for every test program that reaches an SDK: linked as an object, it gives
// them before the first test starts (the SDKs make no driver of their own).

#include "platform/linux/net/LinuxNetworkProbe.h"
#include "platform/linux/net/LinuxSocketDriver.h"
#include "platform/linux/files/LinuxPrivateFileDriver.h"

namespace {

struct LinuxSdkDrivers {
    LinuxSdkDrivers()
    {
        Tavo::SetPrivateFileDriver(&files);
        Tavo::SetNetworkProbe(&probe);
        Tavo::SetSocketDriver(&sockets);
    }
    ~LinuxSdkDrivers()
    {
        Tavo::SetPrivateFileDriver(nullptr);
        Tavo::SetNetworkProbe(nullptr);
        Tavo::SetSocketDriver(nullptr);
    }
    Tavo::LinuxPrivateFileDriver files;
    Tavo::LinuxNetworkProbe probe;
    Tavo::LinuxSocketDriver sockets;
};

const LinuxSdkDrivers gDrivers;

}  // namespace
