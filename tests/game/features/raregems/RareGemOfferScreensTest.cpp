// The offer info of built-in and downloaded gems, the offer controller, the harvest dialogs, the
// share list and the counting label.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game/features/raregems/HarvestViewController.h"
#include "game/features/raregems/RareGemHarvestDialogs.h"
#include "game/features/raregems/RareGemOfferInfo.h"
#include "game/features/raregems/share/RareGemShareList.h"
#include "tests/game/features/raregems/RareGemTestHost.h"

namespace RareGemTest {
namespace {

// Stands in for the screens that the harvest controller opens, and records each call in order so
// that a test can check it afterwards. The set of resource ids drives both the existence check and
// the picture lookup, so a test makes an image available just by inserting its id.
class FakeViewHost : public Tavo::IHarvestViewHost {
public:
    void ShowHarvestView(std::shared_ptr<Tavo::IHarvestOfferController> controller) override {
        shown.push_back(std::move(controller));
    }
    void ShowBoostLoadout(const std::string& name) override { loadouts.push_back(name); }
    void ReturnToMainMenu() override { ++mainMenus; }
    bool ResourceExists(const std::string& path) override { return resources.count(path) != 0; }
    // Gives a path only for an id in the resource set: with "jade_main" inserted the result is
    // "files/jade_main.png", and without it the result is an empty string.
    std::string PreparePicture(const std::string& id) override
    {
        return resources.count(id) != 0 ? "files/" + id + ".png" : std::string();
    }
    // The fixed 2 and the Grants map mark a key as coming from here, so a test can tell it from
    // the key passed to Show.
    Tavo::InventoryEntryKey GetInventoryGrant(const std::string& gem) override {
        return Tavo::InventoryEntryKey{gem, 2, Tavo::InventoryMap::Grants};
    }
    // Holding shared pointers keeps each shown controller alive as long as this host, and lets a
    // test compare it by address.
    std::vector<std::shared_ptr<Tavo::IHarvestOfferController>> shown;
    std::vector<std::string> loadouts;
    int mainMenus = 0;
    std::set<std::string> resources;
};

class OfferTest : public ::testing::Test {
protected:
    // Declaration order matters: the tracker is built from the state and the host, so both must be
    // declared before it, and they are then destroyed after it. GoogleTest builds a new fixture
    // for each test, so no streak or equipped gem carries over.
    Tavo::RareGemTrackerState state;
    FakeTrackerHost host;
    Tavo::RareGemTracker tracker{state, host};
    FakeViewHost views;
};

TEST_F(OfferTest, BuiltInOfferInfoComesFromTheTables)
{
    struct Row {
        const char* id;
        const char* name;
        const char* icon;
        const char* offer;
        const char* decline;
    };
    const Row rows[] = {
        {"vozevor", "VOZ'E VOR", "Common/rg_cat.png", "play_lc_appears", "play_lc_cancel"},
        {"zuvevadod", "ZUVEVADOD", "Common/rg_moon.png", "play_zuvevadod_appears", ""},
    };
    for (const Row& row : rows) {
        Tavo::RareGemOfferInfo info(tracker, row.id);
        // Both flags start at the opposite of the expected result, so the checks fail if GetIcon
        // leaves either one unwritten.
        bool bundled = false, alternate = true;
        EXPECT_EQ(info.GetDisplayName(), row.name);
        EXPECT_EQ(info.GetIcon(bundled, alternate, nullptr), row.icon);
        EXPECT_TRUE(bundled);
        EXPECT_FALSE(alternate);
        EXPECT_EQ(info.GetOfferSound(), row.offer);
        EXPECT_EQ(info.GetDeclineSound(), row.decline);
        EXPECT_TRUE(info.IsLimitedTimeOffer());
    }
    // The id has a capital in the middle while the expected cue is all lower case, so this also
    // pins the change of case.
    Tavo::RareGemSoundCues kanga("zirorOvor");
    EXPECT_EQ(kanga.GetOfferSound(), "play_zirorovor_offer_shown");
    EXPECT_EQ(kanga.GetDeclineSound(), "");

    // The tracker refers to this state, so setting the streak here is enough to move the offer. A
    // streak of 2 must give two thirds, 66.67 percent, and a price of 700, while the base cost
    // stays at 500. Multiplying by 100.0 keeps the division in floating point; in integers 200 / 3
    // would be 66 and miss the tolerance.
    state.streak = 2;
    Tavo::RareGemOfferInfo moon(tracker, "zuvevadod");
    int32_t streak = 0, steps = 0;
    moon.GetStreakProgress(streak, steps);
    EXPECT_NEAR(streak * 100.0 / steps, 66.67, 0.01);
    EXPECT_EQ(moon.GetStreakPrice(), 700);
    EXPECT_EQ(moon.GetBaseCost(), 500);
}

TEST_F(OfferTest, DownloadedGemOfferInfoComesFromItsRecord)
{
    host.AddConfig("jade", kJadeConfig);
    Tavo::RareGemOfferInfo info(tracker, "jade");
    EXPECT_EQ(info.GetDescription(), "Breathe jade fire!");
    EXPECT_EQ(info.GetOfferSound(), "Play_DynamicGem_Harvest_Offer_jade");
    EXPECT_EQ(info.GetAcceptSound(), "Play_DynamicGem_Harvest_Accept_jade");
    EXPECT_EQ(info.GetDeclineSound(), "play_button_press");
    bool bundled = true, alternate = true;
    // The callback says which image names exist. When it refuses every name the icon falls back to
    // the main image; when it accepts "jade_offer" that image wins and the alternate flag is set.
    EXPECT_EQ(info.GetIcon(bundled, alternate, [](const std::string&) { return false; }), "jade_main");
    EXPECT_FALSE(bundled);
    EXPECT_FALSE(alternate);
    EXPECT_EQ(info.GetIcon(bundled, alternate, [](const std::string& n) { return n == "jade_offer"; }), "jade_offer");
    EXPECT_TRUE(alternate);
}

// The popup loads its picture as a file: a configured gem's main image, which its configuration
// names by resource id, reaches it as that id's file, and as nothing when the resources lack it.
TEST_F(OfferTest, TheOfferPictureIsTheFileOfTheConfiguredImage)
{
    host.AddConfig("jade", kJadeConfig);
    auto controller = std::make_shared<Tavo::HarvestViewController>(tracker, views, nullptr, false, false);
    EXPECT_EQ(controller->LoadOffer("jade").picturePath, "");
    views.resources.insert("jade_main");
    EXPECT_EQ(controller->LoadOffer("jade").picturePath, "files/jade_main.png");
    // A built-in gem's icon path comes through unchanged, although the resource set does not hold
    // it.
    EXPECT_EQ(controller->LoadOffer("zuvevadod").picturePath, "Common/rg_moon.png");
}

TEST_F(OfferTest, ShowOfAnUnavailableGemOpensNothing)
{
    auto controller = std::make_shared<Tavo::HarvestViewController>(tracker, views, nullptr, false, true);
    // No configuration was added for "jade" in this test, so Show must return false and keep
    // neither the name nor the key it was given.
    EXPECT_FALSE(controller->Show("jade", Tavo::InventoryEntryKey{"jade", 3, Tavo::InventoryMap::Gifts}, true));
    EXPECT_EQ(controller->GetGemName(), "");
    EXPECT_EQ(controller->GetInventoryKey(), Tavo::InventoryEntryKey());
    EXPECT_TRUE(views.shown.empty());

    EXPECT_TRUE(controller->Show("vozevor", {}, false));
    ASSERT_EQ(views.shown.size(), 1u);
    EXPECT_EQ(views.shown[0].get(), controller.get());
    EXPECT_TRUE(controller->FromInventoryGrant());
}

TEST_F(OfferTest, AcceptingEquipsWithTheInventoryGrantAndDecliningUnequips)
{
    auto controller = std::make_shared<Tavo::HarvestViewController>(tracker, views, nullptr, false, false);
    // An empty key is passed on purpose: the grant checked after equipping can then only match the
    // one the view host supplies.
    ASSERT_TRUE(controller->Show("zuvevadod", {}, false));
    const Tavo::HarvestOfferInfo offer = controller->LoadOffer("zuvevadod");
    EXPECT_EQ(offer.StreakPrice(), 500);
    EXPECT_EQ(offer.offerSound, "play_zuvevadod_appears");
    controller->EquipGem("zuvevadod", 500);
    EXPECT_EQ(state.equippedGem, "zuvevadod");
    // The extra parentheses keep the preprocessor from splitting the braced key at its commas into
    // several macro arguments.
    EXPECT_EQ(host.grant, (Tavo::InventoryEntryKey{"zuvevadod", 2, Tavo::InventoryMap::Grants}));

    controller->DeclineGem("zuvevadod");
    EXPECT_EQ(state.equippedGem, "");
    // Equipping and declining together leave exactly one report, and its price is 0 although the
    // gem was equipped at 500.
    ASSERT_EQ(host.reports.size(), 1u);
    EXPECT_FALSE(host.reports[0].mHarvested);
    EXPECT_EQ(host.reports[0].mPrice, 0);
}

TEST_F(OfferTest, HarvestSuccessDialogOffersFromTheShareOrGiftMap)
{
    // The flag picks the map offered by the negative button: true gives Shares and false gives
    // Gifts. Comparing the whole vector also proves that one press calls back exactly once.
    for (bool free : {true, false}) {
        std::vector<Tavo::InventoryMap> offered;
        Tavo::RareGemHarvestSuccessDialog dialog(free, [&](Tavo::InventoryMap map) { offered.push_back(map); });
        EXPECT_EQ(dialog.Message(), "Congratulations you harvested a Rare Gem!");
        dialog.OnButton(Tavo::NotificationDialog::kNegative);
        EXPECT_EQ(offered, (std::vector<Tavo::InventoryMap>{free ? Tavo::InventoryMap::Shares : Tavo::InventoryMap::Gifts}));
    }
    EXPECT_EQ(Tavo::RareGemHarvestUnsupportedDialog().Message(), "Your content is downloading. Please try again later.");
}

// Puts three entries that must never be listed ahead of the friends: the user's own id, the
// default user and an empty id. Friends(3) therefore returns six candidates, of which f0, f1 and
// f2 count.
std::vector<Tavo::RareGemShareCandidate> Friends(int count)
{
    std::vector<Tavo::RareGemShareCandidate> users = {{"me", "Me", ""}, {"_DEFAULTUSER_", "Default", ""}, {"", "Empty", ""}};
    for (int i = 0; i < count; ++i)
        users.push_back({"f" + std::to_string(i), "Friend " + std::to_string(i), "pic" + std::to_string(i)});
    return users;
}

TEST(ShareListTest, ListsAtMostTwentyFriendsInUserOrderNumberedFromOne)
{
    // 20 sits exactly on the limit and 25 goes over it, so the second pass has to leave five
    // friends out.
    for (int count : {20, 25}) {
        Tavo::RareGemShareList list;
        // The fixed seed makes runs repeatable, but std::shuffle may order differently between
        // standard libraries, so the checks below don't depend on which friends are picked.
        std::mt19937 engine(7);
        const auto shuffle = [&engine](std::vector<std::string>& ids) { std::shuffle(ids.begin(), ids.end(), engine); };
        list.Refresh(true, Friends(count), "me", shuffle);
        ASSERT_EQ(list.Entries().size(), 20u);
        EXPECT_EQ(list.GetState(), Tavo::RareGemShareList::kShare);
        int previous = -1;
        for (size_t i = 0; i < list.Entries().size(); ++i) {
            const Tavo::RareGemShareEntry& entry = list.Entries()[i];
            EXPECT_EQ(entry.number, static_cast<int32_t>(i) + 1);
            EXPECT_TRUE(entry.selected);
            // The number after the "f" is the friend's place in the input, so "f12" gives 12.
            // Requiring it to rise strictly proves both the user order and the absence of
            // duplicates, while still allowing gaps where friends were left out. Starting from -1
            // lets f0 pass.
            const int index = std::stoi(entry.id.substr(1));
            EXPECT_GT(index, previous);
            previous = index;
        }
        // A second showing lists the friends once.
        list.Refresh(true, Friends(count), "me", shuffle);
        EXPECT_EQ(list.Entries().size(), 20u);
    }
    Tavo::RareGemShareList list;
    // The candidate list still holds the three excluded entries here, so the invite state depends
    // on the friends left after filtering, not on the size of the input.
    list.Refresh(true, Friends(0), "me", nullptr);
    EXPECT_EQ(list.GetState(), Tavo::RareGemShareList::kInvite);
    // With the first argument false the login state wins, even though three friends are supplied.
    list.Refresh(false, Friends(3), "me", nullptr);
    EXPECT_EQ(list.GetState(), Tavo::RareGemShareList::kLogin);
    EXPECT_STREQ(Tavo::RareGemShareList::StateAnimation(list.GetState()), "animation_Login");
}

TEST(ShareListTest, SelectAllAndRowsDriveSend)
{
    Tavo::RareGemShareList list;
    list.Refresh(true, Friends(3), "me", nullptr);
    // Writing to a row directly doesn't refresh the controls, so UpdateSelectionControls has to
    // follow. One cleared row of three unchecks select-all but leaves send enabled; send goes off
    // only once no row is selected.
    list.Entries()[0].selected = false;
    list.UpdateSelectionControls();
    EXPECT_FALSE(list.IsSelectAllChecked());
    EXPECT_TRUE(list.IsSendEnabled());
    list.Entries()[1].selected = list.Entries()[2].selected = false;
    list.UpdateSelectionControls();
    EXPECT_FALSE(list.IsSendEnabled());
    // SetAllSelected changes the rows and the controls together, so no separate update call is
    // needed.
    list.SetAllSelected(true);
    EXPECT_TRUE(list.IsSelectAllChecked());
    EXPECT_TRUE(list.IsSendEnabled());
    EXPECT_EQ(list.SelectedIds(), (std::vector<std::string>{"f0", "f1", "f2"}));
    list.SetAllSelected(false);
    EXPECT_TRUE(list.SelectedIds().empty());
    EXPECT_FALSE(list.IsSendEnabled());

    const Tavo::RareGemShareList::TelemetryContext context{std::nullopt, 1500, "dev", "me"};
    const Tavo::RareGemShareList::Pairs shared = Tavo::RareGemShareList::SharedEvent("vozevor", 3, context);
    // The order of the pairs is part of the check. The gem and the count, as the text "3", come
    // first; the four context values follow in their own order, with the missing first one written
    // as "-1.000000".
    const Tavo::RareGemShareList::Pairs expected = {{15, "RG Shared"}, {15, "vozevor"}, {14, "3"}, {0, ""},
                                                    {0, ""},           {15, "-1.000000"}, {15, "1500"},
                                                    {15, "dev"},       {15, "me"},        {0, ""}};
    EXPECT_EQ(shared, expected);
    // Only the second pair is compared, since that is where the two events are told apart: it is
    // empty for connect and names the button click for invite.
    EXPECT_EQ(Tavo::RareGemShareList::ConnectEvent(context)[1], (std::pair<int32_t, std::string>{0, ""}));
    EXPECT_EQ(Tavo::RareGemShareList::InviteEvent(context)[1], (std::pair<int32_t, std::string>{15, "Button Clicked"}));
}

}  // namespace
}  // namespace RareGemTest
