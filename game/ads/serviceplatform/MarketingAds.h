#pragma once
// The ads of the in-house ad-serving service. A provider driver builds the innermost ad; the
// marketing component wraps it in the kinds here: tracking, a chain of alternatives, and the
// in-app product page. The empty ad stands wherever there is nothing to show. Persistent ads are
// the records a menu places on screen. Main thread only; every ad is held by shared pointer.
//
// Tracking addresses reach these classes already checked by the component (see
// MarketingComponent.h): an empty address is never posted.
#include <functional>
#include <memory>
#include <string>

#include "game/net/requests/NetworkerImpl.h"

namespace Vexlin::ServicePlatform {

class IAd {
public:
    using LoadCallback = std::function<void(bool success, const std::string& message)>;
    using ClosedCallback = std::function<void()>;
    // Called on every click; true when no product page was shown for it.
    using ClickedCallback = std::function<bool()>;
    using OpenedCallback = std::function<void()>;
    using ShowResultCallback = std::function<void(bool shown, const std::string& message)>;

    virtual ~IAd() = default;
    // Prepares the ad and reports once through onLoaded.
    virtual void LoadAd(LoadCallback onLoaded) = 0;
    // True when the ad went on screen. onClosed is the ad's end (dismissed, or nothing to show).
    virtual bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
                      ShowResultCallback onShowResult) = 0;
    virtual bool IsLoaded() = 0;
    // A description, one line feed after each line.
    virtual std::string ToString() = 0;
    // The ad a wrapper stands for (the active one of a chain); null for an innermost ad. Readers
    // of the ids use it to reach the ad that carries them.
    virtual IAd* GetWrappedAd() { return nullptr; }

    std::string mId;        // the ad's id from the reply
    std::string mProvider;  // the provider name
};

// Nothing to show: its load fails with "EmptyAssetURL", its show ends at once.
class NoAdImpl : public IAd {
public:
    void LoadAd(LoadCallback onLoaded) override;
    bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
              ShowResultCallback onShowResult) override;
    bool IsLoaded() override { return false; }
    std::string ToString() override { return "NoAdImpl"; }
};

// Posts the view address once when the wrapped ad shows, and the click address on every click.
class TrackedAd : public IAd {
public:
    TrackedAd(std::shared_ptr<IAd> wrapped, std::string trackViewUrl, std::string trackClickUrl,
              std::shared_ptr<MosselNetworker> networker);
    // Hands this ad's id and provider to the wrapped ad, then loads it.
    void LoadAd(LoadCallback onLoaded) override;
    bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
              ShowResultCallback onShowResult) override;
    bool IsLoaded() override { return mWrappedAd->IsLoaded(); }
    std::string ToString() override;
    IAd* GetWrappedAd() override { return mWrappedAd.get(); }

private:
    std::shared_ptr<IAd> mWrappedAd;
    std::string mTrackViewUrl;
    std::string mTrackClickUrl;
    std::shared_ptr<MosselNetworker> mNetworker;
};

// One link of the reply's list of ads: the active ad loads and shows; when its load fails the
// fall-back takes its place and loads in turn, so a load request is answered exactly once, by
// the first ad that loads or, when none does, with the last failure.
class FallBackAdImpl : public IAd, public std::enable_shared_from_this<FallBackAdImpl> {
public:
    FallBackAdImpl(std::shared_ptr<IAd> active, std::shared_ptr<IAd> fallBack);
    void LoadAd(LoadCallback onLoaded) override;
    bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
              ShowResultCallback onShowResult) override;
    bool IsLoaded() override { return mActiveAd->IsLoaded(); }
    std::string ToString() override;
    IAd* GetWrappedAd() override { return mActiveAd.get(); }

private:
    std::shared_ptr<IAd> mActiveAd;
    std::shared_ptr<IAd> mFallBack;
};

// The in-app product page of an item. This platform has none: a view never loads, so a click
// is left to the ad (IsLoaded is false whatever was asked).
class AppStoreView {
public:
    virtual ~AppStoreView() = default;
    // An empty id does nothing; otherwise the id is kept for Reload.
    virtual void LoadProduct(const std::string& itemIdentifier);
    virtual void Show() {}
    virtual bool IsLoaded() { return mLoaded; }
    virtual void Reload();
    const std::string& GetItemIdentifier() const { return mItemIdentifier; }

protected:
    bool mLoaded = false;
    std::string mItemIdentifier;
};

// An ad whose click opens the product page of an item when the page is loaded.
class AppStoreViewAd : public IAd {
public:
    AppStoreViewAd(std::string itemIdentifier, std::shared_ptr<AppStoreView> view, std::shared_ptr<IAd> ad);
    void LoadAd(LoadCallback onLoaded) override;
    bool Show(ClosedCallback onClosed, ClickedCallback onClicked, OpenedCallback onOpened,
              ShowResultCallback onShowResult) override;
    bool IsLoaded() override { return mAd->IsLoaded(); }
    std::string ToString() override;
    IAd* GetWrappedAd() override { return mAd.get(); }

private:
    std::string mItemIdentifier;
    std::shared_ptr<AppStoreView> mView;
    std::shared_ptr<IAd> mAd;
};

// A menu-placed ad: a picture, an action and its tracking.
class PersistentAd {
public:
    virtual ~PersistentAd() = default;
    virtual std::string GetAssetUrl() = 0;
    virtual std::string GetAction() = 0;
    virtual std::string GetId() = 0;
    virtual void LoadAppStoreView() = 0;
    virtual void TrackView() = 0;
    // Posts the action's tracking. trackOnly: false is returned. Otherwise true when the caller
    // should carry out the action itself (no item, or its page is not loaded), false when the
    // product page was shown.
    virtual bool TrackAction(bool trackOnly) = 0;
    virtual bool IsAppStoreViewLoaded() = 0;
    virtual std::shared_ptr<AppStoreView> GetAppStoreView() = 0;
    virtual std::string ToString() = 0;
};

class PersistentAdImpl : public PersistentAd {
public:
    PersistentAdImpl(std::shared_ptr<MosselNetworker> networker, std::string assetUrl, std::string action,
                     std::string itemId, std::string id, std::string trackViewUrl, std::string trackActionUrl,
                     std::shared_ptr<AppStoreView> view);
    std::string GetAssetUrl() override { return assetUrl; }
    std::string GetAction() override { return action; }
    std::string GetId() override { return id; }
    void LoadAppStoreView() override;
    void TrackView() override { sendTrackingRequest(trackViewUrl); }
    bool TrackAction(bool trackOnly) override;
    bool IsAppStoreViewLoaded() override;
    std::shared_ptr<AppStoreView> GetAppStoreView() override { return mView; }
    std::string ToString() override;

private:
    void sendTrackingRequest(const std::string& url);

    std::string assetUrl;
    std::string action;
    std::string id;
    std::string itemId;
    std::shared_ptr<MosselNetworker> mNetworker;
    std::string trackViewUrl;
    std::string trackActionUrl;
    std::shared_ptr<AppStoreView> mView;
};

// Posts a tracking address with an empty body, the result ignored; an empty address is not sent.
void PostMosselTracking(const std::shared_ptr<MosselNetworker>& networker, const std::string& url);

} // namespace Vexlin::ServicePlatform
