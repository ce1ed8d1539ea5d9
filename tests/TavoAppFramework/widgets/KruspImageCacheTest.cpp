#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TavoAppFramework/widgets/DownloadableImage.h"
#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "tests/TavoAppFramework/widgets/HeldPictureFetches.h"

namespace {

// Fetches that never settle: the cache tests only look at which entries exist.
using HeldDownloader = TavoWidgetsTest::HeldPictureFetches;

class KruspImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = testing::TempDir() + "cache_pics_" + std::to_string(::getpid()) + "/";
        Tavo::WebImage::SetPicturesFolder(folder);
        downloader = std::make_shared<HeldDownloader>();
        Tavo::DownloadableImageServices& services = Tavo::GetDownloadableImageServices();
        services = Tavo::DownloadableImageServices();
        services.assetsUrl = [] { return std::string("https://assets.example/"); };
        services.clientVersionCode = [] { return 7; };
        services.hasFrame = [](const std::string& frame) { return frame == "Store/known.png"; };
        services.addSheet = [this](const std::string& plist) { addedSheets.push_back(plist); loaded.insert(plist); };
        services.isSheetLoaded = [this](const std::string& plist) { return loaded.count(plist) != 0; };
        services.removeSheet = [this](const std::string& plist) { loaded.erase(plist); };
        services.unloadResourceGroup = [this](const std::string& group) { unloadedGroups.push_back(group); };
    }
    void TearDown() override
    {
        Tavo::KruspImageCache::Clear();
        downloader.reset();
        Tavo::WebImage::SetPicturesFolder("");
        Tavo::GetDownloadableImageServices() = Tavo::DownloadableImageServices();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    std::string folder;
    std::shared_ptr<HeldDownloader> downloader;
    std::vector<std::string> addedSheets;
    std::set<std::string> loaded;
    std::vector<std::string> unloadedGroups;
};

TEST_F(KruspImageCacheTest, GroupsAreMadeOnceOnFirstUseAndReused)
{
    using Tavo::KruspImageCache;
    EXPECT_EQ(KruspImageCache::GetImageEntry(4, "", false, false), nullptr);
    EXPECT_EQ(KruspImageCache::GetGroupCount(), 0u);  // an empty name makes no group

    const auto first = KruspImageCache::GetImageEntry(0, "ruby", false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetUrl(), "https://assets.example/iphone/7/inventory/ruby_2x.png");
    EXPECT_EQ(KruspImageCache::GetImageEntry(0, "ruby", false, false), first);
    EXPECT_NE(KruspImageCache::GetImageEntry(0, "pearl", true, false), nullptr);
    EXPECT_EQ(KruspImageCache::GetGroupCount(), 1u);
    EXPECT_EQ(addedSheets, std::vector<std::string>{"CommonImages_Dudu/2x.plist"});

    KruspImageCache::EnsureSheetLoaded(0);  // already loaded: not added again
    KruspImageCache::EnsureSheetLoaded(3);  // no such group: nothing
    EXPECT_EQ(addedSheets.size(), 1u);
    loaded.clear();
    KruspImageCache::EnsureSheetLoaded(0);
    EXPECT_EQ(addedSheets.size(), 2u);
}

TEST_F(KruspImageCacheTest, LocalFramesFallBackToDownloadsUnlessAskedNotTo)
{
    using Tavo::KruspImageCache;
    struct Case {
        const char* name;
        bool localOnly;
        bool noFallback;
        bool found;
        bool downloadable;
    };
    const Case cases[] = {
        {"known", true, false, true, false},   // the frame exists
        {"known", true, true, true, false},
        {"absent", true, true, false, false},  // no frame, no second try
        {"absent", true, false, true, true},   // no frame: the downloadable entry instead
        {"other", false, false, true, true},
    };
    for (const Case& c : cases) {
        KruspImageCache::Clear();
        const auto entry = KruspImageCache::GetImageEntry(4, c.name, c.localOnly, c.noFallback);
        EXPECT_EQ(entry != nullptr, c.found) << c.name;
        if (entry)
            EXPECT_EQ(entry->GetWebImage() != nullptr, c.downloadable) << c.name;
    }
    KruspImageCache::Clear();
    ASSERT_NE(KruspImageCache::GetImageEntry(4, "known", true, false), nullptr);
    EXPECT_EQ(KruspImageCache::GetImage(4, "known"), nullptr);  // a sprite frame has no web image
    EXPECT_NE(KruspImageCache::GetImage(4, "fresh"), nullptr);
}

TEST_F(KruspImageCacheTest, RemovingAGroupUnloadsItAndTheNextRequestBuildsAnother)
{
    using Tavo::KruspImageCache;
    KruspImageCache::RemoveGroup(9);  // never used: nothing happens
    EXPECT_TRUE(unloadedGroups.empty());

    const std::weak_ptr<Tavo::KruspImage> before = KruspImageCache::GetImageEntry(4, "known", true, true);
    KruspImageCache::GetImageEntry(1, "boost", false, false);
    KruspImageCache::RemoveGroup(4);
    EXPECT_EQ(unloadedGroups, std::vector<std::string>{"COCOS_STORE_2X"});
    EXPECT_EQ(KruspImageCache::GetGroupCount(), 1u);
    EXPECT_TRUE(before.expired());  // the group owned the only reference
    EXPECT_NE(KruspImageCache::GetImageEntry(4, "known", true, true), nullptr);
    EXPECT_EQ(KruspImageCache::GetGroupCount(), 2u);

    KruspImageCache::Clear();
    EXPECT_EQ(KruspImageCache::GetGroupCount(), 0u);
    EXPECT_EQ(unloadedGroups.size(), 3u);
}

} // namespace
