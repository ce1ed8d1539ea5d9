/*
 * Shows one boost slot and keeps its look in step with the boost, the round's clock and the board.
 * Configure binds a boost and AttachBoost sets up its art, timelines and clock handler; after
 * that, clock changes, matches and special gem blasts run InitOrUpdateState, which gathers the
 * boost's and the round's values and lets EvaluateBoostLimits call back into the slot's setters.
 * State changes go through SetState, which reads the state table, plays the animation and, when a
 * press or proc animation ends, leads on to the next state. Feedback from the boost becomes
 * particles and strikes flying to board cells or display elements, and a particle's arrival is
 * reported back to the boost. LoadMembers clears the binding, so Configure has to come after it.
 */
#include "game/ingame/boosts/CLInGameBoostView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "TavoAppFramework/app/ConnectionLog.h"
#include "engine/2d/Action.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "game/core/actions/BoostV2.h"
#include "game/core/actions/BoostV2InGame.h"
#include "game/core/actions/BoostV2Logic.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/SwapData.h"
#include "game/core/clock/TimerLogic.h"
#include "game/core/events/ActionQueue.h"
#include "game/core/gems/Gem.h"
#include "game/core/matching/MoveData.h"
#include "game/core/support/GemColors.h"
#include "game/ingame/hud/CSGameView.h"
#include "game/ingame/hud/CSInGameUI.h"
#include "game/ingame/hud/HudSupport.h"
#include "game/screens/framework/CocosAssetPaths.h"
#include "game/screens/common/KruspImageView.h"
#include "game/screens/framework/CocosSceneManager.h"

namespace {

namespace S = Tavo::BoostSlotState;

// One row of the table below, which is indexed by the state's value: the rows must stay in the
// order of the BoostSlotState constants. The active rows name their press state as follow-up and
// the press rows the state to return to, for example 8 leads to 9 and 9 back to 8.
struct StateRow {
    const char* name;
    const char* animation;  // "" for none
    bool loops;
    int32_t followUp;  // -1 leaves the follow-up state
    // False locks the button while the state lasts; SetState enables it first for every state it
    // accepts.
    bool buttonEnabled;
    const char* icon;
    // Tried when the boost has no frame for the first icon; empty means there is no second choice.
    const char* fallbackIcon;
};

// The slot states, by value.
const StateRow kStateRows[S::kCount] = {
    {"INVALID", "", false, -1, true, "", ""},
    {"INTERACTIVE_INACTIVE", "", false, -1, true, "inactive", "unavailable"},
    {"INTERACTIVE_CONDITION_MOVES", "animation_Interactive_Condition_Moves", false, -1, true, "inactive", "unavailable"},
    {"INTERACTIVE_CONDITION_MOVES_ACTIVE", "animation_Interactive_Active", true, 4, true, "active", ""},
    {"INTERACTIVE_CONDITION_MOVES_ONPRESS", "animation_Interactive_OnPress", false, 2, false, "press", ""},
    {"INTERACTIVE_CONDITION_TIMER", "animation_Interactive_Condition_Timer", false, -1, true, "inactive", "unavailable"},
    {"INTERACTIVE_CONDITION_TIMER_ACTIVE", "animation_Interactive_Active", true, 7, true, "active", ""},
    {"INTERACTIVE_CONDITION_TIMER_ONPRESS", "animation_Interactive_OnPress", false, 5, false, "press", ""},
    {"INTERACTIVE_ACTIVE", "animation_Interactive_Active", true, 9, true, "active", ""},
    {"INTERACTIVE_ONPRESS", "animation_Interactive_OnPress", false, 8, false, "press", ""},
    {"INTERACTIVE_SUPERCHARGED_ACTIVE", "animation_Interactive_SuperCharged_Active", true, 11, true, "supercharge", ""},
    {"INTERACTIVE_SUPERCHARGED_ONPRESS", "animation_Interactive_SuperCharged_OnPress", false, 8, true,
     "superchargepress", ""},
    {"INTERACTIVE_UNAVAILABLE", "animation_Interactive_Unavailable", false, -1, false, "unavailable", "inactive"},
    {"NONINTERACTIVE_INACTIVE", "animation_NonInteractive_Inactive", false, -1, true, "inactive", "unavailable"},
    {"NONINTERACTIVE_CONDITION_TIMER", "animation_NonInteractive_Condition_Timer", false, -1, true, "inactive",
     "unavailable"},
    {"NONINTERACTIVE_CONDITION_MOVES", "animation_NonInteractive_Condition_Moves", false, -1, true, "inactive",
     "unavailable"},
    {"NONINTERACTIVE_CONDITION_ACTIVE", "animation_NonInteractive_Active", false, -1, true, "active", ""},
    {"NONINTERACTIVE_ACTIVE", "animation_NonInteractive_Active", false, -1, true, "active", ""},
    {"NONINTERACTIVE_PROC", "animation_NonInteractive_Proc", false, -1, true, "proc", ""},
    {"NONINTERACTIVE_NOPROC", "animation_NonInteractive_NoProc", false, -1, true, "noproc", ""},
    {"NONINTERACTIVE_UNAVAILABLE", "animation_NonInteractive_Unavailable", false, -1, false, "unavailable", "inactive"},
};

// The values go straight to SetInfoType and have to agree with the constants its switch uses. A
// name not listed here leaves the display as it is.
const std::map<std::string, int32_t>& InfoTypes()
{
    static const std::map<std::string, int32_t> table = {{"INFOTYPE_NONE", 0},
                                                         {"INFOTYPE_TIMELOOP", 1},
                                                         {"INFOTYPE_UNLIMITEDMOVES", 2},
                                                         {"INFOTYPE_USAGECOUNT", 3},
                                                         {"INFOTYPE_USAGECOUNTOFF", 4}};
    return table;
}

const std::map<std::string, int32_t>& ProgressTypes()
{
    static const std::map<std::string, int32_t> table = {
        {"PROGRESSTYPE_NONE", 0}, {"PROGRESSTYPE_BAR", 1}, {"PROGRESSTYPE_RADIAL", 2}};
    return table;
}

// The states in which a tap is handed to the boost. The passive active states are left out, as a
// tap does not set those boosts off.
bool IsActiveState(int32_t state)
{
    return state == S::kConditionMovesActive || state == S::kConditionTimerActive || state == S::kActive ||
           state == S::kSuperchargedActive;
}

// ShowFeedbackVFX passes this on times 100, because StartVFX takes hundredths: 0.25 becomes 25 and
// is turned back into 0.25 seconds.
constexpr float kNoSettingsFlightSeconds = 0.25f;

// A particle tint from a colour in 0..255 components.
cocos2d::Color3B ColourOf(const std::array<float, 4>& colour)
{
    // NaN passes through std::clamp unchanged and has no valid conversion to a byte, so values
    // that are not finite become 0. A value of 300 gives 255, and fractions are cut off.
    auto component = [](float value) {
        return static_cast<uint8_t>(std::isfinite(value) ? std::clamp(value, 0.0f, 255.0f) : 0.0f);
    };
    return cocos2d::Color3B(component(colour[0]), component(colour[1]), component(colour[2]));
}

} // namespace

namespace Tavo {

// ---- Progress display ---------------------------------------------------------------------------

BoostProgressTimer* BoostProgressTimer::create()
{
    // Builds the display as a clipping layout with the full-size picture inside it. The parents
    // keep the two children alive, so m_fill and m_image are valid as long as the timer holds
    // them. The timer itself is autoreleased, and the caller has to add it to a node to keep it.
    auto* timer = new BoostProgressTimer();
    timer->init();
    timer->m_fill = cocos2d::ui::Layout::create();
    timer->m_fill->setClippingEnabled(true);
    timer->m_fill->setAnchorPoint(cocos2d::Vec2(0, 0));
    timer->m_image = cocos2d::ui::ImageView::create();
    // Lets the size set in Refresh stand; otherwise the picture would take the size of its
    // texture.
    timer->m_image->ignoreContentAdaptWithSize(false);
    timer->m_image->setAnchorPoint(cocos2d::Vec2(0, 0));
    timer->m_image->setVisible(false);
    timer->m_fill->addChild(timer->m_image);
    timer->addChild(timer->m_fill);
    timer->autorelease();
    return timer;
}

void BoostProgressTimer::setImage(const std::string& frame)
{
    // The frame is looked up first, so an unknown name hides the picture instead of loading
    // nothing into it. The percentage and mode are kept for the next picture.
    const bool held = !frame.empty() && cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    if (held)
        m_image->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
    m_image->setVisible(held);
    Refresh();
}

void BoostProgressTimer::setPercentage(float percent)
{
    // Clamping does not catch NaN, which would otherwise end up in the layout's size.
    m_percent = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
    Refresh();
}

void BoostProgressTimer::setBarMode(bool bar)
{
    m_bar = bar;
    Refresh();
}

void BoostProgressTimer::Refresh()
{
    if (!m_fill) return;
    // The picture keeps the full size and only the clipping layout around it shrinks, so the art
    // is uncovered and not squeezed. At 25 percent a 40 by 80 timer shows 40 by 20 as a bar and 10
    // by 80 as a sweep.
    const cocos2d::Size& size = getContentSize();
    const float done = m_percent / 100.0f;
    m_image->setContentSize(size);
    m_image->setPosition(cocos2d::Vec2(0, 0));
    m_fill->setPosition(cocos2d::Vec2(0, 0));
    // A bar fills from the bottom; a sweep from the left.
    m_fill->setContentSize(m_bar ? cocos2d::Size(size.width, size.height * done)
                                 : cocos2d::Size(size.width * done, size.height));
}

std::pair<std::string, std::string> GemColourFeedbackTexts(int32_t colourIndex)
{
    // Start and end colour as "red,green,blue,alpha" texts for ParseFeedbackColour. An index
    // outside 1 to 7 gives alpha 0, which the view takes as no colour set.
    switch (colourIndex) {
    case 1: return {"255,12,12,255", "255,0,0,255"};
    case 2: return {"255,150,50,255", "255,0,0,255"};
    case 3: return {"255,255,50,255", "255,255,0,255"};
    case 4: return {"0,255,0,255", "25,255,0,255"};
    case 5: return {"0,0,255,255", "0,25,255,255"};
    case 6: return {"255,0,255,255", "150,0,200,255"};
    case 7: return {"150,250,255,255", "100,0,255,255"};
    default: return {"0,0,0,0", "0,0,0,0"};
    }
}

} // namespace Tavo

// ---- Set-up and life cycle ----------------------------------------------------------------------------

CLInGameBoostView::~CLInGameBoostView()
{
    // The dispatcher, the timer and the boost hold plain pointers to this view, so it has to leave
    // them before it goes. The boost is called here, which means a bound boost must still exist at
    // this point.
    if (QZ::Messaging::GetDispatcher()) QZ::Messaging::GetDispatcher()->UnsubscribeAll(this);
    if (m_timeHandlerAdded && m_logic && m_logic->GetTimerLogic()) m_logic->GetTimerLogic()->RemoveTimeChangeHandler(this);
    if (m_boost) m_boost->RemoveFeedbackListener(this);
    Tavo::ReleaseTimeline(m_slotTimeline);
    Tavo::ReleaseTimeline(m_timerTimeline);
    Tavo::ReleaseTimeline(m_conditionsTimeline);
    Tavo::ReleaseTimeline(m_crossTimeline);
}

// Binds the slot to a boost, or empties it when the name is empty or the boost null. It may be
// called again with the same boost: the listener is not added twice and the attached set-up is
// kept.
void CLInGameBoostView::Configure(const std::string& boostName, KruspCore::BoostV2* boost, KruspCore::KruspLogic* logic)
{
    KruspCore::BoostV2* next = boostName.empty() ? nullptr : boost;
    // A slot given another boost or round lets go of the old ones first.
    if (m_boost && m_boost != next) m_boost->RemoveFeedbackListener(this);
    // Runs before m_logic is replaced, as the handler sits in the old logic's timer. When only the
    // boost changes within the same round the handler stays, and AttachBoost sees the flag and
    // adds no second one.
    if (m_timeHandlerAdded && m_logic && m_logic->GetTimerLogic() && (m_logic != logic || !next)) {
        m_logic->GetTimerLogic()->RemoveTimeChangeHandler(this);
        m_timeHandlerAdded = false;
    }
    // Another boost needs its own art, clock and timelines, so AttachBoost must not return early
    // for it.
    if (m_boost != next) m_boostAttached = false;
    m_boostName = boostName;
    m_boost = next;
    m_logic = logic;
    setVisible(true);
    if (m_boost && !m_boost->HasFeedbackListener(this)) m_boost->AddFeedbackListener(this);
    // A slot filled after it was shown sets its boost up at once.
    if (m_attached) AttachBoost();
}

int32_t CLInGameBoostView::StateFromName(const std::string& name)
{
    // The position of the row is the state's value. "INVALID" is a known name and gives 0; an
    // unknown name gives -1, which callers have to test for.
    for (int32_t state = 0; state < S::kCount; ++state) {
        if (name == kStateRows[state].name) return state;
    }
    return -1;
}

const std::string& CLInGameBoostView::StateName(int32_t state)
{
    // Built once and kept, so that a reference can be returned. A state outside the table gives a
    // reference to an empty string.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const StateRow& row : kStateRows) list.emplace_back(row.name);
        return list;
    }();
    static const std::string none;
    return state >= 0 && state < S::kCount ? names[static_cast<size_t>(state)] : none;
}

std::string CLInGameBoostView::BoostArtName(const std::string& boostName, const std::string& kind)
{
    // "Mystery" and "active" give "Scene_Game/boost_Mystery_active.png".
    return "Scene_Game/boost_" + boostName + "_" + kind + ".png";
}

std::string CLInGameBoostView::BoostPackageArtName(const std::string& boostName, const std::string& kind)
{
    // Turns the icon kinds of the state table, and "gembacker", into the spelling of the package
    // frames: "Mystery" and "noproc" give "Mystery_Game/Boost_Image_NoProc.png". A new icon kind
    // needs an entry here, or its package art is not looked for.
    static const std::map<std::string, std::string> kLooks = {{"active", "Active"},
                                                              {"inactive", "Inactive"},
                                                              {"unavailable", "Unavailable"},
                                                              {"press", "Press"},
                                                              {"proc", "Proc"},
                                                              {"noproc", "NoProc"},
                                                              {"supercharge", "SuperCharge"},
                                                              {"superchargepress", "SuperChargePress"},
                                                              {"gembacker", "Active_Gembacker"}};
    const auto look = kLooks.find(kind);
    if (boostName.empty() || look == kLooks.end())
        return std::string();
    return boostName + "_Game/Boost_Image_" + look->second + ".png";
}

void CLInGameBoostView::LoadMembers()
{
    using cocos2d::ui::ImageView;
    using cocos2d::ui::Layout;
    using Tavo::FindChild;
    using Tavo::FindChildAs;
    // Nodes that the layout lacks stay null, so the code that uses them later checks each one and
    // shows what there is.
    m_slotPanel = FindChildAs<Layout>(this, "Panel_Boost_Slot");
    m_button = FindChildAs<cocos2d::ui::Button>(this, "Button_Boost");
    m_icon = FindChildAs<ImageView>(this, "Image_Icon");
    m_progressPanel = FindChildAs<Layout>(this, "Panel_ProgressTimer");
    m_limitText = FindChildAs<cocos2d::ui::Text>(this, "Text_LimitedUse");
    m_timerNode = FindChild(this, "FileNode_Timer");
    m_movesMarker = FindChild(this, "Particle_Boost");
    m_gemBacker = FindChildAs<ImageView>(this, "Image_gemBacker");
    // The picture under "Node_Gem" comes first, because SetGemVisible switches the parent of the
    // picture; the search through the whole slot is the second choice.
    m_gemImage = dynamic_cast<ImageView*>(FindChild(FindChild(this, "Node_Gem"), "Image_Gem"));
    if (!m_gemImage) m_gemImage = FindChildAs<ImageView>(this, "Image_Gem");
    m_blastMarker = FindChild(this, "Image_SpecialGem_Particle");
    m_crossCollector = FindChild(this, "Layer_CrossCollector");
    m_conditionsPanel = FindChildAs<Layout>(this, "Panel_Conditions");
    m_conditionsNode = FindChild(m_conditionsPanel, "FileNode_Conditions");
    m_conditionText = dynamic_cast<cocos2d::ui::Text*>(FindChild(m_conditionsNode, "Text_Condition"));
    if (m_crossCollector) m_crossCollector->setVisible(false);
    m_state = 0;
    m_savedState = 0;
    m_progress = nullptr;
    m_suspended = false;
    // Clears the binding without telling the boost, as this is meant to run before Configure has
    // registered the view with one.
    m_boost = nullptr;
    m_boostName.clear();
    m_timeUpLock = false;
    m_forcedDisplay = false;
    m_attached = false;
    m_boostAttached = false;
}

void CLInGameBoostView::AttachToScene()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // The priority has to match the one in DetachFromScene, which unsubscribes with 1000 as well.
    if (dispatcher && !dispatcher->IsSubscribed(this, kMsgPlay)) dispatcher->Subscribe(this, kMsgPlay, 1000);
    // Set before the test for an empty slot, so that a Configure that comes later sets up its
    // boost at once.
    m_attached = true;
    if (!m_boost) {
        // An empty slot shows its plate alone: no boost's icon, clock or conditions.
        if (m_conditionsPanel) m_conditionsPanel->setVisible(false);
        if (m_icon)
            m_icon->setVisible(false);
        if (m_timerNode)
            m_timerNode->setVisible(false);
        return;
    }
    AttachBoost();
}

// Sets the slot up for its boost, once per binding and attachment: AttachToScene and Configure
// both call it, and m_boostAttached lets the first call through. DetachFromScene and a change of
// boost clear the flag.
void CLInGameBoostView::AttachBoost()
{
    if (m_boostAttached || !m_boost) return;
    m_boostAttached = true;
    if (m_conditionsPanel) m_conditionsPanel->setVisible(true);
    // The widget holds one click listener, so attaching again replaces the earlier one and a tap
    // is not handled twice.
    if (m_button) m_button->addClickEventListener([this](cocos2d::Ref*) { AddButtonListeners(); });
    // A slot given another boost attaches again: the timelines of the one before go first.
    Tavo::ReleaseTimeline(m_timerTimeline);
    Tavo::ReleaseTimeline(m_conditionsTimeline);
    Tavo::ReleaseTimeline(m_slotTimeline);
    Tavo::ReleaseTimeline(m_crossTimeline);
    m_timerTimeline = Tavo::CreateRetainedTimeline("Common/Layer_ClockTick.csb");
    Tavo::PlayTimelineAnimation(m_timerTimeline, m_timerNode, "animation_TimerTicking", true);
    // The clock ticks on every slot but is shown only where the boost waits on time (or its
    // script asks for the time loop): a clock on a slot that counts uses would say what is not so.
    if (m_timerNode)
        m_timerNode->setVisible(Tavo::BoostCountsTime(Tavo::BoostParameterTable(*m_boost)));
    // These timelines are retained by hand, so each has to be released on rebinding, on detaching
    // and in the destructor.
    m_conditionsTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_Conditions.csb");
    m_slotTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_InGameBoost_Slot.csb");
    m_crossTimeline = Tavo::CreateRetainedTimeline("Scene_Game/Layer_CrossCollector.csb");

    if (m_icon)
        m_icon->setVisible(true);
    const bool hasArt = LoadBoostArt(m_icon, "active");
    // The timer is made once and only for a boost with "active" art. Without it the slot reports
    // no progress timer, and the setters for percentage and mode do nothing.
    if (!m_progress && hasArt && m_progressPanel) {
        m_progress = Tavo::BoostProgressTimer::create();
        const cocos2d::Size panel = m_progressPanel->getContentSize();
        m_progress->setContentSize(panel);
        // Over the whole panel, whatever the panel's own anchor.
        m_progress->setAnchorPoint(cocos2d::Vec2(0, 0));
        m_progress->setPosition(cocos2d::Vec2(0, 0));
        m_progress->setImage(HeldBoostArtName("active"));
        m_progress->setBarMode(true);
        m_progress->setPercentage(0);
        m_progressPanel->addChild(m_progress);
    }
    // The flag keeps the slot to one registration, so a clock change is not evaluated twice.
    if (m_logic && m_logic->GetTimerLogic() && !m_timeHandlerAdded) {
        m_logic->GetTimerLogic()->AddTimeChangeHandler(this);
        m_timeHandlerAdded = true;
    }
    // This plays the unavailable animation and marks the boost unavailable; resetting m_state
    // afterwards keeps SetState from dropping the first evaluated state as a repeat.
    SetState(HasClickOrMatch() ? S::kUnavailable : S::kPassiveUnavailable);
    // The first evaluation starts from "INVALID" while the unavailable animation plays.
    m_state = 0;
    m_followUpState = 0;
    // Nothing saved means that OnTimeChange has no earlier state to bring back for this boost.
    m_savedState = 0;
}

// Undoes the attachment but keeps the boost and its feedback listener, so AttachToScene can set
// the same boost up again. The released timelines are made anew by AttachBoost.
void CLInGameBoostView::DetachFromScene()
{
    if (QZ::Messaging::GetDispatcher()) QZ::Messaging::GetDispatcher()->Unsubscribe(this, kMsgPlay, 1000);
    m_attached = false;
    m_boostAttached = false;
    if (m_boostName.empty()) return;
    if (m_timeHandlerAdded && m_logic && m_logic->GetTimerLogic()) {
        m_logic->GetTimerLogic()->RemoveTimeChangeHandler(this);
        m_timeHandlerAdded = false;
    }
    Tavo::ReleaseTimeline(m_slotTimeline);
    Tavo::ReleaseTimeline(m_timerTimeline);
    Tavo::ReleaseTimeline(m_conditionsTimeline);
    Tavo::ReleaseTimeline(m_crossTimeline);
}

bool CLInGameBoostView::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    // The play message gives the first evaluation without waiting for a clock change; slots
    // without a boost ignore it.
    if (messageId == kMsgPlay && !m_boostName.empty()) InitOrUpdateState();
    return true;
}

bool CLInGameBoostView::HasClickOrMatch() const
{
    // Decides which unavailable look a slot gets: boosts with a click or match trigger take the
    // interactive one, others the passive one.
    return m_boost && (m_boost->HasTrigger(KruspCore::kTriggerClick) || m_boost->HasTrigger(KruspCore::kTriggerMatch));
}

// ---- State -----------------------------------------------------------------------------------------------

bool CLInGameBoostView::LoadFrameInto(cocos2d::ui::ImageView* image, const std::string& frame) const
{
    // Asks the frame cache before touching the image, so that a missing frame leaves the present
    // picture in place and the caller can try another.
    if (!image || frame.empty() || !cocos2d::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) return false;
    image->loadTexture(frame, cocos2d::ui::Widget::TextureResType::PLIST);
    return true;
}

std::string CLInGameBoostView::HeldBoostArtName(const std::string& kind) const
{
    auto* cache = cocos2d::SpriteFrameCache::getInstance();
    // The art from the boost's own package wins over the shared "Scene_Game" art. With neither
    // held the name is empty, and LoadFrameInto refuses it.
    for (const std::string& name : {BoostPackageArtName(m_boostName, kind), BoostArtName(m_boostName, kind)})
        if (cache->getSpriteFrameByName(name))
            return name;
    return {};
}

bool CLInGameBoostView::LoadBoostArt(cocos2d::ui::ImageView* image, const std::string& kind) const
{
    return LoadFrameInto(image, HeldBoostArtName(kind));
}

void CLInGameBoostView::UpdateBoostIcon(int32_t state)
{
    if (state <= 0 || state >= S::kCount) return;
    const StateRow& row = kStateRows[state];
    // For state 1 this tries "inactive" and then "unavailable". When neither frame is held the
    // icon keeps its last picture.
    if (LoadBoostArt(m_icon, row.icon))
        return;
    if (row.fallbackIcon[0] != '\0')
        LoadBoostArt(m_icon, row.fallbackIcon);
}

// The way to change the slot's state. It ignores a repeat of the current state, which is why the
// evaluation can run on every clock change without restarting animations or logging again.
void CLInGameBoostView::SetState(int32_t state)
{
    // Once time is up the lock holds the unavailable state against later requests, until
    // OnTimeChange sees time on the clock again.
    if (state == m_state || m_timeUpLock) return;
    // While suspended, whatever state was asked for is replaced by an unavailable one, so an
    // evaluation in the meantime cannot light the slot up.
    if (m_suspended)
        state = m_boost && m_boost->HasTrigger(KruspCore::kTriggerClick) ? S::kUnavailable : S::kPassiveUnavailable;
    UpdateBoostIcon(state);
    // Both start as allowed, and the row of the new state takes them back below. The states that
    // return early therefore leave the button enabled and the boost available.
    if (m_button) m_button->setEnabled(true);
    if (m_boost) m_boost->SetAvailable(true);
    // When a boost becomes ready to use: what a support log needs to tell a slot that never lit
    // up from a tap that went unheard.
    if (IsActiveState(state) && !IsActiveState(m_state) && !m_boostName.empty())
        Tavo::ConnectionLog::LogInfo(__LINE__, "Round", "boost ready: " + m_boostName);
    // Has to be set before the animation starts, because OnStateAnimationEnded can run within this
    // call and change the state again.
    m_state = state;
    // "INVALID" and "INTERACTIVE_INACTIVE" have no animation and no follow-up, so nothing is left
    // to do for them.
    if (state <= S::kInteractiveInactive || state >= S::kCount) return;
    const StateRow& row = kStateRows[state];
    // A row with -1 keeps the follow-up of an earlier state. State 3 stores 4; entering 4 then
    // stores 2, the state after the press.
    if (row.followUp >= 0) m_followUpState = row.followUp;
    if (!row.buttonEnabled && m_button) m_button->setEnabled(false);
    if ((state == S::kUnavailable || state == S::kPassiveUnavailable) && m_boost) m_boost->SetAvailable(false);
    m_lastStateAnimation = row.animation;
    auto onEnd = [this](const std::string& name) { OnStateAnimationEnded(name); };
    // When the animation cannot be played its end is reported at once. Otherwise a press state
    // would wait for an end that does not come, with its button locked.
    if (!Tavo::PlayTimelineAnimation(m_slotTimeline, this, row.animation, row.loops, onEnd))
        OnStateAnimationEnded(row.animation);
}

// Leads on from the animations that stand for a passing state. Other animations need no step after
// them, and their end is ignored.
void CLInGameBoostView::OnStateAnimationEnded(const std::string& animation)
{
    if (animation == "animation_Interactive_OnPress" || animation == "animation_Interactive_SuperCharged_OnPress") {
        // While the board is still busy the boost cannot be used again, so the slot shows
        // unavailable and a later evaluation brings it back.
        if (m_logic && m_logic->HasBlockingEvents()) {
            SetState(S::kUnavailable);
        } else {
            // The follow-up state is set first and then evaluated, so the counters decide at once
            // whether it still holds, for example when the press used up the last charge.
            SetState(m_followUpState);
            InitOrUpdateState();
        }
    } else if (animation == "animation_NonInteractive_Proc" || animation == "animation_NonInteractive_NoProc") {
        SetState(S::kPassiveActive);
    }
}

// Gathers what the boost and the round say and has EvaluateBoostLimits write the result back
// through the slot's setters. It may be called at any time, since steps that must happen once
// depend on the current state; without a boost it does nothing.
void CLInGameBoostView::InitOrUpdateState()
{
    if (!m_boost) return;
    // Evaluated each tick: the view keeps what the boost says of itself and refills it in place.
    // An evaluation set off by another one (a state change told back to this view) fills a copy
    // of its own, as the outer one still reads the kept one.
    Tavo::BoostLimitBoost nestedBoost;
    Tavo::BoostParameterEntries nestedEntries;
    const bool nested = m_evaluatingLimits;
    Tavo::BoostLimitBoost& boost = nested ? nestedBoost : m_limitBoost;
    // The entries are iterators into their own table, so the table and the entries have to be
    // chosen as a pair: kept with kept, nested with nested.
    Tavo::BoostParameterEntries& entries = nested ? nestedEntries : m_limitEntries;
    boost.name = m_boostName;
    boost.hasClick = m_boost->HasTrigger(KruspCore::kTriggerClick);
    boost.hasMatch = m_boost->HasTrigger(KruspCore::kTriggerMatch);
    boost.immune = m_boost->IsImmuneToBlockingEvents();
    Tavo::FillBoostParameterTable(*m_boost, boost.parameters, entries);
    Tavo::BoostLimitRound round;
    round.characterFinisherActive = Tavo::HudCalls::IsCharacterFinisherActive();
    // Without the logic the round keeps its defaults: no event running, the clock not over and 0
    // time left.
    if (m_logic) {
        round.boardEventRunning = m_logic->HasBlockingEvents();
        round.lastHurrahRunning = m_logic->IsLastHurrahRunning();
        if (KruspCore::TimerLogic* timer = m_logic->GetTimerLogic()) {
            round.clockOver = timer->IsTimeUp();
            round.timeLeft = timer->GetRemaining();
            round.pendingExtraTime = timer->GetExtraTime();
        }
        const int32_t colour = m_logic->GetLastMatchedColor();
        // Colour values below 1 mean that no colour has matched, and the name stays empty.
        if (colour >= 1) round.lastMatchColour = KruspCore::GemColors().GetColorName(colour);
    }
    m_evaluatingLimits = true;
    Tavo::EvaluateBoostLimits(*this, boost, round);
    // Puts back the earlier value and not false. After a nested evaluation the outer one is still
    // reading the kept table, and a further nested call must go on using its own copy.
    m_evaluatingLimits = nested;
}

// Chooses what the conditions strip shows. The panel is made visible first and only kInfoNone
// hides it again, so an unknown type leaves it visible with its current animation.
void CLInGameBoostView::SetInfoType(int32_t type)
{
    if (m_conditionsPanel) m_conditionsPanel->setVisible(true);
    switch (type) {
    case kInfoNone:
        if (m_conditionsPanel) m_conditionsPanel->setVisible(false);
        Tavo::PlayTimelineAnimation(m_conditionsTimeline, m_conditionsNode, "animation_HideCondition", true);
        break;
    case kInfoTimeLoop:
        // A script can ask for the time loop on a boost whose parameters do not count time, for
        // which AttachBoost hid the clock.
        if (m_timerNode)
            m_timerNode->setVisible(true);
        Tavo::PlayTimelineAnimation(m_conditionsTimeline, m_conditionsNode, "animation_TimerTicking", true);
        Tavo::PlayTimelineAnimation(m_timerTimeline, m_timerNode, "animation_TimerTicking", true);
        break;
    case kInfoUnlimitedMoves:
        Tavo::PlayTimelineAnimation(m_conditionsTimeline, m_conditionsNode, "animation_Moves", true);
        break;
    case kInfoUsageCount:
        Tavo::PlayTimelineAnimation(m_conditionsTimeline, m_conditionsNode, "animation_UsageCount", true);
        break;
    case kInfoUsageCountOff:
        Tavo::PlayTimelineAnimation(m_conditionsTimeline, m_conditionsNode, "animation_UsageCount_Disabled", true);
        break;
    default:
        break;
    }
}

void CLInGameBoostView::SetProgressType(int32_t type)
{
    if (!m_progress) return;
    // Shown before the type is looked at, so that a bar or sweep returns after an earlier "none".
    m_progress->setVisible(true);
    if (type == kProgressNone) m_progress->setVisible(false);
    else if (type == kProgressBar) SetProgressBarMode(true);
    else if (type == kProgressRadial) SetProgressBarMode(false);
}

void CLInGameBoostView::SetProgressBarMode(bool bar)
{
    if (m_progress) m_progress->setBarMode(bar);
}

cocos2d::ui::Layout* CLInGameBoostView::GetSlotPanel(int32_t index) const
{
    // The slot has a single panel, under index 0; other indexes give null.
    return index == 0 ? m_slotPanel : nullptr;
}

// ---- Limit display -----------------------------------------------------------------------------------

void CLInGameBoostView::SetLimitText(const std::string& text)
{
    // Kept apart from the label, so the text is known even when the layout has no label for it.
    m_limitString = text;
    if (m_limitText) m_limitText->setString(text);
    // The conditions strip shows the same count, in the look of what it counts.
    if (m_conditionText)
        m_conditionText->setString(text);
}

float CLInGameBoostView::GetProgressHeight() const
{
    // The evaluation places its markers along this height; without a timer it is 0.
    return m_progress ? m_progress->getContentSize().height : 0.0f;
}

void CLInGameBoostView::SetProgressPercent(float percent)
{
    if (m_progress) m_progress->setPercentage(percent);
}

void CLInGameBoostView::SetMovesMarker(bool visible, float y)
{
    // The height is applied only when the marker is shown; a hidden marker keeps its last place.
    if (!m_movesMarker) return;
    m_movesMarker->setVisible(visible);
    if (visible) m_movesMarker->setPositionY(y);
}

void CLInGameBoostView::SetBlastMarker(bool visible, float y)
{
    if (!m_blastMarker) return;
    m_blastMarker->setVisible(visible);
    if (visible) m_blastMarker->setPositionY(y);
}

void CLInGameBoostView::SetGemVisible(bool visible)
{
    // Switches the parent of the picture, so whatever else hangs under that node appears and
    // disappears with the gem.
    if (m_gemImage && m_gemImage->getParent()) m_gemImage->getParent()->setVisible(visible);
}

void CLInGameBoostView::ShowColourGem(const std::string& colourName)
{
    LoadBoostArt(m_gemBacker, "gembacker");
    // A colour without a frame does not make the gem visible and leaves its visibility as it was.
    if (LoadFrameInto(m_gemImage, "Scene_Game/gem_" + colourName + ".png")) SetGemVisible(true);
}

void CLInGameBoostView::SetCrossCollectorActive(bool active)
{
    if (!m_crossCollector) return;
    m_crossCollector->setVisible(active);
    if (active) Tavo::PlayTimelineAnimation(m_crossTimeline, m_crossCollector, "animation_Active", true);
}

void CLInGameBoostView::PostSound(const std::string& event)
{
    Tavo::HudCalls::PostSound(event);
}

// Shows the extra time arriving in two steps of one second. The sweep fills from its present
// percentage to 100 and ShowExtraTimeShown takes over, while a text with the seconds flies to the
// clock. Without a progress timer only the flying text plays.
void CLInGameBoostView::PlayExtraTimePresentation(int32_t seconds)
{
    if (m_logic) m_logic->SetScoreDeltaEnabled(true);
    // The time arrives as a sweep from the left, whatever mode the limit display used before.
    SetProgressBarMode(false);
    if (m_progress) {
        Tavo::BoostProgressTimer* progress = m_progress;
        m_progress->runAction(cocos2d::Sequence::create(
            cocos2d::ActionFloat::create(1.0f, progress->getPercentage(), 100.0f,
                                         [progress](float value) { progress->setPercentage(value); }),
            cocos2d::CallFunc::create([this]() { ShowExtraTimeShown(); })));
    }
    ShowFloatingTimeText(seconds);
}

// Second step of the extra-time presentation: the waiting time is shown as spent, and the clock
// bar, clock text and score text turn green.
void CLInGameBoostView::ShowExtraTimeShown()
{
    SetLimitText("0");
    SetState(S::kPassiveActive);
    if (CSInGameUI* hud = Hud()) {
        if (hud->GetTimerBar()) hud->GetTimerBar()->setColor(cocos2d::Color3B(0, 255, 0));
        if (hud->GetTimerText()) hud->GetTimerText()->setTextColor(cocos2d::Color4B(0, 255, 0, 255));
        if (hud->GetScoreText()) hud->GetScoreText()->setTextColor(cocos2d::Color4B(0, 255, 0, 255));
    }
    if (!m_progress) return;
    Tavo::BoostProgressTimer* progress = m_progress;
    // The full sweep stays for a second and is then emptied before the slot turns unavailable.
    m_progress->runAction(cocos2d::Sequence::create(
        cocos2d::DelayTime::create(1.0f), cocos2d::CallFunc::create([progress]() { progress->setPercentage(0); }),
        cocos2d::CallFunc::create([this]() { SetState(S::kPassiveUnavailable); })));
}

// ---- Taps and the boost's notices ----------------------------------------------------------------------

void CLInGameBoostView::PressBoost()
{
    // Takes the same path as a real tap, but does not ask whether the button is enabled; the state
    // tests in AddButtonListeners decide what happens.
    if (m_button && m_boost) AddButtonListeners();
}

// Handles one tap. In an active state the boost is told; in a waiting or passive state its in-game
// text may be shown as a tooltip instead.
void CLInGameBoostView::AddButtonListeners()
{
    if (IsActiveState(m_state) && m_boost) m_boost->OnClicked(m_boostName);
    if (!Tavo::HudCalls::IsFeatureEnabled("enableBoostCFeedback")) return;
    CSInGameUI* hud = Hud();
    if (hud && hud->GetHost() && hud->GetHost()->IsReplay()) return;
    // Read after the click was handed over, so a state changed by OnClicked counts here. States 2
    // and 5 and the passive range 13 to 20 qualify; an active state such as 8 does not.
    const bool waiting = m_state == S::kConditionMoves || m_state == S::kConditionTimer ||
                         (m_state >= S::kPassiveInactive && m_state <= S::kPassiveUnavailable);
    if (!waiting || !m_boost || m_boost->GetInGameFeedback().empty()) return;
    const Tavo::InGameHudServices& services = Tavo::GetInGameHudServices();
    services.showTooltip(m_button, m_boost->GetInGameFeedback());
}

// Answers the boost's word that it was set off. The active row has stored the press state as
// follow-up, so 8 goes to 9, 3 to 4, 6 to 7 and 10 to 11. Outside the active states the notice is
// ignored.
void CLInGameBoostView::OnBoostActivated(const std::string& boostId)
{
    if (!IsOwnBoost(boostId) || !IsActiveState(m_state)) return;
    if (m_crossTimeline) m_crossTimeline->pause();
    if (m_crossCollector) m_crossCollector->setVisible(false);
    SetState(m_followUpState);
}

void CLInGameBoostView::OnBoostActivationRefused(const std::string& boostId)
{
    if (!IsOwnBoost(boostId)) return;
    // The no-proc animation leads back to the passive active state by itself, whereas a refused
    // press ends in unavailable until an evaluation changes it.
    if (m_state == S::kPassiveActive) SetState(S::kPassiveNoProc);
    else if (m_state == S::kOnPress) SetState(S::kUnavailable);
}

void CLInGameBoostView::OnBoostSpecialGemBlast(const std::string& boostId)
{
    if (IsOwnBoost(boostId)) InitOrUpdateState();
}

// A running raise suspends boosts that are not immune to blocking events, and its end brings the
// state back.
void CLInGameBoostView::OnMultiplierChanged(int multiplier)
{
    if (multiplier >= 1 && m_boost && !m_boost->IsImmuneToBlockingEvents()) {
        m_suspended = true;
        // Has to be taken before SetState overwrites m_state with the unavailable state.
        m_savedState = m_state;
        SetState(HasClickOrMatch() ? S::kUnavailable : S::kPassiveUnavailable);
        return;
    }
    // Must be cleared first: SetState would otherwise turn the restored state into unavailable
    // again.
    m_suspended = false;
    SetState(m_savedState);
}

void CLInGameBoostView::OnTimeChange(int remaining)
{
    // A remaining time above the round's duration is not shown or evaluated.
    if (m_logic && m_logic->GetTimerLogic() && remaining > m_logic->GetTimerLogic()->GetDuration()) return;
    InitOrUpdateState();
    if (!isVisible()) return;
    // Time is back after the clock stood at 0. The lock has to open before SetState, which does
    // nothing while it is closed. A slot in state 8 at 0 saves 8 and shows 12 or 20; at 500 it
    // returns to 8 and the saved state is cleared.
    if (remaining != 0 && m_savedState != 0) {
        m_timeUpLock = false;
        SetState(m_savedState);
        // While a script forces the display the saved state is kept, so later clock changes apply
        // it again.
        if (!m_forcedDisplay) m_savedState = 0;
    }
    if (remaining == 0 && !m_timeUpLock) {
        m_savedState = m_state;
        SetState(HasClickOrMatch() ? S::kUnavailable : S::kPassiveUnavailable);
        // Closed last, since SetState has to go through once more before later requests are held
        // off.
        m_timeUpLock = true;
    }
}

// Lets the boost's script choose the state, the strip's info and the progress look by name. Each
// name is looked up separately, and one that is unknown or empty changes nothing in its part.
void CLInGameBoostView::OnBoostForceUIState(const std::string& boostId, bool overrideState, const std::string& state,
                                            const std::string& infoType, const std::string& progressType, int value,
                                            float amount)
{
    (void)boostId;
    (void)value;
    (void)amount;
    // The evaluation reads this through IsForcedDisplay, and OnTimeChange uses it to hold on to
    // the saved state.
    m_forcedDisplay = overrideState;
    const int32_t stateValue = StateFromName(state);
    // Goes through SetState, so a suspended slot or one whose time is up still keeps its
    // unavailable look.
    if (stateValue >= 0) SetState(stateValue);
    auto info = InfoTypes().find(infoType);
    if (info != InfoTypes().end()) SetInfoType(info->second);
    auto progress = ProgressTypes().find(progressType);
    if (progress != ProgressTypes().end()) SetProgressType(progress->second);
}

void CLInGameBoostView::OnBoostMatch(const std::string& boostId, KruspCore::SwapData* lastSwap)
{
    if (!IsOwnBoost(boostId)) return;
    // Only a slot that counts moves sends a particle to the matched gem; the evaluation at the end
    // runs for other states as well.
    if ((m_state == S::kPassiveConditionMoves || m_state == S::kConditionMoves) && lastSwap && lastSwap->GetMove()) {
        KruspCore::MoveData* move = lastSwap->GetMove();
        // Of the two swapped gems the one that is in a match is the target. When the first is not,
        // the other is taken, and it may be null.
        KruspCore::Gem* gem = move->gem && move->gem->IsInMatch() ? move->gem : move->other;
        cocos2d::Vec2 start = StartPoint();
        if (m_button && m_progressPanel && m_movesMarker) {
            // A scale of 0 would make the division below fail, so it counts as 1.
            const float scaleY = m_movesMarker->getScaleY() != 0 ? m_movesMarker->getScaleY() : 1.0f;
            // Starts at the height of the moves marker: with the marker at 30 and a vertical scale
            // of 1.5 the particle leaves 20 above the panel's position.
            start = cocos2d::Vec2(m_button->getWorldPosition().x + m_button->getContentSize().width * 0.5f,
                                  m_progressPanel->getWorldPosition().y + m_movesMarker->getPositionY() / scaleY);
        }
        if (gem) ShowFeedbackVFX({gem}, start, nullptr);
    }
    InitOrUpdateState();
}

// ---- Feedback -------------------------------------------------------------------------------------------

CSInGameUI* CLInGameBoostView::Hud() const
{
    // Looked up at each use and not kept, so callers get null when the in-game screen is not there
    // and have to check for it.
    CocosView* view = CocosSceneManager::GetInstance()->GetView("GameUI");
    return view ? dynamic_cast<CSInGameUI*>(view->root) : nullptr;
}

CSGameView* CLInGameBoostView::GameView() const
{
    CocosView* view = CocosSceneManager::GetInstance()->GetView("GameView");
    return view ? dynamic_cast<CSGameView*>(view->root) : nullptr;
}

cocos2d::Node* CLInGameBoostView::EffectParent() const
{
    if (CSGameView* view = GameView()) return view;
    // Without the game view the effects fly over the slot's own parent.
    return getParent() ? getParent() : const_cast<CLInGameBoostView*>(this);
}

// Adds an effect to its parent. Effects for the game view must go through here and not through
// addChild, or its count would miss them.
void CLInGameBoostView::AddEffect(cocos2d::Node* parent, cocos2d::Node* effect) const
{
    // The effect parent is the game view when there is one: the view counts the effects it holds.
    CSGameView* view = GameView();
    if (view && parent == view)
        view->AddEffect(effect);
    else
        parent->addChild(effect);
}

cocos2d::Vec2 CLInGameBoostView::StartPoint() const
{
    if (!m_button) return getWorldPosition();
    const cocos2d::Vec2 p = m_button->getWorldPosition();
    // A quarter of the button's height above its position; without a button the slot's own
    // position serves.
    return cocos2d::Vec2(p.x, p.y + m_button->getContentSize().height * 0.25f);
}

// The centre of a board cell in world coordinates, on an 8 by 8 board whose panel position is
// taken as its centre. For a board of 800 by 800 at 500,500 the corner is 100,100 and a cell 100
// wide, so column 2, row 0 gives 350,850.
cocos2d::Vec2 CLInGameBoostView::CellTarget(int32_t column, int32_t row) const
{
    CSInGameUI* hud = Hud();
    cocos2d::ui::Layout* panel = hud ? hud->GetBoardPanel() : nullptr;
    // Without the board the flight ends where it starts, but it still runs and its arrival is
    // still reported.
    if (!panel) return StartPoint();
    const cocos2d::Size board(panel->getContentSize().width * panel->getScaleX(),
                              panel->getContentSize().height * panel->getScaleY());
    const cocos2d::Size cell(board.width / 8, board.height / 8);
    const cocos2d::Vec2 centre = panel->getWorldPosition();
    const cocos2d::Vec2 corner(centre.x - board.width / 2, centre.y - board.height / 2);
    // Rows count from the top while the y axis points up, hence 7 minus the row.
    return cocos2d::Vec2(corner.x + static_cast<float>(column) * cell.width + cell.width / 2,
                         corner.y + static_cast<float>(7 - row) * cell.height + cell.height / 2);
}

// Shows that the boost took effect. Passive active plays the proc animation, which leads back to
// it, and a passive timer turns to its active look; in other states only the sound is posted, such
// as "Play_Mystery_activated".
void CLInGameBoostView::PlayActivatedFeedback()
{
    if (m_state == S::kPassiveActive) SetState(S::kPassiveProc);
    else if (m_state == S::kPassiveConditionTimer) SetState(S::kPassiveConditionActive);
    PostSound("Play_" + m_boostName + "_activated");
}

void CLInGameBoostView::OnBoostDuduAffected(const std::string& boostId, const std::vector<KruspCore::Gem*>& dudu)
{
    if (!IsOwnBoost(boostId)) return;
    PlayActivatedFeedback();
    // The boost may take effect without touching a gem; the slot then shows it and nothing flies.
    if (!dudu.empty()) ShowFeedbackVFX(dudu, StartPoint(), nullptr);
}

// Works out the time, line and colours of a feedback and starts its flights. The entry is null for
// feedback that does not come from the queue, and the colours then come from earlier feedback or
// the boost's settings.
void CLInGameBoostView::ShowFeedbackVFX(const std::vector<KruspCore::Gem*>& dudu, const cocos2d::Vec2& start,
                                        const std::shared_ptr<KruspCore::ActionQueue>& entry)
{
    auto* inGame = dynamic_cast<Tavo::BoostV2InGame*>(m_boost);
    const Tavo::boostV2::ParticleFeedback* settings = inGame ? inGame->GetParticleFeedback() : nullptr;
    if (!settings) {
        // A boost without particle settings flies for a quarter of a second with no line. The zero
        // colours leave the particles their own tint.
        StartVFX(dudu, start, kNoSettingsFlightSeconds * 100.0f, false, {}, {}, entry);
        return;
    }
    if (entry) {
        int32_t colour = 0;
        // Only these two forms of entry carry a colour; 0 stands for none.
        if (entry->kind == 1) colour = entry->firstValue;
        else if (entry->kind == 0 && entry->firstValue == 2 && entry->secondValue != -1) colour = entry->secondValue;
        if (colour != 0) {
            // A gem-colour entry recolours this slot's particles for this and every later feedback.
            const auto texts = Tavo::GemColourFeedbackTexts(colour);
            m_startColour = Tavo::ParseFeedbackColour(texts.first);
            // Alpha 0 in both colours marks them as not set. The settings fill them in only then,
            // so a colour from an earlier entry lasts until another entry changes it.
            m_endColour = Tavo::ParseFeedbackColour(texts.second);
        } else if (m_startColour[3] == 0 && m_endColour[3] == 0) {
            m_startColour = settings->startColor;
            m_endColour = settings->endColor;
        }
    } else if (m_startColour[3] == 0 && m_endColour[3] == 0) {
        m_startColour = settings->startColor;
        m_endColour = settings->endColor;
    }
    std::array<float, 4> startColour = m_startColour;
    std::array<float, 4> endColour = m_endColour;
    // StartVFX expects components from 0 to 1 and multiplies them by 255 again, so 150 goes over
    // as about 0.588.
    for (float& c : startColour) c /= 255.0f;
    for (float& c : endColour) c /= 255.0f;
    StartVFX(dudu, start, settings->time, settings->showLine, startColour, endColour, entry);
}

// Starts one flight for each gem. Time comes in hundredths of a second and the colours in the
// range 0 to 1.
void CLInGameBoostView::StartVFX(const std::vector<KruspCore::Gem*>& dudu, const cocos2d::Vec2& start, float time,
                                 bool showLine, const std::array<float, 4>& startColour,
                                 const std::array<float, 4>& endColour,
                                 const std::shared_ptr<KruspCore::ActionQueue>& entry)
{
    // Stored in the view because ShowParticleMovement, and later ShowHitFeedback on arrival, read
    // them from there. A hit therefore takes the colour that is current when the particle lands.
    m_startColour = startColour;
    m_endColour = endColour;
    for (float& c : m_startColour) c *= 255.0f;
    for (float& c : m_endColour) c *= 255.0f;
    // A time of 0 stands for 4 seconds; 25 gives 0.25 seconds.
    const float duration = time == 0.0f ? 4.0f : time / 100.0f;
    // A boost aimed at a cell flies to the cell its entry names, even if the gem is elsewhere by
    // now; otherwise the gem's own place counts.
    const bool byCell = entry && m_boost && m_boost->IsTargetType(KruspCore::kTargetCell);
    for (KruspCore::Gem* gem : dudu) {
        if (!gem) continue;
        const int32_t column = byCell ? entry->column : gem->GetColumn();
        const int32_t row = byCell ? entry->row : gem->GetRow();
        const cocos2d::Vec2 target = CellTarget(column, row);
        if (showLine) StrikeTo("Common/Layer_Lightning.csb", start, target, duration);
        ShowParticleMovement(start, target, entry, duration);
    }
}

void CLInGameBoostView::StrikeTo(const std::string& layoutFile, const cocos2d::Vec2& start,
                                 const cocos2d::Vec2& target, float seconds)
{
    cocos2d::Node* parent = EffectParent();
    std::string path = Tavo::CocosAssetPaths::GetInstance().Path(layoutFile);
    // An unresolved path is tried as given.
    if (path.empty()) path = layoutFile;
    cocos2d::Node* strike = cocos2d::CSLoader::createNode(path);
    if (!strike || !parent) return;
    AddEffect(parent, strike);
    const float distance = start.distance(target);
    // Stands in for an empty size, so that the division below is defined.
    const float width = strike->getContentSize().width > 0 ? strike->getContentSize().width : 1.0f;
    cocos2d::Node* root = Hud() ? static_cast<cocos2d::Node*>(Hud()) : parent;
    const float hostScale = root->getScaleX() != 0 ? root->getScaleX() : 1.0f;
    // Stretches the strike over the distance. The scale of the display is divided out: 300 to
    // cover with a width of 100 and a scale of 1.5 gives 2.
    strike->setScaleX(distance / (width * hostScale));
    strike->setScaleY(0.9f);
    // Cocos turns clockwise in degrees, while atan2 counts anticlockwise in radians. A target
    // straight above gives 90 degrees, and so a rotation of -90.
    strike->setRotation(-std::atan2(target.y - start.y, target.x - start.x) * 180.0f / 3.14159265f);
    // The left middle sits on the start point, so that scaling and turning keep that end in place.
    strike->setAnchorPoint(cocos2d::Vec2(0, 0.5f));
    strike->setPosition(parent->convertToNodeSpace(start));
    if (auto* timeline = cocos2d::CSLoader::createTimeline(path)) {
        if (timeline->IsAnimationInfoExists("animation_Strike")) {
            strike->runAction(timeline);
            timeline->play("animation_Strike", true);
        }
    }
    // The animation loops, so this timed removal is what ends the strike.
    strike->runAction(cocos2d::Sequence::create(cocos2d::DelayTime::create(seconds), cocos2d::RemoveSelf::create()));
}

// Sends a particle from start to target and reports the arrival. Both points are world coordinates
// and are converted into the effect parent's space.
void CLInGameBoostView::ShowParticleMovement(const cocos2d::Vec2& start, const cocos2d::Vec2& target,
                                             const std::shared_ptr<KruspCore::ActionQueue>& entry, float duration)
{
    cocos2d::Node* parent = EffectParent();
    // A bare node carries the entry to its target with the particle riding on it, so that the
    // boost hears of the arrival even when the particle file is missing or its effect ends early.
    cocos2d::Node* carrier = cocos2d::Node::create();
    if (auto* particle = cocos2d::ParticleSystemQuad::create("Particles/particle_BoostFeedback.plist")) {
        // With alpha 0 no colour is set, and the particle keeps the one from its file.
        if (m_startColour[3] != 0) particle->setColor(ColourOf(m_startColour));
        particle->setScale(cocos2d::Director::getInstance()->getContentScaleFactor());
        carrier->addChild(particle);
    }
    AddEffect(parent, carrier);
    carrier->setPosition(parent->convertToNodeSpace(start));
    // The copy keeps the entry alive until the particle lands, when the queue it came from may be
    // gone.
    std::shared_ptr<KruspCore::ActionQueue> held = entry;
    // The carrier hangs under the effect parent and not under the slot, and its callback uses this
    // view, so the view has to outlive the flights it starts.
    carrier->runAction(cocos2d::Sequence::create(
        cocos2d::MoveTo::create(duration, parent->convertToNodeSpace(target)),
        cocos2d::CallFuncN::create([this, held](cocos2d::Node* node) { OnParticleArrived(node, held); })));
}

void CLInGameBoostView::OnParticleArrived(cocos2d::Node* carrier, const std::shared_ptr<KruspCore::ActionQueue>& entry)
{
    // The hit is placed while the carrier is still in the tree, as its world position depends on
    // its parent.
    if (carrier && carrier->getParent()) ShowHitFeedback(carrier->getParent()->convertToWorldSpace(carrier->getPosition()));
    // This runs inside the carrier's own action sequence, so the removal is handed to a further
    // action instead of being done in the middle of it.
    if (carrier) carrier->runAction(cocos2d::RemoveSelf::create());
    KruspCore::BoostV2* boost = m_boost;
    if (m_logic && m_logic->GetBoostLogic()) {
        // The boost the logic holds under this name now comes before the one bound here, in case
        // the two differ by the time of arrival.
        if (KruspCore::BoostV2* found = m_logic->GetBoostLogic()->FindBoost(m_boostName)) boost = found;
    }
    // The entry is null for flights without one, and the boost is told all the same, once for each
    // landed particle.
    if (boost) boost->NotifyVisualArrived(entry.get());
}

void CLInGameBoostView::ShowHitFeedback(const cocos2d::Vec2& point)
{
    cocos2d::Node* parent = EffectParent();
    auto* hit = cocos2d::ParticleSystemQuad::create("Particles/particle_BoostHitFeedback.plist");
    if (!hit || !parent) return;
    AddEffect(parent, hit);
    hit->setPosition(parent->convertToNodeSpace(point));
    if (m_startColour[3] != 0) hit->setColor(ColourOf(m_startColour));
    // Nothing else removes the hit effect, so it has to take itself out when it has finished.
    hit->setAutoRemoveOnFinish(true);
}

// Plays the boost's queued feedback in order. The kind of an entry chooses the effect, and its
// values have a different meaning for each kind. Entries with a gem that fly a particle are
// reported back to the boost on landing; the others are not reported from here.
void CLInGameBoostView::HandleBoostFeedbackQueue(const KruspCore::BoostFeedbackQueue& queue)
{
    const cocos2d::Vec2 start = StartPoint();
    CSInGameUI* hud = Hud();
    for (const std::shared_ptr<KruspCore::ActionQueue>& entry : queue) {
        if (!entry) continue;
        switch (entry->kind) {
        case 4: {
            // The first value is the strike's length in hundredths: 300 gives 3 seconds. At 0 or
            // below no strike is shown, but the glow and the activation still follow.
            const float seconds = static_cast<float>(entry->firstValue) / 100.0f;
            cocos2d::Node* meter = hud ? hud->GetHudElement(2) : nullptr;
            if (seconds > 0 && meter) {
                const cocos2d::Vec2 p = meter->convertToWorldSpaceAR(cocos2d::Vec2(0, 0));
                StrikeTo("Common/Layer_Strike.csb", start,
                         cocos2d::Vec2(p.x, p.y + meter->getContentSize().height * 0.25f), seconds);
            }
            // The glow stays on until an entry of kind 5 turns it off.
            if (entry->secondValue != 0 && hud) hud->SetBlazeGlow(true);
            PlayActivatedFeedback();
            break;
        }
        case 5:
            if (hud) hud->SetBlazeGlow(false);
            break;
        case 6:
            if (!hud || !hud->GetScoreText()) break;
            // One value above 0 is enough to turn the score green. With neither, the colour the
            // display saved for the text comes back, if it saved one.
            if (entry->firstValue > 0 || entry->secondValue > 0) {
                hud->GetScoreText()->setTextColor(cocos2d::Color4B(0, 255, 0, 255));
            } else {
                auto saved = hud->GetSavedNodeColours().find(CSInGameUI::kColourScoreText);
                if (saved != hud->GetSavedNodeColours().end()) hud->GetScoreText()->setTextColor(saved->second);
            }
            break;
        case 7:
            // A gem takes precedence over the value tests, so an entry with a gem flies its
            // particle and neither posts the complete sound nor marks the boost pressed.
            if (entry->gem) {
                ShowFeedbackVFX({entry->gem}, start, entry);
            } else if (entry->firstValue == 2) {
                PostSound("Play_" + m_boostName + "_complete");
            } else if (entry->firstValue == 1) {
                if (CSGameView* view = GameView()) view->SetBoostPressed(true);
                PlayActivatedFeedback();
            }
            break;
        case 8:
            if (entry->firstValue == 2) {
                auto* inGame = dynamic_cast<Tavo::BoostV2InGame*>(m_boost);
                const Tavo::boostV2::ParticleFeedback* settings = inGame ? inGame->GetParticleFeedback() : nullptr;
                cocos2d::Node* text = hud ? hud->GetHudElement(7) : nullptr;
                // The strike needs settings with a time above 0 and the text to aim at; the
                // multiplier effect and the activation do not depend on it.
                if (settings && settings->time / 100.0f > 0 && text) {
                    const cocos2d::Vec2 p = text->convertToWorldSpaceAR(cocos2d::Vec2(0, 0));
                    StrikeTo("Common/Layer_Lightning_FX.csb", start,
                             cocos2d::Vec2(p.x + text->getContentSize().width * 0.5f,
                                           p.y + text->getContentSize().height * 0.25f),
                             settings->time / 100.0f);
                }
                if (hud) hud->PlayMultiplierFx();
                PlayActivatedFeedback();
            } else if (entry->firstValue == 1) {
                PlayIntro();
            }
            break;
        default:
            // Kinds 0 and 1 arrive here, the ones from which ShowFeedbackVFX can take a gem
            // colour. The gem is optional, the activation is shown either way.
            if (entry->gem) ShowFeedbackVFX({entry->gem}, start, entry);
            PlayActivatedFeedback();
            break;
        }
    }
}

// Shows the cross collector and plays its intro followed by its outro.
void CLInGameBoostView::PlayIntro()
{
    if (!m_crossCollector) return;
    m_crossCollector->setVisible(true);
    // A running animation is left alone, so repeated entries do not restart the intro.
    if (m_crossTimeline && m_crossTimeline->isPlaying()) return;
    auto onEnd = [this](const std::string& name) { OnIntroAnimationEnded(name); };
    // Without a playable intro its end is reported directly, so the outro still follows.
    if (!Tavo::PlayTimelineAnimation(m_crossTimeline, m_crossCollector, "animation_Intro", false, onEnd))
        OnIntroAnimationEnded("animation_Intro");
}

void CLInGameBoostView::OnIntroAnimationEnded(const std::string& animation)
{
    // The outro is started without an end callback, which finishes the chain.
    if (animation == "animation_Intro")
        Tavo::PlayTimelineAnimation(m_crossTimeline, m_crossCollector, "animation_Outro", false);
}

// Flies the extra seconds from the slot to the clock as a label that removes itself.
void CLInGameBoostView::ShowFloatingTimeText(int32_t seconds)
{
    cocos2d::Node* parent = EffectParent();
    if (!parent) return;
    auto* label = cocos2d::ui::Text::create();
    // Takes the look of the limit text, so the label matches the slot; without one it keeps the
    // default font and colour.
    if (m_limitText) {
        label->setFontName(m_limitText->getFontName());
        label->setTextColor(m_limitText->getTextColor());
    }
    label->setFontSize(36);
    // Pads a single digit: 7 gives "0:07" and 12 gives "0:12".
    label->setString((seconds <= 9 ? "0:0" : "0:") + std::to_string(seconds));
    label->setName("Text_FloatingTime");
    const cocos2d::Vec2 from = m_button ? m_button->getWorldPosition() : getWorldPosition();
    CSInGameUI* hud = Hud();
    // Without the clock's text the label fades in where it stands.
    const cocos2d::Vec2 to = hud && hud->GetTimerText() ? hud->GetTimerText()->getWorldPosition() : from;
    label->setPosition(parent->convertToNodeSpace(from));
    // The move and the fade both last a second, so the label is removed as it reaches the clock.
    label->runAction(cocos2d::Spawn::create(
        cocos2d::MoveTo::create(1.0f, parent->convertToNodeSpace(to)),
        cocos2d::Sequence::create(cocos2d::FadeIn::create(1.0f), cocos2d::RemoveSelf::create())));
    AddEffect(parent, label);
}

// Fills the console's slots with the boosts the logic holds and answers how many slots have one.
// It looks at direct children only, in child order, and pairs them with the boosts in the logic's
// order.
int32_t FillBoostSlots(cocos2d::Node* console, KruspCore::KruspLogic* logic)
{
    if (!console || !logic || !logic->GetBoostLogic()) return 0;
    std::vector<CLInGameBoostView*> slots;
    for (cocos2d::Node* child : console->getChildren()) {
        if (auto* slot = dynamic_cast<CLInGameBoostView*>(child)) slots.push_back(slot);
    }
    int32_t filled = 0;
    for (const auto& entry : logic->GetBoostLogic()->GetBoosts()) {
        // Boosts beyond the number of slots are left out, and slots beyond the number of boosts
        // are not touched: two boosts in three slots answer 2.
        if (static_cast<size_t>(filled) >= slots.size()) break;
        if (!entry.second) continue;
        // The count moves on before the test below, so a slot that already shows this boost is
        // counted without being configured or evaluated again.
        CLInGameBoostView* slot = slots[static_cast<size_t>(filled++)];
        if (slot->GetBoost() == entry.second) continue;
        slot->Configure(entry.first, entry.second, logic);
        slot->InitOrUpdateState();
    }
    return filled;
}
