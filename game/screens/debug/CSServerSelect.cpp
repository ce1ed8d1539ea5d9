/*
 * Offers the server environments as a list of rows and passes the chosen one to a single
 * process-wide switch function. LoadMembers finds the widgets and must run before AttachToScene,
 * whose LoadScrollView builds a row for each table entry. A tap on a row calls the switch
 * function, shows the label and enables OK, which closes the popup. SwitchServerEnvironment
 * reaches the same function by name, without the screen.
 */
#include "game/screens/debug/CSServerSelect.h"

#include "engine/ui/Button.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace {

std::function<void(const ServerEnvironmentChoice&)>& EnvironmentSwitch()
{
    static std::function<void(const ServerEnvironmentChoice&)> switcher;
    return switcher;
}

} // namespace

const std::vector<ServerEnvironmentChoice>& ServerEnvironmentChoices()
{
    // The second string is the key that SwitchServerEnvironment compares exactly, case included;
    // the first is only shown.
    static const std::vector<ServerEnvironmentChoice> choices = {
        {"Test Secured", "TEST", false},
        {"Test UnSecured", "TESTUnsecured", true},
        {"Int Secured", "IntegrationSecured", false},
        {"Int UnSecured", "IntegrationUnsecured", true},
        {"Almost Secured", "ALMOST", false},
        {"Almost UnSecured", "ALMOSTUnsecured", true},
        {"AltTest Secured", "TESTAlternate", false},
        {"AltTest UnSecured", "TESTAlternateUnsecured", true},
        {"Beta Secured", "BETA", false},
        {"Beta UnSecured", "BETAUnsecured", true},
        {"Live Secured", "LIVE", false},
        {"Live UnSecured", "LIVEUnsecured", true},
        {"Local Server", "LOCAL", true},
    };
    return choices;
}

void SetServerEnvironmentSwitch(std::function<void(const ServerEnvironmentChoice&)> switcher)
{
    EnvironmentSwitch() = std::move(switcher);
}

bool SwitchServerEnvironment(const std::string& environment)
{
    // With no switch function installed the condition fails for every row, so the loop ends in
    // false just as for an unknown name.
    for (const ServerEnvironmentChoice& choice : ServerEnvironmentChoices())
        if (choice.environment == environment && EnvironmentSwitch()) {
            EnvironmentSwitch()(choice);
            return true;
        }
    return false;
}

void CLServerSelectElement::LoadMembers()
{
    m_mainPanel = dynamic_cast<cocos2d::ui::Layout*>(getChildByName("Main_Panel"));
    m_serverNameText = dynamic_cast<cocos2d::ui::Text*>(getChildByName("ServerName"));
    if (m_mainPanel) m_mainPanel->setPropagateTouchEvents(true);
}

void CLServerSelectElement::SetServer(const std::string& label, const std::function<void()>& onClick)
{
    if (m_serverNameText) m_serverNameText->setString(label);
    // The listener keeps its own copy of the callback, because the reference may be to a temporary
    // that is gone by the time of the tap.
    if (m_mainPanel) m_mainPanel->addClickEventListener([onClick](cocos2d::Ref*) { onClick(); });
}

void CSServerSelect::LoadMembers()
{
    m_listView = dynamic_cast<cocos2d::ui::ListView*>(getChildByName("ListView"));
    m_dummyElement = dynamic_cast<CLServerSelectElement*>(getChildByName("DummyElement"));
    // The dummy is never a choice itself: LoadScrollView uses it as the list's item model and
    // takes the row spacing from it.
    if (m_dummyElement) m_dummyElement->setVisible(false);
    m_selectedServerName = dynamic_cast<cocos2d::ui::Text*>(getChildByName("SelectedServerName"));
    m_okButton = dynamic_cast<cocos2d::ui::Button*>(getChildByName("Button_OK"));
    if (!m_okButton) return;
    // OK stays disabled until a row has been tapped, so it cannot confirm an empty choice.
    m_okButton->setEnabled(false);
    m_okButton->addClickEventListener([this](cocos2d::Ref*) {
        const std::string viewName = GetOwnerView() ? GetOwnerView()->name : std::string();
        CocosSceneManager::GetInstance()->ClosePopup(viewName);
        PostScreenMessage(ScreenMessage::kServerSelected);
    });
}

void CSServerSelect::DetachFromScene()
{
    // Covers leaving by a way other than OK. The OK handler posts the same message, so a receiver
    // can hear it twice for one visit.
    PostScreenMessage(ScreenMessage::kServerSelected);
}

CLServerSelectElement* CSServerSelect::CreateElementNode()
{
    const std::string& path = Tavo::CocosAssetPaths::GetInstance().Path(Tavo::CocosAsset::kServerSelectElement);
    // A node of another type turns into null here, and AddServerElement then skips that row.
    return dynamic_cast<CLServerSelectElement*>(CocosSceneUtils::CreateNode(path, GetOwnerView()));
}

void CSServerSelect::AddServerElement(const std::string& label, const std::function<void()>& onClick)
{
    CLServerSelectElement* element = CreateElementNode();
    if (!element || !m_listView) return;
    element->SetServer(label, onClick);
    m_listView->pushBackCustomItem(element);
}

void CSServerSelect::LoadScrollView()
{
    if (!m_listView) return;
    if (m_dummyElement) {
        m_listView->setItemModel(m_dummyElement);
        // The gap is 5% of the dummy's scaled height: a height of 100 at scale 0.8 gives 4.
        m_listView->setItemsMargin(0.05f * m_dummyElement->getContentSize().height * m_dummyElement->getScaleY());
    }
    for (const ServerEnvironmentChoice& choice : ServerEnvironmentChoices()) {
        AddServerElement(choice.label, [this, choice] {
            // The switch runs before OK is enabled, so OK can only follow a switch attempt.
            // Tapping another row switches again, and the last tap wins. Without a switch function
            // the label and OK still change.
            if (EnvironmentSwitch()) EnvironmentSwitch()(choice);
            if (m_selectedServerName) m_selectedServerName->setString(choice.label);
            if (m_okButton) m_okButton->setEnabled(true);
        });
    }
}
