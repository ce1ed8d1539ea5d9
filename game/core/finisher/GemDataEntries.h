#pragma once

#include <vector>

namespace KruspCore {

class GemData;
class KruspLogic;

// A gem modifier's configured entries are owned by the modifier until it is destroyed.

// Hands the entries, last first, to the engine's deletion (without an engine they are deleted
// outright) and leaves the list empty.
void HandOverGemData(KruspLogic* engine, std::vector<GemData*>& entries);

// Deletes entries that were never handed over.
void DeleteGemData(std::vector<GemData*>& entries);

}  // namespace KruspCore
