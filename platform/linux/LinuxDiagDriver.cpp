/*
 * Answers diagnostic queries, chosen by a type number, from uname, sysinfo, /proc and the app
 * driver. A stack trace takes two steps: CaptureStack stores raw addresses without resolving
 * names, and SymbolizeStack turns such addresses into text. An unknown type or a failed system
 * call gives null or 0.0, so a caller can't tell a failed figure from a real zero.
 */
#include "platform/linux/LinuxDiagDriver.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <execinfo.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include "TavoAppFramework/app/AppDriver.h"

namespace Tavo {

namespace {
constexpr int kMaxCapturedFrames = 63;
}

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
    // The first two fields of statm are the total and the resident size, counted in pages. With
    // 4096-byte pages, 2500 resident pages give 10240000 bytes.
    const int got = std::fscanf(file, "%lu %lu", &size, &resident);
    std::fclose(file);
    if (got != 2)
        return 0.0;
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
        // The kernel counts freeram in blocks of mem_unit bytes, so the product is the figure in
        // bytes.
        return static_cast<double>(info.freeram) * info.mem_unit;
    }
    case kResidentMemory:
        return ResidentMemoryBytes();
    default:
        return 0.0;
    }
}

int LinuxDiagDriver::CaptureStack(void** out, int max)
{
    void* frames[kMaxCapturedFrames + 1];
    // One frame more than asked for, to make up for this function's own, which is dropped below. A
    // max of 10 asks for 11 and stores up to 10; a max of 100 is cut to 63 and stores up to 62; a
    // max of 0 gives 1 and ends here.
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
        // With a null out the frames are counted but not stored.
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
        // From "app(_ZN4Tavo3FooEv+0x12) [0x...]" the text between the bracket and the plus is cut
        // out and becomes "Tavo::Foo()". Lines without a C++ mangled name, such as C functions or
        // "app(+0x12)", stay whole.
        if (open != std::string::npos && plus != std::string::npos && line.compare(open + 1, 2, "_Z") == 0) {
            const std::string mangled = line.substr(open + 1, plus - open - 1);
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
            line = (status == 0 && demangled) ? std::string(demangled) : mangled + "()";
            std::free(demangled);
        }
        out.push_back(line);
    }
    // backtrace_symbols allocates the array and its strings as one block, so the single strings
    // must not be freed.
    std::free(lines);
    return true;
}

} // namespace Tavo
