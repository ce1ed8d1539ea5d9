/*
 * Runs the quest mascot's animations, its tap streak and its spoken lines, and the button that
 * leads back to it. SetState starts an animation, and the finished callback picks the next one by
 * name, so idling and hammering go on without the scene. Touch ends are counted through the
 * dispatcher and compared with those that reach the mascot, which tells an unbroken streak from
 * touches elsewhere. LoadMembers has to create the timelines before anything can play. The speech
 * class keeps no tap state: it chooses a line from the facts passed in.
 */
#include "game/features/quests/screens/VKQMascot.h"

#include "engine/base/Random.h"
#include "engine/cocostudio/ActionTimeline.h"
#include "engine/ui/Button.h"
#include "game/features/quests/screens/VKQSound.h"
#include "game/screens/common/TimelineSupport.h"
#include "game/screens/framework/ScreenMessages.h"

namespace Tavo {

namespace {

void VKQMascotSound(const char* event)
{
    VKQSound::GetInstance().PlaySound(event);
}

// A whole number of seconds from 5 to 10: the pause between two fidgets.
float VKQFidgetInterval()
{
    return static_cast<float>(cocos2d::RandomHelper::random_int(5, 10));
}

}  // namespace

// --- mascot ---------------------------------------------------------------------------------

VKQVantrellianUIElement::~VKQVantrellianUIElement()
{
    // The dispatcher was given this object as a handler, so the subscription must not outlive it.
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->UnsubscribeAll(this);
    ReleaseTimeline(m_timeline);
}

void VKQVantrellianUIElement::LoadMembers()
{
    // With the state cleared, the SetState(kIdle) on attaching counts as a change and starts the
    // idle loop.
    m_state = kNone;
    if (!m_timeline)
        m_timeline = CreateRetainedTimeline(kLayout);
}

void VKQVantrellianUIElement::OnViewUnloaded()
{
    stopAllActions();
    ReleaseTimeline(m_timeline);
}

void VKQVantrellianUIElement::AttachToScene()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    // A second subscription could count one touch end twice, and onTouchEnded would take the extra
    // for a touch elsewhere.
    if (dispatcher && !dispatcher->IsSubscribed(this, ScreenMessage::kTouchEnded))
        dispatcher->Subscribe(this, ScreenMessage::kTouchEnded, 0);
    SetState(kIdle);
}

void VKQVantrellianUIElement::DetachFromScene()
{
    QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher();
    if (dispatcher && dispatcher->IsSubscribed(this, ScreenMessage::kTouchEnded))
        dispatcher->Unsubscribe(this, ScreenMessage::kTouchEnded, QZ::Messaging::Dispatcher::kAnyPriority);
    unscheduleAllCallbacks();
}

bool VKQVantrellianUIElement::HandleMessage(int32_t messageId, void*)
{
    if (messageId == ScreenMessage::kTouchEnded)
        ++m_touchCounter;
    return true;
}

// A tap on the mascot alone raises the counter to 1 and this lowers it to 0, keeping the streak.
// With one touch elsewhere before it, the counter goes to 2, then 1, and the streak is cleared.
void VKQVantrellianUIElement::onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event)
{
    // Every touch end anywhere was counted before this one reached the mascot: anything left
    // over is a touch elsewhere (or a second finger) since the last tap, which breaks the streak.
    --m_touchCounter;
    if (m_touchCounter != 0) {
        m_tapCount = 0;
        m_touchCounter = 0;
    }
    // The base class raises the click from here, so a listener that calls AddTap counts on from a
    // streak already checked.
    cocos2d::ui::Widget::onTouchEnded(touch, event);
}

void VKQVantrellianUIElement::SetFlipped(bool flipped)
{
    // Sets the scale outright: repeating a call does not flip back, and any other horizontal scale
    // is replaced.
    setScaleX(flipped ? -1.0f : 1.0f);
}

bool VKQVantrellianUIElement::IsFidgetScheduled() const
{
    return isScheduled(kFidgetKey);
}

// The name is stored first because a missing animation runs the finished handler at once, and that
// may store a later name. A missing "Idle", for example, leads straight to kIdle and "Idle2".
void VKQVantrellianUIElement::PlayOnce(const std::string& name)
{
    m_animation = name;
    if (!PlayTimelineAnimation(m_timeline, this, name, false,
                               [this](const std::string& ended) { OnTimelineAnimationFinished(ended); })) {
        OnTimelineAnimationFinished(name);
        return;
    }
    m_timeline->setAnimationStartedCallback([this](const std::string& started) { OnTimelineAnimationStarted(started); });
}

// Unlike PlayOnce, a missing animation leaves the stored name alone and sets off no follow-up.
bool VKQVantrellianUIElement::PlayLooped(const std::string& name)
{
    if (!PlayTimelineAnimation(m_timeline, this, name, true))
        return false;
    m_animation = name;
    return true;
}

void VKQVantrellianUIElement::ScheduleFidget()
{
    schedule([this](float dt) { PlayIdleVariation(dt); }, VKQFidgetInterval(), kFidgetKey);
}

bool VKQVantrellianUIElement::SetState(int32_t state)
{
    // Returning before the timers are cleared lets a repeated kIdle keep its fidget timer and
    // running animation.
    if (state == m_state)
        return true;
    // Stops the fidget timer, which would otherwise play "Idle1" over a walk or a hit.
    unscheduleAllCallbacks();
    // The state is recorded first: a state whose animation is missing moves on at once, and the
    // later state must be the one that stays.
    m_state = state;
    switch (state) {
    case kGreeting:
        PlayOnce("Idle");
        VKQMascotSound("Play_KruspQuest_Idle_A");
        break;
    case kIdle:
        PlayLooped("Idle2");
        ScheduleFidget();
        break;
    case kWalking:
        // Without "Down" the state still changes, but the animation and its stored name stay as
        // they were.
        if (TimelineHas(m_timeline, "Down") && PlayTimelineAnimation(m_timeline, this, "Down", false))
            m_animation = "Down";
        break;
    // Both hit states look the same here; they differ only in what GetState returns.
    case kHitting:
    case kHittingLastPage:
        PlayOnce("hitting");
        break;
    default:
        break;
    }
    return true;
}

void VKQVantrellianUIElement::PlayIdleVariation(float)
{
    PlayOnce("Idle1");
    VKQMascotSound("Play_KruspQuest_Idle_B");
    // Draws a new interval after each fidget. A direct call while no timer runs plays the
    // variation without starting one.
    if (isScheduled(kFidgetKey))
        ScheduleFidget();  // the same key: only the interval changes
}

void VKQVantrellianUIElement::OnTimelineAnimationStarted(const std::string&) {}

// The links between animations: "Idle" leads to the idle state, "Idle1" back to the "Idle2" loop,
// and "hitting" and "hitting2" to each other. Other names end the chain.
void VKQVantrellianUIElement::OnTimelineAnimationFinished(const std::string& name)
{
    if (name == "Idle") {
        SetState(kIdle);
    } else if (name == "Idle1") {
        // The state is still kIdle after a timed fidget, so SetState would return early; the loop
        // is restarted directly.
        PlayLooped("Idle2");
    } else if (name == "hitting") {
        // Without "hitting2" the hammer stops here: the two halves would otherwise call each
        // other at once without end. The mascot keeps its state until the scene sets another.
        if (TimelineHas(m_timeline, "hitting2")) {
            PlayOnce("hitting2");
            VKQMascotSound("Play_KruspQuest_TreasureClaim_General");
        }
    } else if (name == "hitting2") {
        // The hammering ends here once the scene has set another state.
        if (m_state == kHitting || m_state == kHittingLastPage)
            PlayOnce("hitting");
    }
}

// --- mascot button --------------------------------------------------------------------------

VKQVantrellianButton::~VKQVantrellianButton()
{
    ReleaseTimeline(m_timeline);
}

void VKQVantrellianButton::LoadMembers()
{
    if (!m_timeline)
        m_timeline = CreateRetainedTimeline(kLayout);
    if (auto* button = FindChildAs<cocos2d::ui::Button>(this, "VantrellianButton"))
        button->addClickEventListener([this](cocos2d::Ref*) {
            // Read at the time of the click, so SetOnClick may be called before or after loading.
            if (m_onClick)
                m_onClick();
        });
    PlayOutro();
}

void VKQVantrellianButton::OnViewUnloaded()
{
    stopAllActions();
    ReleaseTimeline(m_timeline);
    // Without this, Play would take the outro after a reload for a repeat and refuse it.
    m_animation.clear();
}

// True only when the animation was started now. Asking again for the one last played returns false
// and does not restart it.
bool VKQVantrellianButton::Play(const std::string& name)
{
    if (m_animation == name || !TimelineHas(m_timeline, name))
        return false;
    if (!PlayTimelineAnimation(m_timeline, this, name, false))
        return false;
    m_animation = name;
    return true;
}

bool VKQVantrellianButton::PlayIntro()
{
    return Play("animation_Intro");
}

bool VKQVantrellianButton::PlayOutro()
{
    return Play("animation_Outro");
}

// --- speech ---------------------------------------------------------------------------------

VKQMascotSpeech::VKQMascotSpeech()
    : m_tapLines{{11, "I was wondering......"},
                 {12, "....what would happen if....."},
                 {13, "...you kept tapping...."},
                 {14, "....and it lead us to a secret treasure?!"},
                 {20, "Almost there! Just. Keep. Tapping!"},
                 {kClaimedReminderTaps, "You Only Tap & find the Treasure Once"}}
{
}

// The keys are those SpeechKey returns. Until this runs, and again after Clear, Line can return
// only tap lines or the discovery line.
void VKQMascotSpeech::FillSpeechLines()
{
    const std::string tapTask = "Did you know you can tap on a task? Try it!";
    const std::string tapChest = "Tap on the Chest and see what's inside!";
    const std::string going = "Keep going, you are making great progress!";
    const std::string fun = "Wow, we are having so much FUN!";
    m_speech = {
        {0, {"Complete all tasks and help me get to our treasures", tapTask, tapChest,
             "Hurry! Let's get our hands on more treasures!", going, fun}},
        {1, {"Complete all tasks and help me get to our treasure", tapTask, tapChest, going, fun}},
        {2, {"Complete all the tasks above to help Lirra discover this area."}},
        {3, {"HOORAY! All done here."}},
        {4, {"HOORAY! All done here. I'll find us a new Krusp Quest soon!"}},
    };
}

const std::vector<std::string>& VKQMascotSpeech::Lines(int32_t key) const
{
    // Static, so the reference returned for an unknown key stays valid.
    static const std::vector<std::string> kNone;
    const auto found = m_speech.find(key);
    return found == m_speech.end() ? kNone : found->second;
}

// The count must match exactly: with 15 required taps, tap 16 is no longer a discovery.
bool VKQMascotSpeech::IsDiscovery(const VKQSpeechFacts& facts)
{
    return facts.onMascot && facts.treasureProductKnown && facts.easterEggPageActive && !facts.treasureClaimed &&
           facts.tapCount == facts.requiredTaps;
}

int32_t VKQMascotSpeech::SpeechKey(const VKQSpeechFacts& facts)
{
    // Claimed is tested first, so a page both claimed and active gets the "all done" lines.
    if (facts.pageClaimed)
        return facts.lastPage ? 4 : 3;
    if (facts.pageActive)
        return facts.lastPage ? 1 : 0;
    return 2;
}

std::string VKQMascotSpeech::Line(const VKQSpeechFacts& facts, const std::function<size_t(size_t)>& draw) const
{
    const auto tapLine = [this](int32_t taps) {
        const auto found = m_tapLines.find(taps);
        return found == m_tapLines.end() ? std::string() : found->second;
    };
    std::string line;
    // The discovery goes first: with 20 required taps, tap 20 gives the discovery line, not the
    // tap line stored for 20. Tap 16 has no line of its own and falls through to the page's lines.
    if (facts.onMascot && facts.treasureProductKnown && facts.easterEggPageActive && !facts.treasureClaimed)
        line = IsDiscovery(facts) ? std::string(kDiscoveryLine) : tapLine(facts.tapCount);
    else if (facts.onMascot && facts.easterEggPageActive && facts.treasureClaimed && facts.tapCount == kClaimedReminderTaps)
        line = tapLine(kClaimedReminderTaps);
    if (!line.empty())
        return line;
    const std::vector<std::string>& lines = Lines(SpeechKey(facts));
    if (lines.empty())
        return std::string();
    // Without a draw function, or when it returns a number out of range, the first line is used.
    const size_t index = draw ? draw(lines.size()) : 0;
    return lines[index < lines.size() ? index : 0];
}

}  // namespace Tavo
