#pragma once

#include "game/core/raregems/rules/RGLogic.h"

namespace KruspCore {

// The Zuvevadod: when the round starts it turns a few board dudu (the rule set's zuvevadodCount,
// 3 by default) into star dudu, never in a bottom corner. It sets no colour, tokens or patterns,
// and it never holds the end of the round.
class ZuvevadodRGLogic : public RGLogic {
public:
    static constexpr const char* kId = "zuvevadod";
    // Cells drawn at most before the search gives up (a board without enough normal dudu).
    static constexpr int kDrawLimit = 4096;

    explicit ZuvevadodRGLogic(KruspLogic* logic);

    void OnStartGame() override;
};

}  // namespace KruspCore
