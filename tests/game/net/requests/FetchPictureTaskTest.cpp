/*
 * Checks how pictures are downloaded, stored and reported, first through the picture cache and
 * then through web pictures that fetch by tasks. The fixture serves a small PNG and a JSON reply
 * that is no picture, and it owns the tasks the code under test hands over, so each test decides
 * when a task runs, is dropped or outlives its picture. Listeners push each outcome to a list,
 * whose length shows that a result was reported once, or not at all. The downloader and the
 * picture folder of WebImage are shared by all its pictures, so tests that set them put them back.
 */
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "game/net/requests/FetchPictureTask.h"
#include "tests/game/net/requests/RequestTestFixture.h"

namespace {

class FetchPictureTaskTest : public TavoTest::RequestTaskTest {
protected:
    void SetUp() override
    {
        RequestTaskTest::SetUp();
        // The size of 3 by 2 lets a test recognise the picture again after it has been stored in
        // another format.
        auto picture = ImageLib::Image::Create(3, 2);
        ASSERT_TRUE(ImageLib::EncodePNG(*picture, 72, png));
        server.AddRoute("/pics/a.png", [this](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Bytes(png, "image/png");
        });
        // A well-formed reply with the wrong content, so the failure comes from its not being a
        // picture and not from the transfer.
        server.AddRoute("/pics/not-a-picture", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Json(R"({"result":"error"})");
        });
    }

    void TearDown() override
    {
        tasks.clear();  // before the network service goes
        RequestTaskTest::TearDown();
    }

    Tavo::WebPictureCache MakeCache()
    {
        // The callback receives a raw pointer and the fixture becomes its owner. Fetch gives the
        // test that same pointer, which is valid until the entry in tasks is removed and must not
        // be deleted by the test.
        return Tavo::WebPictureCache(documents.string(), manager.get(),
                                     [this](Tavo::IDataTask* task) { tasks.emplace_back(task); });
    }

    std::string png;
    std::vector<std::unique_ptr<Tavo::IDataTask>> tasks;
};

// The file name is the digest of the whole address, its query included, as 40 hex digits. A
// trailing slash on the folder makes no difference, and an empty address gives an empty path.
TEST_F(FetchPictureTaskTest, CachePathIsTheUrlDigestUnderPics)
{
    const std::string url = "https://cdn.example/x.png?v=1";
    EXPECT_EQ(Tavo::WebPictureCache::CachePathForUrl("/c/", url), "/c/pics/" + Tavo::SHA1HexOfString(url) + ".tga");
    EXPECT_EQ(Tavo::WebPictureCache::CachePathForUrl("/c", url), Tavo::WebPictureCache::CachePathForUrl("/c/", url));
    EXPECT_EQ(Tavo::WebPictureCache::CachePathForUrl("/c/", ""), "");
    EXPECT_EQ(Tavo::SHA1HexOfString(url).size(), 40u);
}

TEST_F(FetchPictureTaskTest, PictureIsFetchedOnceThenServedFromItsFile)
{
    auto cache = MakeCache();
    const std::string url = server.GetRootUrl() + "pics/a.png";
    std::vector<bool> outcomes;
    auto* task = cache.Fetch(url, [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Run(*task), Tavo::TASK_DONE);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    ASSERT_TRUE(cache.IsCached(url));
    std::ifstream file(cache.CachePathForUrl(url), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The server sent a PNG, but the file must decode as TGA: the picture was converted before it
    // was stored.
    auto stored = ImageLib::DecodeTGA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetWidth(), 3);

    // A null result means that no task was needed. The listener has already been called when Fetch
    // returns, as the next line finds the second outcome without running anything.
    EXPECT_EQ(cache.Fetch(url, [&](bool ok) { outcomes.push_back(ok); }), nullptr);
    EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
    EXPECT_EQ(server.CountRequests("/pics/a.png"), 1u);
}

TEST_F(FetchPictureTaskTest, ReplyThatIsNoPictureFailsAndCachesNothing)
{
    auto cache = MakeCache();
    const std::string url = server.GetRootUrl() + "pics/not-a-picture";
    std::vector<bool> outcomes;
    auto* task = cache.Fetch(url, [&](bool ok) { outcomes.push_back(ok); });
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(Run(*task), Tavo::TASK_ERROR);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(cache.IsCached(url));
    // An abandoned fetch never calls its gone owner.
    auto* second = cache.Fetch(url, [&](bool ok) { outcomes.push_back(ok); });
    // Abandoned before it runs, so the task may still go through its work, but the outcome list
    // must stay at the one entry from the first fetch.
    second->Abandon();
    Run(*second);
    EXPECT_EQ(outcomes.size(), 1u);
}

// The web pictures fetched by tasks: a picture's download is a fetch task on the running
// sequences that writes its cache file; a task the sequences dropped unfinished, or did not take,
// and an address that is not allowed each fail the picture.
TEST_F(FetchPictureTaskTest, AWebPictureIsFetchedByATaskOnTheSequences)
{
    const std::string folder = (documents / "pics/").string();
    Tavo::WebImage::SetPicturesFolder(folder);
    bool take = true;
    auto downloader = std::make_shared<Tavo::TaskPictureDownloader>([this] { return manager.get(); },
                                                                    [&](std::unique_ptr<Tavo::IDataTask>& task) {
                                                                        // With take off, the task stays in the caller's
                                                                        // pointer and the false result tells the downloader
                                                                        // that nobody will run it.
                                                                        if (take)
                                                                            tasks.push_back(std::move(task));
                                                                        return take;
                                                                    });
    Tavo::WebImage::SetDownloader(downloader);
    std::vector<bool> outcomes;
    auto image = Tavo::WebImage::Create();
    image->AddLoadedListener(this, [&](bool ok) { outcomes.push_back(ok); });

    const std::string url = server.GetRootUrl() + "pics/a.png";
    image->SetUrl(url);
    // Setting the address hands over the task at once. The count is asserted because the next
    // lines index the list.
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_FALSE(tasks[0]->IsBlocking());
    EXPECT_EQ(Run(*tasks[0]), Tavo::TASK_DONE);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_TRUE(Tavo::WebImage::IsCached(url));
    EXPECT_EQ(server.CountRequests("/pics/a.png"), 1u);

    image->SetUrl(server.GetRootUrl() + "pics/b.png");
    ASSERT_EQ(tasks.size(), 2u);
    // Destroying the unfinished task is what reports the failure for b.png; nothing else would
    // tell the picture.
    tasks.pop_back();  // the sequences were cleared before it ran
    take = false;
    image->SetUrl(server.GetRootUrl() + "pics/c.png");
    image->SetUrl("file:///etc/passwd");
    // One success, then a failure each for the dropped task, the refused one and the address that
    // is not allowed. The one task left is the finished fetch of a.png.
    EXPECT_EQ(outcomes, (std::vector<bool>{true, false, false, false}));
    EXPECT_EQ(tasks.size(), 1u);

    // The downloader's lambdas refer to this test's locals and fixture, so it must not stay
    // installed after the test.
    Tavo::WebImage::SetDownloader(nullptr);
    Tavo::WebImage::SetPicturesFolder("");
}

// A web picture destroyed while its fetch task runs cancels the task's request: the task ends
// cancelled without writing the picture's file, and one the sequences had not started yet sends
// nothing at all. Neither reply reaches the destroyed picture.
TEST_F(FetchPictureTaskTest, ADestroyedWebPictureCancelsItsTask)
{
    const std::string folder = (documents / "pics/").string();
    Tavo::WebImage::SetPicturesFolder(folder);
    auto downloader = std::make_shared<Tavo::TaskPictureDownloader>([this] { return manager.get(); },
                                                                    [&](std::unique_ptr<Tavo::IDataTask>& task) {
                                                                        tasks.push_back(std::move(task));
                                                                        return true;
                                                                    });
    Tavo::WebImage::SetDownloader(downloader);
    std::vector<bool> outcomes;
    const std::string url = server.GetRootUrl() + "pics/a.png";

    // Not started yet when its picture goes.
    auto waiting = Tavo::WebImage::Create();
    waiting->AddLoadedListener(this, [&](bool ok) { outcomes.push_back(ok); });
    waiting->SetUrl(url);
    ASSERT_EQ(tasks.size(), 1u);
    // The picture goes before the task had any update, so Run finds a task that is already
    // cancelled and the server counts no request.
    waiting.reset();
    EXPECT_EQ(Run(*tasks[0]), Tavo::TASK_CANCELLED);
    EXPECT_EQ(server.CountRequests("/pics/a.png"), 0u);

    // Sent, its reply not yet in, when its picture goes.
    auto sent = Tavo::WebImage::Create();
    sent->AddLoadedListener(this, [&](bool ok) { outcomes.push_back(ok); });
    sent->SetUrl(url);
    ASSERT_EQ(tasks.size(), 2u);
    // One update sends the request but does not wait for the reply, which leaves the task in the
    // middle of its fetch.
    tasks[1]->Update(driver.get());
    auto* fetch = static_cast<Tavo::FetchPictureTask*>(tasks[1].get());
    // An id of -1 would mean that no request was started, and the test would then only repeat the
    // first case.
    ASSERT_NE(fetch->GetRequestId(), -1);
    sent.reset();
    EXPECT_EQ(Run(*tasks[1]), Tavo::TASK_CANCELLED);
    EXPECT_FALSE(Tavo::WebImage::IsCached(url));
    // Neither listener was called, not even with false; a dropped task whose picture still lives
    // does report false.
    EXPECT_TRUE(outcomes.empty());

    Tavo::WebImage::SetDownloader(nullptr);
    Tavo::WebImage::SetPicturesFolder("");
}

} // namespace
