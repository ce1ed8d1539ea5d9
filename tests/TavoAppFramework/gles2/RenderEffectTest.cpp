#include <GLES2/gl2.h>

#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/gles2/RenderEffectFile.h"
#include "TavoAppFramework/gles2/iPhoneOSGL20RenderEffect.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"

namespace {

using GLDeviceTesting::ColorNear;
using Tavo::Color;
using Tavo::Rect;
using Tavo::RenderEffectFile;

const char* const kTintFragment =
    "precision mediump float;\nvarying vec4 xlat_varying_COLOR0;\nuniform vec4 tint;\n"
    "void main() { gl_FragColor = tint; }\n";
const char* const kInvertFragment =
    "precision mediump float;\nvarying vec4 xlat_varying_COLOR0;\n"
    "void main() { gl_FragColor = vec4(1.0 - xlat_varying_COLOR0.rgb, 1.0); }\n";

// Two working techniques ("Default" tints with a parameter, "Invert" inverts the vertex colour)
// and one whose fragment shader does not compile.
std::vector<std::uint8_t> EffectFixture()
{
    RenderEffectFile::Pass tint;
    tint.mHasFragmentShader = true;
    tint.mFragmentSource = kTintFragment;
    RenderEffectFile::Pass invert = tint;
    invert.mFragmentSource = kInvertFragment;
    RenderEffectFile::Pass broken = tint;
    broken.mFragmentSource = "void main() { this is not glsl }";
    std::vector<RenderEffectFile::Technique> techniques(3);
    techniques[0].mName = "Default";
    techniques[0].mPasses = {tint};
    techniques[1].mName = "Invert";
    techniques[1].mPasses = {invert};
    techniques[2].mName = "Broken";
    techniques[2].mPasses = {broken};
    return RenderEffectFile::Write(techniques);
}

// A definition holding the bytes, as a loaded group has it.
std::unique_ptr<Tavo::RenderEffectDefinition> Definition(const std::vector<std::uint8_t>& bytes)
{
    auto definition = std::make_unique<Tavo::RenderEffectDefinition>();
    definition->SetData(bytes.size(), bytes.data(), "", "vexfx");
    return definition;
}

class RenderEffectTest : public GLDeviceTesting::GLDeviceTest {};

TEST_F(RenderEffectTest, CompilesSelectsDefaultAndReportsBrokenTechniques)
{
    const auto definition = Definition(EffectFixture());
    std::vector<std::string> traced;
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    auto* effect = mDevice->GetRenderEffect(definition.get());
    Tavo::SetDebugTraceSink(nullptr);
    ASSERT_NE(effect, nullptr);
    // The driver's compile log of the broken shader, then which technique it cost and why.
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0].rfind("Shader compile log:\n", 0), 0u) << traced[0];
    EXPECT_GT(traced[0].size(), std::string("Shader compile log:\n").size());
    EXPECT_EQ(traced[1], "Technique Broken could not be initialized\n");
    EXPECT_NE(traced[2].find("fragment shader does not compile"), std::string::npos) << traced[2];
    EXPECT_EQ(mDevice->GetRenderEffect(definition.get()), effect);
    EXPECT_TRUE(effect->IsValid());
    EXPECT_EQ(effect->GetCurrentTechnique(), "Default");
    ASSERT_EQ(effect->GetErrors().size(), 1u);
    EXPECT_NE(effect->GetErrors()[0].find("Technique Broken could not be initialized"),
              std::string::npos);
    effect->SetCurrentTechnique("broken");
    EXPECT_EQ(effect->GetCurrentTechnique(), "");
    effect->SetCurrentTechnique("INVERT");
    EXPECT_EQ(effect->GetCurrentTechnique(), "Invert");
    EXPECT_TRUE(effect->PassUsesPixelShader(0));
    EXPECT_FALSE(effect->PassUsesVertexShader(0));
}

TEST_F(RenderEffectTest, PassesDrawWithTheirProgramsAndParameters)
{
    const auto bytes = EffectFixture();
    const auto definition = Definition(bytes);
    auto* effect = mDevice->GetRenderEffect(definition.get());
    mDriver->BeginFrame();
    const float green[3] = {0.0f, 1.0f, 0.0f};  // padded to a vec4 with alpha 0
    effect->SetParameter("tint", green, 3);
    Tavo::RenderContextHandle context = 0;
    ASSERT_EQ(effect->Begin(&context, nullptr), 1);
    effect->BeginPass(&context, 0);
    const float opaqueBlue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    effect->SetParameter("tint", opaqueBlue, 4);  // uploaded at once inside the pass
    EXPECT_EQ(mDevice->GetStateManager().GetCurrentProgramPair(), effect->GetPassPrograms(0));
    // Caller vertices draw with the pass's program (the 2-D fills would select the built-in one).
    struct V { float x, y, z, rhw; std::uint32_t color, specular; float u, v; };
    const V quad[4] = {{0, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0}, {20, 0, 0, 1, 0xFFFFFFFFu, 0, 0, 0},
                       {0, 20, 0, 1, 0xFFFFFFFFu, 0, 0, 0}, {20, 20, 0, 1, 0xFFFFFFFFu, 0, 0, 0}};
    mDevice->DrawUserPrimitive(0x1C4, 5, quad, 2, Color(), 0, false, 0, 0);
    effect->EndPass(&context);
    effect->SetCurrentTechnique("Invert");
    effect->BeginPass(&context, 0);
    const V red[4] = {{30, 0, 0, 1, 0xFFFF0000u, 0, 0, 0}, {50, 0, 0, 1, 0xFFFF0000u, 0, 0, 0},
                      {30, 20, 0, 1, 0xFFFF0000u, 0, 0, 0}, {50, 20, 0, 1, 0xFFFF0000u, 0, 0, 0}};
    mDevice->DrawUserPrimitive(0x1C4, 5, red, 2, Color(), 0, false, 0, 0);
    effect->EndPass(&context);
    effect->End(&context);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(10, 10), 0, 0, 255));
    EXPECT_TRUE(ColorNear(Pixel(40, 10), 0, 255, 255));

    // A technique without a current one: Begin answers 1 and passes select nothing.
    const auto damaged = Definition(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 40));
    auto* broken = mDevice->GetRenderEffect(damaged.get());
    EXPECT_FALSE(broken->IsValid());
    ASSERT_FALSE(broken->GetErrors().empty());
    EXPECT_NE(broken->GetErrors()[0].find("damaged"), std::string::npos);
    EXPECT_EQ(broken->Begin(&context, nullptr), 1);
    EXPECT_EQ(broken->GetPassPrograms(0), nullptr);
}

TEST_F(RenderEffectTest, RebuiltEffectUsesItsNewPrograms)
{
    const auto bytes = EffectFixture();
    const auto definition = Definition(bytes);
    auto* effect = mDevice->GetRenderEffect(definition.get());
    ASSERT_NE(effect->GetPassPrograms(0), nullptr);
    const std::uint32_t before = effect->GetPassPrograms(0)->mFloatProgram;
    mDevice->RebuildRenderEffects();
    EXPECT_EQ(effect->GetCurrentTechnique(), "Default");
    const auto* after = effect->GetPassPrograms(0);
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after->mFloatProgram, before);
    EXPECT_TRUE(glIsProgram(after->mFloatProgram));
    // The device forgot the effect: the next request makes a new one.
    EXPECT_NE(mDevice->GetRenderEffect(definition.get()), effect);
}

// A shader that compiles with warnings still leaves its compile log in the trace, and its
// technique is built.
TEST_F(RenderEffectTest, ACompileLogIsTracedAlsoForAShaderThatCompiles)
{
    RenderEffectFile::Pass pass;
    pass.mHasFragmentShader = true;
    // The driver's shader cache answers a source an earlier run compiled without compiling it, and
    // so without a log: a comment no earlier run wrote makes this source new to it.
    const auto run = std::chrono::steady_clock::now().time_since_epoch().count();
    pass.mFragmentSource = "// run " + std::to_string(run) + "\n#extension GL_EXT_tavo_no_such_extension : warn\n" +
                           kInvertFragment;
    std::vector<RenderEffectFile::Technique> techniques(1);
    techniques[0].mName = "Default";
    techniques[0].mPasses = {pass};
    const auto definition = Definition(RenderEffectFile::Write(techniques));
    std::vector<std::string> traced;
    Tavo::SetDebugTraceSink([&traced](const std::string& line) { traced.push_back(line); });
    auto* effect = mDevice->GetRenderEffect(definition.get());
    Tavo::SetDebugTraceSink(nullptr);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetCurrentTechnique(), "Default") << "a warning fails nothing";
    EXPECT_TRUE(effect->GetErrors().empty());
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0].rfind("Shader compile log:\n", 0), 0u) << traced[0];
    EXPECT_NE(traced[0].find("GL_EXT_tavo_no_such_extension"), std::string::npos) << traced[0];
}

// Unloading a group destroys its definitions; one loaded later may be given the same address.
// The device must not answer it with the effect of the one that went, and a definition that
// outlives the device tells it nothing.
TEST_F(RenderEffectTest, AnEffectGoesWithItsDefinition)
{
    RenderEffectFile::Pass pass;
    pass.mHasFragmentShader = true;
    pass.mFragmentSource = kInvertFragment;
    std::vector<RenderEffectFile::Technique> other(1);
    other[0].mName = "Other";
    other[0].mPasses = {pass};
    const auto firstBytes = EffectFixture();
    const auto otherBytes = RenderEffectFile::Write(other);

    alignas(Tavo::RenderEffectDefinition) unsigned char storage[sizeof(Tavo::RenderEffectDefinition)];
    auto* definition = new (storage) Tavo::RenderEffectDefinition();
    // A failed assertion leaves with the definition alive: it ends before its storage does.
    struct Ender {
        Tavo::RenderEffectDefinition*& live;
        ~Ender()
        {
            if (live)
                live->~RenderEffectDefinition();
        }
    } ender{definition};
    definition->SetData(firstBytes.size(), firstBytes.data(), "", "vexfx");
    auto* effect = mDevice->GetRenderEffect(definition);
    ASSERT_NE(effect, nullptr);
    mDevice->RebuildRenderEffects();  // the rebuilt effect is no longer cached but still lives
    effect = mDevice->GetRenderEffect(definition);
    ASSERT_EQ(effect->GetCurrentTechnique(), "Default");
    mDriver->BeginFrame();
    Tavo::RenderContextHandle context = 0;
    effect->Begin(&context, nullptr);
    effect->BeginPass(&context, 0);
    effect->EndPass(&context);
    effect->End(&context);

    definition->~RenderEffectDefinition();
    definition = nullptr;
    mDevice->FillRect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(5, 5), 255, 0, 0)) << "the device draws on after the effect went";

    definition = new (storage) Tavo::RenderEffectDefinition();
    definition->SetData(otherBytes.size(), otherBytes.data(), "", "vexfx");
    auto* again = mDevice->GetRenderEffect(definition);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetDefinition(), definition);
    again->SetCurrentTechnique("Other");
    EXPECT_EQ(again->GetCurrentTechnique(), "Other") << "the new definition's own techniques";
    again->SetCurrentTechnique("Invert");
    EXPECT_EQ(again->GetCurrentTechnique(), "") << "none of the old definition's";
    EXPECT_EQ(mDevice->GetRenderEffect(definition), again);

    // The device goes first: the definition's end later reaches nothing.
    mDriver.reset();
    mDevice = nullptr;
    definition->~RenderEffectDefinition();
    definition = nullptr;
}

}  // namespace
