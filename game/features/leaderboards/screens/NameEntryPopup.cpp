/*
 * Runs a popup in which the player types a name, has it checked locally and then registered
 * through the leaderboard services. LoadMembers picks one of two layout blocks and wires its
 * controls; while the popup is attached, a timer keeps the confirm button in step with the field.
 * Local refusals, a request that cannot be sent and the later reply all end in OnNameResult, which
 * either stores the name and closes or shows an error. A login message closes the popup as well.
 */
#include "game/features/leaderboards/screens/NameEntryPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/PlayerRecord.h"
#include "game/data/UserTracker.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/features/leaderboards/screens/LeaderboardScreens.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

// Names the timer, so that DetachFromScene can stop the one AttachToScene started.
constexpr const char* kConfirmSchedule = "CSNameEntryPopupConfirm";

}  // namespace

void CSNameEntryPopup::LoadMembers()
{
    cocos2d::Node* without = getChildByName("BlockWithoutFB");
    cocos2d::Node* with = getChildByName("BlockWithFB");
    if (without) without->setVisible(false);
    if (with) with->setVisible(false);
    // Without an answer the player is treated as age-restricted: no social login is offered.
    const bool ageRestricted = GetLeaderboardServices().ageRestricted();
    m_block = ageRestricted ? without : with;
    // Without its block the popup has no controls; the methods below test the button, field and
    // error text before using them.
    if (!m_block) return;
    if (!ageRestricted)
        if (auto* login = LeaderboardChild<cocos2d::ui::Button>(m_block, "Btn_FBLogin")) {
            // Where the application has no social login to start, its entry is not offered.
            login->setVisible(static_cast<bool>(GetLeaderboardServices().startSocialLogin));
            // OnSocialLoginClicked calls the service without a check of its own and relies on this
            // button being hidden when there is none.
            login->addClickEventListener([this](cocos2d::Ref*) { OnSocialLoginClicked(); });
        }
    m_block->setVisible(true);
    m_close = LeaderboardChild<cocos2d::ui::Button>(m_block, "Btn_Close");
    m_confirm = LeaderboardChild<cocos2d::ui::Button>(m_block, "Btn_CheckBox");
    m_error = LeaderboardChild<cocos2d::ui::Text>(m_block, "Text_ErrorDescription");
    cocos2d::Node* input = m_block->getChildByName("TextField_PlayerInput");
    m_field = dynamic_cast<cocos2d::ui::TextField*>(input);
    // The cast gives null when the layout holds some other node under that name. The new field
    // copies that node's size, anchor and position and joins the same parent, so it covers the
    // same area.
    if (!m_field && input) {
        // Layouts mark the field's place with a panel: the field goes over it.
        m_field = cocos2d::ui::TextField::create();
        m_field->setContentSize(input->getContentSize());
        m_field->setAnchorPoint(input->getAnchorPoint());
        m_field->setPosition(input->getPosition());
        m_field->setFontSize(28);
        m_block->addChild(m_field);
    }
    if (m_confirm) m_confirm->setEnabled(false);
    // A fixed width with height 0 makes a long message wrap and grow downwards in lines instead of
    // being cut off.
    if (m_error) m_error->setTextAreaSize(cocos2d::Size(m_error->getContentSize().width, 0.0f));
    if (m_field) {
        // The limit takes effect only together with the enabling call after it.
        m_field->setMaxLength(static_cast<int>(Nickname::kMaxLength));
        m_field->setMaxLengthEnabled(true);
        m_field->setString("");
        m_field->setPlaceHolder("<Player Name>");
    }
    if (m_close) m_close->addClickEventListener([this](cocos2d::Ref*) { OnCloseClicked(); });
    if (m_confirm) m_confirm->addClickEventListener([this](cocos2d::Ref*) { OnConfirmClicked(); });
}

void CSNameEntryPopup::AttachToScene()
{
    // The timer first fires after half a second, so the button is brought up to date once by hand.
    UpdateConfirmButton();
    schedule([this](float) { UpdateConfirmButton(); }, 0.5f, kConfirmSchedule);
    SubscribeLeaderboardMessages(this, {LeaderboardMessages::kNameResult, LeaderboardMessages::kLoggedIn});
}

void CSNameEntryPopup::DetachFromScene()
{
    UnsubscribeLeaderboardMessages(this, {LeaderboardMessages::kNameResult, LeaderboardMessages::kLoggedIn});
    unschedule(kConfirmSchedule);
}

void CSNameEntryPopup::UpdateConfirmButton()
{
    // Only emptiness is tested here; the naming rules are applied when the player confirms.
    if (m_confirm && m_field) m_confirm->setEnabled(!m_field->getString().empty());
}

// For a name result the payload is the result code itself, packed into the pointer value, and must
// never be dereferenced.
bool CSNameEntryPopup::HandleMessage(int32_t messageId, void* payload)
{
    if (messageId == LeaderboardMessages::kLoggedIn)
        Close();
    else if (messageId == LeaderboardMessages::kNameResult)
        OnNameResult(static_cast<int32_t>(reinterpret_cast<intptr_t>(payload)));
    return true;
}

void CSNameEntryPopup::OnConfirmClicked()
{
    CocosView* view = GetOwnerView();
    // Returns the popup to its look without an error, so a message from an earlier try does not
    // linger during this one.
    if (view) PlayLeaderboardAnimation(this, view->timeline, "animation_NoError", false);
    const std::string typed = m_field ? m_field->getString() : std::string();
    const int32_t check = Nickname::CheckTyped(typed);
    // A name refused here never reaches the service; it takes the same path as a refusal in a
    // reply.
    if (check != Nickname::kAccepted) {
        OnNameResult(check);
        return;
    }
    if (m_confirm) m_confirm->setEnabled(false);
    // False means the request did not go out, so no reply will come and the failure is reported at
    // once. Otherwise the outcome arrives later as a kNameResult message.
    if (!GetLeaderboardServices().registerUserName(typed))
        OnNameResult(Nickname::kNoConnection);
}

// Handles every outcome of a try. The button is enabled first, so after a refusal the player can
// correct the name and confirm again.
void CSNameEntryPopup::OnNameResult(int32_t code)
{
    if (m_confirm) m_confirm->setEnabled(true);
    if (code == Nickname::kAccepted) {
        // The name the server took is the player's from now on: kept with the player data, so
        // the next entry does not ask again (a player without a record gets one).
        if (PlayerDataCache* data = LeaderboardPlayerData()) {
            const UserTracker users(*data);
            if (PlayerRecord* current = users.FindOrAddUser(users.GetUserId(), true)) {
                // The message brings only a code, so the name is read back from the field. This
                // has to happen before Close.
                current->mName = m_field ? m_field->getString() : std::string();
                data->Save();
            }
        }
        Close();
        return;
    }
    const char* message = Nickname::ResultMessage(code);
    // A code without a message leaves the popup open and unchanged.
    if (!message) return;
    if (m_error) m_error->setString(message);
    if (CocosView* view = GetOwnerView()) PlayLeaderboardAnimation(this, view->timeline, "animation_Error", false);
}

// The popup stays open while the login runs; the kLoggedIn message closes it.
void CSNameEntryPopup::OnSocialLoginClicked()
{
    GetLeaderboardServices().startSocialLogin();
}

void CSNameEntryPopup::OnCloseClicked()
{
    Close();
}

void CSNameEntryPopup::Close()
{
    CocosView* view = GetOwnerView();
    // Popups are closed by name: the owning view's name if there is one, otherwise this class's
    // own view name.
    CocosSceneManager::GetInstance()->ClosePopup(view ? view->name : std::string(kViewName));
}

}  // namespace Tavo
