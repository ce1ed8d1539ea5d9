#include "game/core/raregems/zuvevadod/ZuvevadodRGLogic.h"

#include <algorithm>

#include "game/core/api/KruspLogic.h"
#include "game/core/board/Board.h"
#include "game/core/config/Config.h"
#include "game/core/gems/Gem.h"
#include "game/core/random/KruspRNGManager.h"
#include "game/core/specials/StarGemLogic.h"

namespace KruspCore {

namespace {

bool IsCandidate(const Gem* gem) {
    return gem != nullptr && gem->GetKind() == kGemNormal && !gem->IsBottomCorner();
}

}  // namespace

ZuvevadodRGLogic::ZuvevadodRGLogic(KruspLogic* logic) { Init(logic, kId); }

void ZuvevadodRGLogic::OnStartGame() {
    if (m_logic == nullptr) return;
    const int wanted = m_logic->GetConfig()->zuvevadodCount;
    if (wanted < 1) return;
    Board* board = m_logic->GetBoard();
    StarGemLogic* stars = m_logic->GetStarGemLogic();
    if (stars == nullptr) return;

    int count = 0;
    int draws = 0;
    while (count < wanted) {
        // The search is written for a full board of normal dudu. When no normal gem is left off
        // the corners (or the draws run out) it stops with fewer stars; the test draws nothing,
        // so a replay stops at the same point.
        const auto& cells = board->GetCellArray();
        if (std::none_of(cells.begin(), cells.end(), IsCandidate) || draws >= kDrawLimit) break;
        Gem* gem = board->GetNonCornerRandomGem(KruspRNGManager::kSpawnStream);
        ++draws;
        if (gem == nullptr || gem->GetKind() != kGemNormal) continue;
        stars->CreateStarGem(gem, nullptr, nullptr, true, false);
        if (gem->GetKind() == kGemStar) ++count;
    }
}

}  // namespace KruspCore
