#pragma once

// The store the application runs: its product list requested at the services' addresses (its own
// URL manager where they gave none), its purchases through the platform's purchase driver, its
// reports to the metrics and the revenue, the spin board's and the ads' parts of its products,
// the top bar's offers, the main menu's delivery of payments, and the currency accounts' shown
// balances and flows.

#include "app/application/AppFeatureSlot.h"

namespace Tavo {

struct AppStoreParts;
class WinJXApp;

// Made at the application's "Store" step; without a purchase driver or player data the slot
// stays empty.
void MakeProgramStore(WinJXApp& app, AppFeatureSlot<AppStoreParts>& store);

}  // namespace Tavo
