// What the SDKs' copy of the player is read from: one read of it names the player, its session and
// its services proof, and reads the stored ids (the identity's files, the keychain's synthetic id)
// as often as naming the player alone does, not once more for the proof.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "TavoAppFramework/files/FileDriver.h"
#include "app/program/accounts/ProgramConnectedData.h"
#include "app/program/accounts/ProgramIdentity.h"
#include "app/program/accounts/ServicesProofStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kInstallId = "0123456789abcdef0123456789abcdef";
constexpr const char* kConfirmedId = "cv-0123456789abcdef";
constexpr const char* kKeptProof = "fedcba9876543210fedcba9876543210";

class ProgramConnectedDataTest : public ::testing::Test {
protected:
    void SetUp() override { Afresh(); }
    void TearDown() override { fs::remove_all(mDir); }

    void Afresh()
    {
        fs::remove_all(mDir);
        fs::create_directories(Keychain());
    }
    std::string Keychain() const { return (mDir / "keychain").string(); }
    // The connected data's folders under the test's own, its files through `files`.
    Tavo::ProgramConnectedData::Settings SettingsOver(Tavo::DiskFileDriver& files,
                                                      std::function<std::string()> syntheticId) const
    {
        Tavo::ProgramConnectedData::Settings settings;
        settings.documentsFolder = (mDir / "Documents").string();
        settings.cachesFolder = (mDir / "Caches").string();
        settings.appSupportFolder = (mDir / "Support").string();
        settings.keychainFolder = Keychain();
        settings.files = &files;
        settings.registryWrite = [](const std::string&, const std::string&) {};
        settings.syntheticId = std::move(syntheticId);
        return settings;
    }

    fs::path mDir = fs::temp_directory_path() / ("programconnecteddata_" + std::to_string(::getpid()));
};

TEST_F(ProgramConnectedDataTest, OneReadOfTheSdkIdentityReadsTheStoredIdsAsNamingThePlayerDoes)
{
    struct Case {
        const char* name;
        const char* confirmed;  // the id the server confirmed, kept in the keychain; none: the synthetic id
    };
    for (const Case& c : {Case{"a new player", ""}, Case{"a confirmed player", kConfirmedId}}) {
        SCOPED_TRACE(c.name);
        Afresh();
        const std::string id = *c.confirmed ? c.confirmed : kInstallId;
        if (*c.confirmed)
            Tavo::ProgramIdentity(Keychain(), [] { return std::string(kInstallId); }).Set(c.confirmed);
        Tavo::ServicesProofStore(Keychain()).Keep(id, kKeptProof);

        Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot(mDir.string()));
        files.Init();
        int syntheticReads = 0;
        Tavo::ProgramConnectedData data(SettingsOver(files, [&syntheticReads] {
            ++syntheticReads;
            return std::string(kInstallId);
        }));

        syntheticReads = 0;
        EXPECT_EQ(data.GetSdkUserId(), "S_" + id);
        const int naming = syntheticReads;
        EXPECT_EQ(naming, 1) << "naming the player reads the synthetic id once";

        syntheticReads = 0;
        const Tavo::SdkPlayerIdentity::Values values = data.ReadSdkIdentity();
        EXPECT_EQ(values.userId, "S_" + id);
        EXPECT_EQ(values.session, "");
        EXPECT_EQ(values.proof, kKeptProof);
        EXPECT_EQ(syntheticReads, naming);
    }
}

// The pump asks for the stamp each frame: while nothing it follows moves it is the same, and a
// change of the player's login makes a new one.
TEST_F(ProgramConnectedDataTest, TheSdkIdentityStampMovesOnlyWithWhatItFollows)
{
    Tavo::DiskFileDriver files(Tavo::AppFolderLayout::UnderRoot(mDir.string()));
    files.Init();
    Tavo::ProgramConnectedData data(SettingsOver(files, [] { return std::string(kInstallId); }));
    data.GetPlayerData()->SetCurrentUserId(std::string("player-") + kInstallId);
    const std::string text = data.GetSdkIdentityStamp();
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_EQ(data.GetSdkIdentityStamp(), text);
    data.GetPlayerData()->SetCurrentUserId(std::string("another-") + kInstallId);
    EXPECT_NE(data.GetSdkIdentityStamp(), text);
}

}  // namespace
