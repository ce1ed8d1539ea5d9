/*
 * Checks that draw states survive being written as text and read back, and that warming a state on
 * a GL device changes neither pixels nor the states later draws rely on. The text test builds
 * states by hand and feeds the parser damaged lines. The device test records states by drawing,
 * then replays them through WarmDrawState. It needs that order, since the states it warms come
 * from GetDrawStatesSeen after a finished scene.
 */
#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/DeviceImage.h"
#include "TavoAppFramework/gles2/states/DrawStateList.h"

namespace {

using GLDeviceTesting::ColorNear;
using Tavo::Color;
using Tavo::DrawState;
using Tavo::Rect;

// Gives a state the parser accepts, so a test can spoil one word and know that this word caused
// the refusal. The last word, 24, is the stride.
DrawState TexturedState()
{
    DrawState state;
    state.words = {0, 1, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD, GL_FUNC_ADD,
                   0, GL_LEQUAL, 0, 15, 0, 0, GL_TRIANGLES, GL_RGBA, GL_UNSIGNED_BYTE, 3, GL_LINEAR, GL_LINEAR,
                   GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE, 0x142, 24};
    return state;
}

TEST(DrawStateList, TheTextGivesItsStatesBackAndPassesOverLinesThatAreNotOneStateOfKnownValues)
{
    DrawState other = TexturedState();
    other.words[DrawState::Program] = 3;
    other.words[DrawState::TextureFormat] = 0;
    other.words[DrawState::TextureType] = 0;
    const std::string text = Tavo::DrawStatesText({TexturedState(), other});
    EXPECT_EQ(Tavo::ParseDrawStates(text), (std::vector<DrawState>{TexturedState(), other}));

    // The header length is measured on the two-state text and cut from the one-state text, which
    // works because both start with the same header line. What stays is one state line with its
    // line feed.
    const std::string good = Tavo::DrawStatesText({TexturedState()}).substr(text.find('\n') + 1);
    const std::string line = good.substr(0, good.size() - 1);
    const struct {
        std::string line;
        const char* what;
    } passedOver[] = {
        {"", "an empty line"},
        {line.substr(0, line.rfind(' ')), "a word short"},
        {line + " 24", "a word over"},
        {line + "x", "a letter after the last word"},
        {"7" + line.substr(1), "no such program"},
        {line.substr(0, line.rfind(' ')) + " 0", "a stride of nothing"},
        {line.substr(0, line.rfind(' ')) + " -24", "a stride below nothing"},
        {"0  " + line.substr(2), "two spaces"},
    };
    // Two states come from the text and one from the good line after the bad one. A count of 3
    // therefore shows that only the bad line is dropped, that parsing goes on after it, and that a
    // repeated state is kept.
    for (const auto& bad : passedOver)
        EXPECT_EQ(Tavo::ParseDrawStates(text + bad.line + "\n" + line + "\n").size(), 3u) << bad.what;
    EXPECT_TRUE(Tavo::ParseDrawStates("draw states 2\n" + good).empty()) << "a layout this program does not know";
    std::string many = text.substr(0, text.find('\n') + 1);
    for (std::size_t i = 0; i < Tavo::kMostDrawStates + 5; ++i)
        many += good;
    EXPECT_EQ(Tavo::ParseDrawStates(many).size(), Tavo::kMostDrawStates);
}

class DrawStateWarmingTest : public GLDeviceTesting::GLDeviceTest {};

TEST_F(DrawStateWarmingTest, TheStatesOfTheScreensDrawsAreDrawnAgainOnNoPixelAndGLGetsItsStatesBack)
{
    auto image = std::make_unique<Tavo::DeviceImage>();
    const std::vector<std::uint32_t> pixels(30 * 20, 0xFF2040C0u);
    ASSERT_TRUE(image->SetPixels(pixels.data(), 30, 20, true));
    mDriver->BeginFrame();
    // Three draws in three different states, in an order the checks by index below depend on:
    // picture, additive fill, plain fill.
    mDevice->Blt(image.get(), 100, 10, Rect(0, 0, 30, 20), Color(255, 255, 255), 0);
    mDevice->FillRect(Rect(10, 10, 20, 20), Color(100, 0, 0), 1);
    mDevice->FillRect(Rect(40, 10, 20, 20), Color(100, 0, 0), 0);
    EndScene();
    const std::vector<DrawState> seen = mDevice->GetDrawStatesSeen();
    ASSERT_EQ(seen.size(), 3u) << "a picture, an additive fill and a plain one";
    EXPECT_NE(seen[0].words[DrawState::TextureFormat], 0);
    EXPECT_EQ(seen[1].words[DrawState::BlendDstRgb], GL_ONE) << "the additive fill";
    for (const DrawState& state : seen)
        EXPECT_TRUE(mDevice->HasSeenDrawState(state));

    mDriver->BeginFrame();
    mDevice->FillRect(Rect(70, 10, 20, 20), Color(100, 0, 0), 0);
    // The first draws what was batched, in the states it was batched under.
    EXPECT_TRUE(mDevice->WarmDrawState(seen[2]));
    // Read only after the first warming has flushed the batched fill. Read earlier, the fill
    // itself would show up as a changed pixel in the later comparison.
    const std::vector<std::uint8_t> before = sContext->ReadPixelsRGBA(0, 0, 200, 40);
    EXPECT_TRUE(ColorNear(Pixel(80, 20), 100, 0, 0));
    for (const DrawState& state : {seen[0], seen[2], seen[1]})
        EXPECT_TRUE(mDevice->WarmDrawState(state));
    // One warming before the pixels were read and three in the loop; seen[2] counts both times.
    EXPECT_EQ(mDevice->GetDrawStatesWarmed(), 4u);
    EXPECT_EQ(sContext->ReadPixelsRGBA(0, 0, 200, 40), before) << "no pixel changed";
    // The state manager believes the plain fill's blending is in force: the additive fill's state,
    // warmed last, left behind would add this fill to the one under it.
    mDevice->FillRect(Rect(70, 10, 20, 20), Color(100, 0, 0), 0);
    EndScene();
    EXPECT_TRUE(ColorNear(Pixel(80, 20), 100, 0, 0));
    EXPECT_EQ(mDevice->GetDrawStatesSeen(), seen) << "nothing new was drawn with";
}

}  // namespace
