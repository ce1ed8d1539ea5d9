#pragma once

// The live operations the application runs: the action words' services over the application's
// screens, store, events pages, links, connected data, rare-gem offer and spin board; the main
// menu's feature promotions; the message center with its inbox in the player data and its pages
// in the in-app browser; and the grants the words ask of the game server. (ProgramLiveOps is the
// program's own part of them: gift links, the offerwall's reward, the in-house creative.)

#include <functional>

#include "TavoAppFramework/reflection/data/StructuredData.h"
#include "app/application/AppFeatureSlot.h"

namespace Tavo {

struct LiveOpsGrant;
struct LiveOpsParts;
class MessageCenterManager;
class WinJXApp;

// Made at the application's "LiveOps" step; without user folders the slot holds the action
// words' services alone.
void MakeProgramLiveOps(WinJXApp& app, AppFeatureSlot<LiveOpsParts>& liveOps);

// The running live operations (none before the application's "LiveOps" step, nor after their
// end): the client configuration's feature promotions (".featurePromo") go to them, and the
// message center the configuration and the message-list request feed is theirs (null: none).
void ApplyLiveOpsClientConfig(const StructuredData& reply);
MessageCenterManager* GetRunningMessageCenter();

// Asks the game server for a grant it issued (a message's or a notification's reward): `done`
// runs once with the outcome and, when granted, the wallet of the reply (alive during the call).
// Without running live operations it answers false at once.
void QueueLiveOpsGrant(WinJXApp& app, const LiveOpsGrant& grant,
                       std::function<void(bool granted, bool answered, const StructuredData::Node* wallet)> done);

}  // namespace Tavo
