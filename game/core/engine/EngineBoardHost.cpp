#include "game/core/engine/EngineBoardHost.h"

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/board/MoveFinder.h"
#include "game/core/config/Config.h"
#include "game/core/matching/MatchGenerator.h"
#include "game/core/random/KruspRandom.h"
#include "game/core/scoring/KruspScoreKeeper.h"

namespace KruspCore {

std::vector<int> EngineBoardHost::GetColorsInPlay() const {
    const Config* config = m_logic->GetConfig();
    return config != nullptr ? config->colors : std::vector<int>();
}

bool EngineBoardHost::DrawIntInRange(int streamId, float lo, float hi, int& out) {
    KruspRandom* stream = m_logic->GetRandom(streamId);
    if (stream == nullptr) return false;
    out = stream->NextIntInRange(lo, hi);
    return true;
}

void EngineBoardHost::LogReplay(const std::string& text) { m_logic->LogReplay(text); }

// The engine passes its trace lines to its error logger alone.
bool EngineBoardHost::KeepsReplayLog() const { return m_logic->KeepsReplayLog(); }

bool EngineBoardHost::IsReplaying() const { return m_logic->IsReplaying(); }

void EngineBoardHost::RecordSpecialGemCreated(Gem* gem, int kind, int moveIndex, int mode) {
    m_logic->RecordSpecialGemCreated(gem, kind, moveIndex, mode);
}

bool EngineBoardHost::HasScoreEntry(Gem* gem) const {
    KruspScoreKeeper* keeper = m_logic->GetScoreKeeper();
    return keeper != nullptr && keeper->FindCellModifier(gem) != nullptr;
}

// The engine's board is built here, beside its host, so that a board with a host of its own needs
// nothing of the engine.
Board::Board(KruspLogic* logic)
    : m_logic(logic),
      m_ownedHost(std::make_unique<EngineBoardHost>(logic)),
      m_host(m_ownedHost.get()),
      m_moveFinder(std::make_unique<MoveFinder>(logic)),
      m_matchGenerator(std::make_unique<MatchGenerator>(logic)) {
    Init();
}

}  // namespace KruspCore
