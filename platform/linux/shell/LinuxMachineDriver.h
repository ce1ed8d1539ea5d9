#pragma once

#include "TavoAppFramework/app/MachineDriver.h"

namespace Tavo {

// The kernel's names (uname), the memory's pages (sysconf), the thread's name (at most 15
// characters here) and the kernel's random source (getrandom).
class LinuxMachineDriver : public IMachineDriver {
public:
    bool GetNames(MachineNames& names) override;
    std::uint64_t GetPhysicalMemoryBytes() override;
    std::uint64_t GetPageSize() override;
    void NameCurrentThread(const std::string& name) override;
    bool FillSecureRandom(void* bytes, std::size_t count) override;
};

}  // namespace Tavo
