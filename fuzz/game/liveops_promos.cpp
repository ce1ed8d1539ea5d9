// fuzz-deps: krusp_liveops
// Arbitrary bytes as the promotion history file and as a client configuration's promotions
// (their targeting conditions among them): the history is read, the configuration applied and
// promotions surfaced. Nothing may crash,
// hang or run away.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/reflection/json/JsonReader.h"
#include "game/features/liveops/promos/FeaturePromoPopupManager.h"
#include "game/features/liveops/targeting/DecisionManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) return 0;
    // A promotion's targeting condition is read in the condition language.
    static const bool registered = [] {
        Tavo::RegisterTargetingConditions();
        return true;
    }();
    (void)registered;
    static const std::string folder =
        FuzzScratchPath("tavo-fuzz-liveops-promos-") + "-";
    Tavo::FeaturePromoManagerServices services;
    services.serverNow = [] { return 1.7e9; };
    services.documentsFolder = folder;
    services.controllers.getImage = [](const std::string&) { return nullptr; };
    services.controllers.canExecute = [](const std::string& command) { return !command.empty(); };
    {
        std::ofstream history(folder + Tavo::FeaturePromoPopupManager::kHistoryFile, std::ios::binary | std::ios::trunc);
        history.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Tavo::FeaturePromoPopupManager manager(services);
    std::vector<char> text(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size);
    text.push_back('\0');
    Tavo::StructuredData reply;
    if (Tavo::JsonReader().Parse(text.data(), text.data() + size, reply, nullptr)) {
        manager.ParseConfig(reply.GetRoot());
        for (int i = 0; i < 3; ++i) {
            manager.SetCanSurface(true);
            manager.TryShowPromo();
        }
    }
    return 0;
}
