#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/graphics/Image.h"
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
        auto picture = ImageLib::Image::Create(3, 2);
        ASSERT_TRUE(ImageLib::EncodePNG(*picture, 72, png));
        server.AddRoute("/pics/a.png", [this](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Bytes(png, "image/png");
        });
        server.AddRoute("/pics/not-a-picture", [](const TavoTest::ServerRequest&, TavoTest::GameServer&) {
            return TavoTest::ServerReply::Json(R"({"result":"error"})");
        });
    }

    void TearDown() override
    {
        tasks.clear();  // before the network service goes
        RequestTaskTest::TearDown();
    }

    // Starts a picture's fetch task the way the program does: onto the "sequences" (the tasks
    // list), unless `take` is false.
    void StartWith(bool& take)
    {
        Tavo::WebImage::SetPicturesFolder((documents / "pics/").string());
        Tavo::WebImage::FetchTaskStarterHook() = [this, &take](Tavo::WebImage& owner, const std::string& url) {
            return Tavo::StartPictureFetch(manager.get(), nullptr, owner, url,
                                           [this, &take](std::unique_ptr<Tavo::IDataTask>& task) {
                                               if (take)
                                                   tasks.push_back(std::move(task));
                                               return take;
                                           });
        };
    }
    void StopFetching()
    {
        Tavo::WebImage::FetchTaskStarterHook() = nullptr;
        Tavo::WebImage::SetPicturesFolder("");
    }
    std::shared_ptr<Tavo::WebImage> Picture(std::vector<bool>& outcomes)
    {
        auto image = Tavo::WebImage::Create();
        image->AddLoadedListener(this, [&outcomes](bool ok) { outcomes.push_back(ok); });
        return image;
    }

    std::string png;
    std::vector<std::unique_ptr<Tavo::IDataTask>> tasks;
};

// A picture's download is a fetch task on the sequences, neither blocking nor modal, on the
// pictures' channel: its picture goes to its web image, which writes the cache file and holds
// it; a later web image of the URL loads that file and fetches nothing.
TEST_F(FetchPictureTaskTest, APictureIsFetchedByATaskAndThenServedFromItsFile)
{
    bool take = true;
    StartWith(take);
    const std::string url = server.GetRootUrl() + "pics/a.png";
    std::vector<bool> outcomes;
    auto image = Picture(outcomes);
    image->SetUrl(url);
    ASSERT_EQ(tasks.size(), 1u);
    auto* task = static_cast<Tavo::FetchPictureTask*>(tasks[0].get());
    EXPECT_FALSE(task->IsBlocking());
    EXPECT_FALSE(task->GetModalFlag());
    EXPECT_EQ(task->GetChannel(), "PICTURES");
    EXPECT_EQ(task->GetDebugName(), "FetchPictureTask");
    EXPECT_EQ(image->GetFetchTask(), task);
    EXPECT_EQ(Run(*tasks[0]), Tavo::TASK_DONE);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(image->GetFetchTask(), nullptr);
    ASSERT_NE(image->GetImage(), nullptr);
    EXPECT_EQ(image->GetImage()->GetWidth(), 3);
    std::ifstream file(Tavo::WebImage::CachePathForUrl(url), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto stored = ImageLib::DecodeTGA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetHeight(), 2);

    std::vector<bool> again;
    Picture(again)->SetUrl(url);
    EXPECT_EQ(again, std::vector<bool>{true});
    EXPECT_EQ(tasks.size(), 1u);
    EXPECT_EQ(server.CountRequests("/pics/a.png"), 1u);
    StopFetching();
}

// A reply that is no picture, an address pictures are not fetched from, a task no sequence took
// and one the sequences dropped unfinished each fail the picture once and cache nothing; the
// next request of the URL starts a new task.
TEST_F(FetchPictureTaskTest, EachFailedFetchTellsItsPictureOnceAndTheNextRequestRetries)
{
    bool take = true;
    StartWith(take);
    std::vector<bool> outcomes;
    auto image = Picture(outcomes);
    const std::string url = server.GetRootUrl() + "pics/not-a-picture";
    image->SetUrl(url);
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(Run(*tasks[0]), Tavo::TASK_ERROR);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_FALSE(Tavo::WebImage::CacheFileExists(url));
    image->SetUrl(url);
    ASSERT_EQ(tasks.size(), 2u) << "retried";
    EXPECT_EQ(Run(*tasks[1]), Tavo::TASK_ERROR);
    EXPECT_EQ(server.CountRequests("/pics/not-a-picture"), 2u);

    image->SetUrl("file:///etc/passwd");
    ASSERT_EQ(tasks.size(), 3u);
    EXPECT_EQ(Run(*tasks[2]), Tavo::TASK_ERROR);
    EXPECT_FALSE(Tavo::WebImage::CacheFileExists("file:///etc/passwd"));

    image->SetUrl(server.GetRootUrl() + "pics/b.png");
    ASSERT_EQ(tasks.size(), 4u);
    tasks.pop_back();  // the sequences were cleared before it ran
    take = false;
    image->SetUrl(server.GetRootUrl() + "pics/c.png");
    EXPECT_EQ(outcomes, (std::vector<bool>{false, false, false, false, false}));
    EXPECT_EQ(image->GetPendingUrl(), "");
    EXPECT_EQ(image->GetFetchTask(), nullptr);
    StopFetching();
}

// A web picture destroyed while its fetch task runs hands the task to nothing and cancels its
// request: the task ends cancelled without writing the picture's file, and one the sequences had
// not started yet sends nothing at all. Neither reaches the destroyed picture.
TEST_F(FetchPictureTaskTest, ADestroyedWebPictureCancelsItsTask)
{
    bool take = true;
    StartWith(take);
    std::vector<bool> outcomes;
    const std::string url = server.GetRootUrl() + "pics/a.png";

    auto waiting = Picture(outcomes);
    waiting->SetUrl(url);
    ASSERT_EQ(tasks.size(), 1u);
    waiting.reset();
    auto* first = static_cast<Tavo::FetchPictureTask*>(tasks[0].get());
    EXPECT_EQ(first->GetWebImage(), nullptr);
    EXPECT_TRUE(first->IsCancelled());
    EXPECT_EQ(Run(*tasks[0]), Tavo::TASK_CANCELLED);
    EXPECT_EQ(server.CountRequests("/pics/a.png"), 0u);

    auto sent = Picture(outcomes);
    sent->SetUrl(url);
    ASSERT_EQ(tasks.size(), 2u);
    tasks[1]->Update(driver.get());
    auto* fetch = static_cast<Tavo::FetchPictureTask*>(tasks[1].get());
    ASSERT_NE(fetch->GetRequestId(), -1);
    sent.reset();
    EXPECT_EQ(Run(*tasks[1]), Tavo::TASK_CANCELLED);
    EXPECT_FALSE(Tavo::WebImage::CacheFileExists(url));
    EXPECT_TRUE(outcomes.empty());
    StopFetching();
}

} // namespace
