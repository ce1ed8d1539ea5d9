/*
 * Passes the probe's calls on to LinuxReachabilityMonitor with that class's default arguments, so
 * neither ReadStatus nor the created monitor asks for loopback to count.
 */
#include "platform/linux/LinuxNetworkProbe.h"

#include "platform/linux/CurlHttpDriver.h"

namespace Tavo {

IHttpDriver::NetworkStatus LinuxNetworkProbe::ReadStatus() { return LinuxReachabilityMonitor::ReadStatus(); }

bool LinuxNetworkProbe::LoopbackPortAnswers(int port) { return LinuxReachabilityMonitor::LoopbackPortAnswers(port); }

std::unique_ptr<IReachabilityMonitor> LinuxNetworkProbe::CreateMonitor()
{
    return std::make_unique<LinuxReachabilityMonitor>();
}

}  // namespace Tavo
