/*
 * Drives the server selection popup by touch, in builds with TAVO_DEBUG_TOOLS: it taps two rows,
 * then OK, and checks what each step leaves behind. Row taps reach the environment switch at once,
 * while OK closes the popup and sends the selection message.
 */
#ifdef TAVO_DEBUG_TOOLS

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/screens/debug/CSServerSelect.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace server_select_test {

class ServerSelectTest : public ScreenTest {};

TEST_F(ServerSelectTest, TappingLiveSecuredRecordsTheLiveEnvironment)
{
    std::vector<std::string> stored;  // what the URL manager records under "Environment"
    SetServerEnvironmentSwitch([&](const ServerEnvironmentChoice& choice) { stored.push_back(choice.environment); });
    // Subscribed before the manager starts, so no selection message sent while the screens open is
    // missed.
    ScreenMessageLog log({ScreenMessage::kServerSelected});
    CocosSceneManager* manager = StartManager(RegistryJson({
        ViewJson("Home", "Common/Scene_Blank.csb", "SplashState"),
        ViewJson("ServerSelect", "Scene_ServerSelect/Scene_ServerSelect.csb", "SplashState", R"("isPopup":true)"),
    }));
    manager->GoToScene("Home", false);
    manager->ShowPopup("ServerSelect");
    auto* screen = dynamic_cast<CSServerSelect*>(manager->GetView("ServerSelect")->root);
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->GetListView()->getItems().size(), ServerEnvironmentChoices().size());
    // OK stays disabled until a row has been chosen.
    EXPECT_FALSE(screen->GetOkButton()->isEnabled());
    Frame();

    // Finds a row by its visible label and returns the panel that takes the tap, or null when no
    // row carries that label.
    auto rowPanel = [&](const std::string& label) -> cocos2d::ui::Widget* {
        for (cocos2d::ui::Widget* item : screen->GetListView()->getItems()) {
            auto* row = dynamic_cast<CLServerSelectElement*>(item);
            auto* name = row ? dynamic_cast<cocos2d::ui::Text*>(row->getChildByName("ServerName")) : nullptr;
            if (name && name->getString() == label) return row->GetMainPanel();
        }
        return nullptr;
    };
    // Rows are tapped through the list's own touch handling; both rows sit near its end.
    screen->GetListView()->jumpToBottom();
    Frame();
    // Two taps in turn show that each one is recorded, in order, while the screen keeps only the
    // last as its selection.
    for (const char* label : {"Beta UnSecured", "Live Secured"}) {
        cocos2d::ui::Widget* panel = rowPanel(label);
        ASSERT_NE(panel, nullptr) << label;
        // Half the content size, taken to world space, is the centre whatever the panel's anchor;
        // TapCentre would need a centred anchor. A 600 by 80 panel is tapped at its local point
        // (300, 40).
        Tap(panel->convertToWorldSpace(cocos2d::Vec2(panel->getContentSize().width / 2, panel->getContentSize().height / 2)));
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"BETAUnsecured", "LIVE"}));
    EXPECT_EQ(screen->GetSelectedServerName()->getString(), "Live Secured");
    EXPECT_TRUE(screen->GetOkButton()->isEnabled());

    TapCentre(screen->GetOkButton());
    // Delivers the messages posted by the tap without advancing the engine clock, which Frame
    // would do.
    QZ::Messaging::GetDispatcher()->DispatchPending();
    EXPECT_FALSE(manager->HasPopup());
    EXPECT_EQ(log.Count(ScreenMessage::kServerSelected), 2) << "once from OK, once as the screen goes";
    // The switch captured the local vector by reference, so it is removed before that vector goes
    // out of scope.
    SetServerEnvironmentSwitch(nullptr);
}

} // namespace server_select_test

#endif
