/*
 * Builds a step's gem picker from its configuration and keeps it for the step's lifetime. Random
 * and pattern pickers are held through m_deletablePicker and leave by way of the engine, while a
 * sweeping picker lives inside a CustomPickerManager. m_picker merely points at whichever of them
 * is current.
 */
#include "game/core/finisher/GemPickerManager.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/IFinisherConfigState.h"
#include "game/core/pickers/CustomGemPicker.h"
#include "game/core/pickers/PatternGemPicker.h"
#include "game/core/pickers/RandomGemPicker.h"

namespace KruspCore {

CustomPickerManager::CustomPickerManager(KruspLogic* logic, int direction) {
    switch (direction) {
        case 1: m_picker = std::make_unique<CustomGemPickerLtoR>(logic); break;
        case 2: m_picker = std::make_unique<CustomGemPickerRtoL>(logic); break;
        case 3: m_picker = std::make_unique<CustomGemPickerTtoB>(logic); break;
        // Also taken for the -1 that the configuration gives for a direction it does not know.
        default: m_picker = std::make_unique<CustomGemPickerBtoT>(logic); break;
    }
}

CustomPickerManager::~CustomPickerManager() = default;

GemPickerManager::~GemPickerManager() { ReleasePicker(); }

void GemPickerManager::ReleasePicker() {
    if (m_deletablePicker != nullptr) {
        IDeletable* picker = m_deletablePicker;
        m_deletablePicker = nullptr;
        if (m_logic != nullptr) {
            m_logic->DestroyObject(picker);
        } else {
            delete picker;
        }
    }
    m_customManager.reset();
    // Owns nothing itself; left set, it would point at a picker already given up.
    m_picker = nullptr;
}

void GemPickerManager::PrepareForDeletion() {
    ReleasePicker();
    IDeletable::PrepareForDeletion();
}

IGemPicker* GemPickerManager::Init(KruspLogic* logic, const IFinisherConfigState* state) {
    // Stored before any release below, so a replaced picker is handed to this engine.
    m_logic = logic;
    if (state == nullptr) return m_picker;
    switch (state->GetGemPickerType()) {
        case 0: {
            // A second Init replaces the picker; the old one is released first.
            ReleasePicker();
            auto* picker = new RandomGemPicker(logic);
            // The same object under two types: one pointer to destroy it by, one to use it by.
            m_deletablePicker = picker;
            m_picker = picker;
            break;
        }
        case 1: {
            ReleasePicker();
            // This picker works from the board rather than the engine, and gets null when there is
            // no engine.
            auto* picker = new PatternGemPicker(logic != nullptr ? logic->GetBoard() : nullptr);
            m_deletablePicker = picker;
            m_picker = picker;
            break;
        }
        case 2:
            ReleasePicker();
            m_customManager = std::make_unique<CustomPickerManager>(logic, state->GetCustomPickerDirection());
            m_picker = m_customManager->GetPicker();
            break;
        default:
            break;
    }
    return m_picker;
}

}  // namespace KruspCore
