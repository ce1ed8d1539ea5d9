/*
 * Runs the message center between the game and its screen: it owns the inbox and the open screen,
 * decides when the screen may appear, and carries out clearing a tab. Init must come before
 * ApplyConfig, which does nothing without an inbox, and the tabs must be in before Show can
 * succeed. A clear starts in ClearAll and ends in OnClearSucceeded or OnClearFailed, linked by the
 * remembered tab.
 */
#include "game/features/liveops/messagecenter/MessageCenterManager.h"

namespace Tavo {

namespace {
constexpr int32_t kMessageCenterMainMenuState = 6;
constexpr int32_t kMessageCenterMenuState = 10;

// The result type comes from the fallback, which is why callers spell it out, as in int32_t{0}.
template <typename R, typename F>
R AskOr(const F& ask, R fallback)
{
    return ask.CallOr(fallback);
}
}  // namespace

MessageCenterManager::MessageCenterManager(MessageCenterManagerHost host, MessageCenterHostServices configHost)
    : mHost(std::move(host)), mConfigHost(std::move(configHost))
{
}

MessageCenterManager::~MessageCenterManager()
{
    // The dispatcher holds a plain pointer to this object, so both subscriptions have to go before
    // it does.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Unsubscribe(this, kMsgListReceived, QZ::Messaging::Dispatcher::kAnyPriority);
        dispatcher->Unsubscribe(this, kMsgListFailed, QZ::Messaging::Dispatcher::kAnyPriority);
    }
}

void MessageCenterManager::Init()
{
    // Safe to repeat: an existing inbox keeps its tabs and messages, and each message id is
    // subscribed once.
    if (!mConfig)
        mConfig = std::make_unique<MessageCenterConfig>(mConfigHost);
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        for (int32_t id : {kMsgListReceived, kMsgListFailed})
            if (!dispatcher->IsSubscribed(this, id))
                dispatcher->Subscribe(this, id, 0);
}

bool MessageCenterManager::HandleMessage(int32_t messageId, void*)
{
    if (messageId == kMsgListReceived)
        mConfigReceived = true;
    else if (messageId == kMsgListFailed)
        mConfigReceived = false;
    return true;
}

void MessageCenterManager::ApplyConfig(const StructuredData::Node* tabs)
{
    if (mEnabled && mConfig)
        mConfig->ParseTabs(tabs);
}

bool MessageCenterManager::CanOpen() const
{
    // An unanswered state counts as 0, which is neither of the two menu states, so the center
    // stays closed.
    const int32_t state = AskOr(mHost.gameState, int32_t{0});
    return mEnabled && mConfig && mConfig->GetTabCount() > 0 && (state == kMessageCenterMainMenuState || state == kMessageCenterMenuState);
}

bool MessageCenterManager::IsAvailable() const { return AskOr(mHost.networkReachable, false) && CanOpen(); }

void MessageCenterManager::ShowError(const std::string& title, const std::string& message) const
{
    mHost.showError(title, message);
}

bool MessageCenterManager::Show(int32_t tab)
{
    if (!AskOr(mHost.networkReachable, false)) {
        ShowError("NO NETWORK CONNECTION", "Please connect to a network in order to access Message Center!");
        return false;
    }
    if (!CanOpen()) {
        ShowError("Oops!", "Message Center is not available currently. Please try again later.");
        return false;
    }
    // The fetch's outcome is not checked here; the screen opens with the tabs already held.
    if (!AskOr(mHost.configFresh, false))
        mHost.fetchConfig();
    // A screen that is still open is reused and shown again.
    if (!mScreen && mHost.makeScreen)
        mScreen = mHost.makeScreen(*mConfig);
    if (!mScreen)
        return false;
    mScreen->ShowModal();
    if (tab != -1)
        mScreen->SelectTab(tab);
    return true;
}

void MessageCenterManager::Dismiss()
{
    if (!mScreen)
        return;
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(kMsgClosing);
    // The message may have closed it already.
    if (!mScreen)
        return;
    mScreen->MarkCurrentTabRead();
    // The pointer is given up before Close runs, so a call that comes back here meanwhile finds no
    // screen, and this class no longer deletes it.
    mScreen.release()->Close();
}

void MessageCenterManager::DismissAtExit()
{
    // Unlike Dismiss, this sends no closing message and marks nothing as read.
    if (mScreen)
        mScreen.release()->CloseAtExit();
}

void MessageCenterManager::Refresh()
{
    if (mScreen)
        mScreen->Refresh(-1);
}

void MessageCenterManager::ClearAll(int32_t tab)
{
    // Set before the request runs, so an answer that arrives during the call already finds its
    // tab.
    mClearingTab = tab;
    if (mScreen)
        mScreen->BeginClearAll();
    // Without a request to run, the clear fails at once and the screen's buttons come back.
    if (!mConfig || !mHost.runClearRequest(*mConfig, tab))
        OnClearFailed();
}

void MessageCenterManager::OnClearSucceeded(const StructuredData& reply)
{
    if (mClearingTab == -1)
        return;
    const int32_t tab = mClearingTab;
    const std::string kind = tab == 0 ? "Poke" : tab == 1 ? "Rival" : "other";
    // Read before ClearTab below sets the count to 0, so the event reports what the player
    // cleared.
    const std::string unread = std::to_string(mConfig ? mConfig->GetUnreadCount(tab) : 0);
    const TrackingPairs pairs = TextPairs({std::string("Clear All"), kind, unread, std::string(), std::string(),
                                           std::string(), std::string(), AskOr(mHost.deviceId, std::string()),
                                           AskOr(mHost.userId, std::string()), std::string()});
    if (mHost.track)
        mHost.track(kClearAllEvent, pairs);
    else
        TrackCustomEvent(kClearAllEvent, pairs);
    if (!mScreen || !mConfig)
        return;
    // The order matters: the merge matches the reply against what the tab holds, so the old
    // messages must go first. The badge and count text then show the merged result.
    mConfig->ClearTab(tab);
    mConfig->MergeMessages(reply);
    mScreen->RefreshTabBadge(tab);
    mScreen->UpdateCountText(tab);
    mScreen->EndClearAll();
}

void MessageCenterManager::OnClearFailed()
{
    if (mScreen)
        mScreen->EndClearAll();
}

}  // namespace Tavo
