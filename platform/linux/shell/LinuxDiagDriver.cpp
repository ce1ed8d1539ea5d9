/*
 * Answers questions about the device and process from kernel calls, counts accesses to an address
 * through perf events, and turns call stacks into readable names. A watch lives from WatchAddress
 * to Unwatch as a heap object behind a void pointer, with WatchHits reading its counter in
 * between. CaptureStack produces addresses that SymbolizeStack can take. Failures come back as
 * null, zero, false or -1 rather than as exceptions of this code's own.
 */
#include "platform/linux/shell/LinuxDiagDriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <linux/hw_breakpoint.h>
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "TavoAppFramework/app/application/AppDriver.h"

namespace Tavo {

namespace {
// Ceiling for one backtrace including CaptureStack's own frame, so at most 62 callers are
// reported.
constexpr int kMaxCapturedFrames = 63;
}

// The texts are built in locals that end with the call, so each goes through Keep instead of being
// returned as a pointer into them. Null means an unknown type or a failed uname.
const char* LinuxDiagDriver::GetDeviceString(int type)
{
    utsname names {};
    switch (type) {
    case kOsVersion:
        if (::uname(&names) != 0)
            return nullptr;
        return Keep(std::string(names.sysname) + " " + names.release);
    case kHardwareModel:
        if (::uname(&names) != 0)
            return nullptr;
        return Keep(names.machine);
    case kDeviceId:
        return Keep(mDeviceId);
    default:
        return nullptr;
    }
}

double LinuxDiagDriver::ResidentMemoryBytes()
{
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0.0;
    unsigned long size = 0, resident = 0;
    const int got = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    if (got != 2)
        return 0.0;
    // statm counts pages, not bytes: 2560 resident pages of 4096 bytes give 10485760.
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

double LinuxDiagDriver::GetStatistic(int type)
{
    switch (type) {
    case kMeasuredFps:
        return mAppDriver ? mAppDriver->GetMeasuredFPS() : 0.0;
    case kFreeMemory: {
        struct sysinfo info {};
        if (::sysinfo(&info) != 0)
            return 0.0;
        // freeram is counted in units of mem_unit bytes, so the product is needed for bytes.
        return static_cast<double>(info.freeram) * info.mem_unit;
    }
    case kResidentMemory:
        return ResidentMemoryBytes();
    default:
        return 0.0;
    }
}

namespace {

// One watchpoint: the kernel's breakpoint event on the calling thread.
struct LinuxWatchRequest {
    int fd = -1;
    int type = 0;
    const void* address = nullptr;
};

} // namespace

void* LinuxDiagDriver::WatchAddress(int type, const void* address, int sizeCode)
{
    perf_event_attr attr {};
    attr.type = PERF_TYPE_BREAKPOINT;
    // The kernel uses the size to tell which layout of the structure the caller was built with.
    attr.size = sizeof attr;
    attr.bp_addr = reinterpret_cast<uintptr_t>(address);
    // Leaving out kernel and hypervisor hits asks for less privilege, so the open is refused less
    // often.
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    if (type == 0) {
        attr.bp_type = HW_BREAKPOINT_X;
        // Execution breakpoints need this length; sizeCode is ignored for them.
        attr.bp_len = sizeof(long);
    } else if (type == 1 || type == 2) {
        attr.bp_type = type == 1 ? HW_BREAKPOINT_RW : HW_BREAKPOINT_W;
        switch (sizeCode) {
        case 1: attr.bp_len = HW_BREAKPOINT_LEN_1; break;
        case 2: attr.bp_len = HW_BREAKPOINT_LEN_2; break;
        case 4: attr.bp_len = HW_BREAKPOINT_LEN_4; break;
        case 8: attr.bp_len = HW_BREAKPOINT_LEN_8; break;
        default: return nullptr;
        }
    } else {
        return nullptr;
    }
    // Process 0 with CPU -1 follows the calling thread on whichever CPU it runs; other threads'
    // accesses are not counted. Counting starts at once, as attr.disabled stays 0.
    const long fd = ::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0);
    if (fd < 0)
        return nullptr;
    return new LinuxWatchRequest{static_cast<int>(fd), type, address};
}

// Closing the descriptor removes the kernel event. The request is deleted, so the pointer must not
// be used or passed here again.
bool LinuxDiagDriver::Unwatch(void* request)
{
    if (!request)
        return false;
    auto* watch = static_cast<LinuxWatchRequest*>(request);
    ::close(watch->fd);
    delete watch;
    return true;
}

int64_t LinuxDiagDriver::WatchHits(void* request)
{
    if (!request)
        return -1;
    uint64_t count = 0;
    // With no read_format set, a read yields a single 64-bit count; any other length is treated as
    // failure.
    if (::read(static_cast<LinuxWatchRequest*>(request)->fd, &count, sizeof count) != sizeof count)
        return -1;
    return static_cast<int64_t>(count);
}

int LinuxDiagDriver::CaptureStack(void** out, int max)
{
    void* frames[kMaxCapturedFrames + 1];
    // One extra frame is requested because the first is dropped: a max of 10 asks for 11 and
    // stores up to 10. A max of 0 leaves want at 1 and returns 0.
    const int want = std::min(max + 1, kMaxCapturedFrames);
    if (want < 2)
        return 0;
    const int got = ::backtrace(frames, want);
    if (got < 2)
        return 0;
    int count = 0;
    for (int i = 1; i < got; ++i) {  // the first frame is this function
        if (!frames[i])
            continue;
        // The stored value lies 5 bytes below the return address, so it differs from raw backtrace
        // output. A null `out` only counts the frames.
        if (out)
            out[count] = static_cast<char*>(frames[i]) - 5;
        ++count;
    }
    return count;
}

bool LinuxDiagDriver::SymbolizeStack(void* const* addresses, int count, std::vector<std::string>& out)
{
    out.clear();
    if (count <= 0)
        return false;
    char** lines = ::backtrace_symbols(addresses, count);
    if (!lines)
        return false;
    for (int i = 0; i < count; ++i) {
        std::string line = lines[i] ? lines[i] : "";
        // glibc writes "module(mangled+0x12) [0x...]".
        const std::size_t open = line.find('(');
        const std::size_t plus = open == std::string::npos ? std::string::npos : line.find('+', open);
        // Only C++ names are rewritten: "app(_ZN4Tavo3FooEv+0x12) [0x...]" becomes "Tavo::Foo()".
        // Other lines stay whole, so `out` keeps one entry per address.
        if (open != std::string::npos && plus != std::string::npos && line.compare(open + 1, 2, "_Z") == 0) {
            const std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
            line = (status == 0 && demangled) ? std::string(demangled) : mangled + "()";
            std::free(demangled);
        }
        out.push_back(line);
    }
    // backtrace_symbols allocates the array and its strings as one block; the strings must not be
    // freed singly.
    std::free(lines);
    return true;
}

} // namespace Tavo
