#pragma once

// The quest board's mascot: the character on the board's progress bar (VKQVantrellianUIElement),
// which turns the state the scene gives it into its animations and sounds and counts the
// player's unbroken streak of taps on it; the round button that scrolls the board back to the
// mascot (VKQVantrellianButton); and what the mascot says when tapped (VKQMascotSpeech).

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "engine/cocostudio/NodeReader.h"
#include "engine/ui/Widget.h"
#include "game/screens/framework/CocosScreenClass.h"
#include "game/screens/framework/ICocosViewLifeCycle.h"

namespace cocostudio::timeline {
class ActionTimeline;
}

namespace Tavo {

class VKQVantrellianUIElement : public cocos2d::ui::Widget,
                                public cocostudio::WidgetCallBackHandlerProtocol,
                                public ICocosViewLifeCycle,
                                public QZ::Messaging::IHandler {
public:
    enum State : int32_t { kNone = 0, kGreeting = 1, kIdle = 2, kWalking = 3, kHitting = 4, kHittingLastPage = 5 };
    static constexpr const char* kLayout = "Scene_VKQ/Layer_Vantrellian.csb";
    static constexpr const char* kFidgetKey = "VKQMascotFidget";

    static VKQVantrellianUIElement* create() { return CreateScreenNode<VKQVantrellianUIElement>(); }
    ~VKQVantrellianUIElement() override;

    bool HandleMessage(int32_t messageId, void* payload) override;
    void AttachToScene() override;
    void DetachFromScene() override;
    void LoadMembers() override;
    void OnViewUnloaded() override;
    void onTouchEnded(cocos2d::Touch* touch, cocos2d::Event* event) override;

    // Always true; the same state again changes nothing.
    bool SetState(int32_t state);
    int32_t GetState() const { return m_state; }
    void AddTap() { ++m_tapCount; }
    int32_t GetTapCount() const { return m_tapCount; }
    void SetFlipped(bool flipped);
    void PlayIdleVariation(float frameTime);
    void OnTimelineAnimationStarted(const std::string& name);
    void OnTimelineAnimationFinished(const std::string& name);
    // The animation last started ("" before any) and whether the fidget timer runs.
    const std::string& GetAnimation() const { return m_animation; }
    bool IsFidgetScheduled() const;

private:
    friend VKQVantrellianUIElement* CreateScreenNode<VKQVantrellianUIElement>();
    VKQVantrellianUIElement() = default;
    // Plays `name` once with the finished callback (a missing animation finishes at once).
    void PlayOnce(const std::string& name);
    // Plays `name` looped when the timeline has it; false otherwise.
    bool PlayLooped(const std::string& name);
    void ScheduleFidget();

    int32_t m_state = kNone;
    int32_t m_tapCount = 0;
    int32_t m_touchCounter = 0;
    std::string m_animation;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

class VKQVantrellianButton : public cocos2d::ui::Widget,
                             public cocostudio::WidgetCallBackHandlerProtocol,
                             public ICocosViewLifeCycle {
public:
    static constexpr const char* kLayout = "Scene_VKQ/Layer_VantrellianButton.csb";
    static VKQVantrellianButton* create() { return CreateScreenNode<VKQVantrellianButton>(); }
    ~VKQVantrellianButton() override;

    void LoadMembers() override;
    void OnViewUnloaded() override;
    void SetOnClick(std::function<void()> callback) { m_onClick = std::move(callback); }
    bool PlayIntro();
    bool PlayOutro();
    // The animation last played ("" before any).
    const std::string& GetAnimation() const { return m_animation; }

private:
    friend VKQVantrellianButton* CreateScreenNode<VKQVantrellianButton>();
    VKQVantrellianButton() = default;
    bool Play(const std::string& name);

    std::function<void()> m_onClick;
    std::string m_animation;
    cocostudio::timeline::ActionTimeline* m_timeline = nullptr;
};

// What the mascot says. The scene gives the facts of the tap; the line is chosen here.
struct VKQSpeechFacts {
    bool onMascot = false;
    int32_t tapCount = 0;
    // The secret treasure: its product is one of the store's, its page is the progress's active
    // page, whether it was claimed and how many taps it takes.
    bool treasureProductKnown = false;
    bool easterEggPageActive = false;
    bool treasureClaimed = false;
    int32_t requiredTaps = 15;
    // The page in view: its progress claimed, whether it is the active and the last page.
    bool pageClaimed = false;
    bool pageActive = false;
    bool lastPage = false;
};

class VKQMascotSpeech {
public:
    static constexpr const char* kDiscoveryLine = "Here\xE2\x80\x99s a once-in-a-lifetime secret reward, my friend!";
    static constexpr int32_t kClaimedReminderTaps = 30;

    // The tap lines at once; the speech lines once a quest is shown.
    VKQMascotSpeech();
    void FillSpeechLines();
    void Clear() { m_speech.clear(); }

    // The tap line or discovery line when one applies, else a line of the page's speech key drawn
    // with `draw(n)` (a number below n); "" when nothing is to be said.
    std::string Line(const VKQSpeechFacts& facts, const std::function<size_t(size_t)>& draw) const;
    // 0 active page, 1 active last page, 2 below the active page, 3 claimed, 4 claimed last page.
    static int32_t SpeechKey(const VKQSpeechFacts& facts);
    // The treasure is found: the discovery tap on the treasure's page, not yet claimed.
    static bool IsDiscovery(const VKQSpeechFacts& facts);
    const std::vector<std::string>& Lines(int32_t key) const;

private:
    std::map<int32_t, std::string> m_tapLines;
    std::map<int32_t, std::vector<std::string>> m_speech;
};

}  // namespace Tavo
