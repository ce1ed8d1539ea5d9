// fuzz-deps: krusp_boosts
// The boost configuration document arrives from the game server (and is cached as structured
// data): any bytes through the boost manager's load, as JSON text of the shipped copy and as the
// cached binary form, then every boost that was read assembled into a live boost and released.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "fuzz/support/FuzzScratch.h"
#include "TavoAppFramework/core/Buffer.h"
#include "game/core/support/DeletionHelperManager.h"
#include "game/core/api/KruspLogic.h"
#include "game/core/support/LogicDeletionHelper.h"
#include "game/features/boosts/BoostManager.h"
#include "game/net/requests/ConfigCacheFile.h"

namespace {

std::string Folder()
{
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::path(FuzzScratchPath("tavo-fuzz-boost-config-"));
        std::filesystem::create_directories(path / "userdata");
        return path.string();
    }();
    return folder;
}

void Assemble(Tavo::BoostManager& boosts)
{
    int32_t slot = 0;
    for (const auto& entry : boosts.GetConfigs())
        boosts.CreateInGameBoost(slot++ % Tavo::BoostManager::kSlotCount, entry.first, 2);
    boosts.ReleaseInGameBoosts();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Level scripts run as a boost is built: on an engine with a live round.
    static const bool started = [] {
        KruspCore::DeletionHelperManager::Global().SetHelper(&Tavo::LogicDeletionHelper::GetInstance());
        KruspCore::KruspLogic& engine = KruspCore::KruspLogic::GetInstance();
        engine.NewGame(1, false, false, 0);
        engine.Resume();
        for (int i = 0; i < 300 && !engine.IsBoardReady(); ++i)
            engine.Update();
        return true;
    }();
    (void)started;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string cache = Tavo::ConfigCacheFile(Folder(), Tavo::ConfigCacheFile::kBoostConfig).Path();

    // The shipped copy: the bytes as JSON text (no cache file).
    std::filesystem::remove(cache);
    Tavo::BoostManager shipped;
    Tavo::BoostManagerServices services;
    services.documentsFolder = Folder();
    services.readShippedConfig = [&bytes](Tavo::Buffer& out) {
        out.SetDataBytes(bytes.data(), bytes.size());
        return true;
    };
    shipped.SetServices(services);
    shipped.LoadCachedConfig();
    Assemble(shipped);

    // The cached reply: the bytes as the cache file's binary form.
    {
        std::FILE* file = std::fopen(cache.c_str(), "wb");
        if (file == nullptr)
            return 0;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    Tavo::BoostManager cached;
    services.readShippedConfig = nullptr;
    cached.SetServices(services);
    cached.LoadCachedConfig();
    Assemble(cached);
    return 0;
}
