#pragma once

#include <memory>

#include "game/core/support/IDeletable.h"

namespace KruspCore {

class IFinisherConfigState;
class IGemPicker;
class KruspLogic;

// Owns the one sweeping picker a finisher step asked for, by direction number: 1 left to right,
// 2 right to left, 3 top to bottom, and bottom to top for 4 and any other number.
class CustomPickerManager {
public:
    CustomPickerManager(KruspLogic* logic, int direction);
    virtual ~CustomPickerManager();

    virtual IGemPicker* GetPicker() const { return m_picker.get(); }

private:
    std::unique_ptr<IGemPicker> m_picker;
};

// Builds and owns the gem picker of one finisher step.
class GemPickerManager : public IDeletable {
public:
    GemPickerManager() = default;
    ~GemPickerManager() override;

    // Hands a random or pattern picker to the engine's deferred deletion (or deletes it when there
    // is no engine) and deletes a sweeping picker with its manager.
    void PrepareForDeletion() override;
    // Builds the picker the step configuration names (type 0 random, 1 pattern, 2 sweeping in the
    // configuration's direction) and returns it. Any other type builds nothing and returns the
    // current picker (none on a fresh manager).
    virtual IGemPicker* Init(KruspLogic* logic, const IFinisherConfigState* state);
    // Nothing.
    virtual void Idle() {}

    IGemPicker* GetPicker() const { return m_picker; }

private:
    void ReleasePicker();

    KruspLogic* m_logic = nullptr;
    IGemPicker* m_picker = nullptr;
    // The random and pattern pickers are deletable objects of their own; a sweeping picker belongs
    // to its manager.
    IDeletable* m_deletablePicker = nullptr;
    std::unique_ptr<CustomPickerManager> m_customManager;
};

}  // namespace KruspCore
