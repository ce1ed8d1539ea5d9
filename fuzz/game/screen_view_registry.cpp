// fuzz-deps: krusp_screens
// View registries of any bytes: parsing must refuse or register views without fault, and every
// registered view must answer its depth and flags.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "game/screens/framework/CocosSceneManager.h"
#include "game/screens/framework/CocosView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::map<std::string, CocosView*> views;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (CocosViewRegistry::Parse(text, views)) {
        for (auto& entry : views) {
            volatile int depth = CocosSceneManager::GetDepthValue(entry.second->zDepth);
            (void)depth;
            if (entry.first != entry.second->name && !entry.second->name.empty()) __builtin_trap();
        }
    }
    for (auto& entry : views) delete entry.second;
    return 0;
}
