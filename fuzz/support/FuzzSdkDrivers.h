#pragma once
// The OS layer's private file driver, network probe, socket driver and machine driver, given to
// the SDKs as the program gives them (the SDKs make no driver of their own): a fuzz target that reaches an SDK
// includes this.
#include "platform/linux/net/LinuxNetworkProbe.h"
#include "platform/linux/net/LinuxSocketDriver.h"
#include "platform/linux/files/LinuxPrivateFileDriver.h"
#include "platform/linux/shell/LinuxMachineDriver.h"

struct FuzzSdkDrivers {
    FuzzSdkDrivers()
    {
        Tavo::SetPrivateFileDriver(&files);
        Tavo::SetNetworkProbe(&probe);
        Tavo::SetSocketDriver(&sockets);
        Tavo::SetMachineDriver(&machine);
    }
    Tavo::LinuxPrivateFileDriver files;
    Tavo::LinuxNetworkProbe probe;
    Tavo::LinuxSocketDriver sockets;
    Tavo::LinuxMachineDriver machine;
};

// Given before the first input; left in place for the process (the SDKs' threads may still use
// them while it ends).
inline FuzzSdkDrivers* const gFuzzSdkDrivers = new FuzzSdkDrivers();
