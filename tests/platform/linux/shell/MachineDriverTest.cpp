// The machine driver: the kernel's names and the memory as the system gives them, the calling
// thread's name as the system keeps it, and secure random bytes filling what was asked.

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>
#include <thread>

#include "platform/linux/shell/LinuxMachineDriver.h"

namespace {

TEST(MachineDriverTest, GivesTheKernelsNamesAndTheMemorysSize)
{
    Tavo::LinuxMachineDriver driver;
    Tavo::MachineNames names;
    ASSERT_TRUE(driver.GetNames(names));
    utsname system{};
    ASSERT_EQ(::uname(&system), 0);
    EXPECT_EQ(names.system, system.sysname);
    EXPECT_EQ(names.release, system.release);
    EXPECT_EQ(names.machine, system.machine);
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ(driver.GetPageSize(), page);
    EXPECT_EQ(driver.GetPhysicalMemoryBytes(), static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) * page);
}

TEST(MachineDriverTest, NamesTheCallingThreadAsTheSystemKeepsIt)
{
    struct Case {
        const char* given;
        const char* kept;
    };
    const Case cases[] = {
        {"worker", "worker"},
        {"AsyncTaskManager-WorkerThread", "AsyncTaskManage"},
    };
    Tavo::LinuxMachineDriver driver;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string kept;
        std::thread([&] {
            driver.NameCurrentThread(c.given);
            char name[16] = {};
            if (::pthread_getname_np(::pthread_self(), name, sizeof name) == 0)
                kept = name;
        }).join();
        EXPECT_EQ(kept, c.kept);
    }
}

TEST(MachineDriverTest, FillsEveryByteAskedFromTheRandomSource)
{
    Tavo::LinuxMachineDriver driver;
    std::array<unsigned char, 64> first{};
    std::array<unsigned char, 64> second{};
    ASSERT_TRUE(driver.FillSecureRandom(first.data(), first.size()));
    ASSERT_TRUE(driver.FillSecureRandom(second.data(), second.size()));
    EXPECT_NE(first, second);
    // 64 zero bytes from a working source are as good as impossible: the whole buffer was filled.
    EXPECT_TRUE(std::any_of(first.begin() + 48, first.end(), [](unsigned char b) { return b != 0; }));
    EXPECT_TRUE(driver.FillSecureRandom(nullptr, 0));
}

}  // namespace
