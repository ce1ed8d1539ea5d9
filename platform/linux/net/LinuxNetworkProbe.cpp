/*
 * Forwards the framework's probe calls to LinuxReachabilityMonitor, so single status reads and the
 * monitors handed out rest on the same checks.
 */
#include "platform/linux/net/LinuxNetworkProbe.h"

#include "platform/linux/net/CurlHttpDriver.h"

namespace Tavo {

IHttpDriver::NetworkStatus LinuxNetworkProbe::ReadStatus() { return LinuxReachabilityMonitor::ReadStatus(); }

bool LinuxNetworkProbe::LoopbackPortAnswers(int port) { return LinuxReachabilityMonitor::LoopbackPortAnswers(port); }

std::unique_ptr<IReachabilityMonitor> LinuxNetworkProbe::CreateMonitor()
{
    return std::make_unique<LinuxReachabilityMonitor>();
}

}  // namespace Tavo
