// Where the device is, as the program tells the game server, under Xvfb against the local game
// server: a new player's store catalogue is asked for with the country of the desktop's locale,
// and a later start on a desktop set to another country asks with that one (nothing of it is kept).

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ProgramFlowFixture.h"

namespace {

class LocaleFlowTest : public TavoProgramTest::ProgramFlowTest {
protected:
    LocaleFlowTest() : ProgramFlowTest("localeflow") {}

    static constexpr const char* kProducts = "kruspV2/getProducts.php";

    // The country of each catalogue request so far, in order.
    std::vector<std::string> CatalogueCountries()
    {
        std::vector<std::string> countries;
        for (const TavoServer::ServerRequest& request : mLocal.Server().GetRequests(kProducts))
            countries.push_back(request.Param("countryCode", "(none)"));
        return countries;
    }
};

TEST_F(LocaleFlowTest, TheCatalogueIsAskedForWithTheDesktopsCountry)
{
    ASSERT_TRUE(std::filesystem::exists(TavoProgramTest::kGameProgram)) << TavoProgramTest::kGameProgram;
    const std::string script = TavoProgramTest::kClosePromotion + "idle\n";
    ProgramRun german{std::string(), script};
    german.launcher = "env LC_ALL=de_DE.UTF-8";
    ASSERT_EQ(Run(german), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kProducts));
    const std::vector<std::string> first = CatalogueCountries();
    ASSERT_FALSE(first.empty());
    for (const std::string& country : first)
        EXPECT_EQ(country, "DE");

    // The same player starts again on a desktop set to the United States: the menu's catalogue is
    // asked for again, now with that country.
    ProgramRun american{std::string(), "wait MainMenu\nidle\n"};
    american.launcher = "env LC_ALL=en_US.UTF-8";
    ASSERT_EQ(Run(american), "");
    ASSERT_TRUE(TavoProgramTest::WaitForRequests(mLocal.Server(), kProducts, first.size() + 1));
    const std::vector<std::string> all = CatalogueCountries();
    ASSERT_GT(all.size(), first.size());
    for (size_t i = first.size(); i < all.size(); ++i)
        EXPECT_EQ(all[i], "US");
}

}  // namespace
