// A web picture: fetched once by a picture fetch task, written to its cache file and held as an
// image; taken from that file by any later picture of the same URL; fetched again when asked
// after a failure (which is how a downloadable image that failed offline retries when the network
// returns: tests/game/screens/DownloadableImageTest); deaf to replies for a URL it moved from;
// and releasing its tasks, with the running one's request cancelled, when it goes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "tests/TavoAppFramework/app/AppTestDoubles.h"
#include "tests/TavoAppFramework/widgets/HeldPictureFetches.h"

namespace web_image_test {

class WebImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CTest runs each test in its own process, side by side: the process id keeps folders apart.
        folder = testing::TempDir() + "webimage_" + std::to_string(::getpid()) + "/";
        Tavo::WebImage::SetPicturesFolder(folder);
        Tavo::WebImage::SetAccessRecorder([this](const std::string& url) { accessed.push_back(url); });
    }
    void TearDown() override
    {
        Tavo::WebImage::SetAccessRecorder(nullptr);
        Tavo::WebImage::SetPicturesFolder("");
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    // A picture whose loaded events and completion callbacks are written into `heard`.
    std::shared_ptr<Tavo::WebImage> Picture(std::vector<std::string>& heard)
    {
        std::shared_ptr<Tavo::WebImage> image = Tavo::WebImage::Create();
        image->AddLoadedListener(this, [&heard](bool ok) { heard.push_back(ok ? "event true" : "event false"); });
        image->SetCompletionCallback([&heard](bool ok) { heard.push_back(ok ? "callback true" : "callback false"); });
        return image;
    }
    static std::vector<std::string> Heard(std::initializer_list<const char*> lines)
    {
        return std::vector<std::string>(lines.begin(), lines.end());
    }

    std::string folder;
    TavoWidgetsTest::HeldPictureFetches fetches;
    std::vector<std::string> accessed;
};

TEST_F(WebImageTest, TheCachePathIsTheFolderTheUrlsSha1HexAndTga)
{
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/pic.php?sku=treasure";
    const std::string path = Tavo::WebImage::CachePathForUrl(url);
    EXPECT_EQ(path, folder + Tavo::SHA1HexOfString(url) + ".tga");
    EXPECT_EQ(path.size(), folder.size() + 40 + 4);
    EXPECT_EQ(Tavo::WebImage::CachePathForUrl(url), path);
    EXPECT_EQ(Tavo::WebImage::CachePathForUrl(""), "");
}

TEST_F(WebImageTest, AFetchedPictureIsWrittenToItsFileHeldAsAnImageAndALaterPictureLoadsTheFile)
{
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/pic.php?sku=treasure";
    const std::string path = Tavo::WebImage::CachePathForUrl(url);
    std::vector<std::string> first;
    std::shared_ptr<Tavo::WebImage> image = Picture(first);
    image->SetUrl(url);
    ASSERT_EQ(fetches.requests.size(), 1u);
    EXPECT_EQ(fetches.requests[0].url, url);
    EXPECT_EQ(image->GetFetchTask(), &fetches.requests[0]);
    EXPECT_EQ(image->GetPendingUrl(), url);
    EXPECT_TRUE(first.empty()) << "nothing is told before the picture arrives";
    EXPECT_EQ(image->GetImage(), nullptr);
    fetches.Settle(0, true);
    // The event comes before the callback for a downloaded picture.
    EXPECT_EQ(first, Heard({"event true", "callback true"}));
    EXPECT_EQ(image->GetCurrentUrl(), url);
    EXPECT_EQ(image->GetPendingUrl(), "");
    EXPECT_EQ(image->GetFetchTask(), nullptr);
    EXPECT_TRUE(image->IsLoaded());
    ASSERT_NE(image->GetImage(), nullptr);
    EXPECT_EQ(image->GetImage()->GetWidth(), 2);
    EXPECT_EQ(image->GetCachePath(), path);
    // The file is the picture as a 32-bit TGA.
    std::ifstream file(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 18u + 2 * 2 * 4);
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_NE(ImageLib::DecodeTGA(bytes.data(), bytes.size()), nullptr);

    // Another picture of the URL (a later screen, a later run) loads the file without a task,
    // the callback before the event.
    std::vector<std::string> second;
    std::shared_ptr<Tavo::WebImage> again = Picture(second);
    again->SetCellGrid(1, 2);
    again->SetUrl(url);
    EXPECT_EQ(second, Heard({"callback true", "event true"}));
    ASSERT_NE(again->GetImage(), nullptr);
    EXPECT_EQ(again->GetImage()->GetCellCount(), 2);
    EXPECT_EQ(fetches.requests.size(), 1u);
    EXPECT_EQ(accessed, (std::vector<std::string>{url, url}));

    // Asked again for the URL it holds, a picture answers true at once and fetches nothing; an
    // empty URL answers false and keeps the picture.
    second.clear();
    again->SetUrl(url);
    again->SetUrl("");
    EXPECT_EQ(second, Heard({"event true", "event false"}));
    EXPECT_EQ(again->GetCurrentUrl(), url);
    EXPECT_NE(again->GetImage(), nullptr);
    EXPECT_EQ(fetches.requests.size(), 1u);
}

// A cache file that does not read as a picture (cut short, or changed outside the game) is not
// taken: the picture is fetched again into it.
TEST_F(WebImageTest, ACachedFileThatDoesNotLoadIsFetchedAgain)
{
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/pic.php?sku=cut";
    std::filesystem::create_directories(folder);
    std::ofstream(Tavo::WebImage::CachePathForUrl(url)) << "TRUNCATED";
    std::vector<std::string> heard;
    std::shared_ptr<Tavo::WebImage> image = Picture(heard);
    image->SetUrl(url);
    EXPECT_TRUE(heard.empty()) << "the damaged file is not answered as the picture";
    ASSERT_EQ(fetches.requests.size(), 1u);
    fetches.Settle(0, true);
    EXPECT_EQ(heard, Heard({"event true", "callback true"}));
    std::vector<std::string> again;
    Picture(again)->SetUrl(url);
    EXPECT_EQ(again, Heard({"callback true", "event true"}));
    EXPECT_EQ(fetches.requests.size(), 1u);
}

// A failed fetch tells false once and leaves nothing pending, so the next SetUrl of the URL
// fetches it again; so does a fetch no task could be made for.
TEST_F(WebImageTest, AFailedFetchIsRetriedByTheNextRequestOfItsUrl)
{
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/pic.php?sku=bag";
    std::vector<std::string> heard;
    std::shared_ptr<Tavo::WebImage> image = Picture(heard);
    image->SetUrl(url);
    // Asked again while its fetch runs: the fetch's end answers, no second one starts.
    image->SetUrl(url);
    EXPECT_EQ(fetches.requests.size(), 1u);
    EXPECT_TRUE(heard.empty());
    fetches.Settle(0, false);
    EXPECT_EQ(heard, Heard({"event false", "callback false"}));
    EXPECT_EQ(image->GetCurrentUrl(), "");
    EXPECT_EQ(image->GetPendingUrl(), "");
    EXPECT_FALSE(image->IsLoaded());
    EXPECT_FALSE(Tavo::WebImage::CacheFileExists(url));

    fetches.refuse = true;
    image->SetUrl(url);
    EXPECT_EQ(heard, Heard({"event false", "callback false", "event false", "callback false"}));
    fetches.refuse = false;
    image->SetUrl(url);
    ASSERT_EQ(fetches.requests.size(), 2u);
    fetches.Settle(1, true);
    EXPECT_EQ(heard.back(), "callback true");
    EXPECT_EQ(image->GetCurrentUrl(), url);
    EXPECT_TRUE(Tavo::WebImage::CacheFileExists(url));
}

// A picture fetched before anything draws it (ahead of its screen) is kept in its file alone: the
// render device makes no image of it in the frame its reply came in, and the first element that
// draws it has the device make it from the file.
TEST_F(WebImageTest, APictureNothingDrawsYetIsKeptInItsFileAndItsImageIsMadeWhenAnElementDrawsIt)
{
    TavoTest::ScriptedShell shell;
    TavoTest::MemoryRegistry::Shared registry;
    auto app = TavoTest::MakeRecordingApp(shell, registry, folder + "app");
    app->GetAppDriver()->InitGraphics();
    std::vector<std::string> heard;
    std::shared_ptr<Tavo::WebImage> image = Picture(heard);
    image->SetUrl("http://a/ahead.png");
    fetches.Settle(0, true);
    EXPECT_EQ(heard, Heard({"event true", "callback true"}));
    EXPECT_TRUE(image->IsLoaded());
    EXPECT_EQ(image->GetCurrentUrl(), "http://a/ahead.png");
    EXPECT_TRUE(Tavo::WebImage::CacheFileExists("http://a/ahead.png"));
    EXPECT_EQ(shell.optimizedPaths, std::vector<std::string>{});

    struct Element : Tavo::OnImageChangedListener {
        void OnImageChanged() override {}
        void OnContainerReleased() override {}
    } element;
    image->AddListener(&element);
    image->GetImage();
    EXPECT_EQ(shell.optimizedPaths, std::vector<std::string>{image->GetCachePath()});
    image->RemoveListener(&element);
}

// A picture moved to another URL: a new one while a picture is held deletes the held one's file
// first; a reply for a URL it moved from is dropped.
TEST_F(WebImageTest, ANewUrlDeletesTheHeldPicturesFileAndAReplyForAnUrlMovedFromIsDropped)
{
    struct Element : Tavo::OnImageChangedListener {
        void OnImageChanged() override {}
        void OnContainerReleased() override {}
    } element;
    std::vector<std::string> heard;
    std::shared_ptr<Tavo::WebImage> image = Picture(heard);
    image->AddListener(&element);
    image->SetUrl("http://a/old.png");
    image->SetUrl("http://a/new.png");
    ASSERT_EQ(fetches.requests.size(), 2u);
    fetches.Settle(0, true);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(image->GetCurrentUrl(), "");
    fetches.Settle(1, true);
    EXPECT_EQ(heard, Heard({"event true", "callback true"}));
    EXPECT_EQ(image->GetCurrentUrl(), "http://a/new.png");
    ASSERT_TRUE(Tavo::WebImage::CacheFileExists("http://a/new.png"));

    image->SetUrl("http://a/third.png");
    EXPECT_FALSE(Tavo::WebImage::CacheFileExists("http://a/new.png"));
    EXPECT_EQ(image->GetCurrentUrl(), "");
    EXPECT_NE(image->GetImage(), nullptr) << "the old picture stays drawn until the new one comes";
    image->RemoveListener(&element);
    EXPECT_EQ(image->GetImage(), nullptr) << "a picture nobody draws is not kept";
}

// A picture destroyed while its fetches run hands every one of them to nothing and cancels the
// request of the one it ran last; their replies then touch nothing (a sanitizer build sees any
// touch of the freed picture).
TEST_F(WebImageTest, ADestroyedPictureReleasesItsFetchesAndCancelsTheRunningOne)
{
    std::vector<std::string> heard;
    std::shared_ptr<Tavo::WebImage> image = Picture(heard);
    image->SetUrl("http://a/old.png");
    image->SetUrl("http://a/new.png");
    ASSERT_EQ(fetches.requests.size(), 2u);
    image.reset();
    EXPECT_TRUE(fetches.requests[0].released);
    EXPECT_TRUE(fetches.requests[1].released);
    EXPECT_FALSE(fetches.requests[0].cancelled) << "only the running fetch's request is stopped";
    EXPECT_TRUE(fetches.requests[1].cancelled);
    fetches.Settle(1, true);
    fetches.Settle(0, true);
    EXPECT_TRUE(heard.empty());
    EXPECT_FALSE(Tavo::WebImage::CacheFileExists("http://a/new.png"));

    // A picture whose fetch ended has nothing left to cancel.
    std::shared_ptr<Tavo::WebImage> kept = Picture(heard);
    kept->SetUrl("http://a/kept.png");
    fetches.Settle(2, true);
    kept.reset();
    EXPECT_FALSE(fetches.requests[2].cancelled);
    EXPECT_FALSE(fetches.requests[2].released);
}

// An element drawing the picture (a changeable-image observer) is told when a picture comes,
// before the loaded listeners, not when a fetch fails, and when the picture goes.
TEST_F(WebImageTest, AnElementDrawingThePictureHearsEachPictureThatComes)
{
    struct Element : Tavo::OnImageChangedListener {
        void OnImageChanged() override { heard.push_back("changed"); }
        void OnContainerReleased() override { heard.push_back("released"); }
        std::vector<std::string> heard;
    } element;
    {
        std::shared_ptr<Tavo::WebImage> image = Tavo::WebImage::Create();
        image->AddLoadedListener(this, [&](bool ok) { element.heard.push_back(ok ? "loaded" : "failed"); });
        image->AddListener(&element);
        image->SetUrl("http://127.0.0.1:8080/a.png");
        fetches.Settle(0, false);
        image->SetUrl("http://127.0.0.1:8080/a.png");
        fetches.Settle(1, true);
        EXPECT_NE(image->GetImage(), nullptr);
    }
    EXPECT_EQ(element.heard, (std::vector<std::string>{"failed", "changed", "loaded", "released"}));
}

}  // namespace web_image_test
