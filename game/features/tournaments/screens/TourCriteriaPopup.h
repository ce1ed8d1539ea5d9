#pragma once

// The rules of the current tournament's entry criteria that a loadout has to meet, one line each
// with its met or not-met mark: the popup "InvalidTourCriteriaPopup" that the Play button opens
// when the referee finds the loadout breaks them.

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocostudio::timeline {
class ActionTimeline;
}
namespace cocos2d::ui {
class Button;
class Layout;
class Text;
}  // namespace cocos2d::ui

namespace Tavo {

class TourReferee;

// One rule line ("Scene_Boost/Layer_RuleItems.csb"): its text and whether the loadout meets it.
class CLTourCriterion : public cocos2d::ui::Widget, public cocostudio::WidgetCallBackHandlerProtocol, public ICocosViewLifeCycle {
public:
    static CLTourCriterion* create() { return CreateScreenNode<CLTourCriterion>(); }

    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override {}
    void DetachFromScene() override {}
    // Shows the line's state: its met or not-met animation.
    void PostAttachToScene() override;

    void SetCriterion(const std::string& text, bool met);
    std::string GetText() const;
    bool IsMet() const { return m_met; }

private:
    friend CLTourCriterion* CreateScreenNode<CLTourCriterion>();
    CLTourCriterion() = default;

    cocos2d::ui::Text* m_text = nullptr;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
    bool m_met = false;
};

// A rule line before it is made into a widget.
struct TourCriterionLine {
    std::string text;
    bool met = false;
};

// The lines of the referee's current criteria, top line first: the rare-gem rule, the boost-count
// rule (or "Must not Equip any Boost"), "Any %d Boosts", then the single boost rules.
std::vector<TourCriterionLine> TourCriterionLines(const TourReferee& referee);

class InvalidTourCriteriaPopup : public cocos2d::ui::Widget,
                                 public cocostudio::WidgetCallBackHandlerProtocol,
                                 public ICocosViewLifeCycle,
                                 public QZ::Messaging::IHandler {
public:
    static InvalidTourCriteriaPopup* create() { return CreateScreenNode<InvalidTourCriteriaPopup>(); }

    bool HandleMessage(int32_t, void*) override { return true; }
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void AttachToScene() override;
    void DetachFromScene() override {}

    // Top line first.
    const std::vector<CLTourCriterion*>& GetLines() const { return m_lines; }

private:
    friend InvalidTourCriteriaPopup* CreateScreenNode<InvalidTourCriteriaPopup>();
    InvalidTourCriteriaPopup() = default;
    void ClearLines();

    cocos2d::ui::Layout* m_rules = nullptr;
    cocos2d::ui::Button* m_close = nullptr;
    cocos2d::Size m_lineSize;
    std::vector<CLTourCriterion*> m_lines;
};

}  // namespace Tavo
