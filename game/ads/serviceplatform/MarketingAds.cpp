/*
 * Builds an ad out of nested IAd objects: a wrapper adds tracking, a fall-back or a product page
 * and passes the load or show call on to the ad inside. Callbacks travel inward the same way,
 * wrapped where a layer has something to add. A missing inner ad is replaced by NoAdImpl, which
 * fails its load and shows nothing, so the layers call their inner ad without a null test.
 * Persistent ads stand outside this chain and drive tracking and the product page themselves.
 */
#include "game/ads/serviceplatform/MarketingAds.h"

#include "game/ads/serviceplatform/MosselLog.h"

namespace Vexlin::ServicePlatform {

void PostMosselTracking(const std::shared_ptr<MosselNetworker>& networker, const std::string& url)
{
    // Fire and forget: the body is empty and the reply is ignored, so a lost request is not
    // noticed here. An ad without a tracking URL or networker passes through silently.
    if (networker && !url.empty())
        networker->Post(url, std::string(), [](int, const std::string&) {});
}

// --- the empty ad ---

void NoAdImpl::LoadAd(LoadCallback onLoaded)
{
    if (onLoaded)
        onLoaded(false, "EmptyAssetURL");
}

bool NoAdImpl::Show(ClosedCallback onClosed, ClickedCallback, OpenedCallback, ShowResultCallback)
{
    // The close is reported even though nothing opened, so a caller waiting for it can go on; the
    // false result then keeps TrackedAd from counting a view.
    if (onClosed)
        onClosed();
    return false;
}

// --- tracking ---

TrackedAd::TrackedAd(std::shared_ptr<IAd> wrapped, std::string trackViewUrl, std::string trackClickUrl,
                     std::shared_ptr<MosselNetworker> networker)
    : mWrappedAd(wrapped ? std::move(wrapped) : std::make_shared<NoAdImpl>()),
      mTrackViewUrl(std::move(trackViewUrl)),
      mTrackClickUrl(std::move(trackClickUrl)),
      mNetworker(std::move(networker))
{
}

void TrackedAd::LoadAd(LoadCallback onLoaded)
{
    mWrappedAd->mId = mId;
    mWrappedAd->mProvider = mProvider;
    mWrappedAd->LoadAd(std::move(onLoaded));
}

bool TrackedAd::Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
                     ShowResultCallback onShowResult)
{
    // The click is counted before the caller hears of it, on every click.
    ClickedCallback clicked = [networker = mNetworker, url = mTrackClickUrl, onClicked = std::move(onClicked)] {
        PostMosselTracking(networker, url);
        return onClicked ? onClicked() : true;
    };
    const bool shown = mWrappedAd->Show(std::move(onClosed), std::move(clicked), std::move(onOpened),
                                        std::move(onShowResult));
    // The view is counted when the show starts.
    if (shown)
        PostMosselTracking(mNetworker, mTrackViewUrl);
    return shown;
}

std::string TrackedAd::ToString()
{
    return "TrackedAd: \n  mTrackViewUrl: '" + mTrackViewUrl + "',\n  mTrackClickUrl: '" + mTrackClickUrl +
           "',\n  mWrappedAd: { " + mWrappedAd->ToString() + " }\n";
}

// --- the chain of alternatives ---

FallBackAdImpl::FallBackAdImpl(std::shared_ptr<IAd> active, std::shared_ptr<IAd> fallBack)
    : mActiveAd(active ? std::move(active) : std::make_shared<NoAdImpl>()),
      mFallBack(fallBack ? std::move(fallBack) : std::make_shared<NoAdImpl>())
{
}

void FallBackAdImpl::LoadAd(LoadCallback onLoaded)
{
    // The active ad belongs to this link: when the link is gone, so is the ad whose load would
    // call back.
    std::weak_ptr<FallBackAdImpl> weak = weak_from_this();
    // weak_from_this needs this link to be owned by a shared_ptr; otherwise lock() gives null and
    // a failure goes straight to the caller with no second try.
    mActiveAd->LoadAd([weak, onLoaded](bool success, const std::string& message) {
        std::shared_ptr<FallBackAdImpl> self = weak.lock();
        // Stops at success, at a link already gone, or where no alternative is left; the last case
        // keeps the active ad's own message instead of NoAdImpl's "EmptyAssetURL". Only a bare
        // NoAdImpl is recognised: one wrapped in a TrackedAd would be tried like a real ad.
        if (success || !self || dynamic_cast<NoAdImpl*>(self->mFallBack.get()) != nullptr) {
            if (onLoaded)
                onLoaded(success, message);
            return;
        }
        MosselLog(kMosselInfo, "FallBackAdImpl: active ad failed to load (%s); trying the fall-back",
                  message.c_str());
        // The fall-back becomes the active ad; the old one is released after this call returns.
        std::shared_ptr<IAd> failed = std::move(self->mActiveAd);
        self->mActiveAd = std::move(self->mFallBack);
        // The move leaves mFallBack null and ToString dereferences it, so an empty ad fills it.
        // With A active and B behind it, A's failure makes B active with NoAdImpl behind; B then
        // loads with the caller's own callback, so A's failure is not reported separately.
        self->mFallBack = std::make_shared<NoAdImpl>();
        self->mActiveAd->LoadAd(onLoaded);
        (void)failed;
    });
}

bool FallBackAdImpl::Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
                          ShowResultCallback onShowResult)
{
    // No switch happens here: only a failed load moves the fall-back up, so a show that fails just
    // returns false.
    return mActiveAd->Show(std::move(onClosed), std::move(onClicked), std::move(onOpened), std::move(onShowResult));
}

std::string FallBackAdImpl::ToString()
{
    return "FallBackAdImpl: \n  mActiveAd: { " + mActiveAd->ToString() + " },\n  mFallBack: { " +
           mFallBack->ToString() + " }\n";
}

// --- the product page ---

void AppStoreView::LoadProduct(const std::string& itemIdentifier)
{
    if (itemIdentifier.empty())
        return;
    mItemIdentifier = itemIdentifier;
}

void AppStoreView::Reload()
{
    if (!mItemIdentifier.empty())
        LoadProduct(mItemIdentifier);
}

AppStoreViewAd::AppStoreViewAd(std::string itemIdentifier, std::shared_ptr<AppStoreView> view,
                               std::shared_ptr<IAd> ad)
    : mItemIdentifier(std::move(itemIdentifier)),
      mView(view ? std::move(view) : std::make_shared<AppStoreView>()),
      mAd(ad ? std::move(ad) : std::make_shared<NoAdImpl>())
{
}

void AppStoreViewAd::LoadAd(LoadCallback onLoaded)
{
    mView->LoadProduct(mItemIdentifier);
    mAd->LoadAd(std::move(onLoaded));
}

bool AppStoreViewAd::Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
                          ShowResultCallback onShowResult)
{
    // The result is false when the product page was opened and true when it was not; what the
    // caller's own callback returns is dropped, unlike in TrackedAd.
    ClickedCallback clicked = [view = mView, item = mItemIdentifier, onClicked = std::move(onClicked)] {
        const bool loaded = view->IsLoaded();
        MosselLog(kMosselDebug, "Mossel App Store View: Product ID: %s, Loaded?: %d", item.c_str(), loaded ? 1 : 0);
        if (loaded)
            view->Show();
        if (onClicked)
            onClicked();
        return !loaded;
    };
    return mAd->Show(std::move(onClosed), std::move(clicked), std::move(onOpened), std::move(onShowResult));
}

std::string AppStoreViewAd::ToString()
{
    return "AppStoreViewAd: \n  mItemIdentifier: '" + mItemIdentifier + "',\n  mAd: { " + mAd->ToString() + " }\n";
}

// --- persistent ads ---

PersistentAdImpl::PersistentAdImpl(std::shared_ptr<MosselNetworker> networker, std::string assetUrl_,
                                   std::string action_, std::string itemId_, std::string id_,
                                   std::string trackViewUrl_, std::string trackActionUrl_,
                                   std::shared_ptr<AppStoreView> view)
    : assetUrl(std::move(assetUrl_)),
      action(std::move(action_)),
      id(std::move(id_)),
      itemId(std::move(itemId_)),
      mNetworker(std::move(networker)),
      trackViewUrl(std::move(trackViewUrl_)),
      trackActionUrl(std::move(trackActionUrl_)),
      mView(view ? std::move(view) : std::make_shared<AppStoreView>())
{
}

void PersistentAdImpl::sendTrackingRequest(const std::string& url)
{
    PostMosselTracking(mNetworker, url);
}

void PersistentAdImpl::LoadAppStoreView()
{
    if (!itemId.empty())
        mView->LoadProduct(itemId);
}

bool PersistentAdImpl::TrackAction(bool trackOnly)
{
    sendTrackingRequest(trackActionUrl);
    if (trackOnly)
        return false;
    MosselLog(kMosselWarn, "Mossel App Store View: Product ID: %s, Loaded?: %d", itemId.c_str(),
              mView->IsLoaded() ? 1 : 0);
    // True means that no product page was opened although one was wanted: an empty item id or a
    // page not loaded gives true, while a loaded page is shown and gives false. The trackOnly
    // return above is also false, but without a page.
    if (itemId.empty() || !mView->IsLoaded())
        return true;
    mView->Show();
    return false;
}

bool PersistentAdImpl::IsAppStoreViewLoaded()
{
    // The id is tested as well because a view passed in may be shared and loaded with another ad's
    // product.
    return !itemId.empty() && mView->IsLoaded();
}

std::string PersistentAdImpl::ToString()
{
    return "PersistentAdImpl: \n  assetUrl: '" + assetUrl + "',\n  action: '" + action + "',\n  itemId: '" + itemId +
           "',\n  id: '" + id + "',\n  trackViewUrl: '" + trackViewUrl + "',\n  trackActionUrl: '" +
           trackActionUrl + "'\n";
}

} // namespace Vexlin::ServicePlatform
