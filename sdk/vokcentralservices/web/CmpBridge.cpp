#include "sdk/vokcentralservices/web/CmpBridge.h"

namespace vokcentralservices {

std::shared_ptr<CmpBridge> CmpBridge::create(std::shared_ptr<ICmpClient> client,
                                             std::function<void(std::function<void()>)> post,
                                             std::function<bool()> hasViewController)
{
    return std::shared_ptr<CmpBridge>(new CmpBridge(std::move(client), std::move(post), std::move(hasViewController)));
}

CmpBridge::CmpBridge(std::shared_ptr<ICmpClient> client, std::function<void(std::function<void()>)> post,
                     std::function<bool()> hasViewController)
    : mClient(std::move(client)), mPost(std::move(post)), mHasViewController(std::move(hasViewController))
{
}

void CmpBridge::start()
{
    {
        std::lock_guard lock(mMutex);
        if (mStarted)
            return;
        mStarted = true;
    }
    std::weak_ptr<CmpBridge> weakSelf = weak_from_this();
    mPost([weakSelf] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        self->mClient->updateConsentInfo(false, [weakSelf](const std::string& error) {
            auto bridge = weakSelf.lock();
            if (!bridge)
                return;
            // Every status but "not required" counts as required, "unknown" included.
            const bool required = error.empty() && bridge->mClient->consentStatus() != 1;
            std::vector<std::function<void(bool)>> waiting;
            {
                std::lock_guard lock(bridge->mMutex);
                bridge->mKnown = true;
                bridge->mRequired = required;
                waiting.swap(bridge->mWaiting);
            }
            for (auto& callback : waiting)
                bridge->mPost([callback, required] { callback(required); });
        });
    });
}

void CmpBridge::requestCMPConsentInfo(std::function<void(bool)> callback)
{
    if (!callback)
        return;
    bool required = false;
    {
        std::lock_guard lock(mMutex);
        if (!mKnown) {
            mWaiting.push_back(std::move(callback));
            return;
        }
        required = mRequired;
    }
    callback(required);
}

void CmpBridge::report(const std::function<void(const CmpAnswer&)>& callback, const std::string& error)
{
    CmpAnswer answer;
    answer.interactable = mClient->privacyOptionsRequired();
    answer.error = error;
    if (error.empty()) {
        answer.purposeConsents = mClient->storedString("IABTCF_PurposeConsents");
        answer.purposeLegitimateInterests = mClient->storedString("IABTCF_PurposeLegitimateInterests");
        answer.vendorConsents = mClient->storedString("IABTCF_VendorConsents");
        answer.addtlConsent = mClient->storedString("IABTCF_AddtlConsent");
    }
    if (callback)
        callback(answer);
}

void CmpBridge::showCMPConsentForm(std::function<void(const CmpAnswer&)> callback, bool settings, bool underAge)
{
    std::weak_ptr<CmpBridge> weakSelf = weak_from_this();
    mPost([weakSelf, callback, settings, underAge] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        const auto toReport = [weakSelf, callback](const std::string& error) {
            if (auto bridge = weakSelf.lock())
                bridge->report(callback, error);
        };
        if (settings) {
            self->mClient->presentPrivacyOptionsForm(toReport);
            return;
        }
        bool required = false;
        {
            std::lock_guard lock(self->mMutex);
            required = self->mRequired;
        }
        if (required && !underAge) {
            self->mClient->loadAndPresentConsentFormIfRequired(toReport);
            return;
        }
        self->mClient->updateConsentInfo(underAge, [weakSelf, callback, toReport](const std::string& error) {
            auto bridge = weakSelf.lock();
            if (!bridge)
                return;
            if (!error.empty()) {
                toReport(error);
                return;
            }
            if (!bridge->mHasViewController || !bridge->mHasViewController()) {
                CmpAnswer gone;
                gone.interactable = true;
                gone.error = "uiViewController was destroyed!";
                if (callback)
                    callback(gone);
                return;
            }
            bridge->mClient->loadAndPresentConsentFormIfRequired(toReport);
        });
    });
}

} // namespace vokcentralservices
