// fuzz-deps: krusp_quests
// "VKQClientProgress.json" of any bytes under a running quest: reading must either apply the
// record or keep the damaged file aside byte for byte, never crash; whatever the progress then
// holds writes and reads back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "fuzz/support/FuzzDiskFiles.h"
#include "TavoAppFramework/files/FileDriver.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/data/DataFileStore.h"
#include "game/features/quests/board/VKQController.h"

namespace {

// Quest "q1" of two pages of three tasks, running at 500, with the player "p1" halfway.
const char kQuestFileFuzzReply[] =
    R"({"user_id":"p1","quests":[{"questId":"q1","startTime":0,"endTime":1000,"pages":[)"
    R"({"tasks":[{"taskId":0,"target":5,"deeplink":"Spins","description":"a"},{"taskId":1,"target":5,"deeplink":"Chest","description":"b"},{"taskId":2,"target":5,"deeplink":"X","description":"c"}]},)"
    R"({"tasks":[{"taskId":0,"target":5,"deeplink":"Spins","description":"a"},{"taskId":1,"target":5,"deeplink":"Chest","description":"b"},{"taskId":2,"target":5,"deeplink":"X","description":"c"}]}]}],)"
    R"("questProgress":{"id":"q1","pages":[{"id":0,"claimed":false,"tasks":[{"id":0,"progress":3},{"id":1,"progress":5}]}]}})";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Tavo::DiskFileDriver& driver = FuzzDiskDriver("fuzz-quest-progress-");
    const std::string path = driver.GetDocumentsPath() + Tavo::VKQProgress::kFileName;
    Tavo::DataFileStore file(&driver, path);
    file.SetFormat(Tavo::DataFileFormat::CompactJson);
    // Each input stands alone: no good copy left by an earlier one to recover from.
    std::filesystem::remove(file.GetGoodCopyPath());
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;

    Tavo::VKQServices services;
    services.clock = [] { return 500.0; };
    services.progressFile = &file;
    Tavo::VKQController controller(std::move(services));
    std::string text = kQuestFileFuzzReply;
    Tavo::StructuredData reply;
    if (!Tavo::JsonReader().Parse(text.data(), text.data() + text.size(), reply, nullptr))
        std::abort();
    if (!controller.OnVKQDataFetched(&reply))
        std::abort();  // the file never decides whether the quest is there
    const std::string aside = file.GetAsidePath();
    if (!aside.empty()) {
        if (FuzzReadWholeFile(aside) != bytes)
            std::abort();  // the damaged file is kept exactly
        std::filesystem::remove(aside);
    }
    Tavo::VKQProgress& progress = *controller.GetProgress();
    if (progress.GetPages().size() != 2)
        std::abort();
    if (!progress.WriteFile())
        std::abort();
    const std::string written = FuzzReadWholeFile(path);
    if (!progress.ReadFile() || !progress.WriteFile() || FuzzReadWholeFile(path) != written)
        std::abort();
    std::filesystem::remove(path);
    return 0;
}
