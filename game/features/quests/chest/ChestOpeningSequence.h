#pragma once

// The chest reward popup's state machine: it plays the chest scene's animations in order,
// waits for the player's taps, reveals the rewards the server granted and closes the popup.
// The popup draws; the machine only decides. A chest's content is the server's answer: the
// machine shows the items it is given and grants nothing.
//
//   without a tournament: 5 -(tap)-> 6 -> 7 -> 8 -(tap)-> closed
//   with a tournament:    1 -> 2 -> 3 -(tap)-> 4 -> 5 -(tap)-> 6 -> 7 -> 8 -(tap)-> closed
//
// A state that waits for an animation's end moves on at once when the layout lacks it.

#include <cstdint>
#include <string>

namespace Tavo {

enum class ChestTimeline { Chest, Scene, Crown, Rays };

// What the machine asks of the popup.
class IChestSequenceView {
public:
    virtual ~IChestSequenceView() = default;
    // Plays the animation on the timeline's node; false when the timeline lacks it.
    virtual bool PlayAnimation(ChestTimeline timeline, const std::string& name, bool loop) = 0;
    virtual void PostSound(const std::string& event) = 0;
    virtual void SetTapText(const std::string& text) = 0;
    virtual void ShowChestNode() = 0;
    virtual void StartParticles(const std::string& name) = 0;
    // Lays out one reward row (currency items or gem items) starting after the delay.
    virtual void SetupRewards(bool gemRow, float firstDelay) = 0;
    virtual void ClosePopup() = 0;
};

struct ChestSequenceSetup {
    bool hasTournament = false;
    bool freeProduct = false;
    std::string tier = "1";   // the product's tier text
    bool hasCurrencyItems = false;
    bool hasGemItems = false;
};

class ChestOpeningSequence {
public:
    enum State : int32_t { kStart = 0, kTourIntro = 1, kTourRank = 2, kTourWaitTap = 3, kTourOutro = 4,
                           kChestIdle = 5, kChestOpening = 6, kReveal = 7, kWaitClose = 8 };
    static constexpr const char* kViewName = "ChestOpeningSequence";

    ChestOpeningSequence(IChestSequenceView& view, ChestSequenceSetup setup) : m_view(view), m_setup(std::move(setup)) {}

    void GoToState(int32_t state);
    void OnAnimationEnded(const std::string& name);
    void OnTapped();
    int32_t GetState() const { return m_state; }
    bool IsClosed() const { return m_closed; }
    // From the reveal on, the popup's per-frame update moves the flying reward items.
    bool AreRewardsFlying() const { return m_state >= kReveal; }

private:
    void PlayWaited(ChestTimeline timeline, const char* name);

    IChestSequenceView& m_view;
    ChestSequenceSetup m_setup;
    int32_t m_state = kStart;
    bool m_closed = false;
};

}  // namespace Tavo
