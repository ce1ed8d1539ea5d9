#include "TavoAppFramework/core/Seam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Tavo::Seam;

// How many times a text stands in another.
size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class SeamTest : public ::testing::Test {
protected:
    void SetUp() override { Tavo::ResetUnwiredReports(); }
    void TearDown() override { Tavo::ResetUnwiredReports(); }
};

// Every kind of unset seam answers its failure, never a success, and each name is written once
// however often it is called.
TEST_F(SeamTest, UnsetSeamsAnswerFailureAndAreWrittenOncePerName)
{
    const Seam<void(int)> action{"Record::action"};
    const Seam<int()> count{"Record::count"};
    const Seam<int()> state{"Record::state", -1};
    const Seam<std::string(const std::string&)> text{"Record::text"};
    const Seam<double(const std::string&, double)> number{"Record::number"};
    const Seam<bool()> flag{"Record::flag"};

    testing::internal::CaptureStderr();
    for (int round = 0; round < 3; ++round) {
        EXPECT_FALSE(action(7));
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(state(), -1);
        EXPECT_EQ(text("key"), "");
        EXPECT_EQ(number.CallOr(0.75, "volume", 0.75), 0.75);
        EXPECT_FALSE(flag.Wired());
        EXPECT_FALSE(flag);
    }
    const std::string log = testing::internal::GetCapturedStderr();

    const std::vector<std::string> names = {"Record::action", "Record::count", "Record::state",
                                            "Record::text", "Record::number", "Record::flag"};
    EXPECT_EQ(Tavo::UnwiredReports(), names);
    for (const std::string& name : names) EXPECT_EQ(Occurrences(log, "unwired: " + name + "\n"), 1u) << log;
    EXPECT_EQ(Occurrences(log, "unwired: "), names.size()) << log;
}

// A set seam calls through with its arguments and answers the hook's result (an action: true);
// set back to nothing it fails again. Asking a set seam whether it is set reports nothing.
TEST_F(SeamTest, SetSeamCallsThroughAndReportsNothing)
{
    Seam<void(const std::string&, int)> action{"Record::action"};
    Seam<int(int)> twice{"Record::twice", -1};
    std::vector<std::pair<std::string, int>> calls;
    action = [&calls](const std::string& what, int n) { calls.emplace_back(what, n); };
    const std::function<int(int)> doubling = [](int n) { return 2 * n; };
    twice = doubling;

    EXPECT_TRUE(action);
    EXPECT_TRUE(action.Wired());
    EXPECT_TRUE(action("open", 3));
    EXPECT_EQ(twice(21), 42);
    EXPECT_EQ(twice.CallOr(-5, 4), 8);
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, int>>{{"open", 3}}));
    EXPECT_TRUE(Tavo::UnwiredReports().empty());

    // A copy keeps the hook and the name; a cleared seam reports under its name.
    const Seam<void(const std::string&, int)> copy = action;
    EXPECT_TRUE(copy("again", 4));
    EXPECT_EQ(calls.size(), 2u);
    action = nullptr;
    EXPECT_FALSE(action("lost", 5));
    EXPECT_EQ(calls.size(), 2u);
    EXPECT_EQ(Tavo::UnwiredReports(), std::vector<std::string>{"Record::action"});
    // Handed on to the next record, the unset hook still reports under the record left unset.
    Seam<void(const std::string&, int)> handedOn{"Next::action"};
    handedOn = action;
    EXPECT_FALSE(handedOn("lost", 6));
    EXPECT_EQ(Tavo::UnwiredReports(), std::vector<std::string>{"Record::action"});
}

// Threads that hit one unset seam together write its line once, and each counts only its own
// calls (written or not); a reset lets the line be written again.
TEST_F(SeamTest, ConcurrentFirstCallsWriteOneLineAndEachThreadCountsItsOwnCalls)
{
    const Seam<bool()> ready{"Record::ready"};
    const uint64_t before = Tavo::UnwiredCallCount();
    testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    std::vector<uint64_t> counted(8);
    for (size_t i = 0; i < counted.size(); ++i)
        threads.emplace_back([&ready, &counted, i] {
            const uint64_t start = Tavo::UnwiredCallCount();
            for (int call = 0; call < 100; ++call) EXPECT_FALSE(ready());
            counted[i] = Tavo::UnwiredCallCount() - start;
        });
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(Tavo::UnwiredCallCount(), before);
    EXPECT_EQ(counted, std::vector<uint64_t>(8, 100));
    Tavo::ResetUnwiredReports();
    EXPECT_FALSE(ready());
    EXPECT_EQ(Tavo::UnwiredCallCount(), before + 1);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Occurrences(log, "unwired: Record::ready\n"), 2u) << log;
}

// A set seam's hook answers for what it reaches: an unset seam the hook calls reports itself, but
// counts for the hook, not for the set seam's caller; an unset seam the caller calls counts.
TEST_F(SeamTest, WhatASetHookReachesCountsForTheHookNotItsCaller)
{
    const Seam<void()> inner{"Screen::inner"};
    const Seam<int()> innerValue{"Screen::value"};
    uint64_t insideHook = 0;
    Seam<void()> open{"Record::open"};
    open = [&] {
        const uint64_t start = Tavo::UnwiredCallCount();
        EXPECT_FALSE(inner());
        insideHook = Tavo::UnwiredCallCount() - start;
    };
    Seam<int()> read{"Record::read"};
    read = [&] { return innerValue() + 1; };
    testing::internal::CaptureStderr();
    const uint64_t before = Tavo::UnwiredCallCount();
    EXPECT_TRUE(open());
    EXPECT_EQ(read.CallOr(0), 1);
    EXPECT_EQ(read(), 1);
    EXPECT_EQ(Tavo::UnwiredCallCount(), before);
    EXPECT_EQ(insideHook, 1u);
    const Seam<void()> unset{"Record::unset"};
    EXPECT_FALSE(unset());
    EXPECT_EQ(Tavo::UnwiredCallCount(), before + 1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Tavo::UnwiredReports(), (std::vector<std::string>{"Screen::inner", "Screen::value", "Record::unset"}));
}

// An unset seam of each kind, asked in each way a caller asks (`if (seam)`, `!seam`, Wired())
// and then called: what it writes, counts and answers, and whether the registry lists it.
struct AskCase {
    const char* name;
    Seam<int()> seam;
    bool askReports;   // asking it whether it is set reports it
    bool callReports;  // calling it reports it
    bool listed;       // UnsetSeams names it
};

TEST_F(SeamTest, AskingAnUnsetSeamReportsItAsACallDoesUnlessItMayStayUnset)
{
    AskCase cases[] = {
        {"required", Seam<int()>{"SeamAsk::required", 7}, true, true, true},
        {"not on this platform", Seam<int()>{"SeamAsk::absent", 7, Tavo::NotOnThisPlatform{}}, false, true, false},
        {"may stay unset", Seam<int()>{"SeamAsk::optional", 7, Tavo::MayStayUnset{}}, false, false, false},
    };
    for (AskCase& c : cases) {
        SCOPED_TRACE(c.name);
        Tavo::ResetUnwiredReports();
        const std::string line = std::string("unwired: ") + c.seam.Name() + "\n";
        const std::vector<std::string> reported =
            c.askReports || c.callReports ? std::vector<std::string>{c.seam.Name()} : std::vector<std::string>{};
        const std::vector<std::string> unset = Tavo::UnsetSeams();
        EXPECT_EQ(std::count(unset.begin(), unset.end(), c.seam.Name()), c.listed ? 1 : 0);

        testing::internal::CaptureStderr();
        const uint64_t before = Tavo::UnwiredCallCount();
        bool ran = false;
        if (c.seam)
            ran = true;
        EXPECT_FALSE(ran);
        EXPECT_TRUE(!c.seam);
        EXPECT_FALSE(c.seam.Wired());
        EXPECT_EQ(Tavo::UnwiredCallCount() - before, c.askReports ? 3u : 0u);
        EXPECT_EQ(Tavo::UnwiredReports(), c.askReports ? reported : std::vector<std::string>{});
        EXPECT_EQ(c.seam(), 7);
        EXPECT_EQ(Tavo::UnwiredCallCount() - before, (c.askReports ? 3u : 0u) + (c.callReports ? 1u : 0u));
        EXPECT_EQ(Tavo::UnwiredReports(), reported);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Occurrences(log, line), reported.size()) << log;

        // Set, it is asked and called in silence, and leaves the listing.
        c.seam = [] { return 3; };
        EXPECT_TRUE(c.seam);
        EXPECT_EQ(c.seam(), 3);
        EXPECT_EQ(Tavo::UnwiredReports(), reported);
        const std::vector<std::string> after = Tavo::UnsetSeams();
        EXPECT_EQ(std::count(after.begin(), after.end(), c.seam.Name()), 0);
    }
}

}  // namespace
