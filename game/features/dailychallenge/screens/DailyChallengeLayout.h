#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tavo {

class UIBase;
class UIButton;
class UIController;
class UIImage;
class UILibSceneBuilder;
class UIText;
class WidgetContainer;

// Builds the daily-challenge scene ".dailyChallenge" into the screen's widget and finds its named
// elements. Every finder answers the scene builder's empty element of its kind when the element
// is missing (drawn as nothing), so callers never check for null; Present says whether an element
// is real.
class DailyChallengeLayout {
public:
    explicit DailyChallengeLayout(UILibSceneBuilder* builder) : mBuilder(builder) {}

    bool BuildScene(UIController* controller, WidgetContainer* screen);
    static bool Present(const UIBase* element);

    UIText* Text(const std::string& path, WidgetContainer* under = nullptr) const;
    UIImage* Image(const std::string& path, WidgetContainer* under = nullptr) const;
    UIButton* Button(const std::string& path) const;
    UIBase* Element(const std::string& path, WidgetContainer* under = nullptr) const;

    // ".DC_Prizes.SC_Banner_<Tier>" and ".DC_Interstitial.<tier>".
    UIBase* Banner(int tier) const;
    UIBase* InterstitialTier(int tier) const;
    UIBase* FindInterstitialWidget() const { return Element(".DC_Interstitial"); }
    UIButton* PlayButton() const { return Button(".DC_Footer.DC_Play_BTN"); }
    UIButton* RetryButton() const { return Button(".DC_Footer.DC_Retry_BTN"); }
    UIBase* WatchAdButton() const { return Element(".DC_Footer.DC_WatchAD"); }
    // ".DC_Header.timer.new_available" for 1, else its second variant.
    UIText* NewAvailableText(int which) const;

    // The header's happy-hour sale (0), its back (1) and the back's timer (2).
    UIBase* HappyHourElement(int which) const;
    // A prize banner's icons of the built-in rare gems, each with the gem it is shown for.
    static const std::vector<std::pair<std::string, std::string>>& GemIcons();

    // "Bronze", "Silver", "Gold" (capitalised) or their lower-case names.
    static std::string TierName(int tier, bool capitalised);

private:
    UILibSceneBuilder* mBuilder;
    WidgetContainer* mRoot = nullptr;
};

} // namespace Tavo
