// fuzz-deps: tavo_engine
// Particle-effect files of any bytes played by the scene graph's particle node: refused, or
// loaded with the pictures they carry (or the picture "picture.png" beside them) as
// engine textures, run for hundreds of ticks and drawn as quads now and then, none of them with a
// corner that is not a number. The first byte picks the file's name and so its form (odd:
// compact, even: tagged).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/support/FuzzEngineQuads.h"
#include "engine/2d/ParticleEffectQuads.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/Renderer.h"

namespace {

std::vector<uint8_t>& FuzzEffectBytes()
{
    static std::vector<uint8_t> bytes;
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        cocos2d::setLogSink([](const std::string&) {});
        // The effect is the only file; "picture.png" beside it is a 4 x 4 texture.
        cocos2d::FileUtils::Hooks hooks;
        hooks.isResourceName = [](const std::string& name) { return name.rfind("fuzz/", 0) == 0; };
        hooks.readFile = [](const std::string& path, cocos2d::Data& out) {
            if (path.find("effect") == std::string::npos)
                return false;
            out = cocos2d::Data(FuzzEffectBytes().data(), FuzzEffectBytes().size());
            return true;
        };
        hooks.exists = [](const std::string& name) { return name.find("effect") != std::string::npos; };
        cocos2d::FileUtils::getInstance()->setHooks(hooks);
        AddFuzzTexture("fuzz/picture.png", 4, 4, 0xFFFFE0C0u);
        return true;
    }();
    (void)ready;
    if (size == 0)
        return 0;
    FuzzEffectBytes().assign(data + 1, data + size);
    const std::string name = (data[0] & 1) != 0 ? "fuzz/effect.vpf" : "fuzz/effect.ppf";
    if (std::unique_ptr<cocos2d::ParticleEffectPlayer> player = cocos2d::MakeEngineParticlePlayer(name)) {
        cocos2d::Renderer renderer;
        const cocos2d::AffineTransform placed{0.5f, 0.1f, -0.1f, 0.5f, 320.0f, 480.0f};
        for (int i = 0; i < 200; ++i) {
            player->update(1.0f / 30.0f);
            if (i == 120)
                player->stop();
            if (i % 25 == 0) {
                player->draw(&renderer, placed, cocos2d::Color4B(255, 200, 100, 180));
                CheckQueuedQuadsAreNumbers(renderer, "engine_particle_effect");
                renderer.render(cocos2d::Size(640, 960));
            }
        }
        (void)player->isActive();
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
