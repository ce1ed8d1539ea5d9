/*
 * Wraps uname, sysconf, pthread naming and getrandom, keeping no state between calls. Failures
 * show as false or 0, except in thread naming, which reports nothing.
 */
#include "platform/linux/shell/LinuxMachineDriver.h"

#include <pthread.h>
#include <sys/random.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Tavo {

bool LinuxMachineDriver::GetNames(MachineNames& names)
{
    utsname system{};
    if (::uname(&system) != 0)
        return false;
    names.system = system.sysname;
    names.release = system.release;
    names.machine = system.machine;
    return true;
}

std::uint64_t LinuxMachineDriver::GetPhysicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 on failure; testing before the cast keeps that from becoming a huge
    // unsigned size. Widening before multiplying keeps the product in 64 bits.
    return pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) : 0;
}

std::uint64_t LinuxMachineDriver::GetPageSize()
{
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 0;
}

void LinuxMachineDriver::NameCurrentThread(const std::string& name)
{
    // The kernel keeps 15 characters; a longer name would be refused whole.
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

// getrandom may deliver fewer bytes than asked, so the loop continues behind those already
// written. On false the buffer may be partly filled and must not be used; a count of 0 succeeds
// without a call.
bool LinuxMachineDriver::FillSecureRandom(void* bytes, std::size_t count)
{
    auto* out = static_cast<unsigned char*>(bytes);
    std::size_t got = 0;
    while (got < count) {
        const ssize_t read = ::getrandom(out + got, count - got, 0);
        if (read <= 0)
            return false;
        got += static_cast<std::size_t>(read);
    }
    return true;
}

}  // namespace Tavo
