#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/graphics/Image.h"
#include "TavoAppFramework/graphics/RenderDevice.h"
#include "engine/2d/SpriteFrame.h"
#include "engine/2d/SpriteFrameCache.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_device_drawing_test {

using namespace cocos2d;

// Records what reaches the framework's render device.
class RecordingDevice : public Tavo::NullRenderDevice {
public:
    struct Triangles {
        Tavo::Image* image;
        std::vector<Tavo::TexturedVertex> vertices;
        bool clipped;
        Tavo::Rect clip;
    };
    void FillRect(const Tavo::Rect& rect, const Tavo::Color& color, int) override { fills.push_back({rect, color}); }
    void BltTrianglesTex(Tavo::Image* image, const Tavo::TexturedVertex* triangles, int count, const Tavo::Color&, int,
                         bool, const Tavo::Rect* clip, float, float) override {
        draws.push_back({image, std::vector<Tavo::TexturedVertex>(triangles, triangles + 3 * count), clip != nullptr,
                         clip ? *clip : Tavo::Rect()});
    }
    std::vector<std::pair<Tavo::Rect, Tavo::Color>> fills;  // the frame's clear first
    std::vector<Triangles> draws;
};

class EngineDeviceDrawingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A half-size target: every point is half a pixel.
        backend = std::make_unique<RenderDeviceBackend>(&device, 320, 480);
        Director::getInstance()->getRenderer()->setBackend(backend.get());
        auto* texture = new Texture2D();
        ASSERT_TRUE(texture->initWithRGBA(std::vector<uint8_t>(4 * 4 * 4, 255), 4, 4));
        Director::getInstance()->getTextureCache()->addTexture(texture, "frame.png");
        texture->release();
    }
    void TearDown() override {
        Director::getInstance()->getRenderer()->setBackend(nullptr);
        EngineTest::TearDown();
        backend.reset();
    }
    // The scene becomes one root holding `children` (nodes in JSON), drawn once; the quads that
    // frame left out.
    size_t DrawOnly(const std::string& children) {
        scene->removeAllChildren();
        device.draws.clear();
        device.fills.clear();
        const size_t before = backend->getSkippedQuadCount();
        Node* root = CSLoader::createNodeWithContent(
            Data(R"({"version":1,"root":{"type":"Node","name":"Root","children":[)" + children + "]}}"), "scene.csb");
        EXPECT_NE(root, nullptr) << CSLoader::getInstance()->getLastError();
        if (root)
            scene->addChild(root);
        Director::getInstance()->drawScene();
        return backend->getSkippedQuadCount() - before;
    }
    RecordingDevice device;
    std::unique_ptr<RenderDeviceBackend> backend;
};

TEST_F(EngineDeviceDrawingTest, QuadsBecomeTrianglesInTargetPixelsWithTheirTextures)
{
    Node* root = CSLoader::createNodeWithContent(Data(std::string(R"({"version":1,"root":
      {"type":"Node","name":"Root","children":[
        {"type":"Layout","name":"Panel","size":[200,100],"position":[0,0],"backgroundColor":[255,0,0]},
        {"type":"ImageView","name":"Image","image":"frame.png","position":[400,100],"scale":[20,20],"color":[0,255,0]},
        {"type":"Layout","name":"Hidden","size":[640,960],"backgroundColor":[255,255,0],"visible":false}]}})")),
        "draw.csb");
    ASSERT_NE(root, nullptr) << CSLoader::getInstance()->getLastError();
    scene->addChild(root);
    Director::getInstance()->setClearColor(Color4F(0, 0, 1, 1));
    Director::getInstance()->drawScene();

    ASSERT_EQ(device.fills.size(), 1u) << "the clear";
    EXPECT_EQ(device.fills[0].second, Tavo::Color(0, 0, 255, 255));
    // The picture's texels are all white, so the panel beside it draws from them in its call.
    ASSERT_EQ(device.draws.size(), 1u) << "the panel and the image in one call; the hidden layer draws nothing";
    const auto& drawn = device.draws[0];
    ASSERT_NE(drawn.image, nullptr);
    EXPECT_EQ(drawn.image->GetWidth(), 4);
    ASSERT_EQ(drawn.vertices.size(), 12u);
    // Bottom-left of the panel: point (0, 0) is pixel (0, 480) with y running down.
    EXPECT_FLOAT_EQ(drawn.vertices[0].mX, 0.0f);
    EXPECT_FLOAT_EQ(drawn.vertices[0].mY, 480.0f);
    EXPECT_FLOAT_EQ(drawn.vertices[5].mX, 100.0f);
    EXPECT_FLOAT_EQ(drawn.vertices[5].mY, 430.0f);
    EXPECT_EQ(drawn.vertices[0].mColor, 0xFFFF0000u);
    for (int i = 0; i < 6; ++i) {
        // The centre of the sheet's first 3x3 block of white texels.
        EXPECT_FLOAT_EQ(drawn.vertices[i].mU, 1.5f / 4.0f);
        EXPECT_FLOAT_EQ(drawn.vertices[i].mV, 1.5f / 4.0f);
    }

    const Tavo::TexturedVertex* image = &drawn.vertices[6];
    EXPECT_EQ(image[0].mColor, 0xFF00FF00u) << "tinted by the node colour";
    EXPECT_FLOAT_EQ(image[0].mX, (400 - 40) / 2.0f);
    EXPECT_FLOAT_EQ(image[0].mU, 0.0f);
    EXPECT_FLOAT_EQ(image[0].mV, 1.0f);
    EXPECT_EQ(backend->getDeviceCallCount(), 1u);
    EXPECT_EQ(backend->getCachedImageCount(), 1u);

    // A texture that goes away takes its device image with it.
    root->removeFromParent();
    Director::getInstance()->getTextureCache()->removeAllTextures();
    tick();
    EXPECT_EQ(backend->getCachedImageCount(), 0u);
}

// A full-screen opaque layer hides what is under it, so only it and what comes after are drawn;
// a translucent one hides nothing, a partial one only what lies wholly under it. The layer, a
// large plain panel, is a plain fill of its target pixels.
TEST_F(EngineDeviceDrawingTest, WhatAnOpaqueFullScreenLayerCoversIsLeftOut)
{
    struct Case {
        const char* cover;
        size_t drawn;
        Tavo::Rect fill;
        int alpha;
    } const cases[] = {
        {R"("size":[640,960],"backgroundColor":[0,0,255])", 2, Tavo::Rect(0, 0, 320, 480), 255},
        {R"("size":[640,960],"backgroundColor":[0,0,255],"backgroundOpacity":200)", 3, Tavo::Rect(0, 0, 320, 480), 200},
        {R"("size":[640,900],"backgroundColor":[0,0,255])", 2, Tavo::Rect(0, 30, 320, 450), 255},
    };
    for (const Case& c : cases) {
        const size_t skipped = DrawOnly(std::string(R"(
            {"type":"Layout","name":"Under","size":[200,100],"position":[0,0],"backgroundColor":[255,0,0]},
            {"type":"Layout","name":"Cover",)") + c.cover + R"(},
            {"type":"Layout","name":"Over","size":[100,100],"position":[300,300],"backgroundColor":[0,255,0]})");
        EXPECT_EQ(device.draws.size() + device.fills.size() - 1, c.drawn) << c.cover;
        EXPECT_EQ(skipped, 3 - c.drawn) << c.cover;
        ASSERT_EQ(device.fills.size(), 2u) << c.cover;
        EXPECT_EQ(device.fills[1].first, c.fill) << c.cover;
        const Tavo::Color& colour = device.fills[1].second;
        EXPECT_EQ(std::vector<int>({colour.mRed, colour.mGreen, colour.mBlue, colour.mAlpha}), std::vector<int>({0, 0, 255, c.alpha}))
            << c.cover;
    }
}

// An opaque panel over part of the target hides what lies wholly under it, and a large layer
// drawn before it is filled only around it: the bands above and below a full-width panel, a
// pixel into the panel's inner edges (where rounding could leave one of the panel's unpainted).
// A translucent panel hides nothing.
TEST_F(EngineDeviceDrawingTest, AnOpaquePanelHidesWhatLiesUnderItAndALayerUnderItIsFilledAroundIt)
{
    struct Case {
        const char* opacity;
        std::vector<Tavo::Rect> backFills;
        size_t skipped;
        double blended;  // targets of large quads drawn blended
    } const cases[] = {
        {"255", {Tavo::Rect(0, 0, 320, 91), Tavo::Rect(0, 389, 320, 91)}, 1, 182.0 / 480.0},
        {"200", {Tavo::Rect(0, 0, 320, 480)}, 0, 1.0 + 300.0 / 480.0},
    };
    for (const Case& c : cases) {
        const double blendedBefore = backend->getLargeBlendedTargets();
        const size_t skipped = DrawOnly(std::string(R"(
            {"type":"Layout","name":"Back","size":[640,960],"position":[0,0],"backgroundColor":[255,0,0],"backgroundOpacity":128},
            {"type":"Layout","name":"Under","size":[100,100],"position":[300,400],"backgroundColor":[0,0,255]},
            {"type":"Layout","name":"Panel","size":[640,600],"position":[0,180],"backgroundColor":[0,255,0],"backgroundOpacity":)") +
                                          c.opacity + "}");
        EXPECT_EQ(skipped, c.skipped) << c.opacity;
        EXPECT_EQ(device.draws.size(), 1 - c.skipped) << "the small panel under the panel, unless hidden";
        // The clear, the back's fills, the panel's.
        ASSERT_EQ(device.fills.size(), c.backFills.size() + 2) << c.opacity;
        for (size_t i = 0; i < c.backFills.size(); ++i)
            EXPECT_EQ(device.fills[1 + i].first, c.backFills[i]) << c.opacity << " " << i;
        EXPECT_EQ(device.fills.back().first, Tavo::Rect(0, 90, 320, 300)) << c.opacity;
        EXPECT_NEAR(backend->getLargeBlendedTargets() - blendedBefore, c.blended, 1e-9) << c.opacity;
    }
}

// The opaque panel of a pass drawn later in the frame (a popup's over a round's board): noted while
// that pass is visited with its quads going nowhere, it hides what the scene's own pass draws
// under it and the layer under it is filled around it; a translucent one is no note and hides
// nothing. Once the notes are cleared the later pass draws its panel whole.
TEST_F(EngineDeviceDrawingTest, APanelOfALaterPassHidesWhatTheScenesPassDrawsUnderIt)
{
    constexpr int kLaterPass = 2;
    struct Case {
        const char* opacity;
        size_t notes;
        std::vector<Tavo::Rect> backFills;
    } const cases[] = {
        {"255", 1, {Tavo::Rect(0, 0, 320, 91), Tavo::Rect(0, 389, 320, 91)}},
        {"200", 0, {Tavo::Rect(0, 0, 320, 480)}},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        device.draws.clear();
        device.fills.clear();
        Node* root = CSLoader::createNodeWithContent(
            Data(std::string(R"({"version":1,"root":{"type":"Node","name":"Root","children":[
            {"type":"Layout","name":"Back","size":[640,960],"position":[0,0],"backgroundColor":[255,0,0],"backgroundOpacity":128},
            {"type":"Layout","name":"Under","size":[100,100],"position":[300,400],"backgroundColor":[0,0,255]},
            {"type":"Layout","name":"Panel","size":[640,600],"position":[0,180],"backgroundColor":[0,255,0],"backgroundOpacity":)") +
                 c.opacity + "}]}}"),
            "scene.csb");
        ASSERT_NE(root, nullptr) << CSLoader::getInstance()->getLastError();
        scene->addChild(root);
        Node* panel = root->getChildByName("Panel");
        ASSERT_NE(panel, nullptr);
        panel->setRenderPass(kLaterPass);

        backend->setCollectingCovers(true);
        Director::getInstance()->drawScenePass(kLaterPass, false);
        backend->setCollectingCovers(false);
        EXPECT_TRUE(device.fills.empty() && device.draws.empty()) << "noting draws nothing";
        EXPECT_EQ(backend->getLaterCovers().size(), c.notes) << c.opacity;

        const size_t skippedBefore = backend->getSkippedQuadCount();
        Director::getInstance()->drawScene();
        EXPECT_EQ(backend->getSkippedQuadCount() - skippedBefore, c.notes) << c.opacity;
        EXPECT_EQ(device.draws.size(), 1 - c.notes) << "the small panel under the later one, unless hidden";
        // The clear, then the back's fills.
        ASSERT_EQ(device.fills.size(), c.backFills.size() + 1) << c.opacity;
        for (size_t i = 0; i < c.backFills.size(); ++i)
            EXPECT_EQ(device.fills[1 + i].first, c.backFills[i]) << c.opacity << " " << i;

        backend->clearLaterCovers();
        Director::getInstance()->drawScenePass(kLaterPass, false);
        ASSERT_EQ(device.fills.size(), c.backFills.size() + 2) << c.opacity;
        EXPECT_EQ(device.fills.back().first, Tavo::Rect(0, 90, 320, 300)) << c.opacity;
    }
}

// A sheet whose left half is opaque and right half clear: a full-screen picture of the opaque
// frame hides the fill under it and is drawn from its own opaque copy (which the device draws
// without blending); a picture of the clear frame hides nothing and stays on the sheet.
TEST_F(EngineDeviceDrawingTest, AnOpaqueFrameOfAPartlyClearSheetCoversLikeAnOpaquePicture)
{
    std::vector<uint8_t> pixels(8 * 4 * 4, 255);
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) pixels[4 * (y * 8 + x) + 3] = 0;
    auto* sheet = new Texture2D();
    ASSERT_TRUE(sheet->initWithRGBA(pixels, 8, 4));
    Director::getInstance()->getTextureCache()->addTexture(sheet, "sheet.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(0, 0, 4, 4)), "solid.png");
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(4, 0, 4, 4)), "clear.png");
    sheet->release();
    struct Case {
        const char* frame;
        size_t drawn;
        int drawnWidth;  // of the picture's image
    } const cases[] = {{"solid.png", 1, 4}, {"clear.png", 2, 8}};
    for (const Case& c : cases) {
        const size_t skipped = DrawOnly(std::string(R"(
            {"type":"Layout","name":"Fill","size":[640,960],"position":[0,0],"backgroundColor":[16,20,36]},
            {"type":"ImageView","name":"Backdrop","image":")") + c.frame + R"(","textureType":"frame",
             "position":[320,480],"size":[640,960]})");
        ASSERT_EQ(device.draws.size() + device.fills.size() - 1, c.drawn) << c.frame;
        EXPECT_EQ(skipped, 2 - c.drawn) << c.frame;
        const auto& picture = device.draws.back();
        ASSERT_NE(picture.image, nullptr);
        EXPECT_EQ(picture.image->GetWidth(), c.drawnWidth) << c.frame;
        float minU = 1.0f, maxU = 0.0f;
        for (const auto& v : picture.vertices) {
            minU = std::min(minU, v.mU);
            maxU = std::max(maxU, v.mU);
        }
        // The whole copy, or the clear frame's half of the sheet.
        EXPECT_NEAR(minU, c.drawnWidth == 4 ? 0.0f : 0.5f, 1e-4f) << c.frame;
        EXPECT_NEAR(maxU, 1.0f, 1e-4f) << c.frame;
    }
    EXPECT_EQ(backend->getOpaqueFrameImageCount(), 1u);
}

// Rows of a panel and a picture of one sheet. With a white block on the sheet the panels draw
// from it and all is one call. Without one they draw from the white image: the panels gather in
// one call and the pictures in another, and where a picture lies between a panel and a smaller
// panel over it, the small panels gather in a third call after the pictures. A large panel is
// always a call of its own, which what comes after it does not pass.
TEST_F(EngineDeviceDrawingTest, PlainPanelsJoinTheCallOfTheSheetBesideThemWhenItHasWhite)
{
    struct Case {
        const char* name;
        uint8_t centre;  // the grey of the sheet's 3x3 centre (255: white)
        int pictureX;  // beside the panel (300) or over it (60)
        bool cover;  // a small panel over each picture
        const char* large;  // an extra panel over much of the target, or nothing
        size_t calls;
    } const cases[] = {
        {"white centre", 255, 300, false, "", 1},
        {"grey centre", 200, 300, false, "", 2},
        {"grey centre, pictures between panels", 200, 60, true, "", 3},
        {"white centre, a large panel between", 255, 300, false,
         R"({"type":"Layout","name":"Large","size":[640,600],"position":[0,0],"backgroundColor":[9,9,9],"backgroundOpacity":100},)", 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(5 * 5 * 4, 0);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x) {
                uint8_t* texel = &pixels[4 * (y * 5 + x)];
                const bool centre = x >= 1 && x <= 3 && y >= 1 && y <= 3;
                texel[0] = texel[1] = texel[2] = centre ? c.centre : 255;
                texel[3] = centre ? 255 : 128;
            }
        auto* sheet = new Texture2D();
        ASSERT_TRUE(sheet->initWithRGBA(pixels, 5, 5));
        Director::getInstance()->getTextureCache()->addTexture(sheet, "row.png");
        sheet->release();
        std::string children;
        for (int i = 0; i < 3; ++i) {
            const std::string y = std::to_string(100 + 200 * i);
            if (i == 1) children += c.large;
            children += R"({"type":"Layout","name":"Panel","size":[100,50],"position":[20,)" + y +
                        R"(],"backgroundColor":[200,40,90]},{"type":"ImageView","name":"Picture","image":"row.png","position":[)" +
                        std::to_string(c.pictureX) + "," + y + R"(],"scale":[8,8]},)";
            if (c.cover)
                children += R"({"type":"Layout","name":"Cover","size":[10,10],"position":[55,)" + y +
                            R"(],"backgroundColor":[10,200,10]},)";
        }
        children.pop_back();
        const size_t before = backend->getDeviceCallCount();
        DrawOnly(children);
        EXPECT_EQ(backend->getDeviceCallCount() - before, c.calls) << c.name;
        // The large panel is a plain fill.
        ASSERT_EQ(device.fills.size(), std::string(c.large).empty() ? 1u : 2u) << c.name;
        ASSERT_EQ(device.draws.size() + device.fills.size() - 1, c.calls) << c.name;
        size_t triangles = 0;
        for (const auto& draw : device.draws) {
            triangles += draw.vertices.size() / 3;
            if (draw.image && draw.image->GetWidth() == 1) continue;
            // Every panel drawn from the sheet samples the middle of its white block.
            for (const auto& v : draw.vertices)
                if (v.mColor == 0xFFC8285Au) {
                    EXPECT_FLOAT_EQ(v.mU, 2.5f / 5.0f) << c.name;
                    EXPECT_FLOAT_EQ(v.mV, 2.5f / 5.0f) << c.name;
                }
        }
        EXPECT_EQ(triangles, 12u + (c.cover ? 6u : 0u)) << c.name;
        if (c.cover) {
            EXPECT_EQ(device.draws[1].image->GetWidth(), 5) << "the pictures, over the panels";
            EXPECT_EQ(device.draws[2].vertices[0].mColor, 0xFF0AC80Au) << "the small panels, over the pictures";
        }
        scene->removeAllChildren();
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }
}

TEST_F(EngineDeviceDrawingTest, ScrollViewContentIsClippedToTheViewAndRowsOutsideAreDropped)
{
    ui::ScrollView* view = ui::ScrollView::create();
    view->setContentSize(Size(100, 100));
    view->setInnerContainerSize(Size(100, 400));
    scene->addChild(view);
    auto row = [&](float y, const Color3B& colour) {
        ui::Layout* layout = ui::Layout::create();
        layout->setContentSize(Size(100, 60));
        layout->setPosition(Vec2(0, y));
        layout->setBackGroundColorType(ui::Layout::BackGroundColorType::SOLID);
        layout->setBackGroundColor(colour);
        view->addChild(layout);
    };
    row(340, Color3B(255, 0, 0));  // the top row, half inside the view
    row(0, Color3B(0, 255, 0));    // far below the view
    Director::getInstance()->drawScene();
    ASSERT_EQ(device.draws.size(), 1u);
    EXPECT_EQ(device.draws[0].vertices[0].mColor, 0xFFFF0000u);
    ASSERT_TRUE(device.draws[0].clipped);
    EXPECT_EQ(device.draws[0].clip, Tavo::Rect(0, 430, 50, 50));
}

} // namespace engine_device_drawing_test
