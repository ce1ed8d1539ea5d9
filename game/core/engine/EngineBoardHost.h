#pragma once

#include "game/core/board/IBoardHost.h"

namespace KruspCore {

class KruspLogic;

// The board host of an engine: every answer comes from the engine.
class EngineBoardHost : public IBoardHost {
public:
    explicit EngineBoardHost(KruspLogic* logic) : m_logic(logic) {}

    std::vector<int> GetColorsInPlay() const override;
    bool DrawIntInRange(int streamId, float lo, float hi, int& out) override;
    void LogReplay(const std::string& text) override;
    bool KeepsReplayLog() const override;
    bool IsReplaying() const override;
    void RecordSpecialGemCreated(Gem* gem, int kind, int moveIndex, int mode) override;
    bool HasScoreEntry(Gem* gem) const override;

private:
    KruspLogic* m_logic;
};

}  // namespace KruspCore
