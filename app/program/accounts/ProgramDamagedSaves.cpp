#include "app/program/accounts/ProgramDamagedSaves.h"

#include <string>
#include <vector>

#include "TavoAppFramework/core/storage/SavedFileRecovery.h"
#include "TavoAppFramework/app/ConnectionLog.h"
#include "engine/base/Director.h"
#include "engine/base/Scheduler.h"
#include "game/features/quests/board/VKQProgress.h"
#include "game/screens/common/CocosGenericPopup.h"
#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/menus/CSMainMenu.h"

namespace Tavo {

namespace {

// The quest board's progress file, as its store names it.
const std::string kQuestFile = std::string("/") + VKQProgress::kFileName;
constexpr const char* kDamagedSavesScheduleKey = "ProgramDamagedSaves";

} // namespace

ProgramDamagedSaves::ProgramDamagedSaves()
{
    // The program makes the dispatcher before its services; asking again here is the same one.
    QZ::Messaging::CreateDispatcher();
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->Subscribe(this, CSMainMenu::kMsgMenuEntered);
    cocos2d::Director::getInstance()->getScheduler()->schedule([this](float) { Update(); }, this, 0.0f, false,
                                                               kDamagedSavesScheduleKey);
}

ProgramDamagedSaves::~ProgramDamagedSaves()
{
    cocos2d::Director::getInstance()->getScheduler()->unschedule(kDamagedSavesScheduleKey, this);
    if (QZ::Messaging::Dispatcher* dispatcher = QZ::Messaging::GetDispatcher())
        dispatcher->UnsubscribeAll(this);
}

bool ProgramDamagedSaves::HandleMessage(int32_t messageId, void* payload)
{
    (void)payload;
    return messageId == CSMainMenu::kMsgMenuEntered && Tell();
}

void ProgramDamagedSaves::Update()
{
    // Some files are first read while the main menu is up (the quest board's progress, once the
    // server's quest has come): what they found is told there too, over whatever it shows.
    const CocosSceneManager* scenes = CocosSceneManager::GetInstance();
    if (scenes != nullptr && !scenes->IsTransitionBusy() && scenes->GetTopViewName() == "MainMenu")
        Tell();
}

bool ProgramDamagedSaves::Tell()
{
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
    bool questOnly = !lost.empty();
    for (const std::string& path : lost)
        questOnly = questOnly && path.size() >= kQuestFile.size() &&
                    path.compare(path.size() - kQuestFile.size(), kQuestFile.size(), kQuestFile) == 0;
    ShowGenericNotice(kTitle, !unsavable.empty() ? kUnsavableMessage : questOnly ? kQuestMessage : kMessage);
    return true;
}

} // namespace Tavo
