#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "TavoAppFramework/graphics/RenderStateManager.h"
#include "TavoAppFramework/graphics/TavoMatrix.h"

namespace Tavo {

// The two programs of one pass: the fixed-point one (positions in eighths, texture coordinates
// in 1/16384) and the float one, each with its "screenMatrix" location and the serial of the
// screen matrix last uploaded to it. Bit 0 of "MISC:VERTEXFORMAT" picks the fixed-point program.
struct GL20ProgramPair {
    std::uint32_t mFixedProgram = 0;
    std::int32_t mFixedScreenMatrix = -1;
    std::uint32_t mFixedSerial = 0;
    std::uint32_t mFloatProgram = 0;
    std::int32_t mFloatScreenMatrix = -1;
    std::uint32_t mFloatSerial = 0;
};

// The OpenGL ES 2 render states of the render device, their apply functions, the built-in
// shader programs (the textured pair, the plain-colour pair and the untinted-picture pair) with
// their screen matrix, and the one-pixel white texture that untextured 3-D drawing samples.
//
// State groups: 0 render states (256, a few named), 6 transforms (12 x 4 rows), 7 viewport,
// 8 miscellaneous (27 slots, some per texture stage), 9 scissor, 100 program pairs. Setting a
// state only marks it; GL hears of it when the device applies the dirty states.
//
// The generic template layer of other GL flavours is folded into this one class, as this is the
// only GL flavour the system has.
class iPhoneOSGL20StateManager : public RenderStateManager {
public:
    enum Group : int {
        Group_Render = 0,
        Group_Transform = 6,
        Group_Viewport = 7,
        Group_Misc = 8,
        Group_Scissor = 9,
        Group_Program = 100,
    };
    enum RenderIndex : int {
        Render_ZEnable = 7,
        Render_ZWriteEnable = 14,
        Render_AlphaTestEnable = 15,
        Render_SrcBlend = 19,
        Render_DestBlend = 20,
        Render_ZFunc = 23,
        Render_AlphaRef = 24,
        Render_AlphaFunc = 25,
        Render_ColorWrite = 168,
    };
    enum Transform : int {
        Transform_World = 0,
        Transform_View = 1,
        Transform_Projection = 2,
        Transform_Texture0 = 3,
        Transform_OrthoProjection = 11,
    };
    enum MiscSlot : int {
        Misc_VertexFormat = 0,
        Misc_VertexSize = 1,
        Misc_ShaderProgramOrtho = 3,
        Misc_ShaderProgram3D = 4,
        Misc_SrcBlendOverride = 8,
        Misc_DestBlendOverride = 9,
        Misc_BltDepth = 10,
        Misc_3DMode = 11,
        Misc_CullMode = 12,
        Misc_UseTexScale = 13,
        Misc_Texture = 14,
        Misc_TextureSrc = 15,
        Misc_TextureWrapS = 16,
        Misc_TextureWrapT = 17,
        Misc_TextureMinFilter = 18,
        Misc_TextureMagFilter = 19,
        Misc_TexScale = 20,
        Misc_AtlasEnabledAndBase = 25,
        Misc_AtlasUV = 26,
        Misc_SlotCount = 27,
    };
    enum ViewportIndex : int { Viewport_X, Viewport_Y, Viewport_Width, Viewport_Height,
                               Viewport_MinZ, Viewport_MaxZ };
    enum ScissorIndex : int { Scissor_Enabled, Scissor_X, Scissor_Y, Scissor_Width,
                              Scissor_Height };
    static constexpr int kStageCount = 8;
    static constexpr int kTransformCount = 12;

    iPhoneOSGL20StateManager();
    ~iPhoneOSGL20StateManager() override;

    ApplyFunction GetApplyFunction(const State& state) override;
    // Creates the states, then (with the GL context current) the built-in programs and the white
    // texture. When a built-in shader does not compile or a program does not link, the reason
    // is kept in GetInitError and IsReady answers false.
    void InitDevice() override;
    void ForgetDeviceState() override { ForgetAllApplied(); }
    bool IsReady() const { return mReady; }
    const std::string& GetInitError() const { return mInitError; }

    // Every state of groups 0, 7, 8, 9 and 100 believes GL holds its initial value again.
    void ForgetAllApplied();

    void SetTexture(int stage, std::uint32_t texture, std::uint32_t target);
    void GetViewport(int& x, int& y, int& width, int& height) const;
    void SetViewport(int x, int y, int width, int height, float minZ, float maxZ);
    void SetScissor(int x, int y, int width, int height, int enabled);
    // 16 floats, row order; uploaded at once to the current pair.
    void SetScreenTransform(const float* matrix);
    void UseDefaultProgram() { UseProgramPair(&mBuiltInPair); }
    // Untextured drawing's pair: the vertex colour alone, no texture read. Switching pairs is
    // immediate: a caller with triangles batched for the other pair draws them first.
    void UsePlainProgram() { UseProgramPair(&mPlainPair); }
    // Untinted pictures' pair: the texture alone, no product with the vertex colour.
    void UsePictureProgram() { UseProgramPair(&mPicturePair); }
    void UseProgramPair(GL20ProgramPair* pair);
    GL20ProgramPair* GetCurrentProgramPair() const;
    // The pair whose program GL last took (null after another program was taken): the pair state
    // may already hold another one, restored by a pop and not yet applied.
    const GL20ProgramPair* GetPairInUse() const { return mPairInUse; }
    const GL20ProgramPair& GetBuiltInPair() const { return mBuiltInPair; }
    const GL20ProgramPair& GetPlainPair() const { return mPlainPair; }
    const GL20ProgramPair& GetPicturePair() const { return mPicturePair; }
    std::uint32_t GetWhiteTexture() const { return mWhiteTexture; }
    const float* GetScreenMatrix() const { return mScreenMatrix.m; }

    // The states, by group position.
    State& GetRenderState(int index) { return mRenderStates[static_cast<std::size_t>(index)]; }
    State& GetTransformRow(int transform, int row) { return mTransforms[transform][row]; }
    State& GetViewportState(int index) { return mViewport[index]; }
    State& GetScissorState(int index) { return mScissor[index]; }
    // A slot of group 8; stage counts only for the per-stage slots. Null for the empty slots
    // 21 to 24.
    State* GetMisc(int slot, int stage = 0);
    State& GetProgramState(int index) { return mPrograms[index]; }

    // Shorthands for the values the device reads and writes all the time.
    std::int32_t GetMiscInt(int slot, int stage = 0) { return GetMisc(slot, stage)->GetValue().mInt; }
    void SetMiscInt(int slot, std::int32_t value, int stage = 0);
    void SetMiscFloats(int slot, float a, float b, float c, float d, int stage = 0);
    void SetRenderInt(int index, std::int32_t value);
    // The four rows of a transform as 16 floats in row order.
    void GetTransform(int transform, float out[16]);

private:
    friend struct GL20StateApply;
    void InitStates();
    bool BuildBuiltInPrograms();
    bool BuildPairProgram(GL20ProgramPair& pair, const char* vertexFloat, const char* vertexFixed, const char* fragment,
                          bool textured);
    void SelectPairProgram(GL20ProgramPair* pair);
    static bool IsPerStageSlot(int slot);

    std::array<State, 256> mRenderStates;
    State mTransforms[kTransformCount][4];
    State mViewport[6];
    State mScissor[5];
    State mMiscSingle[14];
    State mMiscStage[9][kStageCount];  // slots 14..20, 25, 26
    State mPrograms[3];

    GL20ProgramPair mBuiltInPair;
    GL20ProgramPair mPlainPair;
    GL20ProgramPair mPicturePair;
    const GL20ProgramPair* mPairInUse = nullptr;
    TavoMatrix4 mScreenMatrix;
    std::uint32_t mScreenSerial = 0;
    std::uint32_t mWhiteTexture = 0;
    bool mReady = false;
    bool mStatesMade = false;
    std::string mInitError;
};

}  // namespace Tavo
