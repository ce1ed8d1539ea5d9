// A web picture: fetched once into its cache file, taken from that file by any later picture of
// the same address, fetched again when asked after a failure (which is how a downloadable image
// that failed offline retries when the network returns: tests/game/screens/DownloadableImageTest),
// deaf to replies for an address it moved from, and cancelling its download when it goes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "tests/TavoAppFramework/widgets/HeldWebImageDownloader.h"

namespace web_image_test {

using HeldDownloader = TavoWidgetsTest::HeldWebImageDownloader;

class WebImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // CTest runs each test in its own process, side by side: the process id keeps folders apart.
        folder = testing::TempDir() + "webimage_" + std::to_string(::getpid()) + "/";
        Tavo::WebImage::SetPicturesFolder(folder);
        Tavo::WebImage::SetDownloader(downloader);
        Tavo::WebImage::SetAccessRecorder([this](const std::string& url) { accessed.push_back(url); });
    }
    void TearDown() override
    {
        Tavo::WebImage::SetAccessRecorder(nullptr);
        Tavo::WebImage::SetDownloader(nullptr);
        Tavo::WebImage::SetPicturesFolder("");
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    // A picture whose loaded events are counted into `results`.
    std::shared_ptr<Tavo::WebImage> Picture(std::vector<bool>& results)
    {
        std::shared_ptr<Tavo::WebImage> image = Tavo::WebImage::Create();
        image->AddLoadedListener(this, [&results](bool ok) { results.push_back(ok); });
        return image;
    }

    std::string folder;
    std::shared_ptr<HeldDownloader> downloader = std::make_shared<HeldDownloader>();
    std::vector<std::string> accessed;
};

TEST_F(WebImageTest, AFetchedPictureIsKeptInItsCacheFileAndALaterPictureTakesItFromThere)
{
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/pic.php?sku=treasure";
    const std::string path = folder + Tavo::SHA1HexOfString(url) + ".tga";
    std::vector<bool> first;
    std::shared_ptr<Tavo::WebImage> image = Picture(first);
    image->SetUrl(url);
    ASSERT_EQ(downloader->requests.size(), 1u);
    EXPECT_EQ(downloader->requests[0].url, url);
    EXPECT_EQ(downloader->requests[0].path, path);
    EXPECT_TRUE(first.empty()) << "nothing is told before the download settles";
    EXPECT_EQ(image->GetCurrentUrl(), "");
    downloader->Settle(0, true);
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(image->GetCurrentUrl(), url);
    EXPECT_EQ(image->GetCachePath(), path);
    EXPECT_TRUE(Tavo::WebImage::IsCached(url));

    // Another picture of the address (a later screen, a later run) is served by the file at once.
    std::vector<bool> second;
    std::shared_ptr<Tavo::WebImage> again = Picture(second);
    again->SetUrl(url);
    EXPECT_EQ(second, std::vector<bool>{true});
    EXPECT_EQ(again->GetCachePath(), path);
    EXPECT_EQ(downloader->requests.size(), 1u);
    EXPECT_EQ(accessed, (std::vector<std::string>{url, url}));
}

// A cache file that does not read as a picture (cut short, or changed outside the game) is not
// taken: the picture is fetched again into it.
TEST_F(WebImageTest, ACachedFileThatDoesNotDecodeIsFetchedAgain)
{
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/pic.php?sku=cut";
    const std::string path = folder + Tavo::SHA1HexOfString(url) + ".tga";
    std::filesystem::create_directories(folder);
    std::ofstream(path) << "TRUNCATED";
    std::vector<bool> results;
    std::shared_ptr<Tavo::WebImage> image = Picture(results);
    image->SetUrl(url);
    EXPECT_TRUE(results.empty()) << "the damaged file is not answered as the picture";
    ASSERT_EQ(downloader->requests.size(), 1u);
    EXPECT_EQ(downloader->requests[0].path, path);
    downloader->Settle(0, true);
    EXPECT_EQ(results, std::vector<bool>{true});
    // The file fetched again serves the next picture of the address.
    std::vector<bool> again;
    Picture(again)->SetUrl(url);
    EXPECT_EQ(again, std::vector<bool>{true});
    EXPECT_EQ(downloader->requests.size(), 1u);
}

// An element drawing the picture (a changeable-image listener) is told when a download brings its
// address's picture, before the loaded listeners, and not when a download fails. With no
// application to make images, the picture holds none.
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
        downloader->Settle(0, false);
        image->SetUrl("http://127.0.0.1:8080/a.png");
        downloader->Settle(1, true);
        EXPECT_EQ(image->GetImage(), nullptr);
    }
    EXPECT_EQ(element.heard, (std::vector<std::string>{"failed", "changed", "loaded", "released"}));
}

TEST_F(WebImageTest, AFailedFetchIsFetchedAgainWhenAskedAgainAndAnEmptyAddressFailsAtOnce)
{
    const std::string url = "http://127.0.0.1:8080/vtr/mobile/pic.php?sku=bag";
    std::vector<bool> results;
    std::shared_ptr<Tavo::WebImage> image = Picture(results);
    image->SetUrl(url);
    downloader->Settle(0, false);
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(image->GetCurrentUrl(), "");
    EXPECT_FALSE(Tavo::WebImage::IsCached(url));
    image->SetUrl(url);
    ASSERT_EQ(downloader->requests.size(), 2u);
    downloader->Settle(1, true);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_EQ(image->GetCurrentUrl(), url);

    std::vector<bool> empty;
    Picture(empty)->SetUrl("");
    EXPECT_EQ(empty, std::vector<bool>{false});
    EXPECT_EQ(downloader->requests.size(), 2u);
    EXPECT_EQ(Tavo::WebImage::GetCachePathForUrl(""), "");
}

TEST_F(WebImageTest, AReplyForAnAddressThePictureMovedFromIsDroppedAndADroppedPictureHearsNothing)
{
    std::vector<bool> results;
    std::shared_ptr<Tavo::WebImage> image = Picture(results);
    image->SetUrl("http://a/old.png");
    image->SetUrl("http://a/new.png");
    downloader->Settle(0, true);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(image->GetCurrentUrl(), "");
    downloader->Settle(1, true);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(image->GetCurrentUrl(), "http://a/new.png");

    std::vector<bool> gone;
    Picture(gone)->SetUrl("http://a/gone.png");
    downloader->Settle(2, true);
    EXPECT_TRUE(gone.empty());
}

// A picture destroyed while its download runs cancels it; the reply of a transfer that ran on
// anyway reaches nothing (a sanitizer build sees any touch of the freed picture). A picture that
// moves to another address lets the earlier download run on, unheard: its file serves a later
// picture of that address.
TEST_F(WebImageTest, ADestroyedPictureCancelsItsDownloadAndALateReplyTouchesNothing)
{
    std::vector<bool> results;
    std::shared_ptr<Tavo::WebImage> image = Picture(results);
    image->SetUrl("http://a/old.png");
    image->SetUrl("http://a/new.png");
    ASSERT_EQ(downloader->requests.size(), 2u);
    image.reset();
    EXPECT_FALSE(downloader->requests[0].aborted) << "the earlier address's download runs on";
    EXPECT_TRUE(downloader->requests[0].fetch->IsOpen());
    EXPECT_TRUE(downloader->requests[1].aborted) << "the destroyed picture's download is stopped";
    EXPECT_TRUE(downloader->requests[1].fetch->WasCancelled());
    downloader->Settle(1, true);
    downloader->Settle(0, true);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(Tavo::WebImage::IsCached("http://a/old.png"));

    // A settled download has nothing left to cancel: the picture's end stops nothing.
    std::vector<bool> settled;
    std::shared_ptr<Tavo::WebImage> kept = Picture(settled);
    kept->SetUrl("http://a/kept.png");
    downloader->Settle(2, true);
    kept.reset();
    EXPECT_FALSE(downloader->requests[2].aborted);
    EXPECT_EQ(settled, std::vector<bool>{true});
}

}  // namespace web_image_test
