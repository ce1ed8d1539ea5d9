/*
 * Draws what tournament ranks win, in two places that share the helpers for measuring, splitting
 * and showing rewards. The information panel builds itself when it is first shown: it reads the
 * current tournament, lays out requirements and rules in one box, and makes a cell for each reward
 * tier. Each cell receives a pointer into the panel's own tier vector, so that vector must not
 * reallocate while cells are being added. A leaderboard row instead keeps one gem item and one
 * currency item and refits them on each SetReward, or falls back to a chest. LoadMembers has to
 * run before any of this, since it finds the child nodes.
 */
#include "game/features/tournaments/screens/TourRewardCells.h"

#include <algorithm>
#include <cstdint>

#include "TavoAppFramework/widgets/KruspImageCache.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "game/features/store/ProductInfo.h"
#include "game/features/store/RewardElement.h"
#include "game/features/store/screens/RewardItems.h"
#include "game/features/tournaments/TourController.h"
#include "game/features/tournaments/TourCriteria.h"
#include "game/features/tournaments/TourInfo.h"
#include "game/features/tournaments/TourRuleset.h"
#include "game/features/tournaments/TourTier.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/common/UIFormat.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

// The web image cache's group for reward products' pictures.
constexpr int kRewardImageGroup = 9;
constexpr const char* kCurrencyLayout = "Common/Layer_CurrencyReward.csb";
constexpr const char* kSmallCurrencyLayout = "Common/Layer_CurrencyRewardSmall.csb";
constexpr const char* kGemLayout = "Common/Layer_RareGemReward.csb";
constexpr const char* kRewardCellLayout = "Scene_Tournament_Info_LB/Layer_Tournament_InfoRewardElement.csb";

// The node's own scale is included, its parents' scales are not. A missing node measures 0, which
// lets callers measure optional layout children without checking them first.
float ScaledWidth(const cocos2d::Node* node)
{
    return node ? node->getContentSize().width * node->getScaleX() : 0.0f;
}

float ScaledHeight(const cocos2d::Node* node)
{
    return node ? node->getContentSize().height * node->getScaleY() : 0.0f;
}

// Takes the pointer by reference and clears it, so a second call does nothing and LoadMembers can
// use it before creating a new timeline. The action is stopped on its owner before this class
// gives up its reference.
void ReleaseTimeline(cocos2d::Node* owner, cocostudio::timeline::ActionTimeline*& timeline)
{
    if (!timeline) return;
    if (owner) owner->stopAction(timeline);
    timeline->release();
    timeline = nullptr;
}

// Plays a named animation once on the node when the timeline has it; true when it played.
bool PlayTimelineOnce(cocos2d::Node* node, cocostudio::timeline::ActionTimeline* timeline, const char* name)
{
    // stopAllActions below ends everything that runs on the node, not just an earlier animation,
    // so an unknown name is rejected here, before anything is disturbed. The caller's own
    // reference keeps the timeline alive through the stop, which is why the same object can be run
    // again.
    if (!timeline || timeline->getAnimationInfoCount() == 0 || !timeline->IsAnimationInfoExists(name)) return false;
    node->stopAllActions();
    node->runAction(timeline);
    timeline->play(name, false);
    return true;
}

void ShowProductImage(KruspImageView* view, const ProductInfo& product)
{
    if (!view) return;
    // A product served without a picture leaves its place out, unless the layout draws one there.
    if (cocos2d::ui::ImageView* image = view->GetImageView())
        image->setVisible(!product.GetImage().empty() || !image->getTextureFile().empty());
    // With no picture named, the view keeps whatever texture the layout gave it.
    if (!product.GetImage().empty())
        view->SetImage(KruspImageCache::GetImageEntry(kRewardImageGroup, product.GetImage(), false, true));
}

// Wraps a named image view of the node in a picture binding (none when the view is missing).
std::unique_ptr<KruspImageView> BindImage(cocos2d::Node* under, const char* name)
{
    auto* view = TourChild<cocos2d::ui::ImageView>(under, name);
    return view ? std::make_unique<KruspImageView>(view) : nullptr;
}

}  // namespace

// Keeps the incoming order within each list. Null elements and elements without a type are
// dropped, so the two sizes can add up to less than the input; SetReward relies on that difference
// to detect them.
TourRewardSplit SplitTourRewards(const std::vector<std::shared_ptr<RewardElement>>& elements)
{
    TourRewardSplit split;
    for (const auto& element : elements) {
        if (!element || element->GetType().empty()) continue;
        if (element->GetType() == "gem") split.gems.push_back(element);
        else split.currencies.push_back(element);
    }
    return split;
}

// Ranks 4 to 10 give both ordinals joined by a hyphen. A tier of a single rank, where both ends
// are equal, gives one ordinal.
std::string TourTierTitle(int minRank, int maxRank)
{
    std::string title = UIFormat::FormatOrdinal(minRank);
    if (minRank < maxRank) title += "-" + UIFormat::FormatOrdinal(maxRank);
    return title;
}

// ---- a reward tier in the information panel -------------------------------------------------

CLTourInfoRewardElement::CLTourInfoRewardElement() = default;
// Deleting the image binding held by m_tierImage needs the complete KruspImageView type, which
// this file includes.
CLTourInfoRewardElement::~CLTourInfoRewardElement() = default;

bool CLTourInfoRewardElement::HandleMessage(int32_t, void*)
{
    return true;
}

void CLTourInfoRewardElement::LoadMembers()
{
    // Drags on a cell scroll the list.
    setPropagateTouchEvents(true);
    // Any of these may be absent from the layout; the code that uses them checks for null and
    // leaves that part out.
    m_title = TourChild<cocos2d::ui::Text>(this, "Text_Tier_Title");
    m_container = TourChild<cocos2d::ui::Layout>(this, "Panel_RewardContainer");
    m_tierImage = BindImage(this, "Image_Tier_Image");
}

void CLTourInfoRewardElement::OnViewUnloaded()
{
    m_tierImage.reset();
}

std::string CLTourInfoRewardElement::GetTitleText() const
{
    return m_title ? m_title->getString() : std::string();
}

// Stores the pointer, not a copy of the shared_ptr, so the caller's entry has to stay at its
// address. Reward items are added to the container and none are taken out, which is why Build
// calls this once on each freshly made cell. A tier without a product still gets its title.
void CLTourInfoRewardElement::SetTier(const std::shared_ptr<TourTier>* tier)
{
    m_tier = tier;
    if (!tier || !*tier) return;
    const TourTier& shown = **tier;
    if (m_title) m_title->setString(TourTierTitle(shown.GetMinRank(), shown.GetMaxRank()));
    const auto product = shown.GetReward();
    if (!product) return;
    ShowProductImage(m_tierImage.get(), *product);
    const auto elements = product->GetRewardElements();
    // The unsplit count decides the form: one element gets the large item, several get the list,
    // and none leaves just the title and the picture.
    if (elements.size() == 1) ShowLarge(elements.front());
    else if (elements.size() > 1) ShowList(SplitTourRewards(elements));
}

// The reward must not be null; ShowLarge checks it and ShowList passes lists that SplitTourRewards
// has filtered. The size flag matters for currencies alone, as gems use one layout for both sizes.
// The returned node has no parent yet, so the caller has to add it.
cocos2d::Node* CLTourInfoRewardElement::MakeItem(const std::shared_ptr<RewardElement>& reward, bool small)
{
    const char* layout = reward->GetType() == "gem" ? kGemLayout : small ? kSmallCurrencyLayout : kCurrencyLayout;
    cocos2d::Node* node = CocosSceneUtils::CreateNode(layout, GetOwnerView());
    if (!node) return nullptr;
    FillRewardUIItem(node, *reward);
    m_items.push_back(node);
    return node;
}

void CLTourInfoRewardElement::ShowLarge(const std::shared_ptr<RewardElement>& reward)
{
    if (!reward || reward->GetType().empty() || !m_container) return;
    const bool gem = reward->GetType() == "gem";
    // The big panels serve as templates: the item takes over the panel's anchor, position and
    // width, and the panel's own content is not touched.
    cocos2d::Node* panel = getChildByName(gem ? "Panel_RG_Big" : "Panel_Currency_Big");
    if (!panel) return;
    cocos2d::Node* item = MakeItem(reward, false);
    if (!item) return;
    item->setAnchorPoint(panel->getAnchorPoint());
    m_container->addChild(item);
    item->setPosition(panel->getPosition());
    const float itemWidth = ScaledWidth(item);
    // One factor for both axes keeps the proportions. A panel 120 wide and an item 80 wide give a
    // scale of 1.5, and the height grows by the same factor. The check avoids dividing by zero.
    if (itemWidth > 0.0f) item->setScale(ScaledWidth(panel) / itemWidth);
}

// Works in two passes: every item is created, scaled to its template row's height and added
// hidden, then all are given their heights. The gaps depend on the total, so nothing can be
// positioned vertically before both lists are known.
void CLTourInfoRewardElement::ShowList(const TourRewardSplit& split)
{
    if (!m_container) return;
    const float containerHeight = ScaledHeight(m_container);
    std::vector<cocos2d::Node*> placed;
    const auto addRows = [&](const std::vector<std::shared_ptr<RewardElement>>& rewards, const char* templateName) {
        const cocos2d::Node* row = getChildByName(templateName);
        const float rowHeight = ScaledHeight(row);
        for (const auto& reward : rewards) {
            cocos2d::Node* item = MakeItem(reward, true);
            if (!item) continue;
            const float itemHeight = ScaledHeight(item);
            if (itemHeight > 0.0f) item->setScale(rowHeight / itemHeight);
            item->setVisible(false);
            m_container->addChild(item);
            if (row) item->setPositionX(row->getPositionX());
            placed.push_back(item);
        }
        // Returned even when the list was empty, because the reference gap below needs the height
        // of both kinds of row.
        return rowHeight;
    };
    // Currencies first, rare gems last, so the gems end at the bottom.
    const float currencyHeight = addRows(split.currencies, "Panel_Currency_Small");
    const float gemHeight = addRows(split.gems, "Panel_RG_Small");
    const float total = currencyHeight * static_cast<float>(split.currencies.size()) +
                        gemHeight * static_cast<float>(split.gems.size());
    const float count = static_cast<float>(placed.size());
    // A list of n rows has n + 1 gaps, counting those above and below. With a container of 600,
    // currency rows of 80 and a gem row of 100, two currencies and one gem total 260, so the even
    // gap is 340 / 4 = 85.
    const float evenGap = std::max(0.0f, (containerHeight - total) / (count + 1.0f));
    // The spacing of a container holding four currency rows and one gem row, so short lists are
    // centred with it rather than spread over the whole container.
    const float referenceGap = std::max(0.0f, (containerHeight - (4.0f * currencyHeight + gemHeight)) / 6.0f);
    // Continuing those numbers, the reference gap is (600 - 420) / 6 = 30, so the gap is 30 and
    // the offset is 55 * 4 / 2 = 110. The first row starts at 140, the last one ends at 460, and
    // 140 stays free on top as well.
    const float gap = std::min(evenGap, referenceGap);
    const float offset = evenGap > referenceGap ? (evenGap - referenceGap) * (count + 1.0f) / 2.0f : 0.0f;
    float y = offset + gap;
    // Runs backwards because y grows upwards: the last item placed gets the lowest position.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        (*it)->setPositionY(y);
        (*it)->setVisible(true);
        y += ScaledHeight(*it) + gap;
    }
}

// ---- the information panel ------------------------------------------------------------------

bool CLTourInfo::HandleMessage(int32_t, void*)
{
    return true;
}

void CLTourInfo::LoadMembers()
{
    m_dummy = dynamic_cast<CLTourInfoRewardElement*>(getChildByName("RewardElement_Dummy"));
    if (m_dummy) {
        // The dummy is never shown as a reward itself; it supplies the cell size and, in Build,
        // the list's item model and margin.
        m_dummy->setVisible(false);
        m_cellSize = m_dummy->getContentSize();
    }
    m_list = TourChild<cocos2d::ui::ListView>(this, "ListView_Rewards");
    m_divider = getChildByName("Image_TRequirmentsDivider");
    ReleaseTimeline(this, m_timeline);
    m_timeline = CreateRetainedTimeline("Scene_Tournament_Info_LB/Layer_Tournament_Info.csb");
    // The child pointers have just been replaced, so the next setVisible(true) has to fill the new
    // views.
    m_built = false;
}

void CLTourInfo::OnViewUnloaded()
{
    ReleaseTimeline(this, m_timeline);
}

void CLTourInfo::DetachFromScene()
{
    m_shownTiers.clear();
    // Makes the next show read the tournament again instead of presenting the content of the
    // earlier visit.
    m_built = false;
}

// Showing the panel is what triggers the build. The first show plays the intro only if the player
// has joined the tournament and the idle animation otherwise; later shows play the intro when the
// panel was hidden. Calling it on a built, visible panel plays nothing and leaves m_lastAnimation
// empty.
void CLTourInfo::setVisible(bool visible)
{
    if (!visible) {
        cocos2d::ui::Widget::setVisible(false);
        return;
    }
    const char* animation = nullptr;
    if (!m_built) {
        Build();
        TourController* controller = TourScreensController();
        const auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
        // A tour can only have come from a controller, so testing the tour covers the controller
        // pointer too.
        const bool joined = tour && controller->HasJoinedTour(tour->GetTourId());
        animation = joined ? "animation_Intro" : "animation_Idle";
    } else if (!isVisible()) {
        animation = "animation_Intro";
    }
    // The visibility test above has to come before the base call at the end, which would make the
    // panel count as visible already.
    m_lastAnimation.clear();
    if (animation && PlayTimelineOnce(this, m_timeline, animation)) m_lastAnimation = animation;
    cocos2d::ui::Widget::setVisible(true);
}

void CLTourInfo::Build()
{
    TourController* controller = TourScreensController();
    const auto tour = controller ? controller->GetCurrentTourInfo() : nullptr;
    // Returns with m_built still false, so a panel shown before a tournament is available tries
    // again on the next show.
    if (!tour) return;
    if (auto* count = TourChild<cocos2d::ui::Text>(this, "Text_TParticipants_Count"))
        count->setString(std::to_string(tour->GetLeaderboardSize()));
    std::vector<std::string> requirements;
    std::vector<std::string> rules;
    if (auto criteria = tour->GetCriteria()) {
        if (auto gem = criteria->GetRGCriterion()) {
            const std::string text =
                gem->GetDisplayText(GetTourScreenServices().rareGemDisplayName(gem->GetRareGemName()));
            if (!text.empty()) requirements.push_back("Equip " + text);
        }
        const std::string boosts = criteria->GetBoostRequirementText(TourBoostDisplayNames(*criteria));
        if (!boosts.empty()) requirements.push_back(boosts);
    }
    if (auto ruleset = tour->GetRuleset()) rules = ruleset->GetDescriptionLines();
    LayOutRequirements(requirements, rules);
    if (m_list && m_dummy) {
        m_list->setItemModel(m_dummy);
        // The margin follows the cell's width: a dummy 500 wide gives 40 between cells.
        m_list->setItemsMargin(0.08f * ScaledWidth(m_dummy));
    }
    // A build after a detach replaces the cells of the earlier one.
    if (m_list) m_list->removeAllItems();
    const auto tiers = tour->GetRewardTiers();
    m_shownTiers.clear();
    // Reserved up front: the cells keep pointers to the entries.
    m_shownTiers.reserve(tiers.size());
    for (const auto& tier : tiers) {
        m_shownTiers.push_back(tier);
        auto* cell =
            dynamic_cast<CLTourInfoRewardElement*>(CocosSceneUtils::CreateNodeSized(kRewardCellLayout, GetOwnerView(), m_cellSize));
        // A cell that could not be made is left out and the remaining tiers still get theirs; its
        // entry stays in m_shownTiers.
        if (!cell) continue;
        cell->SetTier(&m_shownTiers.back());
        if (m_list) m_list->pushBackCustomItem(cell);
        else addChild(cell);
    }
    m_built = true;
}

// Shares the box between requirements on top and rules below, in proportion to the height of their
// text. Lines are cloned from a template row and measured first, because a block's share is not
// known until both blocks have been measured.
void CLTourInfo::LayOutRequirements(const std::vector<std::string>& requirements, const std::vector<std::string>& rules)
{
    auto* box = getChildByName("Panel_TRequirements");
    auto* row = TourChild<cocos2d::ui::Widget>(this, "Panel_TourRule");
    if (!box || !row) return;
    const float boxHeight = ScaledHeight(box);
    // A build after a detach replaces the rows of the earlier one.
    for (cocos2d::ui::Widget* old : m_boxRows) old->removeFromParent();
    m_boxRows.clear();
    // Clones inherit the hidden state, so each row is made visible explicitly once it has its
    // position.
    row->setVisible(false);
    // A height of 0 fixes the width for wrapping and lets the text grow downwards, so a long line
    // reports its full wrapped height. It is set on the template before cloning so that every row
    // gets it.
    if (auto* text = TourChild<cocos2d::ui::Text>(row, "Text_TRule"))
        text->setTextAreaSize(cocos2d::Size(text->getContentSize().width, 0.0f));
    if (m_divider) m_divider->setVisible(false);
    // A clone of the template row with its text; h is the text's scaled height.
    const auto makeRow = [&](const std::string& line, float& height) {
        cocos2d::ui::Widget* clone = row->clone();
        auto* text = clone ? TourChild<cocos2d::ui::Text>(clone, "Text_TRule") : nullptr;
        if (text) text->setString(line);
        height = ScaledHeight(text);
        return clone;
    };
    if (requirements.empty() && rules.empty()) {
        float h = 0.0f;
        cocos2d::ui::Widget* clone = makeRow(kNoRules, h);
        if (!clone) return;
        box->addChild(clone);
        clone->setAnchorPoint(cocos2d::Vec2(0, 1));
        const float free = boxHeight - h;
        // The anchor is the top left corner, so y is the row's top edge. In a box of 200, a text
        // 40 high gets y = 40 + 160 / 2 = 120 and covers 80 to 120, the middle. A text as high as
        // the box or higher starts at the bottom edge.
        clone->setPositionY(h + (free < 0.1f ? 0.0f : free / 2.0f));
        clone->setVisible(true);
        m_boxRows.push_back(clone);
        return;
    }
    // Fills rows and heights in step, skipping a failed clone in both, because PlaceBlock reads
    // the two vectors with the same index.
    const auto makeBlock = [&](const std::vector<std::string>& lines, std::vector<cocos2d::ui::Widget*>& rows,
                               std::vector<float>& heights) {
        float sum = 0.0f;
        for (const std::string& line : lines) {
            float h = 0.0f;
            if (cocos2d::ui::Widget* clone = makeRow(line, h)) {
                rows.push_back(clone);
                heights.push_back(h);
                sum += h;
            }
        }
        return sum;
    };
    std::vector<cocos2d::ui::Widget*> requirementRows, ruleRows;
    std::vector<float> requirementHeights, ruleHeights;
    const float r = makeBlock(requirements, requirementRows, requirementHeights);
    const float u = makeBlock(rules, ruleRows, ruleHeights);
    // With 60 of requirements and 180 of rules in a box of 400, the share is 0.25: requirements
    // take 300 to 400, rules take 0 to 300, and the divider sits at 300. If only one block has
    // text it gets the whole box and the divider stays hidden.
    const float share = r + u > 0.0f ? r / (r + u) : 0.0f;
    if (r > 0.1f) PlaceBlock(requirementRows, requirementHeights, r, boxHeight * (1.0f - share), boxHeight * share);
    if (u > 0.1f) PlaceBlock(ruleRows, ruleHeights, u, 0.0f, boxHeight * (1.0f - share));
    if (r > 0.1f && u > 0.1f && m_divider) {
        m_divider->setPositionY(boxHeight * (1.0f - share));
        m_divider->setVisible(true);
    }
}

void CLTourInfo::PlaceBlock(const std::vector<cocos2d::ui::Widget*>& rows, const std::vector<float>& heights, float sum,
                            float bottom, float share)
{
    cocos2d::Node* box = getChildByName("Panel_TRequirements");
    if (rows.empty() || !box) return;
    // Text taller than its share leaves no free space; the rows are then stacked without gaps from
    // the bottom of the share and run past its top.
    float free = share - sum;
    if (free < 0.1f) free = 0.0f;
    const float gap = rows.size() >= 2 ? 0.15f * free : 0.0f;
    // Each gap takes 15 percent of the free space and the rest is halved above and below. Two rows
    // of 30 in a share of 100 leave 40 free: the gap is 6 and the first y is bottom + 17, so 17
    // stays free on top too. The early return for no rows keeps size() - 1 from wrapping around.
    float y = bottom + (free - static_cast<float>(rows.size() - 1) * gap) / 2.0f;
    // From the last row up, so the first line of the block is on top.
    for (size_t i = rows.size(); i-- > 0;) {
        box->addChild(rows[i]);
        rows[i]->setAnchorPoint(cocos2d::Vec2(0, 1));
        rows[i]->setPositionY(y + heights[i]);
        rows[i]->setVisible(true);
        y += heights[i] + gap;
    }
    // Remembered so that the next layout can remove these clones from the box.
    m_boxRows.insert(m_boxRows.end(), rows.begin(), rows.end());
}

// ---- a leaderboard row's reward --------------------------------------------------------------

CLTourLeaderboardReward::CLTourLeaderboardReward() = default;
CLTourLeaderboardReward::~CLTourLeaderboardReward() = default;

bool CLTourLeaderboardReward::HandleMessage(int32_t, void*)
{
    return true;
}

void CLTourLeaderboardReward::LoadMembers()
{
    ReleaseTimeline(this, m_timeline);
    m_timeline = CreateRetainedTimeline("Scene_Tournament_Info_LB/Layer_Tournament_LB_Reward.csb");
    cocos2d::Node* rewards = getChildByName("Panel_Tournament_Rewards");
    m_background = rewards ? TourChild<cocos2d::ui::ImageView>(rewards, "Reward_BG_Image") : nullptr;
    m_rewardPanel = getChildByName("Panel_Reward");
    m_chestImage = BindImage(this, "Chest_Image");
    m_backgroundWidth = ScaledWidth(m_background);
    m_backgroundHeight = ScaledHeight(m_background);
    // Both items are created once here and reused for every reward the row shows, so SetReward
    // only refills, refits and shows or hides them.
    m_currencyItem = CocosSceneUtils::CreateNode(kSmallCurrencyLayout, GetOwnerView());
    m_gemItem = CocosSceneUtils::CreateNode(kGemLayout, GetOwnerView());
    for (cocos2d::Node* item : {m_currencyItem, m_gemItem}) {
        if (!item) continue;
        item->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        // As children of the background they disappear with it when SetReward hides it.
        if (m_background) m_background->addChild(item);
        else addChild(item);
    }
}

void CLTourLeaderboardReward::OnViewUnloaded()
{
    m_chestImage.reset();
    ReleaseTimeline(this, m_timeline);
}

void CLTourLeaderboardReward::PlayOnce(const char* animation)
{
    PlayTimelineOnce(this, m_timeline, animation);
}

namespace {

// Scales an item so it fills the factor's share of the rectangle, keeping its proportions.
void FitRewardItem(cocos2d::Node* item, float w, float h, float factor)
{
    // The item is reused, so the scale left by the previous fit has to be undone before measuring.
    item->setScale(1.0f);
    const float width = ScaledWidth(item);
    const float height = ScaledHeight(item);
    if (width <= 0.0f || height <= 0.0f) return;
    // The tighter side decides. An item of 100 by 50 in a space of 200 by 60 allows 2 and 1.2;
    // with a factor of 0.8 the scale is 0.96 and the item measures 96 by 48.
    item->setScale(factor * std::min(w / width, h / height));
}

}  // namespace

void CLTourLeaderboardReward::PlaceGem(const RewardElement& reward, float x, float y, float w, float h, float factor)
{
    if (!m_gemItem) return;
    FillRewardUIItem(m_gemItem, reward);
    // Centred horizontally, but at nine tenths of the middle height: with y = 0 and h = 60 the
    // gem's centre is at 27 instead of 30.
    m_gemItem->setPosition(cocos2d::Vec2(x + w / 2.0f, 0.9f * (y + h / 2.0f)));
    FitRewardItem(m_gemItem, w, h, factor);
    m_gemItem->setVisible(true);
}

void CLTourLeaderboardReward::PlaceCurrency(const RewardElement& reward, float x, float y, float w, float h,
                                            float factor)
{
    if (!m_currencyItem) return;
    FillRewardUIItem(m_currencyItem, reward, 1);
    m_currencyItem->setPosition(cocos2d::Vec2(x + w / 2.0f, y + h / 2.0f));
    FitRewardItem(m_currencyItem, w, h, factor);
    m_currencyItem->setVisible(true);
}

// Returns whether there is a reward to show, as a chest or inline. Without a tier, product or
// elements it returns false with the background hidden, though the reward panel has already
// followed showRewardPanel. One gem, one currency or one of each can be drawn inline; two
// currencies, three elements or a tier that is not loaded yet become a chest.
bool CLTourLeaderboardReward::SetReward(const std::shared_ptr<TourTier>* tier, bool showRewardPanel)
{
    m_chestShown = false;
    if (m_background) m_background->setVisible(false);
    if (m_rewardPanel) m_rewardPanel->setVisible(showRewardPanel);
    if (!tier || !*tier) return false;
    const auto product = (*tier)->GetReward();
    if (!product) return false;
    const auto elements = product->GetRewardElements();
    if (elements.empty()) return false;
    const TourRewardSplit split = SplitTourRewards(elements);
    // An element without a type belongs to neither list; a product holding one is drawn as its
    // chest rather than inline with a gap where the element would go.
    const bool inlineShown = elements.size() <= 2 && split.gems.size() <= 1 && split.currencies.size() <= 1 &&
                             split.gems.size() + split.currencies.size() == elements.size() && (*tier)->IsLoaded();
    if (!inlineShown) {
        PlayOnce("animation_Reward_Chest");
        ShowProductImage(m_chestImage.get(), *product);
        m_chestShown = true;
        return true;
    }
    if (m_background) m_background->setVisible(true);
    // The row may have shown another reward before, so both items start hidden and the Place calls
    // bring back those in use.
    for (cocos2d::Node* item : {m_gemItem, m_currencyItem})
        if (item) item->setVisible(false);
    auto* addition = m_background ? m_background->getChildByName("Addition_Text") : nullptr;
    if (addition) addition->setVisible(false);
    PlayOnce("animation_Reward_Other");
    const float w = m_backgroundWidth;
    const float h = m_backgroundHeight;
    if (elements.size() == 2) {
        // The gem left of the addition text, the currency right of it, whatever the order.
        const float x = addition ? addition->getPositionX() : w / 2.0f;
        if (addition) {
            addition->setVisible(true);
            addition->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
        }
        // Two inline elements are always one gem and one currency, so both front() calls have an
        // element to return.
        PlaceGem(*split.gems.front(), 0.0f, 0.0f, x, h, 0.8f);
        // The text now starts at x and one more text width is left free after it. With w = 200, x
        // = 90 and a text 10 wide, the gem gets 0 to 90 and the currency 110 to 200.
        const float end = x + 2.0f * ScaledWidth(addition);
        PlaceCurrency(*split.currencies.front(), end, 0.0f, w - end, h, 1.0f);
    } else if (!split.gems.empty()) {
        if (m_gemItem) m_gemItem->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        PlaceGem(*split.gems.front(), 0.0f, 0.0f, w, h, 0.85f);
    } else {
        if (m_currencyItem) m_currencyItem->setAnchorPoint(cocos2d::Vec2(0.5f, 0.5f));
        PlaceCurrency(*split.currencies.front(), 0.0f, 0.0f, w, h, 0.8f);
    }
    return true;
}

}  // namespace Tavo
