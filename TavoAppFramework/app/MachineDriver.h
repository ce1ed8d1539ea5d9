#pragma once

// What the SDKs, the game and the services ask of the machine itself: the kernel's names, the
// memory's size, a name for the calling thread and bytes of the system's secure random source.
// The OS layer implements it; the program's assembly gives it (SetMachineDriver) before it starts
// an SDK, as it gives the private file driver. Where none was given nothing is known: no names,
// no memory size, no thread name and no random bytes.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Tavo {

struct MachineNames {
    // The kernel's name ("Linux"), its release ("6.1.0-13-amd64") and the hardware ("x86_64").
    std::string system;
    std::string release;
    std::string machine;
};

class IMachineDriver {
public:
    virtual ~IMachineDriver() = default;
    // False when the system gives none.
    virtual bool GetNames(MachineNames& names) = 0;
    // The physical memory's bytes; 0 when unknown.
    virtual std::uint64_t GetPhysicalMemoryBytes() = 0;
    // One memory page's bytes; 0 when unknown.
    virtual std::uint64_t GetPageSize() = 0;
    // Names the calling thread in the system's lists, shortened to what the system keeps.
    virtual void NameCurrentThread(const std::string& name) = 0;
    // Fills all `count` bytes from the system's secure random source; false when it gave fewer.
    virtual bool FillSecureRandom(void* bytes, std::size_t count) = 0;
};

// Process-wide, not owned; null until the program gives one.
void SetMachineDriver(IMachineDriver* driver);
IMachineDriver* GetMachineDriver();

// The given driver's calls; false, 0 or nothing without one.
bool GetMachineNames(MachineNames& names);
std::uint64_t GetPhysicalMemoryBytes();
std::uint64_t GetMemoryPageSize();
void NameCurrentThread(const std::string& name);
bool FillSecureRandom(void* bytes, std::size_t count);
// `count` bytes from the secure random source as lower-case hexadecimal text; empty when it gave
// fewer.
std::string SecureRandomHex(std::size_t count);

}  // namespace Tavo
