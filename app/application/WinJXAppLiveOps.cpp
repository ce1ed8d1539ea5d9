// The live operations' record, whose parts' types the application sees only here.

#include "app/application/AppLiveOps.h"

#include "app/application/parts/AppGameSeams.h"
#include "game/features/liveops/promos/FeaturePromoPopupManager.h"
#include "game/features/liveops/screens/MessageCenterFeature.h"
#include "game/net/DataTask.h"

namespace Tavo {

LiveOpsParts::LiveOpsParts() = default;
LiveOpsParts::~LiveOpsParts() = default;

} // namespace Tavo
