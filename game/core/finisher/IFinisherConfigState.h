#pragma once

#include <string>
#include <vector>

namespace KruspCore {

class GemData;
class IFinisherFrame;

// One step of a finisher as its configuration describes it: which gem picker chooses the dudu the
// step acts on (with the picker's mask pattern) and which gem modifier changes them.
class IFinisherConfigState {
public:
    virtual ~IFinisherConfigState() = default;

    // 0 for "RandomGemPicker", 1 for "PatternGemPicker", 2 for "CustomGemPicker", -1 otherwise.
    virtual int GetGemPickerType() const = 0;
    // 1 "lefttoright", 2 "righttoleft", 3 "toptobottom", 4 "bottomtotop", -1 otherwise.
    virtual int GetCustomPickerDirection() const = 0;
    // The picker's pattern: rows of one-character cells ("0" excludes a cell).
    virtual std::vector<std::vector<std::string>> GetPatternRows() const = 0;
    // 0 for "ExplodeGemModifier", 1 for "SpecialGemModifier", -1 otherwise (also when empty).
    virtual int GetGemModifierKind() const = 0;
    // The step's gem-modifier entries; the configuration keeps the records.
    virtual std::vector<GemData*> GetGemModifierList() const = 0;

    // The step's act: the character's intro, action and exit animations (frame ranges the host
    // plays; null when the record has none), how often the action loops, and the props it throws:
    // how many per burst, one burst every GetPropCreationRate ticks, at GetPropSpeed.
    virtual const IFinisherFrame* GetIntroAnimation() const = 0;
    virtual const IFinisherFrame* GetActionAnimation() const = 0;
    virtual const IFinisherFrame* GetExitAnimation() const = 0;
    virtual int GetIteration() const = 0;
    virtual int GetNumProps() const = 0;
    virtual int GetPropCreationRate() const = 0;
    virtual int GetPropSpeed() const = 0;
};

}  // namespace KruspCore
