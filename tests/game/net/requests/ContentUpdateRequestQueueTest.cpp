/*
 * Takes the content update queue through its stages: a request is current, may have one waiting
 * behind it, becomes active when finished, and is committed through a callback that the test
 * records as key and value pairs.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/hashing/SHA1.h"
#include "game/net/requests/ContentUpdateRequestQueue.h"

namespace {

using Queue = Tavo::ContentUpdateRequestQueue;

class ContentQueueTest : public ::testing::Test {
protected:
    std::vector<std::pair<std::string, std::string>> written;
    // Declared after written, so the list the callback fills exists for the queue's whole life.
    Queue queue{"SHA1", [this](const std::string& k, const std::string& v) { written.emplace_back(k, v); }};
};

TEST_F(ContentQueueTest, RequestsStartWaitOrDrop)
{
    EXPECT_TRUE(queue.Enqueue({}));
    // False both for a request that waits and for one that is dropped; HasNext and IsQueued tell
    // which it was.
    EXPECT_FALSE(queue.Enqueue({{1, {"a.zip"}}}));
    EXPECT_TRUE(queue.HasNext());
    // A waiting request drops whatever comes next.
    EXPECT_FALSE(queue.Enqueue({{1, {"b.zip"}}}));
    EXPECT_FALSE(queue.IsQueued("b.zip"));
    // Refused while a request is current; it succeeds once ClearCurrentRequest has made room.
    EXPECT_FALSE(queue.PromoteNext());
    queue.ClearCurrentRequest();
    EXPECT_TRUE(queue.PromoteNext());
    EXPECT_TRUE(queue.IsQueued("A.ZIP"));
    // Nothing new beyond the current request: dropped.
    EXPECT_FALSE(queue.Enqueue({{2, {"a.ZIP"}}}));
    EXPECT_FALSE(queue.HasNext());
}

TEST_F(ContentQueueTest, FinishedRequestIsDigestedAndCommittedUnderItsOwnPrefix)
{
    ASSERT_TRUE(queue.Enqueue({{1, {"Pack.ZIP"}}}));
    queue.SetCurrentMasterDigest("m1");
    // A hostile listing names registry values of the game.
    queue.SetCurrentListings({{"pack.zip", "d1", ""}, {"SeenTutorial", "d2", ""}, {"Environment", "d3", ""}});
    queue.FinishCurrent({"pack.zip"});
    EXPECT_FALSE(queue.HasCurrent());
    EXPECT_TRUE(queue.IsInstalling("PACK.zip"));
    EXPECT_FALSE(queue.IsQueued("pack.zip"));
    // The hash input is the master digest "m1", "pack.zip" twice, then the other two listing names
    // in order. Names are in lower case where the request gave "Pack.ZIP", and d1 to d3 are not
    // part of it.
    EXPECT_EQ(queue.GetActiveDigest(), Tavo::SHA1HexOfString("m1pack.zippack.zipSeenTutorialEnvironment"));

    queue.CommitActive();
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SHA1", "m1"},
        {"ContentDigest/pack.zip", "d1"},
        {"ContentDigest/SeenTutorial", "d2"},
        {"ContentDigest/Environment", "d3"},
    };
    // Compares order too: the master digest is written first, then the listings in the order they
    // were set.
    EXPECT_EQ(written, expected);
    EXPECT_FALSE(queue.HasActive());
}

} // namespace
