// The profile settings' saved form, the rate-the-app request and the score achievements.

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "TavoAppFramework/reflection/json/JsonWriter.h"
#include "game/features/meta/AchievementEntry.h"
#include "game/features/meta/GameProfileSection.h"
#include "game/features/meta/GameProfileSetting.h"
#include "game/features/meta/RateMyAppManager.h"

namespace meta_records_test {

using Tavo::AchievementEntry;
using Tavo::AppFolderLayout;
using Tavo::DiskFileDriver;
using Tavo::GameProfileSection;
using Tavo::GameProfileSetting;
using Tavo::PlayerDataCache;
using Tavo::RateMyAppManager;
using Tavo::StructuredData;

// Turns a JSON literal into a document for the tests. Text that does not parse fails the running
// test with the text printed, but the function still returns whatever data holds, so later checks
// may fail as a consequence.
StructuredData Json(const std::string& text)
{
    // The parsed range stops at the added zero, which sits just past it. The buffer dies on return
    // while the callers go on reading data, so they depend on the reader keeping no pointers into
    // it.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    StructuredData data;
    Tavo::JsonReader reader;
    EXPECT_TRUE(reader.Parse(buffer.data(), buffer.data() + text.size(), data, nullptr)) << text;
    return data;
}

std::string Text(const StructuredData& data)
{
    std::string text;
    Tavo::JsonWriter().WriteToString(text, data.GetRoot());
    return text;
}

// Serialize adds its "profile" member to an object that is already open, so the root object has to
// be opened before the call and closed after it.
StructuredData Saved(const GameProfileSetting& profile)
{
    StructuredData saved;
    saved.BeginObject();
    profile.Serialize(saved);
    saved.EndObject();
    return saved;
}

// Counts message 16.
class ProfileMessages : public QZ::Messaging::IHandler {
public:
    // The count covers only what is sent after construction. Tests therefore build this object
    // right before the step they measure, once the profile has been prepared.
    ProfileMessages() { QZ::Messaging::GetDispatcher()->Subscribe(this, 16, 0); }
    ~ProfileMessages() override { QZ::Messaging::GetDispatcher()->UnsubscribeAll(this); }
    bool HandleMessage(int32_t, void*) override
    {
        ++count;
        return true;
    }
    int count = 0;
};

class ProfileSettingTest : public ::testing::Test {
protected:
    // The dispatcher has to exist before a test builds a ProfileMessages, whose constructor
    // subscribes through it.
    void SetUp() override { QZ::Messaging::CreateDispatcher(); }
};

TEST_F(ProfileSettingTest, EveryFieldSurvivesTheRoundTripInTheSavedOrder)
{
    GameProfileSetting profile;
    profile.mMusicVolume = 0.25f;
    profile.mSfxVolume = 0.5f;
    profile.SetOpacity(0.3f);
    profile.mAutoHint = false;
    profile.mSendStats = true;
    profile.mUsageSharingAnswered = true;
    profile.mSocialSeen = 4;
    profile.mNextDailyChallengeTooltipTime = 1700000000;
    profile.mCurrentBoosts = {"Scramble", "Detonator", "Bomb"};
    profile.mCurrentBoostsGameModeId = "classic";
    profile.mTutorialFlags = "a|b";
    profile.mNewTutorialUser = false;
    profile.mDailySpinUnlocked = true;
    profile.mQuestBoardUnlocked = true;
    profile.mGamesPlayedInTutorial = 3;
    const StructuredData saved = Saved(profile);
    const std::string text = Text(saved);
    // The two raw strings join into one search text, so this pins the order of the keys as well as
    // their values. Keys the test never set, such as enableToasters and boostrenew, show their
    // defaults here.
    EXPECT_NE(text.find(R"("profile":{"musicvolume":0.25,"sfxvolume":0.5,"autohint":false,"enableToasters":true,)"
                        R"("boostrenew":true,"sendstats":true,"rgunlocked":false,"firsttime":true,)"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("currentBoosts":["Scramble","Detonator","Bomb"],"curBoostsGameModeId":"classic")"),
              std::string::npos)
        << text;

    GameProfileSetting loaded;
    ProfileMessages messages;
    // The load reads the document in memory, not the text checked above, so a mistake in number
    // formatting would show only in the text checks.
    loaded.Deserialize(saved.GetRoot());
    // However many fields a load changes, it is announced once.
    EXPECT_EQ(messages.count, 1);
    EXPECT_FLOAT_EQ(loaded.mMusicVolume, 0.25f);
    EXPECT_FLOAT_EQ(loaded.mSfxVolume, 0.5f);
    EXPECT_FLOAT_EQ(loaded.mOpacity, 0.3f);
    EXPECT_FALSE(loaded.mAutoHint);
    EXPECT_TRUE(loaded.mSendStats);
    EXPECT_TRUE(loaded.mUsageSharingAnswered);
    EXPECT_EQ(loaded.mSocialSeen, 4);
    EXPECT_EQ(loaded.mNextDailyChallengeTooltipTime, 1700000000);
    EXPECT_EQ(loaded.mCurrentBoosts, profile.mCurrentBoosts);
    EXPECT_EQ(loaded.mCurrentBoostsGameModeId, "classic");
    EXPECT_EQ(loaded.mTutorialFlags, "a|b");
    EXPECT_FALSE(loaded.mNewTutorialUser);
    EXPECT_TRUE(loaded.mDailySpinUnlocked);
    EXPECT_TRUE(loaded.mQuestBoardUnlocked);
    EXPECT_EQ(loaded.mGamesPlayedInTutorial, 3);
}

// The renewal flag governs the boost names and the seeded mark together, both when writing and
// when reading.
TEST_F(ProfileSettingTest, WithoutBoostRenewalNoBoostsAreSavedAndLoadingKeepsThem)
{
    GameProfileSetting profile;
    profile.mBoostRenew = false;
    profile.mCurrentBoosts = {"A", "B", "C"};
    profile.mBoostLoadoutSeeded = true;
    EXPECT_EQ(Text(Saved(profile)).find("currentBoosts"), std::string::npos);
    EXPECT_EQ(Text(Saved(profile)).find("boostLoadoutSeeded"), std::string::npos);
    GameProfileSetting loaded;
    loaded.mCurrentBoosts = {"X", "Y", "Z"};
    // A new profile has renewal on, so the false in this document must take effect before its
    // boosts are looked at. Otherwise "A" would replace "X" and the seeded mark would be set. The
    // temporary document lives until the end of the statement, long enough for the load.
    loaded.Deserialize(
        Json(R"({"profile":{"boostrenew":false,"currentBoosts":["A"],"boostLoadoutSeeded":true}})").GetRoot());
    EXPECT_EQ(loaded.mCurrentBoosts[0], "X");
    EXPECT_FALSE(loaded.mBoostLoadoutSeeded);
}

// The loadout's first filling is kept with the loadout, and forgotten as the loadout is cleared.
TEST_F(ProfileSettingTest, TheLoadoutsFirstFillingIsKeptWithIt)
{
    GameProfileSetting profile;
    profile.mBoostLoadoutSeeded = true;
    EXPECT_NE(Text(Saved(profile)).find(R"("boostLoadoutSeeded":true)"), std::string::npos) << Text(Saved(profile));
    GameProfileSetting loaded;
    loaded.Deserialize(Saved(profile).GetRoot());
    EXPECT_TRUE(loaded.mBoostLoadoutSeeded);
    // Clearing drops the seeded mark along with the names, so a cleared loadout counts as never
    // filled.
    loaded.ClearBoosts();
    EXPECT_FALSE(loaded.mBoostLoadoutSeeded);
}

TEST_F(ProfileSettingTest, LoadingEdgeCases)
{
    GameProfileSetting profile;
    // There are three slots, so "d" and "e" are ignored. The number 7 is taken as the text "7"
    // instead of being skipped.
    profile.Deserialize(Json(R"({"profile":{"currentBoosts":["a","b",7,"d","e"]}})").GetRoot());
    EXPECT_EQ(profile.mCurrentBoosts, (std::array<std::string, 3>{"a", "b", "7"}));
    // Once unlocked, the daily spin stays unlocked.
    profile.mDailySpinUnlocked = true;
    // The saved false does not overwrite a true already held: for this field loading can only
    // switch on.
    profile.Deserialize(Json(R"({"profile":{"dailyspinunlocked":false}})").GetRoot());
    EXPECT_TRUE(profile.mDailySpinUnlocked);
    // Absent or mistyped values keep the current ones.
    profile.Deserialize(Json(R"({"profile":{"musicvolume":"loud","autohint":1}})").GetRoot());
    // No document in this test names the opacity, so it still has its default after three loads.
    EXPECT_FLOAT_EQ(profile.mOpacity, 0.75f);
    // "loud" is text where a number is expected, so the volume stays at its default of 0.75.
    EXPECT_FLOAT_EQ(profile.mMusicVolume, 0.75f);
    EXPECT_TRUE(profile.mAutoHint);
}

TEST_F(ProfileSettingTest, ResetKeepsOpacityAndBoostsAndSaysNothing)
{
    GameProfileSetting profile;
    profile.SetOpacity(0.3f);
    profile.mCurrentBoosts = {"A", "B", "C"};
    profile.mCurrentBoostsGameModeId = "m";
    profile.mTournamentsUnlocked = true;
    profile.mMusicVolume = 0.1f;
    profile.mSocialSeen = 9;
    // Subscribed after the setup calls, so a count of 0 speaks for the reset alone.
    ProfileMessages messages;
    profile.ResetToDefaults();
    EXPECT_EQ(messages.count, 0);
    EXPECT_FLOAT_EQ(profile.mOpacity, 0.3f);
    EXPECT_EQ(profile.mCurrentBoosts[2], "C");
    // The boost names survive the reset but the game mode they were chosen for does not.
    EXPECT_TRUE(profile.mCurrentBoostsGameModeId.empty());
    EXPECT_FALSE(profile.mTournamentsUnlocked);
    EXPECT_FLOAT_EQ(profile.mMusicVolume, 0.75f);
    // The default is -1 and not 0, so a reset value can be told from a stored 0.
    EXPECT_EQ(profile.mSocialSeen, -1);
    // Emptying the slots takes this separate call. The array keeps its three places and each name
    // becomes empty.
    profile.ClearBoosts();
    EXPECT_TRUE(profile.mCurrentBoosts[2].empty());
}

TEST_F(ProfileSettingTest, ScreensReachTheFieldsByTheirKeys)
{
    GameProfileSetting profile;
    ProfileMessages messages;
    // The setters return whether the key is known. Setting the opacity this way also sends the
    // change message, once.
    EXPECT_TRUE(profile.SetNumber("opacity", 0.4));
    EXPECT_EQ(messages.count, 1);
    EXPECT_FLOAT_EQ(profile.mOpacity, 0.4f);
    EXPECT_TRUE(profile.SetFlag("vkqUnlocked", true));
    EXPECT_TRUE(profile.GetFlag("vkqUnlocked"));
    // An unknown key is refused by the setter, reads as false for a flag, and gives the caller's
    // own fallback for a number.
    EXPECT_FALSE(profile.SetFlag("unknown", true));
    EXPECT_FALSE(profile.GetFlag("unknown"));
    EXPECT_DOUBLE_EQ(profile.GetNumber("unknown", 2.5), 2.5);
    // 1e12 is far above the largest 32-bit value, 2147483647. The value is clamped to that limit,
    // and the call still counts as successful because the key exists.
    EXPECT_TRUE(profile.SetNumber("fbseen", 1e12));
    EXPECT_EQ(profile.mSocialSeen, INT32_MAX);
}

// The profile travels in the player's data file: saved with it, restored by the next load, and a
// player without a file starts from the defaults (the brightness kept).
TEST_F(ProfileSettingTest, TheProfileIsSavedAndLoadedWithThePlayerData)
{
    // The process id keeps test runs that go on at the same time out of each other's folders.
    const std::string root = ::testing::TempDir() + "/meta-profile-" + std::to_string(::getpid()) + "/";
    std::filesystem::remove_all(root);
    DiskFileDriver driver(AppFolderLayout::UnderRoot(root));
    ASSERT_TRUE(driver.Init());
    // The folder name is appended directly, so the documents path has to end with a separator.
    std::filesystem::create_directories(driver.GetDocumentsPath() + "userdata");
    {
        GameProfileSetting profile;
        GameProfileSection section(profile);
        PlayerDataCache player(&driver);
        // The cache is handed a plain pointer. Declaring profile, section and player in this order
        // destroys the cache first, then the section, then the profile it refers to.
        player.AddSection(&section);
        // This has to come before the edits: a player without a file is set to defaults, which
        // would wipe values assigned earlier. Save takes no player name, so it relies on the one
        // given here.
        player.Load("player-1");
        profile.SetOpacity(0.3f);
        profile.mTournamentsUnlocked = true;
        profile.mTutorialFlags = "0100";
        profile.mCurrentBoosts = {"Scramble", "Detonator", ""};
        ASSERT_TRUE(player.Save());
    }
    // The first profile and cache are gone by now, so the values checked below can only have come
    // from the file.
    GameProfileSetting profile;
    GameProfileSection section(profile);
    PlayerDataCache player(&driver);
    player.AddSection(&section);
    ProfileMessages messages;
    ASSERT_TRUE(player.Load("player-1"));
    EXPECT_EQ(messages.count, 1);
    EXPECT_FLOAT_EQ(profile.mOpacity, 0.3f);
    EXPECT_TRUE(profile.mTournamentsUnlocked);
    EXPECT_EQ(profile.mTutorialFlags, "0100");
    EXPECT_EQ(profile.mCurrentBoosts[1], "Detonator");

    // Loading a player without a file returns false and still changes the profile. Unlike
    // ResetToDefaults alone, it empties the boosts too, so one player's loadout does not pass to
    // the next.
    EXPECT_FALSE(player.Load("player-2"));
    EXPECT_FLOAT_EQ(profile.mOpacity, 0.3f);
    EXPECT_FALSE(profile.mTournamentsUnlocked);
    EXPECT_TRUE(profile.mTutorialFlags.empty());
    EXPECT_TRUE(profile.mCurrentBoosts[1].empty());
    std::filesystem::remove_all(root);
}

class RateMyAppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The manager is a singleton, so a request left pending by an earlier test would otherwise
        // be shown in this one.
        RateMyAppManager::GetInstance().SetPending(false);
        // The hook reads the member when it is called, so a test can change version after SetUp
        // and still be heard.
        Tavo::GetStoreReviewHooks().systemVersion = [this] { return version; };
        Tavo::GetStoreReviewHooks().requestReview = [this] { ++prompts; };
    }
    void TearDown() override
    {
        // The hooks hold this fixture's address and must be replaced before the fixture is
        // destroyed.
        Tavo::GetStoreReviewHooks() = Tavo::StoreReviewHooks();
        RateMyAppManager::GetInstance().SetPending(false);
    }
    std::string version = "16.2";
    int prompts = 0;
};

// The request is a flag and not a counter. The first ShowIfPending clears it, so the second has
// nothing to show and returns false.
TEST_F(RateMyAppTest, TwoRepliesBeforeTheMenuGiveOnePrompt)
{
    RateMyAppManager& manager = RateMyAppManager::GetInstance();
    manager.SetPending(true);
    manager.SetPending(true);
    EXPECT_TRUE(manager.ShowIfPending());
    EXPECT_FALSE(manager.ShowIfPending());
    EXPECT_EQ(prompts, 1);
}

TEST_F(RateMyAppTest, ALaterReplyWithoutTheFieldCancelsTheRequest)
{
    RateMyAppManager& manager = RateMyAppManager::GetInstance();
    manager.SetPending(true);
    EXPECT_TRUE(manager.IsPending());
    manager.SetPending(false);
    EXPECT_FALSE(manager.ShowIfPending());
    EXPECT_EQ(prompts, 0);
}

TEST_F(RateMyAppTest, AnOlderSystemConsumesTheRequestWithoutAPrompt)
{
    version = "10.2.9";
    RateMyAppManager& manager = RateMyAppManager::GetInstance();
    manager.SetPending(true);
    // True means that a pending request was used up, not that a prompt appeared. The request is
    // cleared as well, so it does not come back at the next menu.
    EXPECT_TRUE(manager.ShowIfPending());
    EXPECT_FALSE(manager.IsPending());
    EXPECT_EQ(prompts, 0);
}

TEST(VersionCompare, NumbersAreComparedOneByOne)
{
    EXPECT_TRUE(Tavo::VersionAtLeast("10.3", "10.3"));
    // Compared as text, "10.10" would sort before "10.3"; as numbers, 10 is above 3.
    EXPECT_TRUE(Tavo::VersionAtLeast("10.10", "10.3"));
    EXPECT_TRUE(Tavo::VersionAtLeast("11", "10.3"));
    // The second numbers decide, 2 against 3, so the trailing 9 is never weighed.
    EXPECT_FALSE(Tavo::VersionAtLeast("10.2.9", "10.3"));
    EXPECT_FALSE(Tavo::VersionAtLeast("9.9", "10.3"));
    EXPECT_FALSE(Tavo::VersionAtLeast("", "10.3"));
    // Only the leading digits of a part count, so "3-beta" equals 3.
    EXPECT_TRUE(Tavo::VersionAtLeast("10.3-beta", "10.3"));
}

TEST(AchievementEntries, ConfigurationElementsAreReadAndUnnumberedOnesDropped)
{
    const StructuredData config = Json(R"({"achievements":[
        {"id":"17","name":"Starter","definition":{"score":{"min":100000,"max":250000}}},
        {"id":2.5,"name":"Float"},
        {"id":"12abc"},
        {"id":"none","definition":{"score":{"min":"  -40x"}}},
        {"id":4294967297,"definition":{"score":{"max":true}}}]})");
    const std::vector<AchievementEntry> entries = AchievementEntry::ReadList(config.GetArray("$.achievements"));
    // Five elements give four entries. The one with id 2.5 is dropped despite its name, while the
    // text "none" is kept and becomes id 0.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].id, 17);
    EXPECT_EQ(entries[0].name, "Starter");
    EXPECT_EQ(entries[0].scoreMinimum, 100000);
    EXPECT_EQ(entries[0].scoreMaximum, 250000);
    // Reading stops at the first character that is not a digit, so "12abc" gives 12. The element
    // has no name and gets "default".
    EXPECT_EQ(entries[1].id, 12);
    EXPECT_EQ(entries[1].name, "default");
    EXPECT_EQ(entries[2].id, 0);
    // Leading spaces are skipped and the sign is honoured, then reading stops at the x.
    EXPECT_EQ(entries[2].scoreMinimum, -40);
    // 4294967297 is 2^32 + 1, and only the low 32 bits are kept, which leaves 1.
    EXPECT_EQ(entries[3].id, 1);
    // A boolean is not accepted as a score, so the maximum stays at -1, its value when none is
    // given.
    EXPECT_EQ(entries[3].scoreMaximum, -1);
    EXPECT_TRUE(AchievementEntry::ReadList(nullptr).empty());
}

}  // namespace meta_records_test
