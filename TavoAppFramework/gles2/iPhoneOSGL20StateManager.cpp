/*
 * Keeps the OpenGL ES 2 state of the render device as tracked values and turns them into GL calls.
 * A setter stores its value in a state; at a flush the function chosen by GetApplyFunction reads
 * the values back from the manager and calls GL. Where one GL call needs several states, the first
 * of them to be applied sends the whole group and unlinks the others. Program pairs and the screen
 * matrix also reach GL at once, through SelectPairProgram, which the flush uses too. InitDevice
 * has to come first, with the GL context current, because the states must exist before anything is
 * set or drawn.
 */
#include "TavoAppFramework/gles2/iPhoneOSGL20StateManager.h"

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "TavoAppFramework/gles2/GLShaderBuilder.h"

namespace Tavo {

namespace {

using SM = iPhoneOSGL20StateManager;
using StateValue = RenderStateManager::StateValue;

// Indexed by the Transform enum, so the order is fixed: 0 is WORLD, 3 is TEXTURE0 and 11 is
// ORTHOPROJECTION. InitStates builds the state names from it, such as "TRANSFORM:VIEW[2]".
const char* const kGL20TransformNames[SM::kTransformCount] = {
    "WORLD",    "VIEW",     "PROJECTION", "TEXTURE0", "TEXTURE1", "TEXTURE2",
    "TEXTURE3", "TEXTURE4", "TEXTURE5",   "TEXTURE6", "TEXTURE7", "ORTHOPROJECTION"};

// Built-in shaders: float program (V1, F1) and fixed-point program (V2, F2). Both write the point
// size: a point list is drawn one pixel a point (unwritten, the size would be undefined).
const char* const kGL20VertexFloat =
    "attribute vec4 position;\nattribute vec4 color;\nattribute vec2 texcoord0;\n"
    "attribute vec2 texcoord1;\nvarying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\n"
    "varying mediump vec2 texVarying1;\nuniform mat4  screenMatrix;\nvoid main()\n{\n"
    "gl_Position = screenMatrix * vec4(position.x,position.y, position.z,1.0);\ngl_PointSize = 1.0;\n"
    "colorVarying = color;\ntexVarying0 = texcoord0;\ntexVarying1 = texcoord1;\n}\n";
// GLSL ES gives fragment shaders no default float precision, so each varying and local here names
// its own; a new float variable without one would not compile.
const char* const kGL20FragmentFloat =
    "varying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\n"
    "varying mediump vec2 texVarying1;\nuniform sampler2D tex;\nvoid main()\n{\n"
    "\t lowp vec4 color = texture2D(tex,texVarying0.xy);\n\t gl_FragColor = color * colorVarying;\n}\n";
// Takes integer vertices and scales them back: a position of 80 becomes 10.0, and a texture
// coordinate of 8192 becomes 0.5, 16384 being the full width of the texture. The divisors must
// agree with whatever fills the vertices when bit 0 of the vertex format is set.
const char* const kGL20VertexFixed =
    "attribute vec4 position;\nattribute vec4 color;\nattribute vec2 texcoord0;\n"
    "varying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\nuniform mat4  screenMatrix;\n"
    "void main()\n{\ngl_Position = screenMatrix * vec4(position.x * 1.0/8.0,position.y * 1.0/8.0, "
    "position.z * 1.0/8.0,1.0);\ngl_PointSize = 1.0;\ncolorVarying = color;\ntexVarying0 = texcoord0 * 1.0/16384.0;\n}\n";
const char* const kGL20FragmentFixed =
    "varying lowp vec4 colorVarying;\nvarying mediump vec2 texVarying0;\nuniform sampler2D tex;\n"
    "void main()\n{\n\t lowp vec4 color = texture2D(tex,texVarying0.xy);\n"
    "\t gl_FragColor = color * colorVarying;\n}\n";

// The plain-colour pair for untextured drawing (fills, lines, polygons): the same vertices, no
// sampler. The white texture gives the same pixels through the pair above, but a software driver
// shades a sampled pixel several times slower than a plain one, and a scrim or a panel is a large
// share of a popup's pixels.
const char* const kGL20VertexPlainFloat =
    "attribute vec4 position;\nattribute vec4 color;\nvarying lowp vec4 colorVarying;\n"
    "uniform mat4  screenMatrix;\nvoid main()\n{\n"
    "gl_Position = screenMatrix * vec4(position.x,position.y, position.z,1.0);\ngl_PointSize = 1.0;\n"
    "colorVarying = color;\n}\n";
// Positions are in eighths as in the textured fixed-point shader, so a vertex lands on the same
// pixel whichever pair draws it.
const char* const kGL20VertexPlainFixed =
    "attribute vec4 position;\nattribute vec4 color;\nvarying lowp vec4 colorVarying;\n"
    "uniform mat4  screenMatrix;\nvoid main()\n{\ngl_Position = screenMatrix * vec4(position.x * 1.0/8.0,"
    "position.y * 1.0/8.0, position.z * 1.0/8.0,1.0);\ngl_PointSize = 1.0;\ncolorVarying = color;\n}\n";
// Serves both programs of the plain pair: the scaling is over by the time the vertex shader has
// run, so the fragment stage needs no float and fixed-point variants. The picture pair shares its
// fragment shader in the same way.
const char* const kGL20FragmentPlain =
    "varying lowp vec4 colorVarying;\nvoid main()\n{\n\t gl_FragColor = colorVarying;\n}\n";
// The picture pair: the texture alone, for triangles whose every vertex colour is opaque white
// (a picture drawn untinted), where the textured pair's product with the colour changes nothing.
const char* const kGL20VertexPictureFloat =
    "attribute vec4 position;\nattribute vec2 texcoord0;\nvarying mediump vec2 texVarying0;\n"
    "uniform mat4  screenMatrix;\nvoid main()\n{\n"
    "gl_Position = screenMatrix * vec4(position.x,position.y, position.z,1.0);\ngl_PointSize = 1.0;\n"
    "texVarying0 = texcoord0;\n}\n";
const char* const kGL20VertexPictureFixed =
    "attribute vec4 position;\nattribute vec2 texcoord0;\nvarying mediump vec2 texVarying0;\n"
    "uniform mat4  screenMatrix;\nvoid main()\n{\ngl_Position = screenMatrix * vec4(position.x * 1.0/8.0,"
    "position.y * 1.0/8.0, position.z * 1.0/8.0,1.0);\ngl_PointSize = 1.0;\n"
    "texVarying0 = texcoord0 * 1.0/16384.0;\n}\n";
const char* const kGL20FragmentPicture = "varying mediump vec2 texVarying0;\nuniform sampler2D tex;\nvoid main()\n{\n"
                                         "\t gl_FragColor = texture2D(tex,texVarying0.xy);\n}\n";

// Translates a blend code held in SRCBLEND or DESTBLEND to the GL factor. Codes 5 and 6 together
// give the usual alpha blend, GL_SRC_ALPHA with GL_ONE_MINUS_SRC_ALPHA. A code outside the table
// counts as GL_ONE.
GLenum GL20BlendFactor(int mode)
{
    switch (mode) {
    case 1: return GL_ZERO;
    case 2: return GL_ONE;
    case 3: return GL_SRC_COLOR;
    case 4: return GL_ONE_MINUS_SRC_COLOR;
    case 5: return GL_SRC_ALPHA;
    case 6: return GL_ONE_MINUS_SRC_ALPHA;
    case 9: return GL_DST_COLOR;
    case 10: return GL_ONE_MINUS_DST_COLOR;
    case 11: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;  // 7 and 8 included: no destination-alpha factors here
    }
}

// Translates a comparison code held in ZFUNC. The initial ZFUNC of 4 gives GL_LEQUAL, so a
// fragment at equal depth still passes; 8 and any code outside the table let every fragment pass.
GLenum GL20DepthFunc(int value)
{
    switch (value) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The cast is unchecked. It holds because InitStates sets up each state with this manager as its
// owner.
SM& GL20Owner(RenderStateManager::State& state)
{
    return *static_cast<SM*>(state.GetOwner());
}

}  // namespace

// The apply functions; a friend so they can reach the state arrays.
struct GL20StateApply {
    static bool Nothing(RenderStateManager::State&) { return true; }

    // Applies one state of group 0. Indices without a case, among them the alpha test ones, make
    // no GL call and still report success.
    static bool RenderState(RenderStateManager::State& state)
    {
        SM& sm = GL20Owner(state);
        const int value = state.GetValue().mInt;
        switch (state.GetIndex()) {
        case SM::Render_ZEnable:
            if (value != 0)
                glEnable(GL_DEPTH_TEST);
            else
                glDisable(GL_DEPTH_TEST);
            break;
        case SM::Render_ZWriteEnable:
            // The depth mask also governs glClear: while it is off, clearing the depth buffer has
            // no effect.
            glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
            break;
        case SM::Render_SrcBlend:
        case SM::Render_DestBlend: {
            // glBlendFunc takes both factors at once, so both are read from their states,
            // whichever of the two brought the flush here; the local value holds just one of them.
            const int source = sm.GetRenderState(SM::Render_SrcBlend).GetValue().mInt;
            const int dest = sm.GetRenderState(SM::Render_DestBlend).GetValue().mInt;
            const GLenum sourceFactor = GL20BlendFactor(source);
            // Code 1 is GL_ZERO, so the destination drops out. With source code 2 (GL_ONE) the
            // result is source * 1 + destination * 0, a plain copy, and blending is switched off
            // to spare the work. With source code 5 the colour must still be multiplied by its
            // alpha, so blending stays on.
            if (dest == 1) {
                glBlendFunc(sourceFactor, GL_ZERO);
                if (sourceFactor == GL_ONE)
                    glDisable(GL_BLEND);
                else
                    glEnable(GL_BLEND);
            } else {
                glBlendFunc(sourceFactor, GL20BlendFactor(dest));
                glEnable(GL_BLEND);
            }
            // Both factors have just gone to GL, so both states are unlinked; otherwise the
            // partner would send the same pair again.
            sm.GetRenderState(SM::Render_SrcBlend).Unlink(true);
            sm.GetRenderState(SM::Render_DestBlend).Unlink(true);
            break;
        }
        case SM::Render_ZFunc:
            glDepthFunc(GL20DepthFunc(value));
            break;
        case SM::Render_ColorWrite:
            // The bits run from red at 8 down to alpha at 1: 15 writes all four channels, 14
            // writes the colour and leaves the destination alpha alone.
            glColorMask((value & 8) != 0, (value & 4) != 0, (value & 2) != 0, (value & 1) != 0);
            break;
        default:
            break;
        }
        return true;
    }

    // Makes no GL call: the rows are values for others to read through GetTransform or
    // GetTransformRow. Applying one row unlinks all four rows of that matrix, since they count as
    // one value. Outside 3-D mode this happens for the ortho projection alone, and the rows of the
    // other transforms keep their links.
    static bool Transform(RenderStateManager::State& state)
    {
        SM& sm = GL20Owner(state);
        const int transform = state.GetIndex();
        if (sm.GetMiscInt(SM::Misc_3DMode) != 0 || transform == SM::Transform_OrthoProjection)
            for (int row = 0; row < 4; ++row)
                sm.GetTransformRow(transform, row).Unlink(true);
        return true;
    }

    // Sends position, size and depth range together, whichever of the six states changed, and
    // unlinks all six so that a flush does this once.
    static bool Viewport(RenderStateManager::State& state)
    {
        SM& sm = GL20Owner(state);
        for (auto& s : sm.mViewport)
            s.Unlink(true);
        glViewport(sm.mViewport[0].GetValue().mInt, sm.mViewport[1].GetValue().mInt,
                   sm.mViewport[2].GetValue().mInt, sm.mViewport[3].GetValue().mInt);
        glDepthRangef(sm.mViewport[4].GetValue().mFloat, sm.mViewport[5].GetValue().mFloat);
        return true;
    }

    // Sends the enable flag and the box together. The box is sent even while the test is off, so
    // GL holds the current one when it is enabled later. The numbers go to glScissor unflipped,
    // which counts y from the bottom of the framebuffer.
    static bool Scissor(RenderStateManager::State& state)
    {
        SM& sm = GL20Owner(state);
        for (auto& s : sm.mScissor)
            s.Unlink(true);
        if (sm.mScissor[SM::Scissor_Enabled].GetValue().mInt != 0)
            glEnable(GL_SCISSOR_TEST);
        else
            glDisable(GL_SCISSOR_TEST);
        glScissor(sm.mScissor[1].GetValue().mInt, sm.mScissor[2].GetValue().mInt,
                  sm.mScissor[3].GetValue().mInt, sm.mScissor[4].GetValue().mInt);
        return true;
    }

    // Acts on the texture bound to the active unit, so the caller must have called glActiveTexture
    // for this stage beforehand.
    static void TextureParameter(SM& sm, int stage, GLenum parameter, int value)
    {
        // A stage without a target has nothing to set parameters on.
        const int target = sm.GetMiscInt(SM::Misc_TextureSrc, stage);
        if (target != 0)
            glTexParameteri(static_cast<GLenum>(target), parameter, value);
    }

    // Binds the texture of one stage and brings its sampling parameters up to date. It leaves that
    // stage's unit active, which the parameter calls below depend on.
    static bool BindTexture(RenderStateManager::State& state)
    {
        SM& sm = GL20Owner(state);
        const int stage = state.GetSubIndex();
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
        const int value = state.GetValue().mInt;
        // Texture 0 stands for the white texture, so a textured program multiplies the vertex
        // colour by 1 and gives that colour unchanged. The early return leaves the white texture
        // with the filters and wrapping InitDevice gave it.
        if (value == 0) {
            glBindTexture(GL_TEXTURE_2D, sm.mWhiteTexture);
            return true;
        }
        const int target = sm.GetMiscInt(SM::Misc_TextureSrc, stage);
        glBindTexture(static_cast<GLenum>(target != 0 ? target : GL_TEXTURE_2D),
                      static_cast<GLuint>(value));
        // In ES 2 wrapping and filtering belong to the texture object, not to the unit. A newly
        // bound texture still carries whatever it was last given, so all four values are sent
        // again after each bind even if the stage's states have not changed.
        static const struct { int slot; GLenum parameter; } kParameters[] = {
            {SM::Misc_TextureWrapS, GL_TEXTURE_WRAP_S},
            {SM::Misc_TextureWrapT, GL_TEXTURE_WRAP_T},
            {SM::Misc_TextureMagFilter, GL_TEXTURE_MAG_FILTER},
            {SM::Misc_TextureMinFilter, GL_TEXTURE_MIN_FILTER}};
        for (const auto& p : kParameters) {
            RenderStateManager::State* s = sm.GetMisc(p.slot, stage);
            TextureParameter(sm, stage, p.parameter, s->GetValue().mInt);
            // The value has just been sent with the bind, so the state need not be applied on its
            // own in the same flush.
            s->Unlink(true);
        }
        return true;
    }

    // Applies one slot of group 8. Slots that are merely stored for the device to read, such as
    // the vertex size or the blit depth, fall to the default and make no GL call.
    static bool Misc(RenderStateManager::State& state)
    {
        SM& sm = GL20Owner(state);
        const int value = state.GetValue().mInt;
        const int stage = state.GetSubIndex();
        switch (state.GetIndex()) {
        case SM::Misc_VertexFormat: {
            // The program of the current pair depends on the format: re-arm the program state
            // so that the same flush selects the matching program.
            RenderStateManager::State& program = sm.mPrograms[1];
            // The pair pointer itself has not changed, so the state would pass for already
            // applied. The reset makes it believe GL holds its initial null again, and marking it
            // then brings Program, and through it SelectPairProgram, to read the new format bit.
            program.ResetToHardwareDefault();
            program.MarkDirty();
            break;
        }
        case SM::Misc_ShaderProgramOrtho:
            // In 3-D mode the 3-D program owns the GL program slot, so an ortho program set
            // meanwhile is only remembered. The Misc_3DMode case marks this state again on
            // leaving, which is when it takes effect.
            if (sm.GetMiscInt(SM::Misc_3DMode) != 0)
                break;
            if (value != 0) {
                glUseProgram(static_cast<GLuint>(value));
                // A program from outside the pairs is now in use, so no pair may be reported as
                // the one GL holds.
                sm.mPairInUse = nullptr;
            } else {
                sm.UseDefaultProgram();
            }
            break;
        case SM::Misc_ShaderProgram3D:
            if (sm.GetMiscInt(SM::Misc_3DMode) == 1) {
                glUseProgram(static_cast<GLuint>(value));
                sm.mPairInUse = nullptr;
            }
            break;
        case SM::Misc_3DMode:
            // A switch of mode marks the program slot of the mode being entered, because its apply
            // was skipped while the other mode ruled, and marks the transforms that mode works
            // with.
            if (value == 1) {
                sm.GetTransformRow(SM::Transform_World, 0).MarkDirty();
                sm.GetTransformRow(SM::Transform_View, 0).MarkDirty();
                sm.GetTransformRow(SM::Transform_Projection, 0).MarkDirty();
                sm.GetMisc(SM::Misc_ShaderProgram3D)->MarkDirty();
                Transform(sm.GetTransformRow(SM::Transform_World, 0));
                Transform(sm.GetTransformRow(SM::Transform_Projection, 0));
            } else {
                sm.GetMisc(SM::Misc_ShaderProgramOrtho)->MarkDirty();
                sm.GetTransformRow(SM::Transform_OrthoProjection, 0).MarkDirty();
                Transform(sm.GetTransformRow(SM::Transform_OrthoProjection, 0));
            }
            break;
        case SM::Misc_CullMode:
            if (value == 0) {
                glDisable(GL_CULL_FACE);
            } else {
                glEnable(GL_CULL_FACE);
                // Bit 0 clear culls back faces; bit 0 alone culls front faces; bits 0 and 1
                // together cull both. So 2 gives GL_BACK, 1 gives GL_FRONT and 3 gives
                // GL_FRONT_AND_BACK. Which side is the front follows from the clockwise winding
                // set in InitStates.
                glCullFace((value & 1) == 0 ? GL_BACK : ((value & 2) == 0 ? GL_FRONT
                                                                          : GL_FRONT_AND_BACK));
            }
            break;
        case SM::Misc_Texture:
            return BindTexture(state);
        case SM::Misc_TextureWrapS:
        case SM::Misc_TextureWrapT:
        case SM::Misc_TextureMinFilter:
        case SM::Misc_TextureMagFilter: {
            // Indexed by the slot number less Misc_TextureWrapS, so the order must match the enum:
            // slot 18 gives index 2, the minifying filter. Here that filter comes before the
            // magnifying one, unlike in the table in BindTexture.
            static const GLenum kParameterOf[] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T,
                                                  GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER};
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
            TextureParameter(sm, stage, kParameterOf[state.GetIndex() - SM::Misc_TextureWrapS],
                             value);
            break;
        }
        default:
            break;
        }
        return true;
    }

    static bool Program(RenderStateManager::State& state)
    {
        // Entry 1 holds the current pair; the other two entries of the group have no effect on GL.
        if (state.GetIndex() == 1)
            GL20Owner(state).SelectPairProgram(
                static_cast<GL20ProgramPair*>(state.GetValue().mPointer));
        return true;
    }
};

iPhoneOSGL20StateManager::iPhoneOSGL20StateManager() = default;

iPhoneOSGL20StateManager::~iPhoneOSGL20StateManager()
{
    // The GL objects belong to the context, which may already be gone; they are not deleted.
}

// True for slots 14 to 20, 25 and 26. InitStates relies on it to step over 21 to 24, for which
// GetMisc returns null and a Setup call would go through that null.
bool iPhoneOSGL20StateManager::IsPerStageSlot(int slot)
{
    return (slot >= Misc_Texture && slot <= Misc_TexScale) || slot == Misc_AtlasEnabledAndBase ||
           slot == Misc_AtlasUV;
}

// Maps a slot number to its storage. Slots 0 to 13 ignore the stage; 14 to 20 use rows 0 to 6 of
// the per-stage array, and 25 and 26 are packed into rows 7 and 8. Slot 16 at stage 2 is thus row
// 2, column 2. A stage outside 0 to 7 gives null for a per-stage slot. GetMiscInt reads through
// the result unchecked, so it must be given a slot and stage that exist.
RenderStateManager::State* iPhoneOSGL20StateManager::GetMisc(int slot, int stage)
{
    if (slot >= 0 && slot < 14)
        return &mMiscSingle[slot];
    if (stage < 0 || stage >= kStageCount)
        return nullptr;
    if (slot >= Misc_Texture && slot <= Misc_TexScale)
        return &mMiscStage[slot - Misc_Texture][stage];
    if (slot == Misc_AtlasEnabledAndBase)
        return &mMiscStage[7][stage];
    if (slot == Misc_AtlasUV)
        return &mMiscStage[8][stage];
    return nullptr;
}

// Picks the apply function by group; within a group the function itself branches on the state's
// index. The two atlas slots get none, so their values are for reading back and not for GL.
RenderStateManager::ApplyFunction iPhoneOSGL20StateManager::GetApplyFunction(const State& state)
{
    switch (state.GetGroup()) {
    case Group_Render: return &GL20StateApply::RenderState;
    case Group_Transform: return &GL20StateApply::Transform;
    case Group_Viewport: return &GL20StateApply::Viewport;
    case Group_Scissor: return &GL20StateApply::Scissor;
    case Group_Program: return &GL20StateApply::Program;
    case Group_Misc:
        if (state.GetIndex() == Misc_AtlasEnabledAndBase || state.GetIndex() == Misc_AtlasUV)
            return nullptr;
        return &GL20StateApply::Misc;
    default: return &GL20StateApply::Nothing;
    }
}

// Gives every state its identity (owner, group, index and, where it has one, row or stage) and
// then its starting value and name. Setup runs for all of them first, because the apply functions
// find the manager and the right case through that identity.
void iPhoneOSGL20StateManager::InitStates()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The winding is not a tracked state: it is set here once, and the cull mode depends on it.
    glFrontFace(GL_CW);

    for (int i = 0; i < 256; ++i)
        mRenderStates[static_cast<std::size_t>(i)].Setup(this, Group_Render, i);
    for (int t = 0; t < kTransformCount; ++t)
        for (int row = 0; row < 4; ++row)
            mTransforms[t][row].Setup(this, Group_Transform, t, row);
    for (int i = 0; i < 6; ++i)
        mViewport[i].Setup(this, Group_Viewport, i);
    for (int i = 0; i < 5; ++i)
        mScissor[i].Setup(this, Group_Scissor, i);
    for (int slot = 0; slot < 14; ++slot)
        mMiscSingle[slot].Setup(this, Group_Misc, slot);
    for (int slot = Misc_Texture; slot < Misc_SlotCount; ++slot)
        if (IsPerStageSlot(slot))
            for (int stage = 0; stage < kStageCount; ++stage)
                GetMisc(slot, stage)->Setup(this, Group_Misc, slot, stage);
    for (int i = 0; i < 3; ++i)
        mPrograms[i].Setup(this, Group_Program, i);

    // Group 0: unnamed integer states, then the named ones.
    for (auto& state : mRenderStates)
        state.Init(StateValue::Int(0), std::string());
    // A reset of -1 marks an entry without a reset value of its own, which goes through the plain
    // Init; it is not itself a value for the state.
    struct Named { int index; const char* name; int initial; int reset; };
    static const Named kNamed[] = {
        {Render_ZEnable, "ZENABLE", 1, 1},        {Render_ZWriteEnable, "ZWRITEENABLE", 1, 1},
        {Render_AlphaTestEnable, "ALPHATESTENABLE", 0, 0},
        {Render_SrcBlend, "SRCBLEND", 1, -1},     {Render_DestBlend, "DESTBLEND", 1, -1},
        {Render_ZFunc, "ZFUNC", 4, -1},           {Render_AlphaRef, "ALPHAREF", 0, 0},
        {Render_AlphaFunc, "ALPHAFUNC", 8, 8},    {Render_ColorWrite, "COLORWRITE", 15, -1}};
    for (const Named& n : kNamed) {
        State& state = GetRenderState(n.index);
        if (n.reset >= 0)
            state.InitWithReset(StateValue::Int(n.initial), StateValue::Int(n.reset), n.name);
        else
            state.Init(StateValue::Int(n.initial), n.name);
    }

    // Shared by all the generated names. The longest, "TRANSFORM:ORTHOPROJECTION[3]", has 28
    // characters; snprintf would cut a longer name than the buffer holds instead of overrunning
    // it.
    char name[64];
    for (int t = 0; t < kTransformCount; ++t)
        for (int row = 0; row < 4; ++row) {
            std::snprintf(name, sizeof(name), "TRANSFORM:%s[%d]", kGL20TransformNames[t], row);
            mTransforms[t][row].Init(StateValue::Floats(0, 0, 0, 0), name);
        }

    mViewport[0].Init(StateValue::Int(0), "VIEWPORT:X");
    mViewport[1].Init(StateValue::Int(0), "VIEWPORT:Y");
    mViewport[2].Init(StateValue::Int(800), "VIEWPORT:WIDTH");
    mViewport[3].Init(StateValue::Int(600), "VIEWPORT:HEIGHT");
    mViewport[4].Init(StateValue::Float(0.0f), "VIEWPORT_MINZ");
    mViewport[5].Init(StateValue::Float(1.0f), "VIEWPORT_MAXZ");
    mScissor[0].Init(StateValue::Int(0), "SCISSOR:ENABLED");
    mScissor[1].Init(StateValue::Int(0), "SCISSOR:X");
    mScissor[2].Init(StateValue::Int(0), "SCISSOR:Y");
    mScissor[3].Init(StateValue::Int(800), "SCISSOR:WIDTH");
    mScissor[4].Init(StateValue::Int(600), "SCISSOR:HEIGHT");

    // One entry per slot number, 0 to 13. The empty names belong to slots 2, 5, 6 and 7, which the
    // enum leaves out but which still get a state, so that slot numbers index the array directly.
    static const char* const kSingleNames[14] = {
        "MISC:VERTEXFORMAT", "MISC:VERTEXSIZE", "", "MISC:SHADERPROGRAM_ORTHO",
        "MISC:SHADERPROGRAM_3D", "", "", "", "MISC:SRCBLENDOVERRIDE", "MISC:DESTBLENDOVERRIDE",
        "MISC:BLTDEPTH", "MISC:3DMODE", "MISC:CULLMODE", "MISC:USE_TEXSCALE"};
    for (int slot = 0; slot < 14; ++slot) {
        StateValue initial = StateValue::Int(0);
        if (slot == Misc_SrcBlendOverride || slot == Misc_DestBlendOverride)
            initial = StateValue::Int(65535);
        else if (slot == Misc_BltDepth)
            initial = StateValue::Float(-500.0f);
        mMiscSingle[slot].Init(initial, kSingleNames[slot]);
    }
    // The format takes the stage number, so each row of the table yields eight states,
    // "MISC:TEXTURE[0]" to "MISC:TEXTURE[7]" for the first.
    struct StageSlot { int slot; const char* format; StateValue initial; };
    const StageSlot kStageSlots[] = {
        {Misc_Texture, "MISC:TEXTURE[%d]", StateValue::Int(0)},
        {Misc_TextureSrc, "MISC:TEXTURE_SRC[%d]", StateValue::Int(0)},
        {Misc_TextureWrapS, "MISC:TEXTURE_WRAP_S[%d]", StateValue::Int(GL_CLAMP_TO_EDGE)},
        {Misc_TextureWrapT, "MISC:TEXTURE_WRAP_T[%d]", StateValue::Int(GL_CLAMP_TO_EDGE)},
        {Misc_TextureMinFilter, "MISC:TEXTURE_MIN_FILTER[%d]", StateValue::Int(GL_LINEAR)},
        {Misc_TextureMagFilter, "MISC:TEXTURE_MAG_FILTER[%d]", StateValue::Int(GL_LINEAR)},
        {Misc_TexScale, "MISC:TEXSCALE[%d]", StateValue::Floats(1, 1, 1, 1)},
        {Misc_AtlasEnabledAndBase, "MISC:ATLASENABLEDANDBASE[%d]", StateValue::Floats(0, 0, 0, 0)},
        {Misc_AtlasUV, "MISC:ATLASUV[%d]", StateValue::Floats(0, 0, 1, 1)}};
    for (const StageSlot& s : kStageSlots)
        for (int stage = 0; stage < kStageCount; ++stage) {
            std::snprintf(name, sizeof(name), s.format, stage);
            GetMisc(s.slot, stage)->Init(s.initial, name);
        }

    mPrograms[0].Init(StateValue::Pointer(nullptr), std::string());
    mPrograms[1].Init(StateValue::Pointer(nullptr), "GL20:SHADERPROGRAM_ORTHO");
    mPrograms[2].Init(StateValue::Pointer(nullptr), "GL20:SHADERPROGRAM_3D");
    // Leaves the current-pair state pending from the start. Until a pair is chosen its value is
    // null, and SelectPairProgram returns on null without touching GL.
    mPrograms[1].ResetToHardwareDefault();
    mPrograms[1].MarkDirty();
    // From here GetCurrentProgramPair may read the program state; before this it answers null.
    mStatesMade = true;
    mPairInUse = nullptr;
}

// Brings the manager to its starting point: states, identity screen matrix, programs, then the
// white texture. A failed program build is recorded in mReady and mInitError but does not stop the
// rest, so the caller has to ask IsReady.
void iPhoneOSGL20StateManager::InitDevice()
{
    InitStates();
    mScreenMatrix.LoadIdentity();
    mScreenSerial = 0;
    mInitError.clear();
    mReady = BuildBuiltInPrograms();

    glGenTextures(1, &mWhiteTexture);
    glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The default minifying filter needs mipmaps. With a single level and that filter the texture
    // would be incomplete and sample as black, so the filter has to be one that reads no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // One pixel of four 4-bit channels, each 15 out of 15: opaque white.
    const std::uint16_t white = 0xFFFF;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, &white);
    // Every stage starts believing its texture is 0, which means the white texture: make GL
    // hold exactly that, or untextured drawing before the first texture change samples nothing.
    for (int stage = 0; stage < kStageCount; ++stage) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(stage));
        glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    }
    // The loop ends with the last unit active; texture calls that do not choose a unit expect unit
    // 0.
    glActiveTexture(GL_TEXTURE0);
}

// Builds the textured pair, then the other two. Each compile runs only if the one before it
// succeeded, so the error text is that of the first failure. A failure also ends the chain of
// pairs, and the pairs not reached keep program 0.
bool iPhoneOSGL20StateManager::BuildBuiltInPrograms()
{
    std::string error;
    const GLuint v1 = GLShaderBuilder::CompileShader(GL_VERTEX_SHADER, kGL20VertexFloat, error);
    const GLuint f1 = v1 ? GLShaderBuilder::CompileShader(GL_FRAGMENT_SHADER, kGL20FragmentFloat, error) : 0;
    const GLuint v2 = f1 ? GLShaderBuilder::CompileShader(GL_VERTEX_SHADER, kGL20VertexFixed, error) : 0;
    const GLuint f2 = v2 ? GLShaderBuilder::CompileShader(GL_FRAGMENT_SHADER, kGL20FragmentFixed, error) : 0;
    if (f2 != 0) {
        // Attribute locations are fixed before linking and are the same in every built-in program:
        // position 0, color 1, texcoord0 2, texcoord1 3. The same vertex arrays therefore fit
        // whichever program is selected.
        mBuiltInPair.mFloatProgram = GLShaderBuilder::LinkProgram(
            {v1, f1}, {{"position", 0}, {"texcoord0", 2}, {"texcoord1", 3}, {"color", 1}}, error);
        if (mBuiltInPair.mFloatProgram != 0)
            mBuiltInPair.mFixedProgram = GLShaderBuilder::LinkProgram(
                {v2, f2}, {{"position", 0}, {"texcoord0", 2}, {"color", 1}}, error);
    }
    for (GLuint shader : {v1, f1, v2, f2})
        if (shader != 0)
            glDeleteShader(shader);  // stays alive while attached
    if (mBuiltInPair.mFloatProgram == 0 || mBuiltInPair.mFixedProgram == 0) {
        mInitError = "built-in shader programs: " + error;
        return false;
    }
    // A location is only known after linking and may differ between the two programs, so each
    // program's is kept separately.
    mBuiltInPair.mFloatScreenMatrix =
        glGetUniformLocation(mBuiltInPair.mFloatProgram, "screenMatrix");
    mBuiltInPair.mFixedScreenMatrix =
        glGetUniformLocation(mBuiltInPair.mFixedProgram, "screenMatrix");
    return BuildPairProgram(mPlainPair, kGL20VertexPlainFloat, kGL20VertexPlainFixed, kGL20FragmentPlain, false) &&
           BuildPairProgram(mPicturePair, kGL20VertexPictureFloat, kGL20VertexPictureFixed, kGL20FragmentPicture, true);
}

// Builds a pair from two vertex shaders and one shared fragment shader. The textured flag must
// match the shader sources, as it decides whether texcoord0 or color is bound to its shared
// location. Returns false with the reason in mInitError when a compile or link fails.
bool iPhoneOSGL20StateManager::BuildPairProgram(GL20ProgramPair& pair, const char* vertexFloat, const char* vertexFixed,
                                                const char* fragment, bool textured)
{
    std::string error;
    const GLuint v1 = GLShaderBuilder::CompileShader(GL_VERTEX_SHADER, vertexFloat, error);
    const GLuint v2 = v1 ? GLShaderBuilder::CompileShader(GL_VERTEX_SHADER, vertexFixed, error) : 0;
    const GLuint f = v2 ? GLShaderBuilder::CompileShader(GL_FRAGMENT_SHADER, fragment, error) : 0;
    const std::vector<std::pair<const char*, int>> attributes =
        textured ? std::vector<std::pair<const char*, int>>{{"position", 0}, {"texcoord0", 2}}
                 : std::vector<std::pair<const char*, int>>{{"position", 0}, {"color", 1}};
    if (f != 0) {
        pair.mFloatProgram = GLShaderBuilder::LinkProgram({v1, f}, attributes, error);
        if (pair.mFloatProgram != 0)
            pair.mFixedProgram = GLShaderBuilder::LinkProgram({v2, f}, attributes, error);
    }
    // Runs after success and failure alike. GL only marks an attached shader for deletion, so the
    // linked programs keep working.
    for (GLuint shader : {v1, v2, f})
        if (shader != 0)
            glDeleteShader(shader);
    if (pair.mFloatProgram == 0 || pair.mFixedProgram == 0) {
        mInitError = "built-in shader programs: " + error;
        return false;
    }
    pair.mFloatScreenMatrix = glGetUniformLocation(pair.mFloatProgram, "screenMatrix");
    pair.mFixedScreenMatrix = glGetUniformLocation(pair.mFixedProgram, "screenMatrix");
    return true;
}

// Changes only what the states believe about GL; it makes no GL call and leaves the wanted values
// alone. The transform rows are not included, and their apply function sends nothing to GL.
void iPhoneOSGL20StateManager::ForgetAllApplied()
{
    for (auto& s : mRenderStates)
        s.ResetToHardwareDefault();
    for (auto& s : mViewport)
        s.ResetToHardwareDefault();
    for (auto& s : mScissor)
        s.ResetToHardwareDefault();
    for (auto& s : mMiscSingle)
        s.ResetToHardwareDefault();
    for (auto& slot : mMiscStage)
        for (auto& s : slot)
            s.ResetToHardwareDefault();
    for (auto& s : mPrograms)
        s.ResetToHardwareDefault();
}

// Binds nothing yet: BindTexture reads both slots at the next flush, so the two must be set
// without a flush between them. Texture 0 selects the white texture.
void iPhoneOSGL20StateManager::SetTexture(int stage, std::uint32_t texture, std::uint32_t target)
{
    SetMiscInt(Misc_Texture, static_cast<std::int32_t>(texture), stage);
    SetMiscInt(Misc_TextureSrc, static_cast<std::int32_t>(target), stage);
}

void iPhoneOSGL20StateManager::GetViewport(int& x, int& y, int& width, int& height) const
{
    x = mViewport[0].GetValue().mInt;
    y = mViewport[1].GetValue().mInt;
    width = mViewport[2].GetValue().mInt;
    height = mViewport[3].GetValue().mInt;
}

// Marks all six states before setting them, so the viewport is put up for applying without
// depending on a number having changed, for instance when it was altered outside this class.
void iPhoneOSGL20StateManager::SetViewport(int x, int y, int width, int height, float minZ,
                                           float maxZ)
{
    for (auto& s : mViewport)
        s.MarkDirty();
    mViewport[0].SetValue(StateValue::Int(x));
    mViewport[1].SetValue(StateValue::Int(y));
    mViewport[2].SetValue(StateValue::Int(width));
    mViewport[3].SetValue(StateValue::Int(height));
    mViewport[4].SetValue(StateValue::Float(minZ));
    mViewport[5].SetValue(StateValue::Float(maxZ));
}

// Unlike SetViewport it marks nothing itself and leaves that to SetValue. Any one of the five
// being applied sends the whole box.
void iPhoneOSGL20StateManager::SetScissor(int x, int y, int width, int height, int enabled)
{
    mScissor[1].SetValue(StateValue::Int(x));
    mScissor[2].SetValue(StateValue::Int(y));
    mScissor[3].SetValue(StateValue::Int(width));
    mScissor[4].SetValue(StateValue::Int(height));
    mScissor[0].SetValue(StateValue::Int(enabled));
}

// Puts the right program of a pair into use and uploads the screen matrix to it. It is reached
// directly from UseProgramPair and SetScreenTransform and, at a flush, from Program. Null leaves
// the program in use as it is.
void iPhoneOSGL20StateManager::SelectPairProgram(GL20ProgramPair* pair)
{
    if (pair == nullptr)
        return;
    // Bit 0 of the stored vertex format decides, even if that format has not been flushed yet: 1
    // or 3 takes the fixed-point program, 0 or 2 the float one.
    const bool fixed = (GetMiscInt(Misc_VertexFormat) & 1) != 0;
    const GLuint program = fixed ? pair->mFixedProgram : pair->mFloatProgram;
    glUseProgram(program);
    // A pair that was not built has program 0; it is not reported as in use and gets no matrix.
    mPairInUse = program != 0 ? pair : nullptr;
    // glUniformMatrix4fv writes to the program in use, so it must follow glUseProgram. ES 2
    // accepts only GL_FALSE for transpose and reads the 16 floats column by column; a matrix
    // stored in rows for row vectors therefore works as it stands. In an identity matrix, setting
    // float 12 to 5 moves every vertex by 5 in x before the perspective divide.
    const GLint location = fixed ? pair->mFixedScreenMatrix : pair->mFloatScreenMatrix;
    if (program != 0 && location >= 0)
        glUniformMatrix4fv(location, 1, GL_FALSE, mScreenMatrix.m);
    (fixed ? pair->mFixedSerial : pair->mFloatSerial) = mScreenSerial;
}

// Copies 16 floats, so the caller's array need not outlive the call. Before InitDevice there is no
// current pair and the matrix is just stored, and InitDevice then replaces it with identity.
// Afterwards the call also puts the current pair's program into use.
void iPhoneOSGL20StateManager::SetScreenTransform(const float* matrix)
{
    std::memcpy(mScreenMatrix.m, matrix, sizeof(mScreenMatrix.m));
    // Counted up before the upload so that SelectPairProgram records the new number. After the
    // first change the program in use holds serial 1 while its sibling stays at 0 until it is
    // selected.
    ++mScreenSerial;
    // A uniform location belongs to one program, so the matrix goes to the program of the
    // current pair that is in use; the other gets it when it is selected.
    if (GetCurrentProgramPair() != nullptr)
        SelectPairProgram(GetCurrentProgramPair());
}

// Stores the pair in the tracked state and also switches GL at once. The state keeps the bare
// pointer, so the pair has to live as long as it may be current; the built-in ones are members of
// this class.
void iPhoneOSGL20StateManager::UseProgramPair(GL20ProgramPair* pair)
{
    mPrograms[1].SetValue(StateValue::Pointer(pair));
    SelectPairProgram(pair);
}

// The pair the state wants, which can differ from mPairInUse until the next flush.
GL20ProgramPair* iPhoneOSGL20StateManager::GetCurrentProgramPair() const
{
    return mStatesMade ? static_cast<GL20ProgramPair*>(mPrograms[1].GetValue().mPointer) : nullptr;
}

// A slot or stage that does not exist is ignored, as in SetMiscFloats; the reading shorthand
// GetMiscInt has no such check.
void iPhoneOSGL20StateManager::SetMiscInt(int slot, std::int32_t value, int stage)
{
    if (State* s = GetMisc(slot, stage))
        s->SetValue(StateValue::Int(value));
}

void iPhoneOSGL20StateManager::SetMiscFloats(int slot, float a, float b, float c, float d, int stage)
{
    if (State* s = GetMisc(slot, stage))
        s->SetValue(StateValue::Floats(a, b, c, d));
}

// The index is not checked and must lie between 0 and 255.
void iPhoneOSGL20StateManager::SetRenderInt(int index, std::int32_t value)
{
    GetRenderState(index).SetValue(StateValue::Int(value));
}

// Copies the stored rows, applied or not. Each row is 16 bytes, four floats, so row 1 fills out[4]
// to out[7]. The transform must lie between 0 and 11.
void iPhoneOSGL20StateManager::GetTransform(int transform, float out[16])
{
    for (int row = 0; row < 4; ++row)
        std::memcpy(out + 4 * row, mTransforms[transform][row].GetValue().mFloats, 16);
}

}  // namespace Tavo
