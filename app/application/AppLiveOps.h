#pragma once

// The live operations' objects the application holds while it runs, as the program makes them
// (app/program/liveops/ProgramLiveOpsParts.cpp, which also runs them each update).

#include <memory>
#include <vector>

namespace Tavo {

class FeaturePromoPopupManager;
class IDataTask;
class IMessageCenter;
class MessageCenterFeature;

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

} // namespace Tavo
