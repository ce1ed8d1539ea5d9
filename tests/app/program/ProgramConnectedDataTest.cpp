// What the SDKs' copy of the player is read from: one read of it names the player, its session and
// its services proof, and reads the stored ids (the identity's files, the keychain's synthetic id)
// as often as naming the player alone does, not once more for the proof.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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
        Tavo::ProgramConnectedData::Settings settings;
        settings.documentsFolder = (mDir / "Documents").string();
        settings.cachesFolder = (mDir / "Caches").string();
        settings.appSupportFolder = (mDir / "Support").string();
        settings.keychainFolder = Keychain();
        settings.files = &files;
        settings.registryWrite = [](const std::string&, const std::string&) {};
        settings.syntheticId = [&syntheticReads] {
            ++syntheticReads;
            return std::string(kInstallId);
        };
        Tavo::ProgramConnectedData data(std::move(settings));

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

}  // namespace
