/*
 * Binds three live-ops popups to their view data and buttons: a feature promotion, an in-house
 * interstitial and a game promotion. The first two show a picture that was fetched beforehand,
 * while the game promotion fetches its own and shows a loader meanwhile. Tap handlers close the
 * popup first and only then run an action or send a message.
 */
#include "game/features/liveops/screens/LiveOpsPopups.h"

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {
// Finds direct children only. The result is null when the name is absent or the node has another
// type, so callers test each pointer before using it.
template <class T>
T* PopupChild(cocos2d::Node* parent, const char* name)
{
    return dynamic_cast<T*>(parent->getChildByName(name));
}

// Null stands for a screen without an owner view or without usable data; the callers then go on
// with empty values.
template <class T>
T* ViewDataOf(const ICocosViewLifeCycle* screen)
{
    CocosView* view = screen->GetOwnerView();
    return view ? CocosViewDataAs<T>(view->userData) : nullptr;
}

void SendMessage(int32_t id)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Send(id);
}

void ClosePopupNamed(const char* name)
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->ClosePopup(name);
}

void CloseTopPopup()
{
    if (CocosSceneManager* manager = CocosSceneManager::GetInstance())
        manager->CloseTopPopup();
}
}  // namespace

void RegisterLiveOpsScreenReaders()
{
    RegisterScreenReader<CSFeaturePromo>("CSFeaturePromo");
    RegisterScreenReader<CLInterstitialPopup>("CLInterstitialPopup");
    RegisterScreenReader<CLGamePromoPopup>("CLGamePromoPopup");
}

// True only when the texture really was set. An image without a current address has no finished
// picture, and LOCAL makes loadTexture read the path as a file, not as a sprite frame name.
bool LoadDownloadedPicture(cocos2d::ui::ImageView* view, const WebImage* image)
{
    if (view == nullptr || image == nullptr || image->GetCurrentUrl().empty())
        return false;
    const std::string path = image->GetCachePath();
    return !path.empty() && view->loadTexture(path, cocos2d::ui::Widget::TextureResType::LOCAL);
}

}  // namespace Tavo

// --- feature promotion ---

void CSFeaturePromo::LoadMembers()
{
    mClose = Tavo::PopupChild<cocos2d::ui::Button>(this, "Btn_Close");
    mPicture = Tavo::PopupChild<cocos2d::ui::ImageView>(this, "Image_FeaturePromo");
    // The command is copied into the popup, so a later change of the shared message does not alter
    // what a tap does. For promotions from FeaturePromoPopupController it is the configured deep
    // link.
    if (const auto* data = Tavo::ViewDataOf<Tavo::ServerMessageViewData>(this); data && data->message) {
        const std::shared_ptr<Tavo::ServerMessage> message = data->message;
        mPictureLoaded = message->IsImageLoaded() && Tavo::LoadDownloadedPicture(mPicture, message->image.get());
        mCommand = message->GetButtonUrl();
    }
    if (mPicture) {
        // An ImageView ignores touches by default, so without this the click listener would not
        // fire.
        mPicture->setTouchEnabled(true);
        mPicture->addClickEventListener([this](cocos2d::Ref*) { OnPictureTapped(); });
    }
    if (mClose)
        mClose->addClickEventListener([this](cocos2d::Ref*) { OnCloseTapped(); });
}

void CSFeaturePromo::OnPictureTapped()
{
    // Closing may destroy this popup: nothing of it is used afterwards.
    const std::string command = mCommand;
    Tavo::ClosePopupNamed(Tavo::LiveOpsViews::kFeaturePromo);
    Tavo::InterstitialActionRegistry::GetInstance().ExecuteAction(command);
}

void CSFeaturePromo::OnCloseTapped() { Tavo::ClosePopupNamed(Tavo::LiveOpsViews::kFeaturePromo); }

// --- in-house interstitial ---

void CLInterstitialPopup::LoadMembers()
{
    mClose = Tavo::PopupChild<cocos2d::ui::Button>(this, "Btn_Close");
    mPicture = Tavo::PopupChild<cocos2d::ui::ImageView>(this, "Load_Image");
    // No separate loaded check is needed, since LoadDownloadedPicture refuses a null image and one
    // without a finished address.
    if (const auto* data = Tavo::ViewDataOf<Tavo::ServerMessageViewData>(this); data && data->message)
        mPictureLoaded = Tavo::LoadDownloadedPicture(mPicture, data->message->image.get());
    if (mPicture) {
        mPicture->setTouchEnabled(true);
        mPicture->addClickEventListener([this](cocos2d::Ref*) { OnPictureTapped(); });
    }
    if (mClose)
        mClose->addClickEventListener([this](cocos2d::Ref*) { OnCloseTapped(); });
}

void CLInterstitialPopup::OnPictureTapped()
{
    // The popup closes before the message goes out: a receiver may open another popup, and
    // CloseTopPopup would then close that one instead.
    Tavo::CloseTopPopup();
    Tavo::SendMessage(kMsgActionTaken);
}

void CLInterstitialPopup::OnCloseTapped()
{
    Tavo::CloseTopPopup();
    // A different message from the picture's tap, so receivers can tell a dismissal from an
    // accepted offer.
    Tavo::SendMessage(kMsgClosed);
}

// --- game promotion ---

CLGamePromoPopup::~CLGamePromoPopup()
{
    DropImage();
    Tavo::ReleaseTimeline(mLoaderTimeline);
}

// The listener captures this popup, so it must be removed before the popup dies or takes a new
// image. Repeated calls are harmless: after the first, mImage is null.
void CLGamePromoPopup::DropImage()
{
    if (mImage)
        mImage->RemoveLoadedListener(this);
    mImage.reset();
}

void CLGamePromoPopup::LoadMembers()
{
    mTryNow = Tavo::PopupChild<cocos2d::ui::Button>(this, "Btn_TryNow");
    mClose = Tavo::PopupChild<cocos2d::ui::Button>(this, "Btn_Close");
    mPicture = Tavo::PopupChild<cocos2d::ui::ImageView>(this, "AD_Placement");
    mLoader = getChildByName("Layer_Network_Loader");
    // The timeline is held by a retain, so one left from an earlier load is released before the
    // pointer is overwritten. DropImage below does the same for the picture.
    Tavo::ReleaseTimeline(mLoaderTimeline);
    mLoaderTimeline = Tavo::CreateRetainedTimeline(Tavo::CocosAsset::kNetworkLoader);
    DropImage();
    mImage = Tavo::WebImage::Create();
    mImage->AddLoadedListener(this, [this](bool ok) { OnPictureLoaded(ok); });
    const auto* data = Tavo::ViewDataOf<Tavo::GamePromoViewData>(this);
    // Without view data both addresses are empty: the fetch is still started, so the loader gets
    // its answer, and the try-now button only closes and sends its message.
    mGameUrl = data ? data->gameUrl : std::string();
    if (mPicture)
        mPicture->setVisible(false);
    // Must come before SetUrl at the end. A picture that settles at once hides the loader inside
    // that call, and showing it afterwards would leave it running over the finished popup.
    ShowLoader();
    if (mTryNow)
        mTryNow->addClickEventListener([this](cocos2d::Ref*) { OnTryNowTapped(); });
    if (mClose)
        mClose->addClickEventListener([this](cocos2d::Ref*) { OnCloseTapped(); });
    // A cached or empty address settles at once.
    mImage->SetUrl(data ? data->pictureUrl : std::string());
}

void CLGamePromoPopup::ShowLoader()
{
    if (!mLoader)
        return;
    mLoader->setVisible(true);
    if (cocos2d::Node* scrim = mLoader->getChildByName("Panel_Scrim"))
        scrim->setVisible(false);
    Tavo::PlayTimelineAnimation(mLoaderTimeline, mLoader, "animation_Network_Loader", true);
}

bool CLGamePromoPopup::IsLoaderShown() const { return mLoader && mLoader->isVisible(); }

void CLGamePromoPopup::OnPictureLoaded(bool ok)
{
    // The two results can differ: mPictureLoaded also needs the texture to load into the view,
    // while the message sent below reports the fetch alone.
    mPictureLoaded = ok && Tavo::LoadDownloadedPicture(mPicture, mImage.get());
    Tavo::ConnectionLog::LogInfo(__LINE__, "GamePromo",
                                 mPictureLoaded ? "game promotion: its picture is shown"
                                                : "game promotion: its picture could not be had");
    Tavo::SendMessage(ok ? kMsgPictureLoaded : kMsgPictureFailed);
    // Success and failure both end the wait: the loader stops and the picture node becomes
    // visible, with whatever the layout gave it if no texture was set.
    if (mLoaderTimeline)
        mLoaderTimeline->pause();
    if (mLoader) {
        mLoader->stopAllActions();
        mLoader->setVisible(false);
    }
    if (mPicture)
        mPicture->setVisible(true);
}

void CLGamePromoPopup::OnViewUnloaded()
{
    // A fetch may outlast the view; dropping the listener here keeps its answer from touching
    // nodes of an unloaded screen.
    DropImage();
    Tavo::ReleaseTimeline(mLoaderTimeline);
}

// The game's page opens as any outside link does (https on an allowed host, with a network), so a
// promotion's address is held to the same rule as a message's link.
void CLGamePromoPopup::OnTryNowTapped()
{
    // Closing may destroy this popup: nothing of it is used afterwards.
    const std::string page = mGameUrl;
    Tavo::CloseTopPopup();
    Tavo::SendMessage(kMsgTryNow);
    // The address becomes the argument of a registry command, so the registry decides whether it
    // opens. An empty one would give a command without a target and is skipped.
    if (!page.empty())
        Tavo::InterstitialActionRegistry::GetInstance().ExecuteAction("openLinkInExternalBrowser=" + page);
}

// Unlike the interstitial's close button, this one sends no message.
void CLGamePromoPopup::OnCloseTapped() { Tavo::CloseTopPopup(); }
