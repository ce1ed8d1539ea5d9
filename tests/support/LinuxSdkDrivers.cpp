// The OS layer's private file driver, network probe, socket driver and machine driver, given as
// the program's assembly gives them, for every test program that reaches an SDK (or the services'
// sign-in page, which draws its secrets from the machine driver): linked as an object, it gives
// them before the first test starts (the SDKs make no driver of their own).

#include "platform/linux/net/LinuxNetworkProbe.h"
#include "platform/linux/net/LinuxSocketDriver.h"
#include "platform/linux/files/LinuxPrivateFileDriver.h"
#include "platform/linux/shell/LinuxMachineDriver.h"

namespace {

struct LinuxSdkDrivers {
    LinuxSdkDrivers()
    {
        Tavo::SetPrivateFileDriver(&files);
        Tavo::SetNetworkProbe(&probe);
        Tavo::SetSocketDriver(&sockets);
        Tavo::SetMachineDriver(&machine);
    }
    ~LinuxSdkDrivers()
    {
        Tavo::SetPrivateFileDriver(nullptr);
        Tavo::SetNetworkProbe(nullptr);
        Tavo::SetSocketDriver(nullptr);
        Tavo::SetMachineDriver(nullptr);
    }
    Tavo::LinuxPrivateFileDriver files;
    Tavo::LinuxNetworkProbe probe;
    Tavo::LinuxSocketDriver sockets;
    Tavo::LinuxMachineDriver machine;
};

const LinuxSdkDrivers gDrivers;

}  // namespace
