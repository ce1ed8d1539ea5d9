#include "app/program/ProgramDamagedSaves.h"

#include <string>
#include <vector>

#include "TavoAppFramework/core/SavedFileRecovery.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/menus/CSMainMenu.h"

namespace Tavo {

ProgramDamagedSaves::ProgramDamagedSaves()
{
    // The application makes the dispatcher later; making it first here is the same one.
    QZ::Messaging::CreateDispatcher();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Subscribe(this, CSMainMenu::kMsgMenuEntered);
}

ProgramDamagedSaves::~ProgramDamagedSaves()
{
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->UnsubscribeAll(this);
}

bool ProgramDamagedSaves::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    if (messageId != CSMainMenu::kMsgMenuEntered)
        return false;
    // Each damaged file is told once: the lists empty as they are taken. One notice says all; a
    // file that cannot be saved is the graver news.
    const std::vector<std::string> lost = TakeUnrecoveredDamagedFiles();
    const std::vector<std::string> unsavable = TakeUnsavableDamagedFiles();
    if (lost.empty() && unsavable.empty())
        return false;
    for (const std::string& path : lost)
        ConnectionLog::LogInfo(__LINE__, "Load", "damaged with no good copy: " + path);
    for (const std::string& path : unsavable)
        ConnectionLog::LogInfo(__LINE__, "Load", "damaged and not movable, not saved this run: " + path);
    ShowGenericNotice(kTitle, unsavable.empty() ? kMessage : kUnsavableMessage);
    return true;
}

} // namespace Tavo
