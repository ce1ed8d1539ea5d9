/*
 * Sets render states through the device's state manager and then asks OpenGL what it really holds.
 * The setters only record a value; ApplyChanges sends what differs from the values believed
 * applied, so it stands between a setter and the GL query that checks it. Other tests compute
 * texture coordinate offsets and vertex sizes from format codes, and make the shader builder fail
 * to compile and to link. The fixture supplies the device and the GL context that the queries
 * need.
 */
#include <GLES2/gl2.h>

#include "GLDeviceFixture.h"
#include "TavoAppFramework/gles2/GLShaderBuilder.h"

namespace {

using SM = Tavo::iPhoneOSGL20StateManager;

// For names with a single value only: GL_VIEWPORT or GL_SCISSOR_BOX would write four integers over
// this one.
GLint GLInt(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

class StateManagerTest : public GLDeviceTesting::GLDeviceTest {
protected:
    SM& Manager() { return mDevice->GetStateManager(); }
};

TEST_F(StateManagerTest, BlendStatesMapToFactorsAndSwitchBlending)
{
    // Source times GL_ONE plus destination times GL_ZERO is just the source, so that pair expects
    // blending off. The unknown source 42 follows the GL_DST_COLOR row, so its GL_ONE must come
    // from a fallback and not from a value left in place.
    struct Case { int source, dest; GLint glSource, glDest; bool enabled; };
    const Case cases[] = {
        {2, 1, GL_ONE, GL_ZERO, false},
        {5, 1, GL_SRC_ALPHA, GL_ZERO, true},
        {5, 6, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true},
        {7, 2, GL_ONE, GL_ONE, true},
        {9, 10, GL_DST_COLOR, GL_ONE_MINUS_DST_COLOR, true},
        {42, 1, GL_ONE, GL_ZERO, false},
    };
    for (const Case& c : cases) {
        Manager().SetRenderInt(SM::Render_SrcBlend, c.source);
        Manager().SetRenderInt(SM::Render_DestBlend, c.dest);
        EXPECT_TRUE(Manager().ApplyChanges());
        EXPECT_EQ(GLInt(GL_BLEND_SRC_RGB), c.glSource) << c.source << "/" << c.dest;
        EXPECT_EQ(GLInt(GL_BLEND_DST_RGB), c.glDest) << c.source << "/" << c.dest;
        EXPECT_EQ(glIsEnabled(GL_BLEND) == GL_TRUE, c.enabled) << c.source << "/" << c.dest;
        // Applying must also empty the list of dirty states, or they would be sent again.
        EXPECT_EQ(Manager().GetDirtyCount(), 0u);
    }
}

TEST_F(StateManagerTest, DepthCullAndColourStatesReachGL)
{
    struct DepthCase { int value; GLint expected; };
    // GL starts with GL_LESS, so 2 is checked after GL_EQUAL, where only a real change can pass. 0
    // gives GL_ALWAYS just as 8 does.
    for (const DepthCase& c : {DepthCase{0, GL_ALWAYS}, DepthCase{8, GL_ALWAYS},
                               DepthCase{3, GL_EQUAL}, DepthCase{2, GL_LESS}}) {
        Manager().SetRenderInt(SM::Render_ZFunc, c.value);
        Manager().ApplyChanges();
        EXPECT_EQ(GLInt(GL_DEPTH_FUNC), c.expected) << c.value;
    }
    mDevice->SetCullMode(1);  // stored as 3: front and back
    EXPECT_EQ(Manager().GetMiscInt(SM::Misc_CullMode), 3);
    Manager().ApplyChanges();
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_EQ(GLInt(GL_CULL_FACE_MODE), GL_FRONT_AND_BACK);
    // Set directly, past SetCullMode, which stores its argument translated (1 became 3).
    Manager().SetMiscInt(SM::Misc_CullMode, 2);
    Manager().ApplyChanges();
    EXPECT_EQ(GLInt(GL_CULL_FACE_MODE), GL_BACK);
    mDevice->SetCullMode(0);
    Manager().ApplyChanges();
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    mDevice->SetColorWriteMask(true, false, false, 0);  // 8: red only
    Manager().ApplyChanges();
    GLboolean mask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && !mask[1] && !mask[2] && !mask[3]);
    // The colour mask also limits glClear, so all four channels are opened again before the test
    // ends.
    mDevice->SetColorWriteMask(true, true, true, 1);
    Manager().ApplyChanges();
}

TEST_F(StateManagerTest, ViewportAndScissorAreSentTogetherAndOnlyWhenChanged)
{
    Manager().SetViewport(1, 2, 30, 40, 0.0f, 1.0f);
    Manager().ApplyChanges();
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // GL answers x, y, width, height: index 3 is the height.
    EXPECT_EQ(viewport[0], 1);
    EXPECT_EQ(viewport[3], 40);
    // Same values again: nothing is pending.
    Manager().SetViewport(1, 2, 30, 40, 0.0f, 1.0f);
    EXPECT_FALSE(Manager().HasPendingChanges());
    Manager().ApplyChanges();

    // An empty box with the test on is valid and clips everything. The -1 values below keep a
    // failed query from passing as width 0.
    Manager().SetScissor(0, 0, 0, 0, 1);
    Manager().ApplyChanges();
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    GLint box[4] = {-1, -1, -1, -1};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(box[2], 0);
    Manager().SetScissor(0, 0, 800, 600, 0);
    Manager().ApplyChanges();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(StateManagerTest, ForgottenStatesCompareAgainstTheirInitialValues)
{
    Manager().SetRenderInt(SM::Render_ZEnable, 0);
    Manager().ApplyChanges();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    // Forgetting changes the manager's record, not GL: the depth test stays off although the next
    // value asks for it on.
    Manager().ForgetAllApplied();
    Manager().SetRenderInt(SM::Render_ZEnable, 1);
    EXPECT_FALSE(Manager().HasPendingChanges());  // believed applied: the initial value is 1
    Manager().ApplyChanges();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(StateManagerTest, VertexFormatSelectsTheMatchingProgramOfThePair)
{
    Manager().UseDefaultProgram();
    Manager().ApplyChanges();
    const auto& pair = Manager().GetBuiltInPair();
    // GL reports the program name as a signed integer, hence the cast.
    EXPECT_EQ(static_cast<GLuint>(GLInt(GL_CURRENT_PROGRAM)), pair.mFloatProgram);
    Manager().SetMiscInt(SM::Misc_VertexFormat, 0x1C5);  // odd: fixed point
    Manager().ApplyChanges();
    EXPECT_EQ(static_cast<GLuint>(GLInt(GL_CURRENT_PROGRAM)), pair.mFixedProgram);
    Manager().SetMiscInt(SM::Misc_VertexFormat, 0x1C4);
    Manager().ApplyChanges();
    EXPECT_EQ(static_cast<GLuint>(GLInt(GL_CURRENT_PROGRAM)), pair.mFloatProgram);
}

TEST_F(StateManagerTest, UntexturedStagesBindTheWhiteTexture)
{
    Manager().SetTexture(0, 12345, GL_TEXTURE_2D);
    Manager().SetTexture(0, 0, GL_TEXTURE_2D);
    Manager().ApplyChanges();
    // GL_TEXTURE_BINDING_2D reports the active unit only, so unit 0 is selected before asking.
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(static_cast<GLuint>(GLInt(GL_TEXTURE_BINDING_2D)), Manager().GetWhiteTexture());
    EXPECT_EQ(Manager().GetMisc(SM::Misc_TexScale, 3)->GetName(), "MISC:TEXSCALE[3]");
    EXPECT_EQ(Manager().GetTransformRow(SM::Transform_Texture0 + 3, 2).GetName(),
              "TRANSFORM:TEXTURE3[2]");
    EXPECT_EQ(Manager().GetViewportState(SM::Viewport_MinZ).GetName(), "VIEWPORT_MINZ");
    // GetMisc answers a pointer, null for an index such as 22, so a result needs checking before
    // use.
    EXPECT_EQ(Manager().GetMisc(22), nullptr);
}

TEST_F(StateManagerTest, TexCoordOffsetsAndVertexSizes)
{
    using Device = Tavo::iPhoneOSRenderDeviceES20;
    // Four position floats (16 bytes) and two colours (8) put the first set at 24; its two floats
    // bring the vertex to 32. A set the format lacks gives -1.
    EXPECT_EQ(Device::GetTexCoordOffset(0x1C4, 0), 24);
    EXPECT_EQ(Device::GetTexCoordOffset(0x1C4, 1), -1);
    EXPECT_EQ(Device::GetTexCoordOffset(0x102, 0), 12);
    EXPECT_EQ(Device::GetTexCoordOffset(0x252, 1), 12 + 12 + 4 + 8);  // normal, colour, two sets
    EXPECT_EQ(Device::GetVertexSize(0x1C4), 32);
    EXPECT_EQ(Device::GetVertexSize(0x10112), 36);  // position, normal, one set of three floats
}

}  // namespace

namespace {

class ShaderBuilderTest : public GLDeviceTesting::GLDeviceTest {};

TEST_F(ShaderBuilderTest, CompileAndLinkFailuresComeBackWithTheLog)
{
    std::string error;
    // Failure is a 0 name plus text in the error string.
    EXPECT_EQ(Tavo::GLShaderBuilder::CompileShader(GL_FRAGMENT_SHADER, "void main() { oops }", error),
              0u);
    EXPECT_NE(error.find("fragment shader does not compile"), std::string::npos) << error;
    const GLuint vertex = Tavo::GLShaderBuilder::CompileShader(
        GL_VERTEX_SHADER, "void main() { gl_Position = vec4(0.0); }", error);
    ASSERT_NE(vertex, 0u) << error;
    // A program without a fragment shader does not link in OpenGL ES 2.
    error.clear();
    EXPECT_EQ(Tavo::GLShaderBuilder::LinkProgram({vertex}, {{"position", 0}}, error), 0u);
    EXPECT_NE(error.find("does not link"), std::string::npos) << error;
    // The failed link leaves the shader for the caller to delete.
    glDeleteShader(vertex);
}

}  // namespace
