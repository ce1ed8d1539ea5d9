// fuzz-deps: krusp_core
// Arbitrary bytes as a saved replay. Whatever the reader accepts must write
// out and read back to the same entries, and must replay in an engine for a
// while without a crash, a hang or a runaway allocation.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/core/api/KruspLogic.h"
#include "game/core/replay/ReplayDocument.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/support/LogicDeletionHelper.h"

namespace {

// Enough ticks for the start of a round and its first recorded actions.
constexpr int kTicks = 150;

KruspCore::KruspLogic& Engine() {
    static KruspCore::KruspLogic* engine = [] {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        return new KruspCore::KruspLogic(nullptr);
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    KruspCore::ReplayDocument document;
    std::string error;
    if (!KruspCore::ReplayDocument::Parse(text, document, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    KruspCore::ReplayDocument again;
    if (!KruspCore::ReplayDocument::Parse(document.ToJson(), again, error)) std::abort();
    if (again.entries != document.entries || again.logicVersion != document.logicVersion ||
        again.score != document.score) {
        std::abort();
    }

    KruspCore::KruspLogic& engine = Engine();
    if (!document.LoadInto(engine, error)) return 0;
    engine.NewGame(0, false, true, 0);
    engine.Resume();
    engine.StartGame();
    for (int i = 0; i < kTicks && !engine.IsGameOver(); ++i) {
        engine.Update();
        // Answer a recorded offer the way the screen does.
        if (engine.IsReplayPaused()) engine.RecordRozazi("", true);
    }
    return 0;
}
