/*
 * Runs headless EGL contexts through a draw and a refusal. The first test fills two coloured
 * halves with plain GL, swaps, and reads single pixels back through the context. The second asks
 * for a width of 0 and expects a null context with a message.
 */
#include "platform/linux/video/EglContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

namespace {

TEST(EglContextTest, HeadlessContextClearsAndReadsBack)
{
    std::string error;
    auto context = Tavo::EglContext::CreateHeadless(64, 32, &error);
    ASSERT_NE(context, nullptr) << error;
    EXPECT_TRUE(context->IsHeadless());
    EXPECT_NE(context->GetSystemFramebuffer(), 0u);
    int width = 0;
    int height = 0;
    context->GetPixelSize(width, height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 32);
    EXPECT_NE(Tavo::EglContext::GetGLString(GL_VERSION).find("OpenGL ES"), std::string::npos);

    // Top half red, bottom half blue (GL rows count from the bottom; read-back from the top).
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 16, 64, 16);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(context->SwapBuffers());

    const auto top = context->ReadPixelsRGBA(10, 2, 1, 1);
    // Row 30 from the top is GL row 32 - 1 - 30 = 1, under the scissor's first row 16, so it keeps
    // the first clear's blue.
    const auto bottom = context->ReadPixelsRGBA(10, 30, 1, 1);
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(top[0], 255);
    EXPECT_EQ(top[2], 0);
    ASSERT_EQ(bottom.size(), 4u);
    EXPECT_EQ(bottom[0], 0);
    EXPECT_EQ(bottom[2], 255);
    // Columns 60 to 64 are asked for but the last is 63: the whole read comes back empty, not
    // shortened.
    EXPECT_TRUE(context->ReadPixelsRGBA(60, 0, 5, 1).empty());
}

TEST(EglContextTest, RefusesEmptySize)
{
    std::string error;
    EXPECT_EQ(Tavo::EglContext::CreateHeadless(0, 10, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

}  // namespace
