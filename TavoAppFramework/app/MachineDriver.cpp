#include "TavoAppFramework/app/MachineDriver.h"

#include <atomic>
#include <cstdint>
#include <vector>

#include "TavoAppFramework/core/HexFormat.h"

namespace Tavo {

namespace {
std::atomic<IMachineDriver*> gMachineDriver{nullptr};
}

void SetMachineDriver(IMachineDriver* driver) { gMachineDriver.store(driver); }
IMachineDriver* GetMachineDriver() { return gMachineDriver.load(); }

bool GetMachineNames(MachineNames& names)
{
    IMachineDriver* driver = GetMachineDriver();
    return driver && driver->GetNames(names);
}

std::uint64_t GetPhysicalMemoryBytes()
{
    IMachineDriver* driver = GetMachineDriver();
    return driver ? driver->GetPhysicalMemoryBytes() : 0;
}

std::uint64_t GetMemoryPageSize()
{
    IMachineDriver* driver = GetMachineDriver();
    return driver ? driver->GetPageSize() : 0;
}

void NameCurrentThread(const std::string& name)
{
    if (IMachineDriver* driver = GetMachineDriver())
        driver->NameCurrentThread(name);
}

bool FillSecureRandom(void* bytes, std::size_t count)
{
    IMachineDriver* driver = GetMachineDriver();
    return driver && driver->FillSecureRandom(bytes, count);
}

std::string SecureRandomHex(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    if (!FillSecureRandom(bytes.data(), count))
        return std::string();
    return HexOfBytes(bytes.data(), bytes.size());
}

}  // namespace Tavo
