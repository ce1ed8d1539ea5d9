// fuzz-deps: tavo_engine
// Animation files of any bytes played by the scene graph's animation node: refused, or loaded
// with every picture it names as one texture, then played looping and once for hundreds of
// updates with its stage drawn as quads now and then, none of them with a corner that is not a
// number.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzEngineQuads.h"
#include "engine/2d/VexAnimNode.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/renderer/Renderer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = [] {
        cocos2d::setLogSink([](const std::string&) {});
        // A 4 x 2 picture of four cells wide: every name the files give is this texture.
        AddFuzzTexture("fuzz_picture", 4, 2, 0xFF80C0FFu);
        return true;
    }();
    (void)ready;
    cocos2d::VexAnimNode* node = cocos2d::VexAnimNode::createWithBytes(
        data, size, "fuzz/anim.vam", [](const std::string&) { return std::string("fuzz_picture"); });
    if (node) {
        node->retain();
        node->setLooped((size & 1) == 0);
        node->start();
        cocos2d::Renderer renderer;
        for (int i = 0; i < 300; ++i) {
            node->update(1.0f / 30.0f);
            if (i % 40 == 0) {
                node->draw(&renderer, cocos2d::AffineTransform::IDENTITY, 0);
                CheckQueuedQuadsAreNumbers(renderer, "engine_animation_node");
                renderer.render(cocos2d::Size(64, 64));
            }
        }
        node->stop();
        node->release();
    }
    cocos2d::PoolManager::getInstance()->getCurrentPool()->clear();
    return 0;
}
