#include "game/core/raregems/boardside/ZuvevadodRareGemLogic.h"

namespace Tavo {

Image* ZuvevadodRareGemLogic::GetGemImage(KruspCore::Gem* gem) { return BoardGemImage(gem); }

}  // namespace Tavo
