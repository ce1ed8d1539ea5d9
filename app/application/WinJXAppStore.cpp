/*
 * Holds small application members that reach into the store and the driver: starting the product
 * list fetch and reading the measured frame rate. Both return a plain fallback when the object
 * behind them does not exist.
 */
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/app/application/AppDriver.h"
#include "TavoAppFramework/core/SystemGofer.h"
#include "game/ads/controller/AdController.h"
#include "app/application/AppStore.h"
#include "app/application/parts/SharedReplyParts.h"
#include "app/application/WinJXApp.h"
#include "game/ads/sdk/ZubSDKWrapper.h"
#include "sdk/vokanalytics/analytics/Interface.h"
#include "game/data/CommonDataCache.h"
#include "game/data/InventorySyncManager.h"
#include "game/data/LocaleProvider.h"
#include "game/data/PlayerDataCache.h"
#include "game/data/UserTracker.h"
#include "game/features/spinboard/controller/SpinBoardFeature.h"
#include "game/features/spinboard/controller/SpinBoardTracking.h"
#include "game/features/store/AdPurchasableProductInfo.h"
#include "game/features/store/CurrencyManager.h"
#include "game/features/store/LastMonetizationDateProvider.h"
#include "game/features/store/host/StoreAppHost.h"
#include "game/features/store/StoreController.h"
#include "game/features/store/screens/StoreScreens.h"
#include "game/features/liveops/targeting/ThrottleProvider.h"
#include "game/screens/common/FeatureServices.h"
#include "game/net/DataTask.h"
#include "game/net/MetricsManager.h"
#include "game/net/NetAppServices.h"
#include "game/net/NetworkServiceManager.h"
#include "game/net/RequestEnvironment.h"
#include "game/net/URLManager.h"
#include "game/screens/menus/MainMenuServices.h"

namespace Tavo {

// Defaulted here and not in the class, so the members' construction and destruction are compiled
// where the includes above are in view.
AppStoreParts::AppStoreParts() = default;
AppStoreParts::~AppStoreParts() = default;

// The checks stop at the first null, so this can be called before the store or its controller
// exists. A false result may mean either is absent or that the controller itself returned false.
bool WinJXApp::FetchProductList() { return mStore && mStore->controller && mStore->controller->FetchProductList(); }

double WinJXApp::GetDiagnosticValue() const
{
    AppDriver* driver = GetAppDriver();
    // Without a driver the result is 0.0, which a caller cannot tell from a measured rate of zero.
    return driver ? driver->GetMeasuredFPS() : 0.0;
}

} // namespace Tavo
