/*
 * Fills the small widgets that show currency rewards, gem rewards and drop chances, and drives the
 * look of a store tab's button. FillRewardUIItem picks the setter by the node's class; the setters
 * write straight into the children that LoadMembers bound. Binding therefore has to come first, as
 * a setter skips children it does not have and nothing is replayed later. StoreTabButton is no
 * widget itself but works on one handed to Init.
 */
#include "game/features/store/screens/RewardItems.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "game/features/store/RewardElement.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"

namespace Tavo {

// A null node fails each cast and is left alone like one of another class.
void FillRewardUIItem(cocos2d::Node* node, const RewardElement& reward, int smallFormatMode)
{
    if (auto* gem = dynamic_cast<GemRewardUIItem*>(node)) {
        const auto* element = dynamic_cast<const GemRewardElement*>(&reward);
        // Clamped before narrowing, so 5,000,000,000 becomes 2,147,483,647 and does not wrap. Only
        // the maximum is used for gems.
        const auto count = static_cast<int32_t>(std::min<uint64_t>(reward.GetMaxAmount(), INT32_MAX));
        // A reward that is no gem element gives an empty name, while its count and exclusive flag
        // are still applied.
        gem->SetReward(element ? element->GetGemName() : std::string(), count, reward.IsExclusive());
    } else if (auto* currency = dynamic_cast<CurrencyRewardUIItem*>(node)) {
        currency->SetReward(reward.GetType(), reward.GetMinAmount(), reward.GetMaxAmount());
    } else if (auto* small = dynamic_cast<CurrencyRewardSmallUIItem*>(node)) {
        small->SetReward(reward.GetType(), reward.GetMinAmount(), reward.GetMaxAmount(), smallFormatMode);
    }
}

namespace {

template <class T>
T* RewardChild(cocos2d::Node* under, const char* name)
{
    return under ? dynamic_cast<T*>(under->getChildByName(name)) : nullptr;
}

}  // namespace

std::string CurrencyRewardAmountText(uint64_t minimum, uint64_t maximum)
{
    const std::string top = UIFormat::FormatCompactNumber(maximum, false);
    // A minimum of 0 counts as no range: 0 and 500 give "500", just as 500 and 500 do.
    if (minimum == 0 || minimum == maximum) return top;
    // The test is strict: beside a maximum of 100000 the minimum is formatted with false, beside
    // 100001 with true.
    return UIFormat::FormatCompactNumber(minimum, maximum > 100000) + " - " + top;
}

bool CurrencyRewardUIItem::HandleMessage(int32_t, void*)
{
    return true;
}

void CurrencyRewardUIItem::LoadMembers()
{
    m_icon = RewardChild<cocos2d::ui::ImageView>(this, "CurrencyImage");
    m_amount = RewardChild<cocos2d::ui::Text>(this, "Amount");
    // Lets go of a timeline from an earlier load before its pointer is replaced.
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline("Common/Layer_CurrencyReward.csb");
}

CurrencyRewardUIItem::~CurrencyRewardUIItem()
{
    ReleaseTimeline(m_timeline);
}

// The actions are stopped first, as the timeline may still be running on this node.
void CurrencyRewardUIItem::OnViewUnloaded()
{
    stopAllActions();
    ReleaseTimeline(m_timeline);
}

// The icon path is loaded as PLIST, meaning a sprite frame name and not a file, so the atlas
// holding that frame has to be loaded already.
void CurrencyRewardUIItem::SetReward(const std::string& currencyKey, uint64_t minimum, uint64_t maximum)
{
    if (m_icon)
        m_icon->loadTexture(CocosAssetPaths::GetCurrencyIconPath(currencyKey), cocos2d::ui::Widget::TextureResType::PLIST);
    if (m_amount) m_amount->setString(CurrencyRewardAmountText(minimum, maximum));
}

void CurrencyRewardUIItem::PlayAnimation(int mode)
{
    PlayTimelineAnimation(m_timeline, this, mode == 1 ? "animation_Info" : "animation_Scaled", true);
}

std::string CurrencyRewardUIItem::GetAmountText() const
{
    return m_amount ? m_amount->getString() : std::string();
}

bool CurrencyRewardSmallUIItem::HandleMessage(int32_t, void*)
{
    return true;
}

void CurrencyRewardSmallUIItem::LoadMembers()
{
    m_icon = RewardChild<cocos2d::ui::ImageView>(this, "Image_Currency");
    m_amount = RewardChild<cocos2d::ui::Text>(this, "Text_Currency");
}

// Follows the same range rule as CurrencyRewardAmountText, but one flag serves both ends. For 5000
// and 200000, mode 1 formats both with true; any other mode formats both with false.
std::string CurrencyRewardSmallUIItem::AmountText(uint64_t minimum, uint64_t maximum, int formatMode)
{
    const bool low = formatMode == 1;
    const std::string top = UIFormat::FormatCompactNumber(maximum, low);
    if (minimum == 0 || minimum == maximum) return top;
    return UIFormat::FormatCompactNumber(minimum, low) + " - " + top;
}

void CurrencyRewardSmallUIItem::SetReward(const std::string& currencyKey, uint64_t minimum, uint64_t maximum,
                                          int formatMode)
{
    if (m_icon)
        m_icon->loadTexture(CocosAssetPaths::GetCurrencyIconPath(currencyKey), cocos2d::ui::Widget::TextureResType::PLIST);
    if (m_amount) m_amount->setString(AmountText(minimum, maximum, formatMode));
}

std::string CurrencyRewardSmallUIItem::GetAmountText() const
{
    return m_amount ? m_amount->getString() : std::string();
}

namespace {

// The gem's picture on a reward's image view, through one binding per view (a picture arriving
// late lands on the gem shown last).
void ShowRewardGemPicture(cocos2d::ui::ImageView* image, std::unique_ptr<KruspImageView>& picture,
                          const std::string& gem)
{
    if (!image)
        return;
    // The binding is kept while the image view stays the same, and made again when LoadMembers has
    // found a different one.
    if (!picture || picture->GetImageView() != image)
        picture = std::make_unique<KruspImageView>(image);
    ShowRareGemPicture(*picture, gem);
}

}  // namespace

bool GemRewardUIItem::HandleMessage(int32_t, void*)
{
    return true;
}

// Picture and tag stay hidden until SetReward, so whatever the layout file holds there is not
// shown as a reward.
void GemRewardUIItem::LoadMembers()
{
    m_image = RewardChild<cocos2d::ui::ImageView>(this, "GemImage");
    m_count = RewardChild<cocos2d::ui::Text>(this, "GemCountText");
    m_exclusiveTag = RewardChild<cocos2d::ui::ImageView>(this, "ExclusiveTag");
    if (m_image) m_image->setVisible(false);
    if (m_exclusiveTag) m_exclusiveTag->setVisible(false);
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline("Common/Layer_RareGemReward.csb");
}

// Only the timeline goes; the picture, count and tag keep their last values.
void GemRewardUIItem::DetachFromScene() { ReleaseTimeline(m_timeline); }

GemRewardUIItem::~GemRewardUIItem() { ReleaseTimeline(m_timeline); }

void GemRewardUIItem::SetReward(const std::string& gemName, int32_t count, bool exclusive)
{
    m_gemName = gemName;
    if (m_image) m_image->setVisible(true);
    ShowRewardGemPicture(m_image, m_picture, gemName);
    if (m_count) m_count->setString(std::to_string(count));
    // Set in both directions, so an item filled again with an ordinary gem loses the tag.
    if (m_exclusiveTag) m_exclusiveTag->setVisible(exclusive);
}

std::string GemRewardUIItem::GetCountText() const
{
    return m_count ? m_count->getString() : std::string();
}

bool GemRewardUIItem::IsExclusiveTagShown() const
{
    return m_exclusiveTag && m_exclusiveTag->isVisible();
}

// Tells that a reward was set, not that its picture has arrived, since SetReward shows the view
// before asking for the picture.
bool GemRewardUIItem::IsGemImageShown() const
{
    return m_image && m_image->isVisible();
}

bool CLLootBoxUIItem::HandleMessage(int32_t, void*)
{
    return true;
}

void CLLootBoxUIItem::LoadMembers()
{
    m_image = RewardChild<cocos2d::ui::ImageView>(this, "Image_RG");
    m_weight = RewardChild<cocos2d::ui::Text>(this, "Text_RGWeight");
    if (m_image) m_image->setVisible(false);
}

// The chance is shown exactly as passed, with no formatting or check here.
void CLLootBoxUIItem::SetRareGem(const std::string& gemName, const std::string& percentText)
{
    m_gemName = gemName;
    if (m_image) m_image->setVisible(true);
    ShowRewardGemPicture(m_image, m_picture, gemName);
    if (m_weight) m_weight->setString(percentText);
}

std::string CLLootBoxUIItem::GetWeightText() const
{
    return m_weight ? m_weight->getString() : std::string();
}

bool CLLootBoxUIItem::IsGemImageShown() const
{
    return m_image && m_image->isVisible();
}

// Keeps a plain pointer to the button without retaining it, so the widget must outlive this
// object's use of it. A null button is accepted and leaves the tag null too. The focus flag and
// page position are not reset.
void StoreTabButton::Init(cocos2d::ui::Widget* button)
{
    m_button = button;
    m_newTag = RewardChild<cocos2d::ui::ImageView>(button, "Image_NewTag");
    m_newTagShown = false;
    ApplyNewTag();
}

void StoreTabButton::ApplyNewTag()
{
    if (m_newTag) m_newTag->setVisible(m_newTagShown);
}

// The wish is kept in a flag as well as applied, so Select and Unselect can put the tag back in
// the same state.
void StoreTabButton::SetNewTagVisible(bool visible)
{
    m_newTagShown = visible;
    ApplyNewTag();
}

// The selected tab's button is disabled so that it takes no further taps; Unselect enables it
// again.
void StoreTabButton::Select()
{
    m_focused = true;
    if (m_button) m_button->setEnabled(false);
    ApplyNewTag();
}

void StoreTabButton::Unselect()
{
    m_focused = false;
    if (m_button) m_button->setEnabled(true);
    ApplyNewTag();
}

// The scale falls from 1.2 on the tab's own page to 1.0 a full page away or more. With a page
// width of 800 and a distance of 400 the step is 0.1 and the scale 1.1. A width of 0 or less takes
// the full step, which also avoids the division.
void StoreTabButton::ScaleByDistance(float position, float pageWidth)
{
    const float distance = std::fabs(position - m_pagePosition);
    const float step = distance > pageWidth || pageWidth <= 0.0f ? 0.2f : distance * 0.2f / pageWidth;
    if (m_button) m_button->setScale(1.2f - step);
    // Focused means closer than a twentieth of a page, so under 40 at a width of 800. This
    // overwrites what Select or Unselect set, without enabling or disabling the button.
    m_focused = step < 0.01f;
}

}  // namespace Tavo
