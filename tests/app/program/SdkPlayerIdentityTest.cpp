// The player's id, session and proof the SDKs' hooks hand them: a thread of the SDKs reads the copy
// the making thread keeps and never runs what reads the player's connected data, and after the
// stop nothing reads it at all.
#include "app/program/ads/SdkPlayerIdentity.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using Tavo::SdkPlayerIdentity;

struct Source {
    std::string userId = "S_1";
    std::atomic<int> readsOffTheOwner{0};
    std::atomic<int> reads{0};
    std::thread::id owner = std::this_thread::get_id();

    SdkPlayerIdentity::Values Read()
    {
        ++reads;
        if (std::this_thread::get_id() != owner)
            ++readsOffTheOwner;
        return {userId, "session-" + userId, "proof-" + userId};
    }
    // Moves with what Read returns, as the connected data's stamp does.
    const std::string& Stamp()
    {
        if (std::this_thread::get_id() != owner)
            ++readsOffTheOwner;
        return userId;
    }
};

SdkPlayerIdentity::Values GetOnAnotherThread(SdkPlayerIdentity& identity)
{
    SdkPlayerIdentity::Values values;
    std::thread([&] { values = identity.Get(); }).join();
    return values;
}

// The program makes it before the connected data it reads from, and refreshes it once that is
// there: making it reads nothing, and another thread gets nothing until the owner first reads.
TEST(SdkPlayerIdentityTest, MakingItReadsNothingTheOwnersFirstRefreshReads)
{
    Source source;
    SdkPlayerIdentity identity([&] { return source.Read(); }, [&]() -> const std::string& { return source.Stamp(); });
    EXPECT_EQ(source.reads.load(), 0);
    EXPECT_EQ(GetOnAnotherThread(identity).userId, "");
    EXPECT_EQ(source.reads.load(), 0);
    identity.Refresh();
    EXPECT_EQ(source.reads.load(), 1);
    EXPECT_EQ(GetOnAnotherThread(identity).userId, "S_1");
    EXPECT_EQ(source.readsOffTheOwner.load(), 0);
}

TEST(SdkPlayerIdentityTest, AnotherThreadGetsTheCopyTheOwnerLastRead)
{
    Source source;
    SdkPlayerIdentity identity([&] { return source.Read(); }, [&]() -> const std::string& { return source.Stamp(); });
    identity.Refresh();
    source.userId = "S_2";  // not yet read again: another thread still gets the first
    EXPECT_EQ(GetOnAnotherThread(identity).userId, "S_1");
    identity.Refresh();
    const SdkPlayerIdentity::Values values = GetOnAnotherThread(identity);
    EXPECT_EQ(values.userId, "S_2");
    EXPECT_EQ(values.session, "session-S_2");
    EXPECT_EQ(values.proof, "proof-S_2");
    EXPECT_EQ(source.readsOffTheOwner.load(), 0);
}

TEST(SdkPlayerIdentityTest, TheOwnerGetsTheValuesReadAfresh)
{
    Source source;
    SdkPlayerIdentity identity([&] { return source.Read(); }, [&]() -> const std::string& { return source.Stamp(); });
    source.userId = "FB_7";
    EXPECT_EQ(identity.Get().userId, "FB_7");
}

TEST(SdkPlayerIdentityTest, AfterTheStopNothingReadsTheSourceAndTheLastCopyStands)
{
    Source source;
    SdkPlayerIdentity identity([&] { return source.Read(); }, [&]() -> const std::string& { return source.Stamp(); });
    source.userId = "S_9";
    identity.Stop();
    const int reads = source.reads.load();
    source.userId = "gone";
    identity.Refresh();
    EXPECT_EQ(identity.Get().userId, "S_9");
    EXPECT_EQ(GetOnAnotherThread(identity).userId, "S_9");
    EXPECT_EQ(source.reads.load(), reads);
}

// The pump refreshes each frame: the files and the keychain behind the values are read only when
// the stamp says they may have changed (a login, a stored id or secret), not each frame.
TEST(SdkPlayerIdentityTest, RefreshReadsOnlyWhenTheStampMoves)
{
    Source source;
    SdkPlayerIdentity identity([&] { return source.Read(); }, [&]() -> const std::string& { return source.Stamp(); });
    for (int frame = 0; frame < 100; ++frame) {
        identity.Refresh();
        EXPECT_EQ(identity.Get().userId, "S_1");
    }
    EXPECT_EQ(source.reads.load(), 1);
    source.userId = "FB_3";  // a social login
    identity.Refresh();
    EXPECT_EQ(GetOnAnotherThread(identity).userId, "FB_3");
    EXPECT_EQ(source.reads.load(), 2);
}

// Checked under the thread checker too: the owner keeps changing the values while another
// thread reads them (a torn or racing copy is a report there; here each read is one whole copy).
TEST(SdkPlayerIdentityTest, ReadsWhileTheOwnerChangesTheValuesAreWholeCopies)
{
    Source source;
    SdkPlayerIdentity identity([&] { return source.Read(); }, [&]() -> const std::string& { return source.Stamp(); });
    identity.Refresh();
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done) {
            const SdkPlayerIdentity::Values values = identity.Get();
            if (values.session != "session-" + values.userId || values.proof != "proof-" + values.userId)
                ++torn;
        }
    });
    for (int i = 0; i < 2000; ++i) {
        source.userId = "S_" + std::to_string(i);
        identity.Refresh();
    }
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(source.readsOffTheOwner.load(), 0);
}

}  // namespace
