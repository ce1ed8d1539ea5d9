#include <unistd.h>
#include <GLES2/gl2.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TavoAppFramework/effects/anim/AnimFileWriter.h"
#include "TavoAppFramework/effects/particles/EffectFileWriter.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "engine/2d/Label.h"
#include "engine/2d/ParticleSystemQuad.h"
#include "engine/2d/VexAnimNode.h"
#include "engine/base/Director.h"
#include "engine/cocostudio/CSLoader.h"
#include "engine/renderer/RenderDeviceBackend.h"
#include "engine/renderer/Renderer.h"
#include "engine/ui/Text.h"
#include "platform/linux/video/EglContext.h"
#include "platform/linux/video/EglViewHost.h"
#include "tests/engine/EngineTestSupport.h"

namespace engine_gl_drawing_test {

// The engine layer drawn through the OpenGL ES 2 device under a headless EGL context at 1:1,
// with pictures written as PNG files at test time and read back from the framebuffer.
class EngineGLDrawingTest : public EngineTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 960;

    static void SetUpTestSuite()
    {
        // The system font's glyph sheet is a memory image tied to the image host current when it
        // is built: build it now, on the built-in host, not on a driver that goes away.
        cocos2d::LabelLayoutRequest warm;
        warm.text = "warm";
        cocos2d::Label::measureText(warm);
        std::string error;
        sContext = Tavo::EglContext::CreateHeadless(kWidth, kHeight, &error).release();
        ASSERT_NE(sContext, nullptr) << error;
    }
    static void TearDownTestSuite()
    {
        delete sContext;
        sContext = nullptr;
    }

    void SetUp() override
    {
        ASSERT_NE(sContext, nullptr);
        EngineTest::SetUp();
        sContext->MakeCurrent();
        host = std::make_unique<Tavo::EglViewHost>(sContext);
        driver = std::make_unique<Tavo::iPhoneOSGraphicsDriver>(host.get());
        Tavo::ImageHost::SetInstance(driver.get());
        Tavo::DeviceImageDriver::SetInstance(driver.get());
        ASSERT_TRUE(driver->Init()) << driver->GetInitError();
        backend = std::make_unique<cocos2d::RenderDeviceBackend>(driver->GetRenderDevice3DES(), kWidth, kHeight);
        cocos2d::Director::getInstance()->getRenderer()->setBackend(backend.get());
        // CTest runs tests side by side in their own processes: the process id keeps their folders apart.
        folder = testing::TempDir() + "engine_gl_" + std::to_string(::getpid()) + "_" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this));
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        ASSERT_FALSE(error) << error.message();
    }
    void TearDown() override
    {
        cocos2d::Director::getInstance()->getRenderer()->setBackend(nullptr);
        EngineTest::TearDown();  // releases the textures while the backend still keeps their images
        backend.reset();
        driver.reset();
        host.reset();
        Tavo::ImageHost::SetInstance(nullptr);
        Tavo::DeviceImageDriver::SetInstance(nullptr);
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }

    // A PNG of size x size: `border` pixels of one colour round a centre of another (0xAARRGGBB).
    std::string WritePicture(const std::string& name, int size, int border, uint32_t edge, uint32_t centre)
    {
        auto image = ImageLib::Image::Create(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool inside = x >= border && y >= border && x < size - border && y < size - border;
                image->GetPixels()[y * size + x] = inside ? centre : edge;
            }
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(ImageLib::WritePNGImage(path, *image, 0));
        return path;
    }

    void DrawFrame()
    {
        driver->BeginFrame();
        cocos2d::Director::getInstance()->drawScene();
        driver->GetRenderDevice3DES()->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    }
    // The scene becomes one root holding `children` (nodes in JSON); false when the layout does
    // not load.
    bool ShowChildren(const std::string& children)
    {
        scene->removeAllChildren();
        cocos2d::Node* root = cocos2d::CSLoader::createNodeWithContent(
            cocos2d::Data(R"({"version":1,"root":{"type":"Node","name":"Root","children":[)" + children + "]}}"), "scene.csb");
        EXPECT_NE(root, nullptr) << cocos2d::CSLoader::getInstance()->getLastError();
        if (!root)
            return false;
        scene->addChild(root);
        return true;
    }
    // One frame over black; what the render device did for it alone.
    const Tavo::iPhoneOSRenderDeviceES20::DrawStats& DrawCounted()
    {
        cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
        driver->BeginFrame();
        driver->GetRenderDevice3DES()->ResetDrawStats();
        cocos2d::Director::getInstance()->drawScene();
        driver->GetRenderDevice3DES()->Flush(Tavo::RenderDevice3D::kFlushEndScene);
        return driver->GetRenderDevice3DES()->GetDrawStats();
    }
    // The scene of `children` over black, drawn as one frame; the GL draws it made (-1 when the
    // layout does not load).
    int DrawnWithDraws(const std::string& children) { return ShowChildren(children) ? DrawCounted().mDrawCalls : -1; }
    // A layout whose one node, "Sparks" at the window's centre, plays `fx` written as `name` in the
    // test's folder; the layout's root joins the scene (null when it does not load).
    cocos2d::Node* AddParticleLayout(const Tavo::WEffect& fx, const std::string& name)
    {
        const std::vector<uint8_t> effect = Tavo::WriteEffectFile(fx);
        const std::string file = folder + "/" + name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(effect.data()), static_cast<std::streamsize>(effect.size()));
        cocos2d::Node* root = cocos2d::CSLoader::createNodeWithContent(
            cocos2d::Data(R"({"version":1,"root":{"type":"Node","name":"Root","children":[)"
                          R"({"type":"Particle","name":"Sparks","file":")" +
                          file + R"(","position":[320,480]}]}})"),
            "particles.csb");
        if (root)
            scene->addChild(root);
        return root;
    }
    // The pictures the program keeps the layers under a scrim in: render targets of the device
    // whose alpha is kept as drawn.
    static cocos2d::RenderDeviceBackend::PictureMaker KeptPictureMaker()
    {
        return [](int width, int height) -> std::unique_ptr<Tavo::MemoryImage> {
            auto image = std::make_unique<Tavo::DeviceImage>();
            image->mFlags |= Tavo::kImageFlag_RenderTarget;
            if (!image->Create(width, height))
                return nullptr;
            image->ForceTransparencyFlags(false, true);
            return image;
        };
    }
    // A screen's scrim and a popup over it, the last children of a scene.
    static constexpr const char* kScrimAndPopup =
        R"({"type":"Layout","name":"Scrim","size":[640,960],"backgroundColor":[0,0,0],"backgroundOpacity":150},)"
        R"({"type":"Layout","name":"Popup","size":[400,300],"position":[120,330],"backgroundColor":[240,240,220]})";
    // One frame of `children` drawn with `maker`'s pictures, then drawn whole, the picture left as
    // it is: whether the first came from the picture, the changed parts it drew again, and
    // whether the two are the same to the byte.
    struct OverPicture {
        bool fromPicture;
        size_t drawnAgain;
        bool sameAsWhole;
    };
    OverPicture DrawnOverPictureAndWhole(const std::string& children,
                                         const cocos2d::RenderDeviceBackend::PictureMaker& maker)
    {
        backend->setPictureMaker(maker);
        const size_t passes = backend->getPicturePasses(), parts = backend->getChangedPartsDrawn();
        DrawnWithDraws(children);
        const std::vector<uint8_t> kept = sContext->ReadPixelsRGBA(0, 0, kWidth, kHeight);
        const OverPicture drawn{backend->getPicturePasses() > passes, backend->getChangedPartsDrawn() - parts, false};
        backend->setPictureMaker(nullptr);
        DrawnWithDraws(children);
        return {drawn.fromPicture, drawn.drawnAgain, kept == sContext->ReadPixelsRGBA(0, 0, kWidth, kHeight)};
    }
    // The pixel at a window point (y up).
    static std::array<int, 3> At(float x, float y)
    {
        const auto rgba = sContext->ReadPixelsRGBA(static_cast<int>(x), kHeight - 1 - static_cast<int>(y), 1, 1);
        if (rgba.size() != 4) return {-1, -1, -1};
        return {rgba[0], rgba[1], rgba[2]};
    }
    static ::testing::AssertionResult Near(const std::array<int, 3>& got, int r, int g, int b)
    {
        if (std::abs(got[0] - r) <= 3 && std::abs(got[1] - g) <= 3 && std::abs(got[2] - b) <= 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ") expected ("
                                             << r << ", " << g << ", " << b << ")";
    }

    static Tavo::EglContext* sContext;
    std::unique_ptr<Tavo::EglViewHost> host;
    std::unique_ptr<Tavo::iPhoneOSGraphicsDriver> driver;
    std::unique_ptr<cocos2d::RenderDeviceBackend> backend;
    std::string folder;
};

Tavo::EglContext* EngineGLDrawingTest::sContext = nullptr;

TEST_F(EngineGLDrawingTest, LayoutOfImagePanelLabelAndButtonReadsBackItsColours)
{
    const std::string red = WritePicture("red.png", 8, 0, 0xFFFF0000u, 0xFFFF0000u);
    const std::string frame = WritePicture("frame.png", 24, 8, 0xFF0000FFu, 0xFF00FF00u);
    const std::string button = WritePicture("button.png", 8, 0, 0xFFFF00FFu, 0xFFFF00FFu);
    const std::string layout = R"({"version":1,"root":{"type":"Node","name":"Root","children":[)"
        R"({"type":"ImageView","name":"Image","image":")" + red + R"(","position":[400,100],"scale":[10,10]},)"
        R"({"type":"Panel","name":"Panel","size":[200,100],"position":[20,20],"backgroundImage":")" + frame +
        R"(","scale9":[8,8,8,8]},)"
        R"({"type":"Text","name":"Label","text":"HHHH","fontSize":40,"textColor":[255,255,0,255],"position":[320,500]},)"
        R"({"type":"Button","name":"Button","normal":")" + button +
        R"(","scale9":[2,2,4,4],"size":[160,80],"position":[320,300],"title":"II","titleFontSize":60,"titleColor":[0,0,0]}]}})";
    cocos2d::Node* root = cocos2d::CSLoader::createNodeWithContent(cocos2d::Data(layout), "gl.csb");
    ASSERT_NE(root, nullptr) << cocos2d::CSLoader::getInstance()->getLastError();
    scene->addChild(root);
    cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    DrawFrame();

    // The image: 8 pixels scaled ten times about its centre.
    EXPECT_TRUE(Near(At(400, 100), 255, 0, 0));
    EXPECT_TRUE(Near(At(365, 65), 255, 0, 0));
    EXPECT_TRUE(Near(At(445, 100), 0, 0, 0));
    // The nine-slice panel: corners and edges keep their 8 points of border, the centre stretches.
    EXPECT_TRUE(Near(At(23, 70), 0, 0, 255));
    EXPECT_TRUE(Near(At(120, 116), 0, 0, 255));
    EXPECT_TRUE(Near(At(120, 70), 0, 255, 0));
    EXPECT_TRUE(Near(At(200, 70), 0, 255, 0));
    EXPECT_TRUE(Near(At(216, 70), 0, 0, 255));
    // The button's picture with its title on top.
    EXPECT_TRUE(Near(At(245, 265), 255, 0, 255));
    EXPECT_TRUE(Near(At(395, 335), 255, 0, 255));
    EXPECT_TRUE(Near(At(320, 370), 0, 0, 0)) << "outside the button";

    // The label: yellow glyphs inside its box, nothing lit outside it.
    auto* label = dynamic_cast<cocos2d::ui::Text*>(root->getChildByName("Label"));
    ASSERT_NE(label, nullptr);
    const cocos2d::Rect box = label->getBoundingBox();
    ASSERT_GT(box.size.width, 60.0f);
    int lit = 0, strayLit = 0, yellow = 0;
    for (int y = static_cast<int>(box.getMinY()) - 10; y < static_cast<int>(box.getMaxY()) + 10; ++y)
        for (int x = static_cast<int>(box.getMinX()) - 10; x < static_cast<int>(box.getMaxX()) + 10; ++x) {
            const auto p = At(static_cast<float>(x), static_cast<float>(y));
            if (p[0] < 40 && p[1] < 40) continue;
            const bool inside = box.containsPoint(cocos2d::Vec2(static_cast<float>(x), static_cast<float>(y)));
            (inside ? lit : strayLit)++;
            if (std::abs(p[0] - p[1]) <= 3 && p[2] < 20 && p[0] > 100) ++yellow;
        }
    EXPECT_GT(lit, 200) << "four capital letters at 40 points";
    EXPECT_EQ(strayLit, 0);
    EXPECT_GT(yellow, 100) << "the glyphs take the text colour";

    // The button title: the two black stems of "II" darken the picture across its middle. (The
    // system font's sheet is rasterised at 13 pixels, so stems this large are soft, not solid.)
    int dark = 0;
    for (int x = 250; x < 390; ++x) {
        const auto p = At(static_cast<float>(x), 300);
        if (p[0] < 170 && p[0] == p[2] && p[1] == 0) ++dark;
    }
    EXPECT_GT(dark, 8);
    EXPECT_LT(dark, 60);
}

TEST_F(EngineGLDrawingTest, ClearColourFillsTheFrameAndHiddenNodesDrawNothing)
{
    const std::string red = WritePicture("red.png", 4, 0, 0xFFFF0000u, 0xFFFF0000u);
    const std::string layout = R"({"version":1,"root":{"type":"Node","name":"Root","children":[)"
        R"({"type":"ImageView","name":"Hidden","image":")" + red + R"(","position":[320,480],"scale":[100,100],"visible":false},)"
        R"({"type":"Layout","name":"Half","size":[320,960],"backgroundColor":[0,0,255],"backgroundOpacity":128}]}})";
    cocos2d::Node* root = cocos2d::CSLoader::createNodeWithContent(cocos2d::Data(layout), "clear.csb");
    ASSERT_NE(root, nullptr) << cocos2d::CSLoader::getInstance()->getLastError();
    scene->addChild(root);
    cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(1, 1, 1, 1));
    for (bool depthTest : {false, true}) {
        SCOPED_TRACE(depthTest ? "depth test on" : "depth test off");
        cocos2d::Director::getInstance()->setDepthTest(depthTest);
        DrawFrame();
        EXPECT_TRUE(Near(At(480, 480), 255, 255, 255));
        EXPECT_TRUE(Near(At(100, 480), 127, 127, 255)) << "a half-transparent colour layer blends";
    }
}

// Rows of a plain panel beside a picture. With white texels in the picture the panels draw from
// them and the whole scene is one draw of the GL device; without, the panels are one draw and the
// pictures another. Either way the panels and pictures show the same colours.
TEST_F(EngineGLDrawingTest, PanelsBesideAPictureWithWhiteAreOneDrawAndLookTheSame)
{
    struct Case {
        const char* name;
        uint32_t centre;
        int draws;
    } const cases[] = {{"white centre", 0xFFFFFFFFu, 1}, {"grey centre", 0xFFC0C0C0u, 2}};
    for (const Case& c : cases) {
        const std::string picture = WritePicture(std::string(c.name).substr(0, 4) + ".png", 8, 2, 0xFF3060C0u, c.centre);
        std::string children;
        for (int row = 0; row < 5; ++row) {
            const std::string y = std::to_string(100 + 150 * row);
            children += R"({"type":"Layout","name":"Panel","size":[150,60],"position":[20,)" + y +
                        R"(],"backgroundColor":[200,40,90]},{"type":"ImageView","name":"Picture","image":")" + picture +
                        R"(","position":[400,)" + std::to_string(130 + 150 * row) + R"(],"scale":[6,6]},)";
        }
        children.pop_back();
        EXPECT_EQ(DrawnWithDraws(children), c.draws) << c.name;
        for (int row = 0; row < 5; ++row) {
            const float y = 130.0f + 150.0f * static_cast<float>(row);
            EXPECT_TRUE(Near(At(95, y), 200, 40, 90)) << c.name << ", the panel of row " << row;
            EXPECT_TRUE(Near(At(400, y), (c.centre >> 16) & 0xFF, (c.centre >> 8) & 0xFF, c.centre & 0xFF))
                << c.name << ", the picture's centre in row " << row;
            EXPECT_TRUE(Near(At(378, y), 0x30, 0x60, 0xC0)) << c.name << ", the picture's border in row " << row;
        }
    }
}

// The system font's sheet carries a block of white, so panels between lines of text are drawn
// from it in the text's one draw.
TEST_F(EngineGLDrawingTest, PanelsBetweenLinesOfTextAreOneDrawWithTheText)
{
    std::string children;
    for (int row = 0; row < 4; ++row) {
        const std::string y = std::to_string(100 + 200 * row);
        children += R"({"type":"Layout","name":"Panel","size":[300,80],"position":[20,)" + y +
                    R"(],"backgroundColor":[200,40,90]},{"type":"Text","name":"Label","text":"HH","fontSize":40,)"
                    R"("textColor":[255,255,0,255],"position":[500,)" + std::to_string(140 + 200 * row) + "]},";
    }
    children.pop_back();
    EXPECT_EQ(DrawnWithDraws(children), 1);
    EXPECT_EQ(backend->getDeviceCallCount(), 1u);
    for (int row = 0; row < 4; ++row)
        EXPECT_TRUE(Near(At(170, 140.0f + 200.0f * static_cast<float>(row)), 200, 40, 90)) << "the panel of row " << row;
}

// A large plain panel on whole pixels is drawn as a plain fill: exactly its own pixels, to the
// edge, in its colour or blended over what lies beneath, under the pictures drawn after it.
TEST_F(EngineGLDrawingTest, ALargePlainPanelFillsExactlyItsPixelsUnderThePicturesOverIt)
{
    const std::string picture = WritePicture("over.png", 8, 2, 0xFF3060C0u, 0xFF3060C0u);
    struct Case {
        const char* name;
        int opacity;
        std::array<int, 3> inside;
    } const cases[] = {{"opaque", 255, {200, 40, 90}}, {"half", 128, {100, 20, 45}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string children =
            R"({"type":"Layout","name":"Panel","size":[300,200],"position":[100,200],"backgroundColor":[200,40,90],)"
            R"("backgroundOpacity":)" + std::to_string(c.opacity) +
            R"(},{"type":"ImageView","name":"Picture","image":")" + picture + R"(","position":[250,300],"scale":[4,4]})";
        ASSERT_GT(DrawnWithDraws(children), 0);
        for (const auto& [x, y] : {std::pair{100, 200}, {399, 200}, {100, 399}, {399, 399}, {150, 300}})
            EXPECT_TRUE(Near(At(x, y), c.inside[0], c.inside[1], c.inside[2])) << "inside at " << x << ", " << y;
        for (const auto& [x, y] : {std::pair{99, 300}, {400, 300}, {250, 199}, {250, 400}})
            EXPECT_TRUE(Near(At(x, y), 0, 0, 0)) << "outside at " << x << ", " << y;
        EXPECT_TRUE(Near(At(250, 300), 0x30, 0x60, 0xC0)) << "the picture over the panel";
    }
}

// An animation whose first frame names a sound and a particle effect, over a red square and a
// green picture the file marks additive: where the two overlap their light adds up to yellow, the
// effect's white particles fly out round its emitter, and the sound reaches the node's hook.
TEST_F(EngineGLDrawingTest, AnAnimationsAdditivePictureParticleEffectAndSoundPlay)
{
    WritePicture("gem_square.png", 40, 0, 0xFFFF0000u, 0xFFFF0000u);
    WritePicture("gem_glow.png", 40, 0, 0xFF00FF00u, 0xFF00FF00u);
    // The effect beside the animation, its white picture inside the file; its one emitter stands
    // at (200, 50) of the animation's space, clear of the pictures.
    Tavo::WEffect fx = Tavo::SimpleEffect(200.0f, 0.8f, "");
    fx.compact = false;
    fx.textures[0].frames.push_back(Tavo::WFrame{8, 8, 32, std::vector<uint32_t>(64, 0xFFFFFFFFu)});
    fx.layers[0].emitters[0].position = {{0, 200.0f, 50.0f}};
    std::filesystem::create_directories(folder + "/spark");
    const std::vector<uint8_t> effect = Tavo::WriteEffectFile(fx);
    std::ofstream(folder + "/spark/spark.ppf", std::ios::binary)
        .write(reinterpret_cast<const char*>(effect.data()), static_cast<std::streamsize>(effect.size()));

    Tavo::AnimFileWriter w;
    w.Header(6, 300, 100).I16(2).Image("square.png").Image("(add)glow.png", 20, 20);
    w.I16(0).U8(1).Sprite("main", 10, 4, 0, 3);
    for (int frame = 0; frame < 4; ++frame) {
        if (frame != 0) {
            w.U8(0);
            continue;
        }
        w.U8(0x02 | 0x04 | 0x20);
        w.U8(2).AddImageObject(1, 0).AddImageObject(2, 1);
        w.U8(2).MoveTo(1, 0, 0).MoveTo(2, 0, 0);
        w.U8(2).Str("playsample").Str("Play_gem_glow, volume=0.5").Str("addparticleeffect").Str("spark");
    }
    const std::string dir = folder;
    cocos2d::VexAnimNode* node =
        cocos2d::VexAnimNode::createWithBytes(w.bytes.data(), w.bytes.size(), folder + "/gem.vam",
                                              [dir](const std::string& name) { return dir + "/gem_" + name; });
    ASSERT_NE(node, nullptr);
    std::vector<std::pair<std::string, double>> sounds;
    node->setSoundHook([&sounds](const std::string& sample, double volume) { sounds.emplace_back(sample, volume); });
    node->setAnchorPoint(cocos2d::Vec2(0, 0));
    node->setPosition(cocos2d::Vec2(100, 500));
    scene->addChild(node);
    node->start();
    ASSERT_EQ(sounds.size(), 1u) << "the first frame's sound, once";
    EXPECT_EQ(sounds[0].first, "Play_gem_glow");
    EXPECT_DOUBLE_EQ(sounds[0].second, 0.5);
    EXPECT_EQ(node->getEffectCount(), 1u);
    for (int step = 0; step < 24; ++step)
        tick(1.0f / 60.0f);
    cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    DrawFrame();

    // The file's y axis runs down from the node's position.
    EXPECT_TRUE(Near(At(110, 490), 255, 0, 0)) << "the square alone";
    EXPECT_TRUE(Near(At(150, 450), 0, 255, 0)) << "the additive picture alone";
    EXPECT_TRUE(Near(At(130, 470), 255, 255, 0)) << "the two lights added";
    int particles = 0;
    for (int y = 380; y < 520; y += 2)
        for (int x = 230; x < 370; x += 2) {
            const auto p = At(static_cast<float>(x), static_cast<float>(y));
            particles += p[0] > 60 && p[1] > 60 && p[2] > 60;
        }
    EXPECT_GT(particles, 10) << "the effect's white particles round (300, 450)";
    int stray = 0;
    for (int y = 380; y < 520; y += 4)
        for (int x = 400; x < 600; x += 4) {
            const auto p = At(static_cast<float>(x), static_cast<float>(y));
            stray += p[0] + p[1] + p[2] > 30;
        }
    EXPECT_EQ(stray, 0) << "nothing lit past the particles' reach";
    // Each time the timeline goes round, the frame names its sound again.
    for (int step = 0; step < 30; ++step)
        tick(1.0f / 60.0f);
    EXPECT_GE(sounds.size(), 2u);
    for (const auto& [sample, volume] : sounds)
        EXPECT_EQ(sample, "Play_gem_glow");
}

// A layout's particle node plays the system's effect file it names, in either form (the compact
// one, its picture a file beside it, and the full one carrying its picture): the picture is drawn
// where the effect's particles fly round the node.
TEST_F(EngineGLDrawingTest, ALayoutsParticleNodePlaysItsEffectFile)
{
    WritePicture("spark.png", 8, 0, 0xFF4080FFu, 0xFF4080FFu);
    for (const bool carried : {false, true}) {
        scene->removeAllChildren();
        Tavo::WEffect fx = Tavo::SimpleEffect(200.0f, 0.8f, carried ? "" : "spark.png");
        if (carried) {
            // The same blue as the picture file, as the full form stores it (red and blue swapped).
            fx.compact = false;
            fx.textures[0].frames.push_back(Tavo::WFrame{8, 8, 32, std::vector<uint32_t>(64, 0xFFFF8040u)});
        }
        fx.layers[0].emitters[0].position = {{0, 0.0f, 0.0f}};
        fx.emitterTypes[0].types[0].useOwnSpawnCurves = true;
        cocos2d::Node* root = AddParticleLayout(fx, carried ? "sparks.ppf" : "sparks.vpf");
        ASSERT_NE(root, nullptr) << cocos2d::CSLoader::getInstance()->getLastError();
        auto* particles = dynamic_cast<cocos2d::ParticleSystemQuad*>(root->getChildByName("Sparks"));
        ASSERT_NE(particles, nullptr) << "the effect file made a particle node";
        for (int step = 0; step < 24; ++step)
            tick(1.0f / 60.0f);
        EXPECT_TRUE(particles->isActive()) << carried;
        cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
        DrawFrame();
        int lit = 0, far = 0;
        for (int y = 380; y < 580; y += 2)
            for (int x = 220; x < 420; x += 2) {
                const auto p = At(static_cast<float>(x), static_cast<float>(y));
                const bool blue = p[2] > 120 && p[2] > p[0];
                (std::abs(x - 320) < 60 && std::abs(y - 480) < 60 ? lit : far) += blue;
            }
        EXPECT_GT(lit, 10) << "the picture's particles round the node; carried picture: " << carried;
        EXPECT_EQ(far, 0) << "none past their reach; carried picture: " << carried;
    }
}

TEST_F(EngineGLDrawingTest, AParticleEffectsBlockerPaintsItsBackgroundOverItsParticles)
{
    WritePicture("spark.png", 8, 0, 0xFF4080FFu, 0xFF4080FFu);
    Tavo::WEffect fx = Tavo::SimpleEffect(200.0f, 0.8f, "spark.png");
    fx.layers[0].emitters[0].position = {{0, 0.0f, 0.0f}};
    fx.emitterTypes[0].types[0].useOwnSpawnCurves = true;
    // A red background and a blocker square of 60 x 60 round the emitter.
    fx.emitterTypes[0].types[0].curves[Tavo::PTC_Velocity] = Tavo::WCurve::Constant(150.0f);  // past the square
    fx.color[0] = 255;
    fx.color[1] = 0;
    fx.color[2] = 0;
    Tavo::WBlocker blocker;
    blocker.activity = Tavo::WCurve::Constant(1.0f);
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{-30, -30}, {30, -30}, {30, 30}, {-30, 30}})
        blocker.points.push_back({{0, x, y}});
    fx.layers[0].blockers.push_back(blocker);
    ASSERT_NE(AddParticleLayout(fx, "blocked.vpf"), nullptr) << cocos2d::CSLoader::getInstance()->getLastError();
    for (int step = 0; step < 24; ++step)
        tick(1.0f / 60.0f);
    cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    DrawFrame();
    int inside = 0, red = 0, redOutside = 0, blueOutside = 0;
    for (int y = 380; y < 580; y += 2)
        for (int x = 220; x < 420; x += 2) {
            const auto p = At(static_cast<float>(x), static_cast<float>(y));
            if (std::abs(x - 320) < 28 && std::abs(y - 480) < 28) {
                ++inside;
                red += Near(p, 255, 0, 0) ? 1 : 0;
            } else if (std::abs(x - 320) > 32 || std::abs(y - 480) > 32) {
                redOutside += Near(p, 255, 0, 0) ? 1 : 0;
                blueOutside += p[2] > 120 && p[2] > p[0] ? 1 : 0;
            }
        }
    EXPECT_EQ(red, inside) << "the square is the background colour, its particles under it";
    EXPECT_EQ(redOutside, 0);
    EXPECT_GT(blueOutside, 10) << "the particles past the square still show";
}

// Under a scrim over the whole screen, the quads beneath it are copied from a picture kept from
// the frames before: the frame is the same to the byte as drawn whole. A quad under the scrim
// that changes colour or place is drawn again into the picture where it was and where it is (the
// pulsing glow under a popup); one that comes or goes has the frame drawn whole.
TEST_F(EngineGLDrawingTest, UnderAScrimTheLayersBeneathComeFromAKeptPictureAndLookAsDrawnWhole)
{
    const std::string picture = WritePicture("tile.png", 16, 3, 0xC03060C0u, 0xFFF0D020u);
    const cocos2d::RenderDeviceBackend::PictureMaker maker = KeptPictureMaker();
    // Rows of blended panels and pictures (a screenful and more), the glow among them, the scrim,
    // and a popup over it.
    // The first row's green is the first quad under the scrim that changes.
    const auto rows = [&](int firstGreen) {
        std::string under;
        for (int row = 0; row < 6; ++row) {
            const std::string y = std::to_string(20 + 160 * row);
            under += R"({"type":"Layout","name":"Row","size":[640,150],"position":[0,)" + y +
                     R"(],"backgroundColor":[40,)" + std::to_string(row == 0 ? firstGreen : 30 * row) +
                     R"(,90],"backgroundOpacity":200},)"
                     R"({"type":"ImageView","name":"Tile","image":")" +
                     picture + R"(","position":[160,)" + std::to_string(95 + 160 * row) + R"(],"scale":[8,8]},)";
        }
        return under +
               R"({"type":"Layout","name":"Back","size":[640,960],"backgroundColor":[90,60,30],"backgroundOpacity":140},)";
    };
    const std::string over =
        R"({"type":"Layout","name":"Scrim","size":[640,960],"backgroundColor":[0,0,0],"backgroundOpacity":150},)"
        R"({"type":"Layout","name":"Popup","size":[400,300],"position":[120,330],"backgroundColor":[240,240,220]},)"
        R"({"type":"ImageView","name":"Badge","image":")" +
        picture + R"(","position":[320,480],"scale":[4,4]})";
    const std::string glow = R"({"type":"Layout","name":"Glow","size":[120,80],"position":[400,600],)"
                             R"("backgroundColor":[255,255,255],"backgroundOpacity":OPACITY},)";
    // Small panels before the rows, all coming or going at once: more than a few quads.
    const auto panels = [](int count) {
        std::string first;
        for (int k = 0; k < count; ++k)
            first += R"({"type":"Layout","name":"Small","size":[20,20],"position":[)" + std::to_string(10 + 25 * k) +
                     R"(,900],"backgroundColor":[0,255,0]},)";
        return first;
    };
    // A ring of small lights round the rows (a board's), all of one colour: more places than are
    // joined one by one when they blink together, and far apart.
    const auto lights = [](int green) {
        std::string ring;
        const auto light = [&](int x, int y) {
            ring += R"({"type":"Layout","name":"Light","size":[10,10],"position":[)" + std::to_string(x) + "," +
                    std::to_string(y) + R"(],"backgroundColor":[255,)" + std::to_string(green) + R"(,0]},)";
        };
        for (int x = 60; x <= 570; x += 30) {
            light(x, 180);
            light(x, 900);
        }
        for (int y = 210; y <= 870; y += 30) {
            light(60, y);
            light(570, y);
        }
        return ring;
    };
    const auto layout = [&](int opacity, int glowX, bool extra, int firstGreen, int smallPanels, int lightsGreen) {
        std::string g = glow;
        g.replace(g.find("OPACITY"), 7, std::to_string(opacity));
        g.replace(g.find("[400,600]"), 9, "[" + std::to_string(glowX) + ",600]");
        return panels(smallPanels) + rows(firstGreen) + g + (lightsGreen >= 0 ? lights(lightsGreen) : "") +
               (extra
                    ? R"({"type":"Layout","name":"Extra","size":[50,50],"position":[10,10],"backgroundColor":[255,0,0]},)"
                    : "") +
               over;
    };
    cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0.1f, 0.2f, 0.3f, 1));
    struct Step {
        const char* what;
        int opacity, glowX;
        bool extra;
        int firstGreen;
        bool fromPicture;
        int smallPanels = 0;
        int lightsGreen = -1;  // no lights
    } const steps[] = {
        {"the first frame, drawn whole", 80, 400, false, 0, false},
        {"the second, drawn whole and kept", 80, 400, false, 0, false},
        {"the same again, from the picture", 80, 400, false, 0, true},
        {"the glow brighter, drawn again where it lies", 160, 400, false, 0, true},
        {"the glow moved", 160, 300, false, 0, true},
        {"a panel more under the scrim, drawn again where it lies", 160, 300, true, 0, true},
        {"the same again, from the picture", 160, 300, true, 0, true},
        {"the panel gone again, drawn again where it lay", 160, 300, false, 0, true},
        {"the first row changed as the panel came: the two drawn again where they lie", 160, 300, true, 90, true},
        {"the row back as the panel went", 160, 300, false, 0, true},
        {"twenty small panels came before the rows, drawn again where they lie", 160, 300, false, 0, true, 20},
        {"and went again", 160, 300, false, 0, true, 0},
        {"a ring of lights came round the rows, drawn again where each lies", 160, 300, false, 0, true, 0, 200},
        {"the same again, from the picture", 160, 300, false, 0, true, 0, 200},
        {"the lights blinked together, drawn again where each lies", 160, 300, false, 0, true, 0, 40},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const std::string children =
            layout(step.opacity, step.glowX, step.extra, step.firstGreen, step.smallPanels, step.lightsGreen);
        backend->setPictureMaker(maker);
        const size_t before = backend->getPicturePasses();
        DrawnWithDraws(children);
        EXPECT_EQ(backend->getPicturePasses() > before, step.fromPicture);
        const std::vector<uint8_t> kept = sContext->ReadPixelsRGBA(0, 0, kWidth, kHeight);
        // The same frame drawn whole, the picture left as it is.
        backend->setPictureMaker(nullptr);
        DrawnWithDraws(children);
        const std::vector<uint8_t> whole = sContext->ReadPixelsRGBA(0, 0, kWidth, kHeight);
        ASSERT_EQ(kept.size(), whole.size());
        size_t differ = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            differ += kept[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u);
        // The glow shows through the scrim as it is now.
        EXPECT_GT(At(static_cast<float>(step.glowX + 60), 640)[0], At(static_cast<float>(step.glowX + 180), 640)[0])
            << "the glow brighter than the row beside it";
    }
}

// Lights in every cell of the screen under a scrim, blinking together: the places changed are
// drawn again in a few rectangles, not one for each cell they lie in (more where a few would span
// most of the screen), and the frame is the same to the byte as drawn whole.
TEST_F(EngineGLDrawingTest, UnderAScrimManyPlacesChangedAllOverAreDrawnAgainInAFewRectangles)
{
    for (const bool scattered : {false, true}) {
        SCOPED_TRACE(scattered ? "scattered" : "in rows");
        const size_t mostParts = scattered ? 16 : 8;
        // Eight rows of eight lights, one in each cell of an eight by eight grid of the screen, each
        // row's lights a little apart in height; or scattered in their cells, so that eight boxes of
        // them would span most of the screen.
        // A back of its own for each case, whose first frames then make the picture anew.
        const auto layout = [scattered](int green) {
            std::string children = R"({"type":"Layout","name":"Back","size":[640,960],"backgroundColor":[90,)" +
                                   std::to_string(scattered ? 70 : 60) + R"(,30]},)";
            for (int row = 0; row < 8; ++row)
                for (int column = 0; column < 8; ++column)
                    children += R"({"type":"Layout","name":"Light","size":[10,10],"position":[)" +
                                std::to_string(30 + 80 * column + (scattered ? row * 37 % 50 : 0)) + "," +
                                std::to_string(50 + 120 * row + (scattered ? column * 53 % 100 : 3 * column)) +
                                R"(],"backgroundColor":[255,)" + std::to_string(green) + R"(,0]},)";
            return children + kScrimAndPopup;
        };
        cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0.1f, 0.2f, 0.3f, 1));
        const cocos2d::RenderDeviceBackend::PictureMaker maker = KeptPictureMaker();
        struct Frame {
            int green;
            bool fromPicture, blink;
        } const frames[] = {
            {200, false, false}, {200, false, false}, {200, true, false}, {40, true, true}, {200, true, true}};
        for (const Frame& frame : frames) {
            SCOPED_TRACE(frame.green);
            const OverPicture drawn = DrawnOverPictureAndWhole(layout(frame.green), maker);
            EXPECT_EQ(drawn.fromPicture, frame.fromPicture);
            // The 64 cells a blink changed, in a few rectangles; none between the blinks.
            if (frame.blink) {
                EXPECT_GE(drawn.drawnAgain, 2u);
                EXPECT_LE(drawn.drawnAgain, mostParts);
            } else {
                EXPECT_EQ(drawn.drawnAgain, 0u);
            }
            EXPECT_TRUE(drawn.sameAsWhole) << "the frame drawn over the picture differs from the frame drawn whole";
        }
    }
}

// Under a scrim, bands across the screen that change together covering exactly half of it (a
// pixel round each, as they are drawn again): the share drawn again is counted in whole pixels,
// so the tie is drawn over the picture, not whole. Summed as shares of the screen, these three
// rounded over a half.
TEST_F(EngineGLDrawingTest, UnderAScrimChangesOverExactlyHalfTheScreenAreStillDrawnOverThePicture)
{
    // Target rows [0, 66), [99, 467) and [914, 960) as drawn again: 640 x 480 pixels in all.
    const auto layout = [](int green) {
        const auto band = [green](int y, int height) {
            return R"({"type":"Layout","name":"Band","size":[640,)" + std::to_string(height) + R"(],"position":[0,)" +
                   std::to_string(y) + R"(],"backgroundColor":[200,)" + std::to_string(green) + R"(,40]},)";
        };
        return R"({"type":"Layout","name":"Back","size":[640,960],"backgroundColor":[90,50,30]},)" + band(895, 65) +
               band(494, 366) + band(0, 45) + kScrimAndPopup;
    };
    cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0.1f, 0.2f, 0.3f, 1));
    const cocos2d::RenderDeviceBackend::PictureMaker maker = KeptPictureMaker();
    struct Frame {
        int green;
        bool fromPicture;
        size_t drawnAgain;
    } const frames[] = {{200, false, 0}, {200, false, 0}, {200, true, 0}, {40, true, 3}, {200, true, 3}};
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.green);
        const OverPicture drawn = DrawnOverPictureAndWhole(layout(frame.green), maker);
        EXPECT_EQ(drawn.fromPicture, frame.fromPicture);
        EXPECT_EQ(drawn.drawnAgain, frame.drawnAgain);
        EXPECT_TRUE(drawn.sameAsWhole) << "the frame drawn over the picture differs from the frame drawn whole";
    }
}

// A pass that comes to lie under a later layer (a round dimmed by an offer) had no picture made
// of it: it asks the device for a warm pass once, as it comes, and not while it stays under nor
// as it goes.
TEST_F(EngineGLDrawingTest, APassThatComesUnderALaterLayerAsksTheDeviceForAWarmPassOnce)
{
    Tavo::iPhoneOSRenderDeviceES20* device = driver->GetRenderDevice3DES();
    ASSERT_FALSE(device->TakeWarmPassAsked());
    const struct {
        bool under, asked;
    } frames[] = {{false, false}, {true, true},   {true, false}, {true, false},
                  {false, false}, {false, false}, {true, true}};
    int frame = 0;
    for (const auto& step : frames) {
        SCOPED_TRACE(frame++);
        backend->setPassUnderLaterLayer(step.under);
        DrawFrame();
        EXPECT_EQ(device->TakeWarmPassAsked(), step.asked);
    }
}

TEST_F(EngineGLDrawingTest, AWarmPassSendsItsDrawsWithoutPixelsAndKeepsThePictureTheNextDrawnFrameDrawsOver)
{
    Tavo::iPhoneOSRenderDeviceES20* device = driver->GetRenderDevice3DES();
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    backend->setPictureMaker(KeptPictureMaker());
    const std::string tile = WritePicture("warm-tile.png", 16, 3, 0xC03060C0u, 0xFFF0D020u);
    const std::string rows = R"({"type":"Layout","name":"Back","size":[640,960],)"
                             R"("backgroundColor":[40,90,90],"backgroundOpacity":200},)"
                             R"({"type":"ImageView","name":"Tile","image":")" +
                             tile + R"(","position":[160,250],"scale":[8,8]})";
    const std::string scrim = R"(,{"type":"Layout","name":"Scrim","size":[640,960],"backgroundColor":[0,0,0],)"
                              R"("backgroundOpacity":150},)"
                              R"({"type":"Layout","name":"Popup","size":[400,300],"position":[120,330],)"
                              R"("backgroundColor":[240,240,220]})";
    const auto warmPass = [&] {
        device->SetScreenDrawsLeftOut(true);
        device->SetScreenDrawsWarmOnly(true);
        renderer->setDiscarding(false);
        DrawFrame();
        device->SetScreenDrawsWarmOnly(false);
        device->SetScreenDrawsLeftOut(false);
    };
    cocos2d::Director::getInstance()->setClearColor(cocos2d::Color4F(0, 0, 0, 1));
    {
        SCOPED_TRACE("no scrim: the draws reach the driver, no pixel changes");
        ASSERT_TRUE(ShowChildren(R"({"type":"Layout","name":"Mark","size":[640,960],"backgroundColor":[200,0,0]})"));
        DrawCounted();
        ASSERT_TRUE(Near(At(160, 250), 200, 0, 0));
        ASSERT_TRUE(ShowChildren(rows));
        const uint64_t warmDraws = device->GetWarmDraws();
        warmPass();
        EXPECT_GT(device->GetWarmDraws(), warmDraws);
        EXPECT_TRUE(Near(At(160, 250), 200, 0, 0)) << "the tile's place as the frame before left it";
        EXPECT_TRUE(Near(At(600, 250), 200, 0, 0)) << "the back's place";
        EXPECT_EQ(backend->getPicturesMade(), 0u);
    }
    {
        SCOPED_TRACE("under a scrim: the warm pass keeps the picture, the next drawn frame draws over it");
        ASSERT_TRUE(ShowChildren(rows + scrim));
        warmPass();
        EXPECT_EQ(backend->getPicturesMade(), 1u);
        const size_t picturePasses = backend->getPicturePasses();
        DrawCounted();
        EXPECT_EQ(backend->getPicturePasses(), picturePasses + 1) << "the first drawn frame drew over the picture";
        const std::vector<uint8_t> kept = sContext->ReadPixelsRGBA(0, 0, kWidth, kHeight);
        backend->setPictureMaker(nullptr);
        DrawCounted();
        const std::vector<uint8_t> whole = sContext->ReadPixelsRGBA(0, 0, kWidth, kHeight);
        ASSERT_EQ(kept.size(), whole.size());
        size_t differ = 0;
        for (size_t i = 0; i < kept.size(); ++i)
            differ += kept[i] != whole[i] ? 1 : 0;
        EXPECT_EQ(differ, 0u) << "as drawn whole";
    }
}

TEST_F(EngineGLDrawingTest, AFrameNobodyLooksAtLeavesTheNextDrawnFrameNoPictureToUpload)
{
    Tavo::iPhoneOSRenderDeviceES20* device = driver->GetRenderDevice3DES();
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    struct Case {
        const char* what;
        int framesLeftOut;
        bool uploadsWhenDrawn;
    } const cases[] = {
        {"drawn at once: the frame uploads its pictures", 0, true},
        {"after a frame left out: nothing left to upload", 1, false},
        {"after several left out", 3, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pictures of their own each case, so none is on the device from an earlier one.
        const std::string n = std::to_string(round++);
        const std::string green = WritePicture("green" + n + ".png", 16, 0, 0xFF00FF00u, 0xFF00FF00u);
        const std::string blue = WritePicture("blue" + n + ".png", 16, 4, 0xFF0000FFu, 0xFFFFFFFFu);
        ASSERT_TRUE(ShowChildren(R"({"type":"ImageView","name":"Green","image":")" + green +
                                 R"(","position":[160,480],"scale":[4,4]},)"
                                 R"({"type":"ImageView","name":"Blue","image":")" +
                                 blue + R"(","position":[480,480],"scale":[4,4]})"));
        for (int frame = 0; frame < c.framesLeftOut; ++frame) {
            device->SetScreenDrawsLeftOut(true);
            renderer->setDiscarding(true);
            DrawFrame();
        }
        device->SetScreenDrawsLeftOut(false);
        renderer->setDiscarding(false);
        const int uploads = DrawCounted().mUploads;
        EXPECT_EQ(uploads > 0, c.uploadsWhenDrawn) << uploads;
        EXPECT_TRUE(Near(At(160, 480), 0, 255, 0));
        EXPECT_TRUE(Near(At(480, 480), 255, 255, 255));
        EXPECT_TRUE(Near(At(480 - 28, 480), 0, 0, 255));
    }
}

// A screen of text alone (a question over the loading screen): a frame nobody looks at lays out
// no glyphs, but makes the sheet they draw from ready, so that frame has made a picture (which
// the next frame left out takes as its cue for a warm pass) and the first drawn frame uploads
// nothing.
TEST_F(EngineGLDrawingTest, AFrameNobodyLooksAtMakesReadyTheGlyphSheetOfTheTextItLeavesOut)
{
    Tavo::iPhoneOSRenderDeviceES20* device = driver->GetRenderDevice3DES();
    cocos2d::Renderer* renderer = cocos2d::Director::getInstance()->getRenderer();
    ASSERT_TRUE(ShowChildren(
        R"({"type":"Text","name":"Question","text":"HHHH","fontSize":40,"textColor":[255,255,0,255],"position":[320,480]})"));
    const uint64_t madeBefore = device->GetTexturesMade();
    device->SetScreenDrawsLeftOut(true);
    renderer->setDiscarding(true);
    DrawFrame();
    device->SetScreenDrawsLeftOut(false);
    renderer->setDiscarding(false);
    EXPECT_GT(device->GetTexturesMade(), madeBefore) << "the frame left out made the glyph sheet's picture";
    const uint64_t madeLeftOut = device->GetTexturesMade();
    EXPECT_EQ(DrawCounted().mUploads, 0) << "the first drawn frame had a picture to upload";
    EXPECT_EQ(device->GetTexturesMade(), madeLeftOut);
    int lit = 0;
    for (int x = 260; x < 380; ++x) {
        const auto p = At(static_cast<float>(x), 480);
        lit += p[0] > 100 && p[1] > 100 && p[2] < 40 ? 1 : 0;
    }
    EXPECT_GT(lit, 0) << "the glyphs are drawn";
}

} // namespace engine_gl_drawing_test
