// The machine driver's process-wide calls: the given driver's answers, and nothing known, named
// or drawn where the program gave none.

#include <gtest/gtest.h>

#include <string>

#include "TavoAppFramework/app/MachineDriver.h"

namespace {

// Gives fixed answers and remembers the last thread name, so a test can tell whether a call
// reached the driver.
class RecordingMachine : public Tavo::IMachineDriver {
public:
    bool GetNames(Tavo::MachineNames& names) override
    {
        names = {"Kernel", "1.2", "arm64"};
        return true;
    }
    std::uint64_t GetPhysicalMemoryBytes() override { return 8u << 30; }
    std::uint64_t GetPageSize() override { return 16384; }
    void NameCurrentThread(const std::string& name) override { threadName = name; }
    bool FillSecureRandom(void* bytes, std::size_t count) override
    {
        // Writes 1, 2, 3 and so on instead of random bytes. The third byte being 3 shows that the
        // whole requested count was passed through.
        for (std::size_t i = 0; i < count; ++i)
            static_cast<unsigned char*>(bytes)[i] = static_cast<unsigned char>(i + 1);
        return true;
    }
    std::string threadName;
};

TEST(MachineDriverCallsTest, AnswerThroughTheGivenDriverOnly)
{
    // The driver setting is process-wide, so the current one is kept and put back at the end.
    // Leaving it set would also leave a pointer to the local machine object.
    Tavo::IMachineDriver* given = Tavo::GetMachineDriver();
    RecordingMachine machine;
    // The pass without a driver has to come first: the recorder keeps its thread name, so "worker"
    // from the other pass would still be there.
    for (const bool withDriver : {false, true}) {
        SCOPED_TRACE(withDriver ? "with a driver" : "without one");
        Tavo::SetMachineDriver(withDriver ? &machine : nullptr);
        // Created anew for each pass, so an empty release means that the call left the names
        // untouched.
        Tavo::MachineNames names;
        EXPECT_EQ(Tavo::GetMachineNames(names), withDriver);
        EXPECT_EQ(names.release, withDriver ? "1.2" : "");
        EXPECT_EQ(Tavo::GetPhysicalMemoryBytes(), withDriver ? (8u << 30) : 0u);
        EXPECT_EQ(Tavo::GetMemoryPageSize(), withDriver ? 16384u : 0u);
        Tavo::NameCurrentThread("worker");
        EXPECT_EQ(machine.threadName, withDriver ? "worker" : "");
        unsigned char bytes[3] = {};
        EXPECT_EQ(Tavo::FillSecureRandom(bytes, sizeof bytes), withDriver);
        EXPECT_EQ(bytes[2], withDriver ? 3 : 0);
    }
    Tavo::SetMachineDriver(given);
}

}  // namespace
