/*
 * Lists the tournament's rules in a popup, each marked as met or not by the referee.
 * TourCriterionLines turns the referee's results into texts with flags, and AttachToScene creates
 * a CLTourCriterion for each and stacks them in the panel. A line keeps its flag until it is
 * attached, when it plays the matching look. The popup clears its lines before building new ones
 * and again when its view is unloaded.
 */
#include "game/features/tournaments/screens/TourCriteriaPopup.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/features/tournaments/TourFeature.h"
#include "game/features/tournaments/screens/TourScreens.h"
#include "game/screens/common/CocosSceneUtils.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

namespace Tavo {

namespace {

constexpr const char* kRuleLineLayout = "Scene_Boost/Layer_RuleItems.csb";

// A boost criterion that any boost at any level meets.
constexpr int kAnyBoostAnyLevel = 3;

// The format must take a single int; snprintf cuts the result at 63 characters.
std::string CountedRule(const char* format, int count)
{
    char text[64];
    std::snprintf(text, sizeof text, format, count);
    return text;
}

}  // namespace

void CLTourCriterion::LoadMembers()
{
    m_text = TourChild<cocos2d::ui::Text>(this, "Text_Rules");
    // Releasing first keeps a repeated load from leaving the earlier retained timeline behind.
    ReleaseTimeline(m_timeline);
    m_timeline = CreateRetainedTimeline(kRuleLineLayout);
}

void CLTourCriterion::OnViewUnloaded() { ReleaseTimeline(m_timeline); }

void CLTourCriterion::PostAttachToScene()
{
    PlayTimelineAnimation(m_timeline, this, m_met ? "animation_Met" : "animation_NotMet", false);
}

void CLTourCriterion::SetCriterion(const std::string& text, bool met)
{
    // The flag is only stored here. It has to be set before PostAttachToScene, which picks the
    // look from it.
    m_met = met;
    if (m_text) m_text->setString(text);
}

std::string CLTourCriterion::GetText() const
{
    return m_text ? m_text->getString() : std::string();
}

std::vector<TourCriterionLine> TourCriterionLines(const TourReferee& referee)
{
    // Built bottom line first, as the rules stack upwards; returned top line first.
    std::vector<TourCriterionLine> lines;
    auto criteria = referee.GetCriteria();
    if (!criteria) return lines;
    const int maxBoosts = criteria->GetMaxBoosts();
    const bool countAllowed = referee.IsBoostCountAllowed();
    // A limit of 0 gets a line only when the referee refuses the count, so that line is always
    // unmet. Limits other than 0, 1 and 2 add no count line.
    if (maxBoosts == 1) lines.push_back({"Must not equip more than 1 Boost", countAllowed});
    else if (maxBoosts == 2) lines.push_back({CountedRule("Must not equip more than %d Boosts", maxBoosts), countAllowed});
    else if (maxBoosts == 0 && !countAllowed) lines.push_back({"Must not Equip any Boost", false});
    if (maxBoosts != 0) {
        const auto boostCriteria = criteria->GetBoostCriteria();
        const auto names = TourBoostDisplayNames(*criteria);
        const auto& matches = referee.GetCriterionResults();
        // A criterion that is missing from the results, or mapped to null, counts as unmet.
        auto matched = [&matches](const std::shared_ptr<TourBoostCriterion>& criterion) {
            auto found = matches.find(criterion);
            return found != matches.end() && found->second != nullptr;
        };
        // Two or more any-boost criteria merge into one line that is met only if all of them are:
        // with one of two matched, "Any 2 Boosts" shows as unmet. A single one keeps its own text
        // in the loop below.
        int anyCount = 0;
        bool anyMet = true;
        for (const auto& criterion : boostCriteria)
            if (criterion && criterion->GetKind() == kAnyBoostAnyLevel) {
                ++anyCount;
                anyMet = anyMet && matched(criterion);
            }
        if (anyCount >= 2) lines.insert(lines.begin(), {CountedRule("Any %d Boosts", anyCount), anyMet});
        for (const auto& criterion : boostCriteria) {
            if (!criterion || (anyCount >= 2 && criterion->GetKind() == kAnyBoostAnyLevel)) continue;
            const auto name = names.find(criterion->GetBoostId());
            lines.insert(lines.begin(), {criterion->GetDisplayText(name != names.end() ? name->second : std::string()),
                                         matched(criterion)});
        }
    }
    // This stands outside the boost branch, so a tournament that allows no boosts still lists its
    // gem rule.
    if (auto gem = criteria->GetRGCriterion(); gem && gem->GetRequirement() != TourRGCriterion::kNoRequirement)
        lines.push_back({gem->GetDisplayText(GetTourScreenServices().rareGemDisplayName(gem->GetRareGemName())),
                         referee.MatchesRareGemCriterion()});
    // With boost criteria A and B, the list here runs B, A, any, count, gem. Reversed, it reads
    // gem, count, any, A, B from the top, with A and B in their own order.
    std::reverse(lines.begin(), lines.end());
    return lines;
}

void InvalidTourCriteriaPopup::LoadMembers()
{
    m_rules = TourChild<cocos2d::ui::Layout>(this, "Panel_Ruleset");
    m_close = TourChild<cocos2d::ui::Button>(this, "Btn_Close");
    // The sample only supplies the scaled size for the lines and stays hidden.
    if (auto* sample = TourChild<cocos2d::ui::Layout>(this, "Panel_RuleItem")) {
        sample->setVisible(false);
        m_lineSize = cocos2d::Size(sample->getContentSize().width * sample->getScaleX(),
                                   sample->getContentSize().height * sample->getScaleY());
    }
    if (m_close)
        m_close->addClickEventListener(
            [](cocos2d::Ref*) { CocosSceneManager::GetInstance()->ClosePopup(TourViews::kInvalidCriteria); });
}

void InvalidTourCriteriaPopup::OnViewUnloaded()
{
    ClearLines();
}

void InvalidTourCriteriaPopup::ClearLines()
{
    CocosView* view = GetOwnerView();
    for (CLTourCriterion* line : m_lines) {
        // The view has to forget the line before it is removed, since removal can destroy it.
        if (view) view->UnregisterLifeCycleNode(line);
        line->removeFromParentAndCleanup(true);
    }
    m_lines.clear();
}

void InvalidTourCriteriaPopup::AttachToScene()
{
    ClearLines();
    TourFeature* feature = TourScreensFeature();
    CocosView* view = GetOwnerView();
    if (!feature || !view || !m_rules) return;
    for (const TourCriterionLine& rule : TourCriterionLines(feature->GetReferee())) {
        auto* line =
            dynamic_cast<CLTourCriterion*>(CocosSceneUtils::CreateNodeSized(kRuleLineLayout, view, m_lineSize));
        if (!line) continue;
        line->SetCriterion(rule.text, rule.met);
        m_lines.push_back(line);
    }
    if (m_lines.empty()) return;
    // Stacked upwards from the lowest line, centred in the panel with 0.15 of the free space
    // between lines.
    const float h = m_lines.front()->getContentSize().height * m_lines.front()->getScaleY();
    const float n = static_cast<float>(m_lines.size());
    // In a panel 200 high, three lines of 40 leave 80 free: the gap is 12, the first bottom edge
    // is at 28, and the last top edge at 172 leaves 28 above.
    float free = m_rules->getContentSize().height * m_rules->getScaleY() - n * h;
    // Lines that overfill the panel are stacked from its bottom edge without gaps.
    if (free < 0.1f) free = 0.0f;
    const float gap = m_lines.size() < 2 ? 0.0f : free * 0.15f;
    float y = (free - (n - 1) * gap) * 0.5f;
    // m_lines runs from top to bottom while y grows upwards, hence the reverse walk.
    for (auto line = m_lines.rbegin(); line != m_lines.rend(); ++line) {
        m_rules->addChild(*line);
        (*line)->setAnchorPoint(cocos2d::Vec2(0, 1));
        // The anchor is the top left corner, so the position needs the line's top edge, not its
        // bottom.
        const float top = y + (*line)->getContentSize().height * (*line)->getScaleY();
        (*line)->setPosition(cocos2d::Vec2(0, top));
        (*line)->setVisible(true);
        y = top + gap;
    }
}

}  // namespace Tavo
