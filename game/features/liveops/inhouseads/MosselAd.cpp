/*
 * Loads a creative's picture, puts it up in a popup and handles the player's answer. LoadAd fills
 * a ServerMessage and reports through its callback once the picture is there or has failed; Show
 * hands that message to a controller, which listens for the two popup messages and lives on by
 * itself. The first such message makes the controller run the action or just record the close, and
 * then delete itself. Ad and controller share the message, so the picture outlives an ad deleted
 * while the popup is up.
 */
#include "game/features/liveops/inhouseads/MosselAd.h"

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/features/liveops/actions/LinkPolicy.h"
#include "game/features/liveops/inhouseads/InHouseAdTracking.h"

namespace Tavo {

namespace {
MosselHost& Host()
{
    static MosselHost host;
    return host;
}

void CrashValue(const std::string& key, const std::string& value) { Host().crashValue(key, value); }
}  // namespace

void SetMosselHost(MosselHost host) { Host() = std::move(host); }

// --- the controller ---

MosselInterstitialController::MosselInterstitialController(std::shared_ptr<ServerMessage> message)
    : mMessage(std::move(message))
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        for (int32_t id : {kActionTaken, kPopupClosed})
            if (!dispatcher->IsSubscribed(this, id))
                dispatcher->Subscribe(this, id, 0);
    }
}

MosselInterstitialController::~MosselInterstitialController()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) {
        dispatcher->Unsubscribe(this, kActionTaken, QZ::Messaging::Dispatcher::kAnyPriority);
        dispatcher->Unsubscribe(this, kPopupClosed, QZ::Messaging::Dispatcher::kAnyPriority);
    }
}

MosselInterstitialController* MosselInterstitialController::Create(std::shared_ptr<ServerMessage> message)
{
    auto* controller = new MosselInterstitialController(std::move(message));
    const ServerMessage* m = controller->mMessage.get();
    // A message without a picture address passes; one with an address needs its picture loaded.
    // Deleting a refused controller also takes back the subscriptions its constructor made.
    if (m != nullptr && (m->imageUrl.empty() || m->IsImageLoaded()))
        return controller;
    if (!Host().logWarning("Interstitial Create Fail!"))
        ConnectionLog::LogWarning(35, "Create", "Interstitial Create Fail!");
    delete controller;
    return nullptr;
}

void MosselInterstitialController::ShowPopup()
{
    if (mMessage && mMessage->image)
        Host().showPopup(kPopupView, mMessage);
}

void MosselInterstitialController::Track(const std::string& event) const
{
    Host().reportMetric(event);
    TrackInHouseAdEvent(event, false);
}

bool MosselInterstitialController::HandleMessage(int32_t messageId, void* /*payload*/)
{
    if (mRetired || (messageId != kActionTaken && messageId != kPopupClosed))
        return false;
    // Set before anything else runs: the callbacks below may dispatch messages again, and under
    // deferred deletion the controller stays subscribed for a while. Either way a second answer is
    // ignored.
    mRetired = true;
    if (messageId == kActionTaken) {
        if (mAction)
            mAction();
        const std::string url = mMessage ? mMessage->GetButtonUrl() : std::string();
        if (!url.empty()) {
            const bool ran = Host().executeAction ? Host().executeAction(url)
                                                  : InterstitialActionRegistry::GetInstance().ExecuteAction(url);
            // Not a command: a link, opened outside the app only when the link policy allows it.
            if (!ran && IsAllowedLink(url, Host().allowedLinkHosts))
                Host().openUrl(url);
        }
        Track("ActionTaken");
    } else {
        Track("AdClosed");
    }
    // An unset deferDelete answers false and the controller goes at once; no member may be touched
    // after this point.
    if (!Host().deferDelete([this] { delete this; }))
        delete this;
    return true;
}

// --- the ad ---

MosselAd::~MosselAd()
{
    // The cached picture can outlive the ad, and its listener holds this pointer.
    if (mMessage && mMessage->image)
        mMessage->image->RemoveLoadedListener(this);
}

void MosselAd::LoadAd(LoadCallback done)
{
    // A repeated load replaces mMessage, so the listener must come off the old picture while it
    // can still be reached.
    if (mMessage && mMessage->image)
        mMessage->image->RemoveLoadedListener(this);
    mMessage = std::make_shared<ServerMessage>();
    mImageLoaded = false;
    mDone = std::move(done);
    mMessage->SetData(mImageUrl, mButtonUrl, std::string());
    if (!mMessage->image) {
        if (mDone)
            mDone(false, "NoImage");
        return;
    }
    if (mMessage->IsImagePending()) {
        // The listener goes on before SetUrl, so a load that ends inside that call is still heard.
        mMessage->image->AddLoadedListener(this, [this](bool ok) {
            mMessage->image->RemoveLoadedListener(this);
            OnImageLoaded(ok);
        });
        // An entry already fetching this address is left to finish rather than asked again.
        if (mMessage->image->GetPendingUrl() != mImageUrl)
            mMessage->image->SetUrl(mImageUrl);
    } else {
        OnImageLoaded(true);
    }
    TrackInHouseAdEvent("ImageRequested:Mossel");
    CrashValue("MosselAdRequested", mId);
}

void MosselAd::OnImageLoaded(bool success)
{
    mImageLoaded = success;
    // The callback runs before the event is tracked, so session ids it sets are already in that
    // event.
    if (mDone)
        mDone(success, success ? "ImageReceived" : "ImageLoadFailed");
    TrackInHouseAdEvent(success ? "ImageReceived" : "ImageLoadFailed");
    CrashValue(success ? "MosselAdReceived" : "MosselAdReceiveFailed", mId);
}

bool MosselAd::Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
                    ShowResultCallback onShowResult)
{
    if (!mMessage || !mMessage->image || mMessage->IsImagePending())
        return false;
    // Without a popup to put up nothing would be on screen, and a controller made for it would
    // wait for the popup's buttons for good.
    if (!Host().showPopup)
        return false;
    MosselInterstitialController* controller = MosselInterstitialController::Create(mMessage);
    if (controller == nullptr)
        return false;
    if (onClicked)
        controller->SetActionCallback([onClicked = std::move(onClicked)] { onClicked(); });
    if (onOpened)
        onOpened();
    controller->ShowPopup();
    if (onShowResult)
        onShowResult(true, std::string());
    // Closing is reported while the popup may still be queued or on screen, so the action callback
    // can come after onClosed.
    if (onClosed)
        onClosed();
    CrashValue("MosselAdShown", mId);
    return true;
}

}  // namespace Tavo
