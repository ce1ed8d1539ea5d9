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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// Where the revealed rewards come to rest inside the rewards panel. A group of up to four (three
// when it holds five or six) is one row lowered by half an item; more start a second row one item
// and a tenth of the panel lower, which takes all the rest (its spacing may go negative, so a
// crowded row overlaps rather than leaving the panel).
struct ChestRewardPoint {
    float x = 0;
    float y = 0;
};
struct ChestRewardGeometry {
    float panelX = 0, panelY = 0, panelWidth = 0, panelHeight = 0;
    float itemWidth = 0, itemHeight = 0;
};
std::vector<ChestRewardPoint> ChestRewardTargets(size_t count, const ChestRewardGeometry& geometry, float rowY);
// The rows' baselines: a group alone sits at mid-height; with both, the currencies at 0.8 of the
// panel and the rare gems 0.4 of the panel below them.
struct ChestRewardRows {
    float currencyY = 0;
    float gemY = 0;
};
ChestRewardRows ChestRewardRowBaselines(const ChestRewardGeometry& geometry, bool hasCurrencies, bool hasGems);
// The chest's picture: "Scene_ChestReward/<asset>0<tier>_Box.png" for the asset type "Chest",
// "..._Base.png" for any other.
std::string ChestPictureFrame(const std::string& assetType, const std::string& tier);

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
