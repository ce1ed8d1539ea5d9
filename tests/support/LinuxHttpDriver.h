#pragma once

// The OS layer's HTTP driver, as the program's assembly gives it to the SDKs: the tests and fuzz
// targets that run an SDK or the application against a server on this machine take it here (the
// SDKs make no driver of their own, and nothing outside the assembly and the OS layer makes one).

#include <functional>
#include <memory>

#include "app/program/base/ProgramHttpDriver.h"

namespace TavoTest {

inline std::function<std::unique_ptr<Tavo::IHttpDriver>()> LinuxHttpDriverFactory()
{
    return Tavo::ProgramHttpDriverFactory();
}

inline std::unique_ptr<Tavo::IHttpDriver> CreateLinuxHttpDriver() { return Tavo::CreateProgramHttpDriver(); }

} // namespace TavoTest
