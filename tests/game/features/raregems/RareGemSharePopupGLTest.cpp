// The rare-gem share popup under headless EGL: its friend rows drawn where the list placed them,
// the select-all box and the rows driving Send, Send's share request and event, and the login
// layout for a player who is not logged in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "game/features/boosts/screens/BoostScreens.h"
#include "game/features/raregems/share/CSRareGemSharePopup.h"
#include "tests/game/screens/ScreenGLTestSupport.h"

namespace rare_gem_share_popup_test {

// Plays the game behind the popup. A test sets loggedIn and users before the popup is shown, and
// afterwards reads what the popup asked for from the recorded events, shares and logins.
class FakeShareHost : public Tavo::IRareGemShareHost {
public:
    bool IsPlayerLoggedIn() override { return loggedIn; }
    std::vector<Tavo::RareGemShareCandidate> GetUsers() override { return users; }
    std::string GetOwnUserId() override { return "me"; }
    std::string GetLastRoundGem() override { return "vozevor"; }
    // One gem has a name here; another gem id gives an empty string.
    std::string GetGemDisplayName(const std::string& gem) override { return gem == "vozevor" ? "Voz'e Vor" : ""; }
    Tavo::RareGemShareList::TelemetryContext GetTelemetryContext() override { return {12.0, 800, "dev", "me"}; }
    void TrackEvent(int32_t type, const Tavo::RareGemShareList::Pairs& pairs) override { events.emplace_back(type, pairs); }
    void StartRareGemShare(const std::vector<std::string>& ids) override { shares.push_back(ids); }
    void StartInviteFriends() override { ++invites; }
    void StartLogin() override { ++logins; }

    bool loggedIn = true;
    std::vector<Tavo::RareGemShareCandidate> users;
    std::vector<std::pair<int32_t, Tavo::RareGemShareList::Pairs>> events;
    std::vector<std::vector<std::string>> shares;
    int invites = 0;
    int logins = 0;
};

class RareGemSharePopupTest : public ScreenGLTest {
protected:
    // The host is set before a test shows the popup, because the popup reaches it through the
    // class-wide SetHost and not through a constructor. The users come to 27: the player's own id
    // "me", the default user and 25 friends f0 to f24, which is more than the 20 rows the list is
    // expected to hold.
    void SetUp() override
    {
        ScreenGLTest::SetUp();
        Tavo::RegisterBoostScreenReaders();
        Tavo::RegisterRareGemScreenReaders();
        CSRareGemSharePopup::SetHost(&host);
        host.users.push_back({"me", "Me", ""});
        host.users.push_back({"_DEFAULTUSER_", "Default", ""});
        for (int i = 0; i < 25; ++i) host.users.push_back({"f" + std::to_string(i), "Friend " + std::to_string(i), ""});
    }
    void TearDown() override
    {
        // The host is a member of this fixture and dies with it, so the class-wide pointer is
        // cleared first; otherwise it would outlast the object it points to.
        CSRareGemSharePopup::SetHost(nullptr);
        ScreenGLTest::TearDown();
        // The gem picture's cache entry goes before the process's statics do.
        Tavo::KruspImageCache::Clear();
    }
    // Opens the popup over a blank home scene and runs 60 frames before asking for its view. Gives
    // null when the view is absent or its root is of another class, so each test asserts on the
    // result before using it. Settings on the host that the popup should open with must be made
    // before this call.
    CSRareGemSharePopup* Show()
    {
        CocosSceneManager* manager = StartManager(RegistryJson({
            ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
            ViewJson("RGShare", "Scene_RGshare/Scene_RGshare.csb", "SplashState", R"("isPopup":true)"),
        }));
        manager->GoToScene("Home", false);
        manager->ShowPopup("RGShare");
        Frames(60);
        CocosView* view = manager->GetView("RGShare");
        return view ? dynamic_cast<CSRareGemSharePopup*>(view->root) : nullptr;
    }

    FakeShareHost host;
};

TEST_F(RareGemSharePopupTest, TwentyOfTwentyFiveFriendsAreListedAndDrawn)
{
    CSRareGemSharePopup* popup = Show();
    ASSERT_NE(popup, nullptr);
    const auto& entries = popup->GetList().Entries();
    ASSERT_EQ(entries.size(), 20u);
    // Numbers count from 1, so the entry at index 0 carries 1 and the last of the twenty carries
    // 20.
    for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].number, static_cast<int32_t>(i) + 1);
    EXPECT_EQ(popup->GetList().GetState(), Tavo::RareGemShareList::kShare);
    // The host gives "Voz'e Vor"; the label shows it in capitals.
    EXPECT_EQ(dynamic_cast<cocos2d::ui::Text*>(popup->getChildByName("Panel_GemNameAlignment")->getChildByName("Text_RGName"))
                  ->getString(),
              "VOZ'E VOR");

    // The first row's plate is drawn inside the list.
    auto* row = dynamic_cast<CLRareGemShareElement*>(popup->GetFriendList()->getItems().at(0));
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetFriend(), nullptr);
    EXPECT_EQ(row->GetFriend()->number, 1);
    // The sample point is given in the plate's own coordinates and converted to world space, so it
    // follows the row to wherever the list has laid it out.
    const cocos2d::Vec2 plate = row->getChildByName("Panel_RGshare")->convertToWorldSpace(cocos2d::Vec2(200, 8));
    // A frame is drawn after the point is worked out, so the colour read next comes from the
    // current layout.
    DrawFrame();
    EXPECT_TRUE(ColourAt(plate.x, plate.y, 60, 50, 120));
}

// Follows the number of checked friends through the controls: none, one, all twenty, then
// nineteen. Send needs at least one checked friend, while the select-all box stays on only when
// none is missing.
TEST_F(RareGemSharePopupTest, SelectAllAndRowsDriveSendAndSendSharesTheCheckedFriends)
{
    CSRareGemSharePopup* popup = Show();
    ASSERT_NE(popup, nullptr);
    popup->OnSelectAllChanged(false);
    EXPECT_FALSE(popup->GetSendButton()->isEnabled());
    EXPECT_EQ(sounds.back(), "Play_generic_tap");
    auto* row = dynamic_cast<CLRareGemShareElement*>(popup->GetFriendList()->getItems().at(0));
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->GetSelectBox()->isSelected()) << "the shown rows follow the box";
    // One checked row of twenty is enough to enable Send but leaves the select-all box off.
    row->OnRowTapped();
    EXPECT_TRUE(popup->GetSendButton()->isEnabled());
    EXPECT_FALSE(popup->GetSelectAll()->isSelected());
    popup->OnSelectAllChanged(true);
    EXPECT_TRUE(popup->GetSelectAll()->isSelected());
    // Unchecks the first row again, so 20 - 1 = 19 friends remain. That is the number expected in
    // both the share request and the event below.
    row->OnRowTapped();
    EXPECT_FALSE(popup->GetSelectAll()->isSelected());
    EXPECT_TRUE(popup->GetSendButton()->isEnabled());

    // Send closes the popup, which may drop the scene's last reference to it. The extra reference
    // keeps the object alive through the frames that follow, and the release at the end balances
    // it.
    popup->retain();
    TapCentre(popup->GetSendButton());
    ASSERT_EQ(host.shares.size(), 1u);
    EXPECT_EQ(host.shares[0].size(), 19u);
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_EQ(host.events[0].first, 3735);
    // The third pair of the event carries the number of shared friends as text.
    EXPECT_EQ(host.events[0].second[2], (std::pair<int32_t, std::string>{14, "19"}));
    Frames(60);
    EXPECT_FALSE(CocosSceneManager::GetInstance()->IsViewVisible("RGShare"));
    popup->release();
}

TEST_F(RareGemSharePopupTest, APlayerWhoIsNotLoggedInGetsTheLoginLayout)
{
    // Must come before Show, as the popup's state is checked as it stands after opening.
    host.loggedIn = false;
    CSRareGemSharePopup* popup = Show();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetList().GetState(), Tavo::RareGemShareList::kLogin);
    // The host still offers its 27 users, so the empty list comes from the login state and not
    // from a lack of friends.
    EXPECT_TRUE(popup->GetList().Entries().empty());
    popup->Connect();
    EXPECT_EQ(host.logins, 1);
    EXPECT_EQ(host.events.back().second[0], (std::pair<int32_t, std::string>{15, "Fb Connect"}));
}

}  // namespace rare_gem_share_popup_test
