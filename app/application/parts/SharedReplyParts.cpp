/*
 * Hands one server reply first to the quest progress reader, then to the shared toaster manager.
 */
#include "app/application/parts/SharedReplyParts.h"

#include "game/features/quests/VKQFeature.h"
#include "game/screens/common/ToasterManager.h"

namespace Tavo {

void ReadQuestProgressAndToasters(const StructuredData& reply)
{
    VKQFeature::ReadReplyProgress(reply);
    ToasterManager::GetInstance()->AddToasters(&reply);
}

} // namespace Tavo
