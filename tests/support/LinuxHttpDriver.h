#pragma once

// The OS layer's HTTP driver, as the program's assembly gives it to the SDKs: the tests of an SDK
// against a server on this machine give it the same way (the SDKs make no driver of their own).

#include <functional>
#include <memory>

#include "platform/linux/net/CurlHttpDriver.h"

namespace TavoTest {

inline std::function<std::unique_ptr<Tavo::IHttpDriver>()> LinuxHttpDriverFactory()
{
    return [] { return Tavo::CreateCurlHttpDriver(); };
}

} // namespace TavoTest
