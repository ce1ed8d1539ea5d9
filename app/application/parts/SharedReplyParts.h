#pragma once

// What a server reply carries for features other than the one that asked: the quest progress the
// player's action made and the toasters that tell the player of it. The replies of the user
// report, the boosts, the tournaments' progress and the store's purchases all hand theirs here.

#include "TavoAppFramework/reflection/data/StructuredData.h"

namespace Tavo {

void ReadQuestProgressAndToasters(const StructuredData& reply);

} // namespace Tavo
