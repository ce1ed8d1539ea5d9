// The player's confirmed id across a damaged identity file: a first start makes the player on
// the local game server; the file is then cut short, emptied or garbled; the second start still
// talks to the server as that player, and the server holds that one player, no second.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <set>
#include <string>

#include "ProgramFlowFixture.h"
#include "app/program/accounts/ProgramIdentity.h"

namespace {

namespace fs = std::filesystem;

struct Damage {
    const char* name;
    // The identity file's text as the damage leaves it.
    std::function<std::string(const std::string&)> apply;
};
void PrintTo(const Damage& damage, std::ostream* out)
{
    *out << damage.name;
}

const Damage kDamages[] = {
    // The last line lost its end: its value still decodes, four bytes shorter.
    {"truncated", [](const std::string& text) { return text.substr(0, text.size() - 9); }},
    {"emptied", [](const std::string&) { return std::string(); }},
    // Two bytes of the value changed to other letters: still an id's form, another player's.
    {"garbled",
     [](const std::string& text) {
         std::string garbled = text;
         garbled.replace(garbled.size() - 5, 4, garbled.compare(garbled.size() - 5, 4, "4142") == 0 ? "4344" : "4142");
         return garbled;
     }},
};

class IdentityFileFlowTest : public TavoProgramTest::ProgramFlowTest, public ::testing::WithParamInterface<Damage> {
protected:
    IdentityFileFlowTest() : ProgramFlowTest("tavo_identityfile") {}

    fs::path IdentityFile() const
    {
        return mDir / "data" / "Application Support" / "Keychain" /
               (std::string(Tavo::ProgramIdentity::kItem) + ".prefs");
    }
    // The player ids the game's requests named since the server's requests were cleared.
    std::set<std::string> SecondaryIds()
    {
        std::set<std::string> ids;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests())
            if (const std::string id = request.BodyParam("secondary_id"); !id.empty())
                ids.insert(id);
        return ids;
    }
    size_t ServerPlayers() const
    {
        size_t players = 0;
        for (const auto& entry : fs::directory_iterator(mDir / "server" / "players"))
            players += entry.path().extension() == ".json";
        return players;
    }
    // A start to the main menu: a new player's first closes the promotion over it.
    std::string RunToTheMainMenu(bool first = false)
    {
        return Run({std::string(), (first ? TavoProgramTest::kClosePromotion : "wait MainMenu\n") + "frames 60\n",
                    std::string(), true});
    }
};

TEST_P(IdentityFileFlowTest, ADamagedIdentityFileKeepsThePlayersAccount)
{
    ASSERT_TRUE(fs::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    constexpr const char* kUpgrade = "iosUniversal/upgradeCorvane.php";
    ASSERT_EQ(RunToTheMainMenu(true), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kUpgrade));
    const std::set<std::string> first = SecondaryIds();
    ASSERT_EQ(first.size(), 1u);
    const std::string player = *first.begin();
    ASSERT_TRUE(TavoProgramTest::WaitFor([&] { return ServerPlayers() == 1; }));
    const std::string stored = TavoProgramTest::FileText(IdentityFile());
    ASSERT_GT(stored.size(), 10u);

    std::ofstream(IdentityFile(), std::ios::trunc) << GetParam().apply(stored);
    mLocal.Server().ClearRequests();
    ASSERT_EQ(RunToTheMainMenu(), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kUpgrade));
    EXPECT_EQ(SecondaryIds(), first);
    EXPECT_EQ(ServerPlayers(), 1u);
    // The file holds the player's id again.
    EXPECT_EQ(TavoProgramTest::FileText(IdentityFile()), stored);
}

INSTANTIATE_TEST_SUITE_P(Damages, IdentityFileFlowTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

} // namespace
