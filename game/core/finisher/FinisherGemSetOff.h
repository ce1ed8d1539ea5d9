#pragma once

namespace KruspCore {

class Gem;
class KruspLogic;

// Ticks between a finisher prop's hit and the gem's detonation (half a second of play).
inline constexpr float kFinisherSetOffTicks = 50.0f;

// Sets off a gem a finisher prop reached, as the last hurrah does: the gem gets a move record of
// its own (so everything its blast destroys is credited to that move) and a 50-tick timer at
// whose end, once it is not falling, it detonates as what it is now. Corner dudu are worth 1500.
void SetOffFinisherGem(KruspLogic* engine, Gem* gem);

}  // namespace KruspCore
