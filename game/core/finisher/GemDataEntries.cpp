/*
 * Two ways to dispose of a modifier's entries: through the engine, or directly.
 */
#include "game/core/finisher/GemDataEntries.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/finisher/GemData.h"

namespace KruspCore {

void HandOverGemData(KruspLogic* engine, std::vector<GemData*>& entries) {
    while (!entries.empty()) {
        GemData* entry = entries.back();
        entries.pop_back();
        if (engine != nullptr) {
            engine->DestroyObject(entry);
        } else {
            delete entry;
        }
    }
}

void DeleteGemData(std::vector<GemData*>& entries) {
    // The pointers stay in the list, so this is for a list that is not read again.
    for (GemData* entry : entries) delete entry;
}

}  // namespace KruspCore
