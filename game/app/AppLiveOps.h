#pragma once

// What the client configuration hands to the running live operations: the feature promotions
// (".featurePromo"). Before the application started them, or after it stopped them, nothing
// happens.

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

void ApplyLiveOpsClientConfig(const StructuredData& reply);

} // namespace Tavo
