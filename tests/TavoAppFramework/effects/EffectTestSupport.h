#pragma once

// An effect whose images come from a table the test fills (no resource manager), and helpers
// that load effects written by the test writer.

#include <map>
#include <memory>
#include <string>

#include "WriterNames.h"
#include "TavoAppFramework/effects/particles/PIEffect.h"
#include "TavoAppFramework/graphics/MemoryImage.h"

namespace TavoTest {

class TableImageEffect : public Tavo::PIEffect {
public:
    std::map<std::string, std::shared_ptr<Tavo::Image>> images;
    std::shared_ptr<Tavo::Image> LoadImage(const std::string&, const std::string& file) override
    {
        auto found = images.find(file);
        return found != images.end() ? found->second : nullptr;
    }
};

inline std::shared_ptr<Tavo::MemoryImage> SolidImage(int w, int h, std::uint32_t argb)
{
    auto image = std::make_shared<Tavo::MemoryImage>();
    image->Create(w, h);
    std::uint32_t* px = image->GetPixels();
    for (int i = 0; i < w * h; ++i)
        px[i] = argb;
    image->PixelsChanged();
    return image;
}

// Loads fx into effect (images "spark.png" and "glow.png" provided); answers the load result.
inline bool LoadWritten(TableImageEffect& effect, const WEffect& fx)
{
    if (effect.images.empty()) {
        effect.images["spark.png"] = SolidImage(16, 16, 0xFFFFFFFFu);
        effect.images["glow.png"] = SolidImage(8, 8, 0xFFFF0000u);
    }
    return effect.LoadEffectFromMemory(fx.compact ? "fx/test.vpf" : "fx/test.ip3", WriteEffectFile(fx));
}

}  // namespace TavoTest
