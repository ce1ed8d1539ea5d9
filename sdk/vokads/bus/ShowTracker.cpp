/*
 * Remembers which ad network the latest show-started notice points to, until it is read. The
 * constructor registers an observer, each notice replaces the remembered network, and
 * getShownAdNetworkAndReset() takes it out; mMutex guards that one value.
 */
#include "sdk/vokads/bus/ShowTracker.h"

#include <algorithm>
#include <cctype>

#include "sdk/vokads/core/ShowNotifications.h"

namespace vokads {

namespace {

std::string lowerCaseCopy(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An empty part is refused because find("") succeeds at position 0 and would match any class name.
bool containsWithoutCase(const std::string& text, const std::string& part)
{
    return !part.empty() && lowerCaseCopy(text).find(lowerCaseCopy(part)) != std::string::npos;
}

} // namespace

VokAdsShowTracker::VokAdsShowTracker(std::vector<std::string> adNetworkNames) : mAdNetworkNames(std::move(adNetworkNames))
{
    // The observer captures this, so the destructor must end the observation.
    mObserver = observeShowStarted([this](const std::string& className) { onShowStartedNotification(className); });
}

VokAdsShowTracker::~VokAdsShowTracker()
{
    stopObservingShowStarted(mObserver);
}

std::optional<std::string> VokAdsShowTracker::adNetworkForClassName(const std::string& className) const
{
    // The order of the configured names matters: with "ad" before "admob", "AdMobAdapter" gives
    // "ad".
    for (const std::string& name : mAdNetworkNames)
        if (containsWithoutCase(className, name))
            return name;
    if (containsWithoutCase(className, "BannerCustomEvent") || containsWithoutCase(className, "InterstitialCustomEvent"))
        return std::string("moPub");
    if (containsWithoutCase(className, "GADFB"))
        return std::string("facebook");
    return std::nullopt;
}

void VokAdsShowTracker::onShowStartedNotification(const std::string& className)
{
    std::optional<std::string> network = adNetworkForClassName(className);
    std::lock_guard lock(mMutex);
    // A notice that matches no network also overwrites the value, so an older network is not
    // reported for a newer show.
    mShownAdNetwork = std::move(network);
}

std::optional<std::string> VokAdsShowTracker::getShownAdNetworkAndReset()
{
    std::lock_guard lock(mMutex);
    std::optional<std::string> shown;
    shown.swap(mShownAdNetwork);
    return shown;
}

} // namespace vokads
