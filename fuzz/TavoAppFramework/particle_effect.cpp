// fuzz-deps: tavo_effects
// The particle-effect reader on arbitrary bytes. The first byte picks the file form (odd:
// compact, even: tagged); a file that loads is also played for a few ticks (which restores a
// start-state block when the file carries one) and drawn into a graphics without a device.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/Graphics.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace {

class FuzzImageEffect : public Tavo::PIEffect {
public:
    std::shared_ptr<Tavo::Image> LoadImage(const std::string&, const std::string& file) override
    {
        if (file.empty())
            return nullptr;
        auto image = std::make_shared<Tavo::MemoryImage>();
        image->Create(8, 8);
        return image;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    bool compact = (data[0] & 1) != 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    FuzzImageEffect effect;
    if (effect.LoadEffectFromMemory(compact ? "fuzz.vpf" : "fuzz.ip3", bytes)) {
        // Keep the catch-up of the first update and the warm-ups short: the run time's own
        // bounds are generous for real effects and would make each input slow.
        effect.firstFrame = std::min(effect.firstFrame, 60);
        for (Tavo::Layer& layer : effect.definition->layers) {
            for (Tavo::Emitter& emitter : layer.emitters)
                emitter.emitterValue = std::min(emitter.emitterValue, 30);
        }
        for (int i = 0; i < 3; ++i)
            effect.Update();
        Tavo::Graphics g(nullptr);
        effect.Draw(&g);
        Tavo::PIEffect copy(effect);
        copy.Update();
    } else if (effect.GetError().empty()) {
        __builtin_trap();  // a failed load always says why
    }
    return 0;
}
