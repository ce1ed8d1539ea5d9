#pragma once

// What the program hands to the running live operations: the client configuration's feature
// promotions (".featurePromo"), and the message center the configuration and the message-list
// request feed. Before the application started them, or after it stopped them, nothing happens
// and the message center is null.

#include <memory>
#include <vector>

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

class FeaturePromoPopupManager;
class IDataTask;
class IHttpDriver;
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
    // The grant requests the action words asked for, run until they end; a reply that queues
    // another one waits in `incoming` for the next step.
    std::vector<std::unique_ptr<IDataTask>> tasks;
    std::vector<std::unique_ptr<IDataTask>> incoming;
};

// The parts the live operations' making gives the application (null: none running).
void SetRunningLiveOps(LiveOpsParts* parts);
void ApplyLiveOpsClientConfig(const StructuredData& reply);
MessageCenterManager* GetRunningMessageCenter();
// One step of the running live operations' requests (each frame).
void UpdateLiveOps(IHttpDriver* http);

} // namespace Tavo
