#include "TavoAppFramework/core/SeamRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TavoAppFramework/core/Seam.h"

namespace {

using Tavo::Seam;
using Tavo::UnsetSeams;

using Names = std::vector<std::string>;

// Each test names its seams "Registry<test>::..." so that it can tell them from the seams other
// code of the process has alive.
Names Own(const std::string& prefix)
{
    Names own;
    for (std::string& name : UnsetSeams())
        if (name.rfind(prefix, 0) == 0) own.push_back(std::move(name));
    return own;
}

// Unset seams are listed sorted and once per name, whatever their signature; set ones and those
// this platform has nothing behind are not; clearing one lists it again.
TEST(SeamRegistryTest, ListsTheLiveUnsetSeamsSortedOncePerName)
{
    Seam<void()> open{"RegistryList::open"};
    const Seam<int()> count{"RegistryList::count", -1};
    const Seam<std::string(const std::string&)> text{"RegistryList::text"};
    const Seam<bool()> again{"RegistryList::count"};
    Seam<void()> set{"RegistryList::set"};
    set = [] {};
    const Seam<void()> absent{"RegistryList::absent", Tavo::NotOnThisPlatform{}};
    const Seam<int()> absentValue{"RegistryList::absentValue", 0, Tavo::NotOnThisPlatform{}};

    EXPECT_EQ(Own("RegistryList::"), (Names{"RegistryList::count", "RegistryList::open", "RegistryList::text"}));
    open = [] {};
    EXPECT_EQ(Own("RegistryList::"), (Names{"RegistryList::count", "RegistryList::text"}));
    set = nullptr;
    EXPECT_EQ(Own("RegistryList::"), (Names{"RegistryList::count", "RegistryList::set", "RegistryList::text"}));
    // The platform's marker changes the listing only: called, such a seam reports as any other.
    testing::internal::CaptureStderr();
    EXPECT_FALSE(absent());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("unwired: RegistryList::absent\n"), std::string::npos);
    Tavo::ResetUnwiredReports();
}

// A seam leaves the listing when it is destroyed; a copy or a moved-to seam is listed for as long
// as it lives, under the name it took; the seam a hook was moved out of is not listed until it is
// given one again; assignment keeps each seam in the registry under the name it takes.
TEST(SeamRegistryTest, CopiesAndMovesRegisterAndDestructionUnregisters)
{
    {
        const Seam<int()> inner{"RegistryLife::inner"};
        EXPECT_EQ(Own("RegistryLife::"), (Names{"RegistryLife::inner"}));
    }
    EXPECT_EQ(Own("RegistryLife::"), Names{});

    Seam<void(int)> first{"RegistryLife::first"};
    const Seam<void(int)> copy = first;
    Seam<void(int)> moved = std::move(first);
    moved = [](int) {};
    EXPECT_EQ(Own("RegistryLife::"), (Names{"RegistryLife::first"}));  // the copy
    {
        Seam<void(int)> second{"RegistryLife::second"};
        Seam<void(int)> husk = std::move(second);
        husk = [](int) {};
        EXPECT_EQ(Own("RegistryLife::"), (Names{"RegistryLife::first"}));  // `second` is a husk now
        second = nullptr;  // cleared on purpose: a hook left unset again
        EXPECT_EQ(Own("RegistryLife::"), (Names{"RegistryLife::first", "RegistryLife::second"}));
    }

    Seam<void(int)> next{"RegistryLife::next"};
    next = copy;  // unset and named as the copy now
    EXPECT_EQ(Own("RegistryLife::"), (Names{"RegistryLife::first"}));
    next = moved;  // set
    EXPECT_TRUE(next(1));
    Seam<void(int)> last{"RegistryLife::last"};
    last = Seam<void(int)>{"RegistryLife::temporary"};
    EXPECT_EQ(Own("RegistryLife::"), (Names{"RegistryLife::first", "RegistryLife::temporary"}));
}

// Seams made and destroyed on many threads while another lists them leave the registry as it
// was, and the listing never sees a seam half made or gone.
TEST(SeamRegistryTest, SeamsMadeOnManyThreadsLeaveWithTheirThreads)
{
    const Seam<void()> kept{"RegistryThreads::kept"};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int round = 0; round < 200; ++round) {
                std::vector<Seam<bool()>> seams;
                for (int i = 0; i < 8; ++i) seams.emplace_back("RegistryThreads::passing");
                seams[3] = [] { return true; };
            }
        });
    for (int round = 0; round < 50; ++round) {
        const Names listed = Own("RegistryThreads::");
        EXPECT_TRUE(listed == Names{"RegistryThreads::kept"} ||
                    listed == (Names{"RegistryThreads::kept", "RegistryThreads::passing"}))
            << listed.size();
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(Own("RegistryThreads::"), (Names{"RegistryThreads::kept"}));
}

}  // namespace
