/*
 * Takes one rival change at a time from the button press to its end. RequestRivalChange stores the
 * player in m_current and opens a popup, whose button name comes back through OnPopupButton. A
 * confirmed change goes to registerRivalStatus, and the messages that reach HandleMessage then
 * drive the loader and close the change. m_current doubles as the busy mark: an exit that left it
 * set would make later requests be ignored.
 */
#include "game/features/leaderboards/RivalController.h"

#include <memory>

#include "TavoAppFramework/core/FormatString.h"
#include "game/data/PlayerRecord.h"
#include "game/features/leaderboards/LeaderboardServices.h"
#include "game/features/leaderboards/NicknameRules.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/common/Loaders.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace {

// Shared by the constructor and the destructor, so that what is subscribed and what is
// unsubscribed cannot drift apart.
const int32_t kRivalMessages[] = {Tavo::LeaderboardMessages::kRivalSent, Tavo::LeaderboardMessages::kRivalAccepted,
                                  Tavo::LeaderboardMessages::kRivalFailed};

// The callback keeps the bare owner pointer, so the controller has to outlive the popup. The
// button names passed in are the strings OnPopupButton compares.
void ShowRivalPopup(const std::string& message, const std::string& positiveLabel, const std::string& positiveName,
                    const std::string& negativeLabel, const std::string& negativeName, RivalController* owner)
{
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle("Rival");
    info->SetMessage(message);
    auto* buttons = CocosGenericPopUpButtonInfo::Create();
    buttons->SetPositiveButton(positiveLabel, positiveName);
    buttons->SetNegativeButton(negativeLabel, negativeName);
    info->SetButtonInfo(buttons);
    info->clickCallback = [owner](std::string name) { owner->OnPopupButton(name); };
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", info);
}

// Has no click callback, so closing it never reaches OnPopupButton; m_current must already be null
// when it is shown.
void ShowNoNetworkPopup()
{
    auto info = CocosGenericPopUpInfo::Create();
    info->SetTitle("NO NETWORK CONNECTION");
    info->SetMessage("Please connect to a network in order to use this feature!");
    CocosSceneManager::GetInstance()->ShowPopup("GenericPopup", info);
}

}  // namespace

RivalController::RivalController()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : kRivalMessages)
            if (!dispatcher->IsSubscribed(this, id)) dispatcher->Subscribe(this, id, 0);
}

RivalController::~RivalController()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : kRivalMessages)
            if (dispatcher->IsSubscribed(this, id)) dispatcher->Unsubscribe(this, id, QZ::Messaging::Dispatcher::kAnyPriority);
}

// The player is stored before a popup opens because ShowConfirmPopup reads the name from it. The
// limit matters only for flagging: with limitReached set, flag = true gets the limit popup, while
// flag = false still gets the confirmation.
void RivalController::RequestRivalChange(Tavo::PlayerRecord* player, bool limitReached, int32_t rivalCount, bool flag)
{
    if (!player || m_current) return;
    if (!Tavo::LeaderboardNetworkAvailable()) {
        ShowNoNetworkPopup();
        return;
    }
    m_current = player;
    if (flag && limitReached)
        ShowLimitPopup(rivalCount);
    else
        ShowConfirmPopup(flag);
}

void RivalController::ShowConfirmPopup(bool flag)
{
    // The name reaches a label: drawn in its printable form.
    const std::string name = Tavo::Nickname::Printable(m_current->mName);
    if (flag)
        ShowRivalPopup(Tavo::FormatString("Do you want %s to be flagged as your rival?", name.c_str()), "YES", "CONFIRM",
                       "NO", "CANCEL", this);
    else
        ShowRivalPopup(Tavo::FormatString("Do you want to unflag %s as your rival?", name.c_str()), "YES", "UNCONFIRM",
                       "NO", "CANCEL", this);
}

// Its only labelled button is named OKAY, which OnPopupButton treats like CANCEL, so the stored
// player is released without a request.
void RivalController::ShowLimitPopup(int32_t rivalCount)
{
    const std::string message =
        rivalCount == 1
            ? std::string("You can only flag one person as your rival. Please unflag your current rival to flag a new one.")
            : Tavo::FormatString("You can only flag %d players as your rivals. Please unflag an existing rival to flag a new one.",
                                 rivalCount);
    ShowRivalPopup(message, "OK", "OKAY", "", "", this);
}

void RivalController::OnPopupButton(const std::string& buttonName)
{
    // The network is checked again because it may have gone while the popup was open. m_current is
    // tested before it is dereferenced, and after a successful send it stays set until the
    // accepted or failed message arrives.
    if (buttonName == "CONFIRM" || buttonName == "UNCONFIRM") {
        // Nothing sent (offline, or no request to send it with) fails as a refused request does.
        const bool sent = Tavo::LeaderboardNetworkAvailable() && m_current &&
                          Tavo::GetLeaderboardServices().registerRivalStatus(*m_current, buttonName == "CONFIRM");
        if (!sent)
            OnRivalStatusFailed();
    } else if (buttonName == "CANCEL" || buttonName == "OKAY") {
        m_current = nullptr;
        FullScreenNetworkLoader::GetInstance()->Hide();
    }
}

bool RivalController::HandleMessage(int32_t messageId, void*)
{
    switch (messageId) {
    case Tavo::LeaderboardMessages::kRivalSent:
        FullScreenNetworkLoader::GetInstance()->Show(false, 0, nullptr);
        break;
    case Tavo::LeaderboardMessages::kRivalAccepted:
        m_current = nullptr;
        FullScreenNetworkLoader::GetInstance()->Hide();
        break;
    case Tavo::LeaderboardMessages::kRivalFailed:
        OnRivalStatusFailed();
        break;
    default:
        break;
    }
    // Returned for ids the switch does not handle as well.
    return true;
}

// Reached from a failed message and from a request that was not sent. With the network still up,
// the change ends without a popup.
void RivalController::OnRivalStatusFailed()
{
    m_current = nullptr;
    FullScreenNetworkLoader::GetInstance()->Hide();
    if (!Tavo::LeaderboardNetworkAvailable()) ShowNoNetworkPopup();
}
