/*
 * Hands numbered messages to the shared dispatcher and drops them silently while there is none;
 * only sent messages can carry a payload.
 */
#include "game/screens/framework/ScreenMessages.h"

#include "TavoAppFramework/core/MessageDispatcher.h"

void SendScreenMessage(int id, void* payload)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(id, payload);
}

void PostScreenMessage(int id)
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Post(id);
}
