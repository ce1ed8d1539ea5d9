/*
 * Prepares one promotion's popup message and tracks whether it may surface. A new configuration
 * resets the state and starts a picture fetch, whose listener later moves Loading to Ready or
 * ImageFailed. The caller is expected to ask IsReady before Show, because Show checks the state
 * but not the deep link. The message object is created once and refilled in place, so whoever
 * holds it sees the newest configuration.
 */
#include "game/features/liveops/promos/FeaturePromoPopupController.h"

#include <utility>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "TavoAppFramework/widgets/WebImage.h"
#include "game/features/liveops/actions/InterstitialActionRegistry.h"

namespace Tavo {

namespace {
constexpr int kPromoImageGroup = 10;
}

FeaturePromoPopupController::FeaturePromoPopupController(std::shared_ptr<FeaturePromoConfig> config,
                                                         FeaturePromoControllerServices services)
    : mServices(std::move(services)), mMessage(std::make_shared<FeaturePromoMessage>())
{
    SetConfig(std::move(config));
}

FeaturePromoPopupController::~FeaturePromoPopupController()
{
    if (mMessage->image)
        mMessage->image->RemoveLoadedListener(this);
}

void FeaturePromoPopupController::SetConfig(std::shared_ptr<FeaturePromoConfig> config)
{
    if (config == nullptr)
        return;
    mConfig = std::move(config);
    mState = FeaturePromoPopupState::Idle;
    mRepeat = mConfig->repeat;
    OnConfigFetchComplete(mConfig->imageUrl, mConfig->deepLink);
}

// Runs for a new configuration and for a retry. The old picture's listener goes first, since it
// captures this controller and would otherwise still write mState for a picture no longer used.
void FeaturePromoPopupController::OnConfigFetchComplete(std::string imageUrl, std::string buttonUrl)
{
    if (mMessage->image)
        mMessage->image->RemoveLoadedListener(this);
    mMessage->imageUrl = imageUrl;
    mMessage->buttonUrl = std::move(buttonUrl);
    mMessage->buttonLabel.clear();
    mMessage->image.reset();
    if (!imageUrl.empty())
        mMessage->image = mServices.getImage ? mServices.getImage(imageUrl)
                                             : KruspImageCache::GetImage(kPromoImageGroup, imageUrl);
    if (imageUrl.empty()) {
        mState = FeaturePromoPopupState::Ready;
        return;
    }
    // The state stays as it was: Idle after SetConfig, ImageFailed after a retry.
    if (mMessage->image == nullptr)
        return;
    if (mMessage->image->GetCurrentUrl() == imageUrl) {
        mState = FeaturePromoPopupState::Ready;
        return;
    }
    // Loading is set before the listener and the address, because a fetch that settles at once
    // would have its Ready overwritten.
    mState = FeaturePromoPopupState::Loading;
    mMessage->image->AddLoadedListener(this, [this](bool ok) {
        mState = ok ? FeaturePromoPopupState::Ready : FeaturePromoPopupState::ImageFailed;
    });
    // A cached picture may settle while the address is set.
    if (mMessage->image->GetPendingUrl() != imageUrl)
        mMessage->image->SetUrl(imageUrl);
}

bool FeaturePromoPopupController::IsReady() const
{
    if (mState != FeaturePromoPopupState::Ready || mConfig == nullptr)
        return false;
    return mServices.canExecute ? mServices.canExecute(mConfig->deepLink)
                                : InterstitialActionRegistry::GetInstance().CanExecuteAction(mConfig->deepLink);
}

void FeaturePromoPopupController::FetchPictureAgain()
{
    if (mState == FeaturePromoPopupState::ImageFailed && mConfig != nullptr)
        OnConfigFetchComplete(mConfig->imageUrl, mConfig->deepLink);
}

bool FeaturePromoPopupController::Show()
{
    if (mState != FeaturePromoPopupState::Ready)
        return false;
    mServices.showPopup(mMessage);
    // Shown lasts until the next SetConfig; a nonzero repeat leaves the popup Ready and is not
    // counted down.
    if (mRepeat == 0)
        mState = FeaturePromoPopupState::Shown;
    return true;
}

}  // namespace Tavo
