#include "game/features/spinboard/records/SpinBoardPageState.h"

#include "TavoAppFramework/core/MessageDispatcher.h"
#include "game/features/spinboard/records/SpinBoardMessages.h"

namespace Tavo {

void SpinBoardMessages::Send(int32_t messageId, void* payload)
{
    if (auto* dispatcher = QZ::Messaging::GetDispatcher()) dispatcher->Send(messageId, payload);
}

void SpinBoardPageState::SetPage(SpinBoardState page)
{
    m_previous = m_page;
    if (page == m_page) return;
    m_page = page;
    SpinBoardMessages::Send(SpinBoardMessages::kPageChanged, this);
}

void SpinBoardPageState::SetPageFromBoardType(int32_t type)
{
    SetPage(type == 0 ? 1 : type == 1 ? 2 : 0);
}

} // namespace Tavo
