#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "game/net/requests/FetchPictureTask.h"
#include "platform/linux/net/CurlHttpDriver.h"
#include "platform/linux/net/WebPictureDownloader.h"
#include "tools/gameserver/GameServer.h"
#include "tools/gameserver/LocalRoutes.h"

namespace {

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class WebPictureDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() / ("web-pictures-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        auto picture = ImageLib::Image::Create(5, 3);
        picture->GetPixels()[0] = 0xFF102030u;
        ASSERT_TRUE(ImageLib::EncodePNG(*picture, 0, png));
        server.AddRoute("/pics/a.png", [this](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
            return TavoServer::ServerReply::Bytes(png, "image/png");
        });
        server.AddRoute("/pics/lies.png", [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
            return TavoServer::ServerReply::Bytes("\x89PNG\r\n\x1a\n not really", "image/png");
        });
        server.AddRoute("/pics/missing.png", [this](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
            TavoServer::ServerReply reply = TavoServer::ServerReply::Bytes(png, "image/png");
            reply.status = 404;
            return reply;
        });
        server.AddRoute("/pics/huge.png", [](const TavoServer::ServerRequest&, TavoServer::GameServer&) {
            return TavoServer::ServerReply::Bytes(std::string(Tavo::WebPictureDownloader::kMaxPictureBytes + 1, 'x'),
                                                  "image/png");
        });
        ASSERT_TRUE(server.Start());
        http = std::make_unique<Tavo::CurlHttpDriver>(nullptr);
        downloader = std::make_unique<Tavo::WebPictureDownloader>(http.get());
    }
    void TearDown() override
    {
        downloader.reset();  // before the driver its transactions belong to
        http.reset();
        server.Stop();
        std::filesystem::remove_all(folder);
    }

    // Fetches and drives the driver until done is heard.
    std::optional<bool> FetchAndWait(const std::string& url, const std::filesystem::path& path)
    {
        std::optional<bool> outcome;
        int calls = 0;
        downloader->Fetch(url, path.string(), [&](bool ok) {
            outcome = ok;
            ++calls;
        });
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!outcome && std::chrono::steady_clock::now() < until) {
            http->Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_LE(calls, 1);
        return outcome;
    }

    std::filesystem::path folder;
    std::string png;
    TavoServer::GameServer server;
    std::unique_ptr<Tavo::CurlHttpDriver> http;
    std::unique_ptr<Tavo::WebPictureDownloader> downloader;
};

TEST(WebPictureDownloaderAddressTest, OnlyHttpsAndLoopbackHttpAreFetched)
{
    const struct {
        const char* url;
        bool allowed;
    } cases[] = {
        {"https://cdn.example/pic.png", true},
        {"HTTPS://cdn.example/pic.png", true},
        {"http://127.0.0.1:8080/pics/a.png", true},
        {"http://localhost/pics/a.png", true},
        {"http://[::1]:9000/a.png", true},
        {"http://cdn.example/pic.png", false},
        {"http://127.0.0.1.example/pic.png", false},
        {"http://127.0.0.1@cdn.example/pic.png", false},
        {"https://user@cdn.example/pic.png", false},
        {"http://[::1]x/a.png", false},
        {"file:///etc/passwd", false},
        {"ftp://127.0.0.1/a.png", false},
        {"https://", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Tavo::WebPictureDownloader::IsAllowedAddress(c.url), c.allowed) << c.url;
}

// A web image and the picture fetch task keep a picture in the same file: the caches folder's
// "pics/", the address's SHA-1 and ".tga", whatever the address ends with.
TEST(WebPictureNamesTest, WebImagesAndPictureTasksNameTheSameFile)
{
    Tavo::WebImage::SetPicturesFolder("/caches/pics");
    for (const std::string url : {"https://cdn.example/a.png", "https://cdn.example/b.jpg?v=2", "http://127.0.0.1:9/p.php?user_id=bot-1"}) {
        EXPECT_EQ(Tavo::WebImage::GetCachePathForUrl(url), Tavo::WebPictureCache::CachePathForUrl("/caches/", url));
        EXPECT_EQ(Tavo::WebImage::GetCachePathForUrl(url).substr(Tavo::WebImage::GetCachePathForUrl(url).size() - 4), ".tga");
    }
    Tavo::WebImage::SetPicturesFolder("");
    EXPECT_EQ(Tavo::WebImage::GetCachePathForUrl("https://cdn.example/a.png"), "");
}

TEST_F(WebPictureDownloaderTest, APictureIsDecodedAndStoredAsTheTgaItsNameSays)
{
    const std::filesystem::path path = folder / "pics" / "a.tga";
    EXPECT_EQ(FetchAndWait(server.GetRootUrl() + "pics/a.png", path), std::optional<bool>(true));
    const std::string bytes = FileBytes(path);
    auto stored = ImageLib::DecodeTGA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetWidth(), 5);
    EXPECT_EQ(stored->GetHeight(), 3);
    EXPECT_EQ(stored->GetPixels()[0], 0xFF102030u);
    EXPECT_EQ(downloader->GetRunningCount(), 0u);
}

TEST_F(WebPictureDownloaderTest, BadRepliesAndRefusedAddressesFailAndLeaveNoFile)
{
    const std::string root = server.GetRootUrl();
    for (const std::string& url : {root + "pics/lies.png", root + "pics/missing.png", root + "pics/huge.png",
                                   std::string("http://cdn.example/pics/a.png")}) {
        const std::filesystem::path path = folder / "pics" / "x.tga";
        EXPECT_EQ(FetchAndWait(url, path), std::optional<bool>(false)) << url;
        EXPECT_FALSE(std::filesystem::exists(path)) << url;
    }
    EXPECT_EQ(server.CountRequests("/pics/missing.png"), 1u);
    EXPECT_EQ(downloader->GetRunningCount(), 0u);
}

TEST_F(WebPictureDownloaderTest, ADownloaderDroppedMidFetchCallsNobody)
{
    bool heard = false;
    downloader->Fetch(server.GetRootUrl() + "pics/a.png", (folder / "a.tga").string(), [&](bool) { heard = true; });
    EXPECT_EQ(downloader->GetRunningCount(), 1u);
    downloader.reset();
    for (int i = 0; i < 50; ++i) http->Update();
    EXPECT_FALSE(heard);
}

// A cancelled fetch stops its transfer at once (its transaction is released) and is never heard,
// however long the driver runs after; a fetch that ended cancels nothing.
TEST_F(WebPictureDownloaderTest, ACancelledFetchStopsItsTransferUnheard)
{
    bool heard = false;
    const std::filesystem::path path = folder / "pics" / "a.tga";
    std::shared_ptr<Tavo::WebImageFetch> fetch =
        downloader->Fetch(server.GetRootUrl() + "pics/a.png", path.string(), [&](bool) { heard = true; });
    EXPECT_EQ(downloader->GetRunningCount(), 1u);
    fetch->Cancel();
    EXPECT_EQ(downloader->GetRunningCount(), 0u);
    for (int i = 0; i < 50; ++i) {
        http->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(heard);
    EXPECT_FALSE(std::filesystem::exists(path));

    std::shared_ptr<Tavo::WebImageFetch> done;
    std::optional<bool> outcome;
    done = downloader->Fetch(server.GetRootUrl() + "pics/a.png", path.string(), [&](bool ok) { outcome = ok; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!outcome && std::chrono::steady_clock::now() < until) {
        http->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(outcome, std::optional<bool>(true));
    done->Cancel();
    EXPECT_FALSE(done->WasCancelled());
    EXPECT_TRUE(std::filesystem::exists(path));
}

TEST_F(WebPictureDownloaderTest, TheLocalServersRivalPicturesArriveAsPictures)
{
    TavoServer::LocalGameServer local((folder / "server").string());
    std::string error;
    ASSERT_TRUE(local.Start(error)) << error;
    const std::filesystem::path path = folder / "pics" / "rival.tga";
    EXPECT_EQ(FetchAndWait(local.Server().GetServerUrl() + "kruspV2/profilePicture/0000b0b3.png", path),
              std::optional<bool>(true));
    const std::string bytes = FileBytes(path);
    auto stored = ImageLib::DecodeTGA(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetWidth(), 32);
    // A disc on a pale ground: the corner and the centre differ.
    EXPECT_NE(stored->GetPixels()[0], stored->GetPixels()[16 * 32 + 16]);
    // The driver's kept-alive connection closes first, so the server stops at once.
    downloader.reset();
    http.reset();
    local.Stop();
}

} // namespace
