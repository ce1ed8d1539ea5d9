#pragma once

#include <memory>
#include <string>
#include <vector>

namespace KruspCore {

class ActionQueue;
class Gem;
class SwapData;

// A list of feedback records handed to a boost's listeners. Listeners may keep records for
// delayed visuals; a record lives as long as anyone holds it.
using BoostFeedbackQueue = std::vector<std::shared_ptr<ActionQueue>>;

// What a boost and the round's boost logic tell the in-game boost console, the boost views and
// the action nodes that wait for a visual. Every operation does nothing by default.
class IBoostV2Handler {
public:
    virtual ~IBoostV2Handler() = default;

    // The dudu a board-wide operation acted on for that boost (possibly none).
    virtual void OnBoostDuduAffected(const std::string& boostId, const std::vector<Gem*>& dudu) {
        (void)boostId;
        (void)dudu;
    }
    // Feedback records of the boost's action nodes: the view shows each and then reports it back
    // through the boost's NotifyVisualArrived.
    virtual void HandleBoostFeedbackQueue(const BoostFeedbackQueue& queue) { (void)queue; }
    // The visual of one record reached its gem.
    virtual void OnBoostVisualArrived(ActionQueue* record) { (void)record; }
    virtual void OnBoostActivated(const std::string& boostId) { (void)boostId; }
    virtual void OnBoostActivationRefused(const std::string& boostId) { (void)boostId; }
    virtual void OnBoostMatch(const std::string& boostId, SwapData* lastSwap) {
        (void)boostId;
        (void)lastSwap;
    }
    virtual void OnBoostSpecialGemBlast(const std::string& boostId) { (void)boostId; }
    virtual void OnMultiplierChanged(int multiplier) { (void)multiplier; }
    // A blocking event was added to the round; the view refreshes its state.
    virtual void OnBoostStateChanged() {}
    // Cell-property feedback: board column, row, cell score, cell multiplier, delta multiplier.
    virtual void OnBoostCellFeedback(const std::string& boostId, int a, int b, int c, int d, int e) {
        (void)boostId;
        (void)a;
        (void)b;
        (void)c;
        (void)d;
        (void)e;
    }
    // The boost's cell properties ended: 1 when a match used them, 0 otherwise.
    virtual void OnBoostMatchFeedback(const std::string& boostId, int value) {
        (void)boostId;
        (void)value;
    }
    // A match on the boost's cells raised the round's multiplier to `value`, `raise` above what it
    // was (0 when nothing changed). The raise is made on the rules tick of the match; a view that
    // animates it holds the raise back from what it shows until its animation lands.
    virtual void OnBoostMultiplierAwarded(const std::string& boostId, int value, int raise)
    {
        (void)boostId;
        (void)value;
        (void)raise;
    }
    // A script asks the boost's views to change state.
    virtual void OnBoostForceUIState(const std::string& boostId, bool overrideState, const std::string& state,
                                     const std::string& infoType, const std::string& progressType, int value,
                                     float amount) {
        (void)boostId;
        (void)overrideState;
        (void)state;
        (void)infoType;
        (void)progressType;
        (void)value;
        (void)amount;
    }
};

} // namespace KruspCore
