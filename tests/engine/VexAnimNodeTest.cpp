// The scene graph's animation node: an animation file's pictures drawn as quads where its main
// and nested timelines place them, its clock run by the node's update, going round or stopping
// at its end, its pictures named through the texture-name hook and held while it lives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "TavoAppFramework/effects/anim/AnimFileWriter.h"
#include "engine/2d/VexAnimNode.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"

namespace engine_vex_anim_node_test {

using namespace cocos2d;

class VexAnimNodeTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const std::vector<uint32_t> words(16, 0xFF4080C0u);
        Texture2D* made = Texture2D::createFromARGBWords(words.data(), 4, 4);
        Director::getInstance()->getTextureCache()->addTexture(made, "gem_square.png");
        made->release();
        texture = Director::getInstance()->getTextureCache()->getTextureForKey("gem_square.png");
    }
    // A 4 x 4 picture centred on its objects: the main timeline (4 frames at 10 a second) moves
    // it down 10 pixels a frame from (10, 0); a nested timeline (2 frames at 10 a second) at the
    // origin shows it at its size, then twice that.
    static std::vector<uint8_t> File()
    {
        Tavo::AnimFileWriter w;
        w.Header(6, 40, 40).I16(1).Image("square.png", -2, -2);
        w.I16(1).Sprite("pulse", 10, 2, 0, 1);
        for (int frame = 0; frame < 2; ++frame) {
            w.U8((frame == 0 ? 0x02 : 0) | 0x04);
            if (frame == 0)
                w.U8(1).AddImageObject(1, 0);
            const int32_t s = (frame + 1) * 65536;
            w.U8(1).U16(0x1000u | 0x0800u | 1u).I32(s).I32(0).I32(0).I32(s).I32(0).I32(0);
        }
        w.U8(1).Sprite("main", 10, 4, 0, 3);
        for (int frame = 0; frame < 4; ++frame) {
            w.U8((frame == 0 ? 0x02 : 0) | 0x04);
            if (frame == 0)
                w.U8(2).AddImageObject(1, 0).AddSpriteObject(2, 0);
            w.U8(frame == 0 ? 2 : 1).MoveTo(1, 10, frame * 10);
            if (frame == 0)
                w.MoveTo(2, 0, 0);
        }
        return w.bytes;
    }
    static VexAnimNode* Make()
    {
        const std::vector<uint8_t> bytes = File();
        return VexAnimNode::createWithBytes(bytes.data(), bytes.size(), "gem.vam",
                                            [](const std::string& name) { return "gem_" + name; });
    }
    // The window rectangles (left, bottom, right, top) of the quads one visit draws.
    std::vector<Rect> Drawn()
    {
        Renderer* renderer = Director::getInstance()->getRenderer();
        renderer->setCurrentPass(0);
        scene->visit(renderer, AffineTransform::IDENTITY, 0);
        std::vector<Rect> out;
        for (const QuadCommand& command : renderer->getQueuedCommands()) {
            EXPECT_EQ(command.texture, texture);
            out.push_back(Rect(command.quad.bl.vertices.x, command.quad.bl.vertices.y,
                               command.quad.tr.vertices.x - command.quad.bl.vertices.x,
                               command.quad.tr.vertices.y - command.quad.bl.vertices.y));
        }
        renderer->render(Size(640, 960));
        return out;
    }
    static void ExpectRect(const Rect& rect, float left, float bottom, float size)
    {
        EXPECT_NEAR(rect.getMinX(), left, 0.01f);
        EXPECT_NEAR(rect.getMinY(), bottom, 0.01f);
        EXPECT_NEAR(rect.size.width, size, 0.01f);
        EXPECT_NEAR(rect.size.height, size, 0.01f);
    }

    Texture2D* texture = nullptr;
};

TEST_F(VexAnimNodeTest, ItsPicturesAreDrawnWhereItsTimelinesPlaceThemAsTheClockRuns)
{
    VexAnimNode* node = Make();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getContentSize(), Size(40, 40));
    ASSERT_EQ(node->getTextures().size(), 1u);
    EXPECT_EQ(node->getTextures().at(0), texture) << "the file's picture name after the hook";
    node->setAnchorPoint(Vec2(0, 0));
    node->setPosition(Vec2(100, 100));
    scene->addChild(node);
    node->start();
    tick(0.05f);
    EXPECT_EQ(node->getCurrentFrame(), 0);
    // The file's y axis runs down the screen: its origin at the node's position.
    std::vector<Rect> quads = Drawn();
    ASSERT_EQ(quads.size(), 2u);
    ExpectRect(quads[0], 108, 98, 4);
    ExpectRect(quads[1], 98, 98, 4);
    tick(0.1f);
    EXPECT_EQ(node->getCurrentFrame(), 1);
    quads = Drawn();
    ASSERT_EQ(quads.size(), 2u);
    ExpectRect(quads[0], 108, 88, 4);
    // The nested timeline's second frame doubles the picture.
    ExpectRect(quads[1], 96, 96, 8);
    // The node's own scale and the nested timeline's going round.
    node->setScale(0.5f);
    tick(0.1f);
    EXPECT_EQ(node->getCurrentFrame(), 2);
    quads = Drawn();
    ASSERT_EQ(quads.size(), 2u);
    ExpectRect(quads[0], 104, 89, 2);
    ExpectRect(quads[1], 99, 99, 2);
}

TEST_F(VexAnimNodeTest, TheMainTimelineGoesRoundOrHoldsItsLastFrame)
{
    for (const bool looped : {true, false}) {
        VexAnimNode* node = Make();
        ASSERT_NE(node, nullptr);
        scene->addChild(node);
        node->setLooped(looped);
        node->start();
        std::vector<int32_t> frames;
        tick(0.05f);
        for (int step = 0; step < 6; ++step) {
            frames.push_back(node->getCurrentFrame());
            tick(0.1f);
        }
        if (looped) {
            EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 0, 1}));
            EXPECT_EQ(node->getLoopCount(), 1);
            EXPECT_TRUE(node->isPlaying());
        } else {
            EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 3, 3}));
            EXPECT_FALSE(node->isPlaying());
        }
        node->stop();
        EXPECT_FALSE(node->isPlaying());
        node->removeFromParent();
    }
}

// The cache lets go of textures nobody holds when scenes change; the node's stay while it lives.
// A file naming a picture the engine cannot load, and bytes that are no animation, make no node.
TEST_F(VexAnimNodeTest, ItHoldsItsPicturesAndIsNotMadeWithoutThem)
{
    VexAnimNode* node = Make();
    ASSERT_NE(node, nullptr);
    node->retain();
    Director::getInstance()->getTextureCache()->removeUnusedTextures();
    EXPECT_EQ(Director::getInstance()->getTextureCache()->getTextureForKey("gem_square.png"), texture);
    node->release();

    const std::vector<uint8_t> bytes = File();
    EXPECT_EQ(VexAnimNode::createWithBytes(bytes.data(), bytes.size(), "gem.vam",
                                           [](const std::string& name) { return "other_" + name; }),
              nullptr);
    const std::vector<uint8_t> junk = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(VexAnimNode::createWithBytes(junk.data(), junk.size(), "junk.vam"), nullptr);
    EXPECT_EQ(VexAnimNode::create("no/such/file.vam"), nullptr);
}

}  // namespace engine_vex_anim_node_test
