#pragma once

// What the program hands to the running live operations: the client configuration's feature
// promotions (".featurePromo"), and the message center the configuration and the message-list
// request feed. Before the application started them, or after it stopped them, nothing happens
// and the message center is null.

#include <memory>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class FeaturePromoPopupManager;
class IMessageCenter;
class MessageCenterFeature;
class MessageCenterManager;

// The live-ops objects the application owns while it runs.
struct LiveOpsParts {
    LiveOpsParts();
    ~LiveOpsParts();
    std::unique_ptr<FeaturePromoPopupManager> promos;
    std::unique_ptr<MessageCenterFeature> messageCenter;
    std::unique_ptr<IMessageCenter> messageCenterEntry;
};

void ApplyLiveOpsClientConfig(const StructuredData& reply);
MessageCenterManager* GetRunningMessageCenter();

} // namespace Tavo
