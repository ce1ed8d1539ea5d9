/*
 * Prepares the update prompt, queues it on the screens and opens the store page when the accept
 * button is pressed. The forced and the optional entry points both stamp the time of showing and
 * meet in ShowUpdatePopup, which also settles the store address. The button handler runs later and
 * reads that address from the member, so the latest prompt decides where a press leads. Configure
 * has to come first: without screens nothing is queued, and without an opener a press does
 * nothing.
 */
#include "app/application/parts/UpdateDialogManager.h"

#include "TavoAppFramework/app/ConnectionLog.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "app/application/parts/AppGameSeams.h"
#include "game/data/sync/ForcedUpdateUrl.h"

namespace Tavo {

UpdateDialogManager& UpdateDialogManager::GetInstance()
{
    static UpdateDialogManager instance;
    return instance;
}

void UpdateDialogManager::Configure(IAppScreens* screens, std::function<bool(const std::string&)> openUrl,
                                    std::function<uint64_t()> clock)
{
    mScreens = screens;
    mOpenUrl = std::move(openUrl);
    mClock = std::move(clock);
}

void UpdateDialogManager::Reset()
{
    *this = UpdateDialogManager();
}

bool UpdateDialogManager::IsAllowedStoreUrl(const std::string& url) const
{
    return IsTrustedUpdateUrl(url, mStoreHosts);
}

bool UpdateDialogManager::ShowOptionalUpdate(const std::wstring& message, bool respectInterval)
{
    // Zero in mLastShown means not shown yet, so without a clock the interval never holds a prompt
    // back. Shown at 1000 ms, the next respectful request is refused until 43201000 ms. A forced
    // prompt stamps the same field and so delays the optional one too.
    const uint64_t now = mClock ? mClock() : 0;
    if (respectInterval && mLastShown != 0 && now < mLastShown + kOptionalIntervalMs)
        return false;
    mLastShown = now;
    ShowUpdatePopup(message, std::string(), false);
    return true;
}

void UpdateDialogManager::ShowForcedUpdate(const std::wstring& message, const std::string& storeUrl)
{
    mLastShown = mClock ? mClock() : 0;
    ShowUpdatePopup(message, storeUrl, true);
}

void UpdateDialogManager::ShowUpdatePopup(const std::wstring& message, const std::string& storeUrl, bool forced)
{
    GenericPopupInfo popup;
    popup.title = "UPDATE AVAILABLE!";
    popup.message = WideToNarrowString(message);  // keeps the low byte of each character
    popup.positiveText = "UPDATE";
    popup.positiveId = "POSITIVE";
    popup.negativeText = forced ? "" : "NOT NOW";
    popup.negativeId = "NEGATIVE";
    popup.onButton = [this](const std::string& id) { OnPopupButton(id); };
    popup.holdsTutorial = forced;
    if (mScreens)
        mScreens->QueueGenericPopup(popup);

    mStoreUrl = storeUrl;
    // An optional prompt passes an empty address and therefore ends at the default page.
    if (mStoreUrl.empty() || !IsAllowedStoreUrl(mStoreUrl)) {
        mStoreUrl = mDefaultStoreUrl;
        ConnectionLog::LogInfo(__LINE__, "show", "Redirecting to store URL " + mStoreUrl);
    }
}

void UpdateDialogManager::OnPopupButton(const std::string& buttonId)
{
    if (buttonId == "POSITIVE" && mOpenUrl)
        mOpenUrl(mStoreUrl);
}

} // namespace Tavo
