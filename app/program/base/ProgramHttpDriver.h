#pragma once

// The one place outside the OS layer that makes an HTTP driver: the program gives the drivers
// made here to the application and to every SDK that talks to a server, and the test and fuzz
// harnesses that need a real driver take theirs from here too (through tests/support), so that
// they run on what the program runs on. Header-only: a harness links the OS layer, never the
// whole program.

#include <functional>
#include <memory>

#include "platform/linux/net/CurlHttpDriver.h"

namespace Tavo {

// The OS layer's driver; with `loopbackServer` (the game server runs on this machine, on
// `serverPort`) loopback alone counts as a network.
inline std::unique_ptr<IHttpDriver> CreateProgramHttpDriver(bool loopbackServer = false, int serverPort = 0)
{
    return CreateCurlHttpDriver(loopbackServer, serverPort);
}

// What an SDK that makes its drivers on its own thread is given.
inline std::function<std::unique_ptr<IHttpDriver>()> ProgramHttpDriverFactory()
{
    return [] { return CreateProgramHttpDriver(); };
}

}  // namespace Tavo
