#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "TorvinTestSupport.h"
#include "sdk/torvin/base/TorvinApplicationEnvironment.h"
#include "sdk/torvin/persistence/TorvinKeychainWrapper.h"
#include "sdk/torvin/persistence/TorvinPersistence.h"

namespace QZ::Torvin {
namespace {

class TorvinApplicationEnvironmentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TorvinKeychainWrapper::setFolder(mScratch.Path() + "/Keychain");
        Start();
    }
    void TearDown() override
    {
        TorvinNotificationCenter::defaultCenter().removeObserver(this);
        TorvinKeychainWrapper::setFolder(std::string());
    }
    // A fresh environment and service over the same folders, as after a restart.
    void Start()
    {
        mEnvironment = std::make_unique<TorvinApplicationEnvironment>("com.example.torvintest", "1.0",
                                                                      mScratch.Path() + "/Documents",
                                                                      mScratch.Path() + "/Caches", "stage");
        mService = std::make_unique<TorvinPersistenceServiceImpl>(mEnvironment.get(), &mLoop, std::string());
        mEnvironment->setPersistenceService(mService.get());
        mEnvironment->setup();
        mService->setup();
        mEnvironment->restore();
    }

    TorvinTest::ScratchFolder mScratch;
    TorvinRunLoop mLoop;
    std::unique_ptr<TorvinApplicationEnvironment> mEnvironment;
    std::unique_ptr<TorvinPersistenceServiceImpl> mService;
};

TEST_F(TorvinApplicationEnvironmentTest, FoldersFollowTheConfigurationAndTempIsEmptied)
{
    EXPECT_EQ(mEnvironment->getDocumentPath(), mScratch.Path() + "/Documents/Torvin/stage");
    EXPECT_EQ(mEnvironment->getTempPath(), mScratch.Path() + "/Caches/Torvin/stage/temp");
    std::FILE* left = std::fopen((mEnvironment->getTempPath() + "/left.tmp").c_str(), "w");
    ASSERT_TRUE(left);
    std::fclose(left);
    mEnvironment->setup();
    EXPECT_TRUE(std::filesystem::is_empty(mEnvironment->getTempPath()));
    // The vendor id is made once and kept.
    const std::string vendor = mEnvironment->getIdentifierForVendor();
    EXPECT_EQ(vendor.size(), 36u);
    EXPECT_EQ(mEnvironment->getIdentifierForVendor(), vendor);
}

TEST_F(TorvinApplicationEnvironmentTest, LanguageCodesAreNormalisedAndOnlyTheGamesChoiceIsKept)
{
    EXPECT_EQ(mEnvironment->validatedLanguageCode("en_US"), "en-US");
    EXPECT_EQ(mEnvironment->validatedLanguageCode("abcd"), "abcd");  // logged, still returned
    EXPECT_FALSE(mEnvironment->validatedLanguageCode(""));
    int changes = 0;
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinApplicationEnvironment::kLanguageChangeNotification,
                                                          nullptr, [&](const TorvinNotification&) { ++changes; });
    mEnvironment->setApplicationLanguageCode("fr_CA", true);
    mEnvironment->setApplicationLanguageCode("de_DE");
    mEnvironment->setApplicationLanguageCode("de-DE");  // saved again, no notification
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(mEnvironment->getShortApplicationLanguageCode(), "de");
    mService->synchronize();
    Start();
    EXPECT_EQ(mEnvironment->getApplicationLanguageCode(), "de-DE");
}

TEST_F(TorvinApplicationEnvironmentTest, PlayerIdsNotifyAndTheGamesIdIsKept)
{
    std::vector<TorvinUserInfo> maps;
    TorvinNotificationCenter::defaultCenter().addObserver(this, TorvinApplicationEnvironment::kPlayerIdMapChangeNotification,
                                                          nullptr, [&](const TorvinNotification& n) { maps.push_back(n.userInfo); });
    mEnvironment->setPlayerId("", "missing");  // nothing to remove: no notification
    mEnvironment->setPlayerId("p1", "social");
    mEnvironment->setGameSpecifiedPlayerId("g7");
    mEnvironment->setPlayerId("", "social");
    ASSERT_EQ(maps.size(), 3u);
    EXPECT_EQ(maps.back(), (TorvinUserInfo{{"gamePlayerId", "g7"}}));
    mService->synchronize();
    Start();
    EXPECT_EQ(mEnvironment->getGameSpecifiedPlayerId(), "g7");
}

} // namespace
} // namespace QZ::Torvin
