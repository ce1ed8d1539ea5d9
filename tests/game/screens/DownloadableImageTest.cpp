/*
 * Follows a downloadable picture from its key to the screen and on to the clean-up of its file. A
 * group turns a kind and a key into an address and a frame name. The picture offers the packed
 * frame until its download succeeds and the cached file after that, and a binding passes the
 * choice on to a view. Downloads are held until a test settles them by index, as success or
 * failure. A history of access times decides which cached files are deleted. Services and pictures
 * folder are shared by the process, so SetUp fills them and TearDown clears them.
 */
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/BackgroundFileWriter.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/ImageViewBinding.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "TavoAppFramework/widgets/WebImageManager.h"
#include "engine/base/Director.h"
#include "game/screens/common/KruspImageView.h"
#include "tests/TavoAppFramework/widgets/HeldPictureFetches.h"

namespace downloadable_image_test {

using PendingDownloader = TavoWidgetsTest::HeldPictureFetches;

// Keeps each load in order, so a test can see what the view was given and also that it was given
// nothing.
class RecordingView : public Tavo::IImageViewTarget {
public:
    void LoadTexture(const std::string& path, int source) override { loads.emplace_back(path, source); }
    std::vector<std::pair<std::string, int>> loads;
};

class DownloadableImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QZ::Messaging::CreateDispatcher();
        // CTest runs each test in its own process, side by side: the process id keeps folders apart.
        folder = testing::TempDir() + "pics_" + std::to_string(::getpid()) + "_" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)) + "/";
        Tavo::WebImage::SetPicturesFolder(folder);
        downloader = std::make_shared<PendingDownloader>();
        Tavo::DownloadableImageServices& services = Tavo::GetDownloadableImageServices();
        // Starting from a fresh set drops any service that is not assigned below.
        services = Tavo::DownloadableImageServices();
        // This base and the version 1234 are the parts from which the expected addresses of kinds
        // 0 and 1 are built.
        services.assetsUrl = [] { return std::string("A/"); };
        services.clientVersionCode = [] { return 1234; };
        services.isNetworkAvailable = [this] { return online; };
        // Just one frame counts as loaded. Any other name behaves like a picture whose sheet is
        // not in memory.
        services.hasFrame = [](const std::string& frame) { return frame == "Store/known.png"; };
        services.setCrashReportValue = [this](const std::string& key, const std::string& value) { crash[key] = value; };
    }
    void TearDown() override
    {
        downloader.reset();
        Tavo::WebImage::SetPicturesFolder("");
        // Some of the services capture this fixture, so they must be gone before it is destroyed.
        Tavo::GetDownloadableImageServices() = Tavo::DownloadableImageServices();
        std::error_code error;
        // With an error code, a deletion that fails doesn't throw out of TearDown.
        std::filesystem::remove_all(folder, error);
    }

    std::string folder;
    // Its requests are numbered from 0 across all groups of a test, and Settle takes that number.
    std::shared_ptr<PendingDownloader> downloader;
    bool online = true;
    std::map<std::string, std::string> crash;
};

TEST_F(DownloadableImageTest, KindAndKeyTable)
{
    // Kinds 0 and 1 build the address from base, version and key, and add _2x.png. The others use
    // the key itself as the address. Kind 5 keeps only the part after the last slash for its
    // frame, so X/y/chest_gold.png becomes chest/chest_gold.png, while kind 6 with no slash in its
    // key is left with the bare folder. Kind -3 gives the same result as 10.
    struct Case {
        int kind;
        const char* key;
        const char* url;
        const char* frame;
        const char* group;
    } cases[] = {
        {0, "gem_red", "A/iphone/1234/inventory/gem_red_2x.png", "CommonImages_Dudu/gem_red_2x.png", "COCOS_COMMONIMAGES_DUDU_2X"},
        {1, "b1", "A/iphone/1234/boost_inventory/b1_2x.png", "CommonImages_Boosts/b1_2x.png", "COCOS_COMMONIMAGES_BOOSTS_2X"},
        {5, "X/y/chest_gold.png", "X/y/chest_gold.png", "chest/chest_gold.png", "COCOS_CHEST_2X"},
        {6, "nofolder", "nofolder", "currency1/", "COCOS_CURRENCY1_2X"},
        {4, "pack1", "pack1", "Store/pack1.png", "COCOS_STORE_2X"},
        {9, "t", "t", "CommonImages_Misc/t.png", "COCOS_TOURNAMENTS_2X"},
        {10, "m", "m", "CommonImages_Misc/m.png", "COCOS_MISC_2X"},
        {-3, "m", "m", "CommonImages_Misc/m.png", "COCOS_MISC_2X"},
    };
    for (const Case& c : cases) {
        Tavo::KruspImageGroup group(c.kind);
        const auto [url, frame] = group.GetImageNames(c.key);
        EXPECT_EQ(url, c.url) << c.kind;
        EXPECT_EQ(frame, c.frame) << c.kind;
        EXPECT_EQ(group.GetResourceGroupName(), c.group) << c.kind;
    }
}

TEST_F(DownloadableImageTest, PicturesAreSharedPerKeyAndLocalOnlyNeedsTheFrame)
{
    Tavo::KruspImageGroup group(4);
    // A local-only request for a frame that isn't loaded gives null and leaves no entry behind, as
    // the count shows.
    EXPECT_EQ(group.GetImage("missing", true), nullptr);
    EXPECT_EQ(group.GetImageCount(), 0u);
    std::shared_ptr<Tavo::KruspImage> local = group.GetImage("known", true);
    ASSERT_NE(local, nullptr);
    EXPECT_TRUE(local->GetUrl().empty());
    std::shared_ptr<Tavo::KruspImage> first = group.GetImage("pack1", false);
    // The key is looked up before the frame is checked: a picture that already exists is shared
    // even with a local-only request whose frame is not loaded.
    EXPECT_EQ(group.GetImage("pack1", true), first);
    EXPECT_EQ(first->GetTextureSource(), Tavo::kTextureSourceFrame);
    EXPECT_EQ(first->GetTexturePath(), "Store/pack1.png");
}

TEST_F(DownloadableImageTest, DownloadSwitchesToTheFileAndRetriesWhenTheNetworkReturns)
{
    Tavo::KruspImageGroup group(0);
    std::shared_ptr<Tavo::KruspImage> image = group.GetImage("gem_red", false);
    ASSERT_EQ(downloader->requests.size(), 1u);
    // Files are named by a hash of the address, inside the pictures folder.
    const std::string path = Tavo::WebImage::CachePathForUrl(downloader->requests[0].url);
    EXPECT_EQ(path.rfind(folder, 0), 0u);
    EXPECT_EQ(path.find("gem_red"), std::string::npos);
    // No text of the address reaches the file name, so an address with parent-folder steps in it
    // still maps to a path inside the folder.
    EXPECT_EQ(Tavo::WebImage::CachePathForUrl("../../etc/passwd").rfind(folder, 0), 0u);

    int ready = 0;
    image->AddReadyListener(this, [&](bool value) { ready += value ? 1 : 0; });
    // Must be set before the failure is delivered: a failure while offline leaves no crash report
    // value, while the one further down, online, does.
    online = false;
    downloader->Settle(0, false);
    // A failed download still reports ready with true, because the picture can fall back on its
    // frame.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(image->GetTextureSource(), Tavo::kTextureSourceFrame);
    EXPECT_TRUE(crash.empty());
    Tavo::ImageNetworkStatus::NotifyChanged(0, 0);
    Tavo::ImageNetworkStatus::NotifyChanged(2, 2);
    EXPECT_EQ(downloader->requests.size(), 1u) << "no retry without a change to a connected status";
    // The arguments are the old and the new status, with 0 for no connection. The calls above
    // changed nothing, so the step from 0 to 2 is the first that retries. Going from 2 to 1 swaps
    // one connection for another and asks for nothing.
    Tavo::ImageNetworkStatus::NotifyChanged(0, 2);
    ASSERT_EQ(downloader->requests.size(), 2u);
    Tavo::ImageNetworkStatus::NotifyChanged(2, 1);
    EXPECT_EQ(downloader->requests.size(), 2u) << "one retry per loss";
    downloader->Settle(1, true);
    EXPECT_EQ(ready, 2);
    EXPECT_EQ(image->GetTextureSource(), Tavo::kTextureSourceFile);
    EXPECT_EQ(image->GetTexturePath(), path);

    // A later failure while online goes back to the frame and records the address it holds.
    online = true;
    Tavo::KruspImageGroup other(1);
    std::shared_ptr<Tavo::KruspImage> failing = other.GetImage("b1", false);
    // The third request of the test belongs to the other group, since numbering runs on across
    // groups.
    downloader->Settle(2, false);
    EXPECT_EQ(crash.count("WebImageFetchFailed"), 1u);
    EXPECT_EQ(crash["WebImageFetchFailed"], "");
    // The listener holds the local counter by reference, so it is taken off before the counter
    // goes out of scope.
    image->RemoveReadyListener(this);
}

TEST_F(DownloadableImageTest, ImageViewBindingFollowsItsPicture)
{
    Tavo::KruspImageGroup group(0);
    std::shared_ptr<Tavo::KruspImage> image = group.GetImage("gem_red", false);
    auto view = std::make_shared<RecordingView>();
    {
        Tavo::ImageViewBinding binding(view);
        binding.SetImage(image);
        // Setting the same picture twice must not register a second listener, or one download
        // would load the view twice.
        binding.SetImage(image);
        EXPECT_EQ(image->GetReadyListenerCount(), 1u);
        // Its frame is in no loaded sheet: the view waits for the download instead of asking
        // for a frame that is not there.
        EXPECT_EQ(view->loads.size(), 0u);
        // A null picture is ignored: the binding keeps the one it has and still follows its
        // download.
        binding.SetImage(nullptr);
        EXPECT_EQ(binding.GetBoundImage(), image);
        downloader->Settle(0, true);
        ASSERT_EQ(view->loads.size(), 1u);
        EXPECT_EQ(view->loads.back().second, Tavo::kTextureSourceFile);
        // Loading a fixed texture ends the binding. The listener is removed, so a later change of
        // the picture can't overwrite the fixed one.
        binding.LoadTexture("fixed.png", 0);
        EXPECT_EQ(image->GetReadyListenerCount(), 0u);
        EXPECT_EQ(view->loads.back().first, "fixed.png");
    }
    // A frame of a loaded sheet is shown at once.
    {
        Tavo::KruspImageGroup store(4);
        auto known = std::make_shared<RecordingView>();
        Tavo::ImageViewBinding binding(known);
        binding.SetImage(store.GetImage("known", true));
        EXPECT_EQ(known->loads, (std::vector<std::pair<std::string, int>>{{"Store/known.png", 1}}));
    }
    // Destroyed while its picture lives on: the picture no longer reaches the view.
    Tavo::ImageViewBinding viewless(nullptr);
    viewless.SetImage(image);
    // A binding without a view registers no listener, so there is nothing to be called back.
    EXPECT_EQ(image->GetReadyListenerCount(), 0u);
}

class WebImageHistoryTest : public DownloadableImageTest {
protected:
    std::string HistoryPath() const { return folder + Tavo::WebImageManager::kHistoryFileName; }
    // Writes the history by hand in the JSON form the manager reads. Addresses go in unescaped, so
    // they must hold no quotes or backslashes.
    void WriteHistory(const std::vector<std::pair<std::string, int64_t>>& entries)
    {
        // A file stream doesn't create folders, so without this the write would fail silently.
        std::filesystem::create_directories(folder);
        std::string text = R"({"ImageTimeDict":[)";
        for (size_t i = 0; i < entries.size(); ++i)
            text += (i ? "," : "") + std::string(R"({"imageUrl":")") + entries[i].first + R"(","lastAccessTime":)" +
                    std::to_string(entries[i].second) + "}";
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // file before a manager reads it.
        std::ofstream(HistoryPath()) << text << "]}";
    }
    // Needs the pictures folder to exist already, so call it after WriteHistory.
    static void Touch(const std::string& url) { std::ofstream(Tavo::WebImage::CachePathForUrl(url)) << "x"; }
};

TEST_F(WebImageHistoryTest, ExpiredFilesAgeOutOnePerSecond)
{
    const int64_t day = 86400;
    // The clock stands at day 100, so the entries are 11, 9, 30 and exactly 10 days old. The one
    // without an address lands in neither list.
    const double now = 100 * day;
    WriteHistory({{"http://a/old11", 89 * day}, {"http://a/new9", 91 * day}, {"http://a/old30", 70 * day},
                  {"http://a/edge", 90 * day}, {"", 0}});
    for (const char* url : {"http://a/old11", "http://a/new9", "http://a/old30", "http://a/edge"}) Touch(url);
    Tavo::WebImageManager manager(HistoryPath(), [now] { return now; });
    EXPECT_EQ(manager.Expired().size(), 2u);
    EXPECT_EQ(manager.Recent().size(), 2u) << "exactly ten days old still counts as recent";
    ASSERT_TRUE(manager.IsDeleteCycleScheduled());

    manager.Tick(0.5f);
    EXPECT_TRUE(Tavo::WebImage::CacheFileExists("http://a/old11") && Tavo::WebImage::CacheFileExists("http://a/old30"));
    manager.Tick(0.5f);
    // Adding the two booleans asks for exactly one survivor without saying which file goes first.
    EXPECT_EQ(Tavo::WebImage::CacheFileExists("http://a/old11") + Tavo::WebImage::CacheFileExists("http://a/old30"), 1);
    manager.Tick(5.0f);  // a long frame still deletes only one
    EXPECT_FALSE(Tavo::WebImage::CacheFileExists("http://a/old11") ||
                 Tavo::WebImage::CacheFileExists("http://a/old30"));
    EXPECT_TRUE(Tavo::WebImage::CacheFileExists("http://a/new9") && Tavo::WebImage::CacheFileExists("http://a/edge"));
    // Both files are gone by now. One more second finds nothing left to delete and ends the cycle.
    manager.Tick(1.0f);
    EXPECT_FALSE(manager.IsDeleteCycleScheduled());

    // Within ten seconds the history is rewritten without the expired entries.
    manager.Tick(3.0f);
    // The ticks add up to 0.5 + 0.5 + 5 + 1 + 3 = 10 seconds, so the save has taken place, and a
    // second manager reads its result.
    Tavo::WebImageManager reread(HistoryPath(), [now] { return now; });
    EXPECT_EQ(reread.Recent().size(), 2u);
    EXPECT_TRUE(reread.Expired().empty());
}

TEST_F(WebImageHistoryTest, AnExpiredPictureUsedAgainKeepsItsFile)
{
    const int64_t day = 86400;
    double now = 100 * day;
    WriteHistory({{"http://a/old", 80 * day}});
    Touch("http://a/old");
    // The clock reads the variable by reference, so the test can move time on later.
    Tavo::WebImageManager manager(HistoryPath(), [&now] { return now; });
    // At 20 days the entry starts out expired. The access moves it to the recent ones with the
    // current time, before the tick that would have deleted its file.
    manager.RecordAccess("http://a/old");
    EXPECT_TRUE(manager.IsDirty());
    manager.Tick(1.0f);
    EXPECT_TRUE(Tavo::WebImage::CacheFileExists("http://a/old"));
    EXPECT_TRUE(manager.Expired().empty());
    EXPECT_EQ(manager.Recent().at("http://a/old"), 100 * day);

    // A second access of a known address does not mark the history dirty.
    manager.Tick(10.0f);
    EXPECT_FALSE(manager.IsDirty());
    now += 5;
    manager.RecordAccess("http://a/old");
    EXPECT_FALSE(manager.IsDirty());

    // Unreadable history: nothing is deleted.
    std::ofstream(HistoryPath()) << "{broken";
    Tavo::WebImageManager broken(HistoryPath(), [now] { return now; });
    EXPECT_TRUE(broken.Recent().empty() && broken.Expired().empty());
    EXPECT_FALSE(broken.IsDeleteCycleScheduled());
}

TEST_F(WebImageHistoryTest, TheFrameThatSavesTheHistoryLeavesItsWriteToTheBackgroundWriter)
{
    const double now = 1.0e9;
    std::filesystem::create_directories(folder);
    Tavo::BackgroundFileWriter saves;
    // Has to be installed before the manager saves, so that the save is handed to this writer.
    Tavo::BackgroundFileWriter::Install(&saves);
    {
        Tavo::WebImageManager manager(HistoryPath(), [now] { return now; });
        manager.RecordAccess("http://a/banner");
        // Read right before the tick, so the comparison covers the syncs of that tick alone.
        const uint64_t syncsBefore = Tavo::GetFileSyncCounts().mainThread;
        // A single tick of the whole interval makes the save due at once.
        manager.Tick(Tavo::WebImageManager::kSaveInterval);
        EXPECT_FALSE(manager.IsDirty());
        EXPECT_EQ(Tavo::GetFileSyncCounts().mainThread, syncsBefore) << "no sync on the frame's thread";
        // Before or after it lands, a manager made again reads the saved history.
        Tavo::WebImageManager again(HistoryPath(), [now] { return now; });
        EXPECT_EQ(again.Recent().count("http://a/banner"), 1u);
    }
    // The writer is a local object, so its address is withdrawn before it is destroyed. The
    // managers that used it ended with the block above.
    Tavo::BackgroundFileWriter::Install(nullptr);
    ASSERT_TRUE(saves.Flush());
    // With the writer flushed and no longer installed, this manager has to find the entry in the
    // file itself.
    Tavo::WebImageManager reread(HistoryPath(), [now] { return now; });
    EXPECT_EQ(reread.Recent().count("http://a/banner"), 1u);
}

TEST_F(WebImageHistoryTest, PicturesReportTheirAddressesThroughTheEngineClock)
{
    const double now = 1.0e9;
    // Folder and clock are set before the shared instance is reset, so the one created next is
    // built with them.
    Tavo::WebImageManager::Configure(folder, [now] { return now; });
    Tavo::WebImageManager::ResetInstance();
    // Must come before the picture is requested, since the address is recorded at that moment.
    Tavo::StartWebImageHistory();
    Tavo::KruspImageGroup group(0);
    std::shared_ptr<Tavo::KruspImage> image = group.GetImage("gem_blue", false);
    // The address is recorded when its picture is taken.
    ASSERT_EQ(downloader->requests.size(), 1u);
    downloader->Settle(0, true);
    EXPECT_EQ(Tavo::WebImageManager::GetInstance().Recent().count("A/iphone/1234/inventory/gem_blue_2x.png"), 1u);
    // Eleven ticks of one second run past the ten-second save interval. They go through the
    // engine's clock, so the test also shows that the history's tick is scheduled there.
    for (int i = 0; i < 11; ++i) cocos2d::Director::getInstance()->tick(1.0f);
    EXPECT_TRUE(std::filesystem::exists(HistoryPath())) << "saved by the scheduled tick";
    // The recorder, the director and the manager are shared by the whole process. They are taken
    // down here so that none of them keeps using this test's folder and clock.
    Tavo::WebImage::SetAccessRecorder(nullptr);
    cocos2d::Director::destroyInstance();
    Tavo::WebImageManager::ResetInstance();
}

} // namespace downloadable_image_test
