// The proof the program gives the central services for its player: a new player's first start
// gets a secret from the game server at its login (the identity upgrade, which comes before the
// consent page; the configuration follows it) and keeps it in the app's keychain;
// its revenue-id query after the consent page is taken (not refused as another player's) and
// kept in the services' record of the player. The next start, from what the device kept, is
// taken again with the same secret, which neither the program's log nor the server's folder holds.

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"
#include "app/program/accounts/ServicesProofStore.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kRevIdQuery = "/revid/v1/games/com.example.vantrellekrusp/players";

class ServicesProofFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    ServicesProofFlowTest() : ProgramFlowTest("tavo_servicesproof") {}

    void SetUp() override
    {
        ProgramFlowTest::SetUp();
        // Each answer of the revenue-id query is kept, and leaves a mark a script waits for.
        mLocal.Server().SetRequestLog([this](const TavoServer::ServerRequest& request, int status) {
            if (request.path != kRevIdQuery)
                return;
            std::lock_guard<std::mutex> lock(mMutex);
            mAnswers.push_back(status);
            std::ofstream(Mark(mAnswers.size())) << status;
        });
    }
    std::string Mark(std::size_t answers) const { return At("revid-" + std::to_string(answers)); }
    std::vector<int> Answers()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mAnswers;
    }
    // The player the game's requests named (the server holds it with this device).
    std::string Player()
    {
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            if (const std::string id = request.BodyParam("secondary_id"); !id.empty())
                return id;
        return std::string();
    }
    std::string KeptProof(const std::string& player) const
    {
        return Tavo::ServicesProofStore((mDir / "data" / "Application Support" / "Keychain").string()).Get(player);
    }
    // Whether any file under the folder holds the text.
    static bool AnyFileHolds(const fs::path& folder, const std::string& text)
    {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (entry.is_regular_file() && TavoProgramTest::FileText(entry.path()).find(text) != std::string::npos)
                return true;
        return false;
    }

    std::mutex mMutex;
    std::vector<int> mAnswers;
};

TEST_F(ServicesProofFlowTest, TheSecretTheServerGaveProvesThePlayerAcrossARestart)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageAcceptedNoAge + TavoProgramTest::kClosePromotion + "waitfile " +
                             Mark(1) + "\nframes 10\n",
                         "--ask-consent"),
              "");
    const std::string player = Player();
    ASSERT_FALSE(player.empty());
    const std::string proof = KeptProof(player);
    ASSERT_EQ(proof.size(), 64u);
    EXPECT_EQ(Answers(), std::vector<int>{200});
    const Json::Value services = mLocal.Game().GetPlayer(TavoServer::CentralServicesRecord("S_" + player));
    EXPECT_FALSE(services["centralServices"]["revIds"]["com.example.vantrellekrusp"]["revId"].asString().empty())
        << services;

    // The next start: the page asks the birth month alone (Not now); the query is taken again with
    // the secret the device kept, and the server gave no other.
    ASSERT_EQ(RunProgram(TavoProgramTest::kConsentPageNoAge + "wait MainMenu\nwaitfile " + Mark(2) + "\nframes 10\n",
                         "--ask-consent"),
              "");
    EXPECT_EQ(Answers(), (std::vector<int>{200, 200}));
    EXPECT_EQ(KeptProof(player), proof);
    EXPECT_FALSE(TavoProgramTest::FileText(mDir / "out.txt").find(proof) != std::string::npos);
    EXPECT_FALSE(AnyFileHolds(mDir / "server", proof));
    EXPECT_FALSE(AnyFileHolds(mDir / "data" / "Caches", proof));
}

}  // namespace
