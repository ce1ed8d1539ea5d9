// The daily-challenge scene and the finders of its elements.

#include "game/features/dailychallenge/screens/DailyChallengeLayout.h"

#include "TavoAppFramework/widgets/UIBase.h"
#include "TavoAppFramework/widgets/UIButton.h"
#include "TavoAppFramework/widgets/UIImage.h"
#include "TavoAppFramework/widgets/UISceneBuilder.h"
#include "TavoAppFramework/widgets/UIText.h"
#include "game/features/dailychallenge/DailyChallengeController.h"

namespace Tavo {

// Creates the page's scene and turns short requests, such as a tier's banner, into element paths
// for the scene builder. BuildScene has to run first, since it stores the root that searches start
// from when no other container is given. The tier finders put their paths together from TierName,
// so the scene's element names and the controller's tier names must agree.
bool DailyChallengeLayout::BuildScene(UIController* controller, WidgetContainer* screen)
{
    mRoot = screen;
    return mBuilder && mBuilder->CreateScene(".dailyChallenge", controller, screen);
}

bool DailyChallengeLayout::Present(const UIBase* element)
{
    // False both for a null pointer, which the finders give when there is no builder, and for the
    // builder's empty element.
    return element && !element->IsNullObject();
}

UIText* DailyChallengeLayout::Text(const std::string& path, WidgetContainer* under) const
{
    return mBuilder ? mBuilder->GetText(path, under ? under : mRoot) : nullptr;
}

UIImage* DailyChallengeLayout::Image(const std::string& path, WidgetContainer* under) const
{
    return mBuilder ? mBuilder->GetImage(path, under ? under : mRoot) : nullptr;
}

UIButton* DailyChallengeLayout::Button(const std::string& path) const
{
    // Buttons are looked up from the page's root only, so the path has to be the full one.
    return mBuilder ? mBuilder->GetButton(path, mRoot) : nullptr;
}

UIBase* DailyChallengeLayout::Element(const std::string& path, WidgetContainer* under) const
{
    return mBuilder ? mBuilder->GetObject(path, under ? under : mRoot) : nullptr;
}

UIBase* DailyChallengeLayout::Banner(int tier) const
{
    // Banners use the capitalised name and interstitial rows the lower-case one: tier 2 gives
    // ".DC_Prizes.SC_Banner_Silver" here and ".DC_Interstitial.silver" below.
    return Element(".DC_Prizes.SC_Banner_" + TierName(tier, true));
}

UIBase* DailyChallengeLayout::InterstitialTier(int tier) const
{
    return Element(".DC_Interstitial." + TierName(tier, false));
}

UIText* DailyChallengeLayout::NewAvailableText(int which) const
{
    return Text(which == 1 ? ".DC_Header.timer.new_available" : ".DC_Header.timer.new_available2");
}

UIBase* DailyChallengeLayout::HappyHourElement(int which) const
{
    static const char* const kPaths[3] = {".DC_Header.playercoins.HappyHourSale",
                                          ".DC_Header.playercoins.HappyHourSale.Buttom_BG",
                                          ".DC_Header.playercoins.HappyHourSale.Buttom_BG.Text_Timer"};
    // Each path lies inside the one before it. An index outside 0 to 2 gives null, not the
    // builder's empty element.
    return which >= 0 && which < 3 ? Element(kPaths[which]) : nullptr;
}

const std::vector<std::pair<std::string, std::string>>& DailyChallengeLayout::GemIcons()
{
    // Built on the first call and kept, so the returned reference stays valid. The first of each
    // pair is the icon's element name without its leading dot, which the screen adds; the second
    // is compared exactly with the prize's gem id, so its letter case matters.
    static const std::vector<std::pair<std::string, std::string>> icons = {
        {"ico_s_vozevor", "vozevor"},    {"ico_s_steed", "rodudezIziru"}, {"ico_s_phoenix", "dazuzuzAzuri"},
        {"ico_s_moon", "zuvevadod"},     {"ico_s_kanga", "zirorOvor"}};
    return icons;
}

std::string DailyChallengeLayout::TierName(int tier, bool capitalised)
{
    std::string name;
    DailyChallengeController::GetTierName(tier, name, capitalised);
    return name;
}

} // namespace Tavo
