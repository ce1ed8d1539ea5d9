#pragma once

namespace KruspCore {

class Gem;
class KruspLogic;
class MoveData;

// The move record a gem's counts go to, or null: only moves from 1 on are credited.
MoveData* CreditedMove(const KruspLogic* logic, const Gem* gem);

}  // namespace KruspCore
