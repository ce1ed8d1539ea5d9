#pragma once

#include "TavoAppFramework/app/NetworkReachability.h"

namespace Tavo {

// The framework's network probe on this platform: the interfaces as LinuxReachabilityMonitor
// reads them (loopback not counted) and a connection to a loopback port.
class LinuxNetworkProbe : public INetworkProbe {
public:
    IHttpDriver::NetworkStatus ReadStatus() override;
    bool LoopbackPortAnswers(int port) override;
    std::unique_ptr<IReachabilityMonitor> CreateMonitor() override;
};

}  // namespace Tavo
