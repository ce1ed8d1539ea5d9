/*
 * Gives event code a narrow view of the engine: calls are forwarded to the engine at the time they
 * are made, and the context keeps no state but the engine pointer.
 */
#include "game/core/api/IEventContext.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/GemGrid.h"
#include "game/core/random/KruspRandom.h"

namespace KruspCore {

namespace {

class EngineEventContext : public IEventContext {
public:
    explicit EngineEventContext(KruspLogic* logic) : m_logic(logic) {}

    // Dereferences the engine's configuration, so the engine must have one before this is called.
    const Config& GetConfig() const override { return *m_logic->GetConfig(); }
    Board* GetBoard() const override { return m_logic->GetBoard(); }
    GemGrid* GetGemGrid() const override { return m_logic->GetGemGrid(); }
    void QueueScoreValue(int points) override { m_logic->QueueScoreValue(points); }
    // On false no number was drawn and out is left untouched, so the caller must test the result
    // before using it.
    bool DrawSpawnIntInRange(float lo, float hi, int& out) override {
        KruspRandom* stream = m_logic->GetSpawnRandom();
        if (stream == nullptr) return false;
        out = stream->NextIntInRange(lo, hi);
        return true;
    }
    void LogReplay(const std::string& text) override { m_logic->LogReplay(text); }

private:
    KruspLogic* m_logic;
};

}  // namespace

// The caller owns the context but not the engine behind it; the engine must outlive the context.
std::unique_ptr<IEventContext> MakeEngineEventContext(KruspLogic* logic) {
    return std::make_unique<EngineEventContext>(logic);
}

}  // namespace KruspCore
