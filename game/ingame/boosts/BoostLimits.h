#pragma once

// Which state a boost slot shows, what its limit text says and how full its progress is, from
// the counters and limits the boost's scripts keep as parameters. Six limit kinds are chosen by
// the first parameter name the boost holds: "usageCount", "manualMoveLimit", "timeDelta" or
// "coolOffTimeLimit" (one kind, time), "timeToAdd", "specialGemBlastLimit"; none means no limit.
//
// The evaluation keeps no state: it runs on every clock change for each slot, and whatever must
// happen once (state animations, sounds, the extra-time presentation) is gated by the slot's
// current state.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KruspCore {
class BoostV2;
}

namespace Tavo {

// Slot states (the slot view's state table).
namespace BoostSlotState {
constexpr int32_t kInvalid = 0;
constexpr int32_t kInteractiveInactive = 1;
constexpr int32_t kConditionMoves = 2;
constexpr int32_t kConditionMovesActive = 3;
constexpr int32_t kConditionMovesOnPress = 4;
constexpr int32_t kConditionTimer = 5;
constexpr int32_t kConditionTimerActive = 6;
constexpr int32_t kConditionTimerOnPress = 7;
constexpr int32_t kActive = 8;
constexpr int32_t kOnPress = 9;
constexpr int32_t kSuperchargedActive = 10;
constexpr int32_t kSuperchargedOnPress = 11;
constexpr int32_t kUnavailable = 12;
constexpr int32_t kPassiveInactive = 13;
constexpr int32_t kPassiveConditionTimer = 14;
constexpr int32_t kPassiveConditionMoves = 15;
constexpr int32_t kPassiveConditionActive = 16;
constexpr int32_t kPassiveActive = 17;
constexpr int32_t kPassiveProc = 18;
constexpr int32_t kPassiveNoProc = 19;
constexpr int32_t kPassiveUnavailable = 20;
constexpr int32_t kCount = 21;
} // namespace BoostSlotState

// What the evaluation reads and changes of one slot.
class IBoostLimitSlot {
public:
    virtual ~IBoostLimitSlot() = default;
    virtual int32_t GetState() const = 0;
    virtual void SetState(int32_t state) = 0;
    virtual bool IsSuspended() const = 0;
    virtual bool IsForcedDisplay() const = 0;
    virtual void SetLimitText(const std::string& text) = 0;
    // Without a progress timer no percentage, marker or radial is shown.
    virtual bool HasProgressTimer() const = 0;
    virtual float GetProgressHeight() const = 0;
    // Clamped to 0..100 by the slot.
    virtual void SetProgressPercent(float percent) = 0;
    virtual void SetProgressBarMode(bool bar) = 0;
    virtual void SetMovesMarker(bool visible, float y) = 0;
    virtual void SetBlastMarker(bool visible, float y) = 0;
    virtual void SetGemVisible(bool visible) = 0;
    // The "ColorBlast" display: the gem of the last matched colour (name as the colours name it).
    virtual void ShowColourGem(const std::string& colourName) = 0;
    virtual void SetCrossCollectorActive(bool active) = 0;
    // The clock is one second from 0 with the extra time waiting: show it arriving.
    virtual void PlayExtraTimePresentation(int32_t seconds) = 0;
    virtual void PostSound(const std::string& event) = 0;
};

// What the boost says of itself.
struct BoostLimitBoost {
    std::string name;
    bool hasClick = false;
    bool hasMatch = false;
    bool immune = false;
    // Parameter name -> value; a name that is absent reads 0.
    std::map<std::string, float> parameters;

    float Get(const std::string& key) const;
    bool Has(const std::string& key) const { return parameters.count(key) != 0; }
};

// What the round says.
struct BoostLimitRound {
    bool boardEventRunning = false;
    bool lastHurrahRunning = false;
    bool clockOver = false;
    bool characterFinisherActive = false;
    int32_t timeLeft = 0;          // hundredths of a second
    int32_t pendingExtraTime = 0;  // hundredths of a second
    std::string lastMatchColour;   // empty when no colour matched yet
};

enum class BoostLimitKind { None, UsageCount, Moves, Time, ExtraTime, SpecialGemBlast };

BoostLimitKind ChooseBoostLimitKind(const BoostLimitBoost& boost);
// Whether the boost's limit is one of time, so that its slot shows its clock.
bool BoostCountsTime(const std::map<std::string, float>& parameters);
void EvaluateBoostLimits(IBoostLimitSlot& slot, const BoostLimitBoost& boost, const BoostLimitRound& round);

// The boost's parameter nodes as a table: a node holding a number gives its value, any other 0.
std::map<std::string, float> BoostParameterTable(const KruspCore::BoostV2& boost);
// Where each parameter node's value stands in a table FillBoostParameterTable made, in the
// nodes' order.
using BoostParameterEntries = std::vector<std::map<std::string, float>::iterator>;
// The same table written over `table`, refilled each tick: while the boost's nodes give the names
// `entries` lists (the table's own entries, which only this fills), the values are written where
// they stand and no memory is taken; otherwise the table and the entries are made again.
void FillBoostParameterTable(const KruspCore::BoostV2& boost, std::map<std::string, float>& table,
                             BoostParameterEntries& entries);

} // namespace Tavo
