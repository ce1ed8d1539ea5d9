/*
 * Compiles the passes of a parsed effect file into GL program pairs and puts them to use while
 * drawing. The constructor parses the data, BuildAll fills a table with one slot per technique,
 * and SetCurrentTechnique picks a technique whose passes all compiled. To draw, Begin gives the
 * pass count, then each BeginPass saves the device state, switches to the pass's pair and uploads
 * the uniforms, and its EndPass flushes and restores. The current technique is an index in file
 * order, and it leads to a table slot through the entry index stored in the file. The GL objects
 * made along the way are collected in two lists that the destructor deletes.
 */
#include "TavoAppFramework/gles2/iPhoneOSGL20RenderEffect.h"

#include <GLES2/gl2.h>
#include <strings.h>

#include "TavoAppFramework/core/FormatString.h"
#include "TavoAppFramework/gles2/GLShaderBuilder.h"
#include "TavoAppFramework/gles2/iPhoneOSRenderDeviceES20.h"

namespace Tavo {

namespace {

using SM = iPhoneOSGL20StateManager;

// Vertex shaders for passes that name none: BV1 for the float program, BV2 for the fixed-point
// one. Effect fragment shaders read the xlat_varying_* varyings.
const char* const kEffectVertexFloat =
    "precision mediump float;\nattribute vec4 position;\nattribute vec4 color;\n"
    "attribute vec2 texcoord0;\nattribute vec2 texcoord1;\nvarying vec4 xlat_varying_POSITION;\n"
    "varying vec4 xlat_varying_COLOR0;\nvarying vec4 xlat_varying_TEXCOORD0;\n"
    "varying vec4 xlat_varying_TEXCOORD1;\nuniform mat4  screenMatrix;\nvoid main()\n{\n"
    "gl_Position = xlat_varying_POSITION = screenMatrix * vec4(position.x,position.y,position.z,1.0);\n"
    "xlat_varying_COLOR0 = color;\nxlat_varying_TEXCOORD0 = vec4(texcoord0.x,texcoord0.y,0.0,0.0);\n"
    "xlat_varying_TEXCOORD1 = vec4(texcoord1.x,texcoord1.y,0.0,0.0);\n}\n";
// Undoes the fixed-point scale in the shader: a position of 80 becomes 10 and a texture coordinate
// of 8192 becomes 0.5. There is no second coordinate attribute here, so both texture varyings get
// the first one.
const char* const kEffectVertexFixed =
    "precision mediump float;\nattribute vec4 position;\nattribute vec4 color;\n"
    "attribute vec2 texcoord0;\nvarying vec4 xlat_varying_POSITION;\nvarying vec4 xlat_varying_COLOR0;\n"
    "varying vec4 xlat_varying_TEXCOORD0;\nvarying vec4 xlat_varying_TEXCOORD1;\n"
    "uniform mat4  screenMatrix;\nvoid main()\n{\ngl_Position = xlat_varying_POSITION = screenMatrix * "
    "vec4(position.x * 1.0/8.0,position.y * 1.0/8.0, position.z * 1.0/8.0,1.0);\n"
    "xlat_varying_COLOR0 = color;\nxlat_varying_TEXCOORD0 = xlat_varying_TEXCOORD1 = "
    "vec4(texcoord0.x * 1.0/16384.0,texcoord0.y * 1.0/16384.0,0.0,0.0);\n}\n";

// Compiles one shader of a pass. Whatever the driver says about it goes to the developers'
// trace, warnings of a shader that compiles included: they are how a developer learns that an
// effect file leans on something the driver merely tolerates.
GLuint CompileEffectShader(GLenum type, const std::string& source, std::string& error)
{
    std::string log;
    const GLuint shader = GLShaderBuilder::CompileShader(type, source, error, &log);
    if (!log.empty())
        DebugTrace("Shader compile log:\n%s", log.c_str());
    return shader;
}

// Each output element is row r of a times column c of b. The output must not be one of the inputs,
// since it is written while they are still being read.
void MultiplyRowMajor4(const float* a, const float* b, float* out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * r + k] * b[4 * k + c];
            out[4 * r + c] = sum;
        }
}

}  // namespace

// The data is needed only during this call, because the parsed file keeps its own copies of names
// and sources. The device is borrowed and must outlive the effect. A damaged file yields no
// techniques, so the build then has nothing to do and no technique gets selected.
iPhoneOSGL20RenderEffect::iPhoneOSGL20RenderEffect(iPhoneOSRenderDeviceES20* device,
                                                   const RenderEffectDefinition* definition, const std::uint8_t* data,
                                                   std::size_t size)
    : mDevice(device), mDefinition(definition)
{
    std::string error;
    if (!mFile.Parse(data, size, error))
        mErrors.push_back(error);
    BuildAll();
    SetCurrentTechnique("Default");
}

// The GL context that owns these objects has to be current. Programs go first: GL keeps a deleted
// shader around for as long as a program still has it attached.
iPhoneOSGL20RenderEffect::~iPhoneOSGL20RenderEffect()
{
    for (std::uint32_t program : mPrograms)
        glDeleteProgram(program);
    for (std::uint32_t shader : mShaders)
        glDeleteShader(shader);
}

void iPhoneOSGL20RenderEffect::BuildAll()
{
    // The table is emptied first: techniques find their entry by the position the file gives,
    // so appended entries would leave the old programs in use.
    mTechniqueTable.assign(mFile.GetTechniques().size(), Entry());
    for (const RenderEffectFile::Technique& technique : mFile.GetTechniques()) {
        // The index needs no check here, since Parse accepts only entries below the technique
        // count.
        Entry& entry = mTechniqueTable[static_cast<std::size_t>(technique.mEntryIndex)];
        entry.mPasses.clear();
        // Assumed built until a pass fails, so a technique without passes counts as built and can
        // be selected.
        entry.mBuilt = true;
        for (const RenderEffectFile::Pass& pass : technique.mPasses) {
            GL20ProgramPair pair;
            std::string error;
            const bool ok = CompilePass(pass, pair, error);
            // Growing the list can move the pairs, so pointers to them may be taken only after the
            // build. From then on they stay valid until the next BuildAll.
            entry.mPasses.push_back(pair);
            if (!ok) {
                entry.mBuilt = false;
                mErrors.push_back("Technique " + technique.mName + " could not be initialized: " +
                                  error);
                // The developers' trace tells which technique is missing and why.
                DebugTrace("Technique %s could not be initialized\n", technique.mName.c_str());
                DebugTrace("%s", error.c_str());
                // One failed pass rules out the whole technique, so the remaining passes are not
                // compiled.
                break;
            }
        }
    }
}

// Makes up to two programs for a pass, one for float and one for fixed-point vertices, sharing one
// fragment shader. Success with both programs zero is possible: a pass without shaders on a device
// without vertex shader support changes no program when it is begun.
bool iPhoneOSGL20RenderEffect::CompilePass(const RenderEffectFile::Pass& pass,
                                           GL20ProgramPair& pair, std::string& error)
{
    const std::uint32_t caps = mDevice->GetCapabilities();
    const bool vertexSupport = (caps & RenderDevice3D::kCapVertexShaders) != 0;
    const bool fragmentSupport = (caps & RenderDevice3D::kCapPixelShaders) != 0;
    GLuint vertexFloat = 0;
    GLuint vertexFixed = 0;
    if (pass.mHasVertexShader) {
        if (!vertexSupport) {
            error = "vertex shaders not supported";
            return false;
        }
        // A shader from the file serves both programs, so the scaling of the built-in fixed-point
        // shader is not applied to it.
        vertexFloat = vertexFixed = CompileEffectShader(GL_VERTEX_SHADER, pass.mVertexSource, error);
        if (vertexFloat == 0)
            return false;
        mShaders.push_back(vertexFloat);
    } else if (vertexSupport) {
        vertexFloat = CompileEffectShader(GL_VERTEX_SHADER, kEffectVertexFloat, error);
        vertexFixed = CompileEffectShader(GL_VERTEX_SHADER, kEffectVertexFixed, error);
        // Each shader is recorded as soon as it exists, so the destructor also deletes those of a
        // pass that fails further on.
        for (GLuint shader : {vertexFloat, vertexFixed})
            if (shader != 0)
                mShaders.push_back(shader);
    }
    GLuint fragment = 0;
    if (pass.mHasFragmentShader) {
        if (!fragmentSupport) {
            error = "fragment shaders not supported";
            return false;
        }
        fragment = CompileEffectShader(GL_FRAGMENT_SHADER, pass.mFragmentSource, error);
        if (fragment == 0)
            return false;
        mShaders.push_back(fragment);
    }
    if (vertexFloat == 0 && fragment == 0)
        return true;
    // Reached when the device supports just one of the two kinds; an OpenGL ES 2 program needs
    // both a vertex and a fragment stage.
    if (!vertexSupport || !fragmentSupport) {
        error = "shaders not supported";
        return false;
    }
    // Both programs give position, color and texcoord0 the slots 0, 1 and 2. Only the float
    // program adds texcoord1, at 3.
    pair.mFixedProgram = GLShaderBuilder::LinkProgram(
        {vertexFixed, fragment}, {{"position", 0}, {"texcoord0", 2}, {"color", 1}}, error);
    if (pair.mFixedProgram == 0)
        return false;
    // Recorded before the float program is linked, so that a failure there does not lose this one.
    mPrograms.push_back(pair.mFixedProgram);
    // The location is -1 when the shader has no active uniform of that name, which can happen with
    // a vertex shader from the file.
    pair.mFixedScreenMatrix = glGetUniformLocation(pair.mFixedProgram, "screenMatrix");
    pair.mFloatProgram = GLShaderBuilder::LinkProgram(
        {vertexFloat, fragment},
        {{"position", 0}, {"texcoord0", 2}, {"texcoord1", 3}, {"color", 1}}, error);
    if (pair.mFloatProgram == 0)
        return false;
    mPrograms.push_back(pair.mFloatProgram);
    pair.mFloatScreenMatrix = glGetUniformLocation(pair.mFloatProgram, "screenMatrix");
    return true;
}

void iPhoneOSGL20RenderEffect::Rebuild()
{
    // The state manager must not keep pointing at a pair that is about to be replaced.
    SM& sm = mDevice->GetStateManager();
    // The comparison is by address and must run before BuildAll, which destroys the pairs in the
    // table.
    for (const Entry& entry : mTechniqueTable)
        for (const GL20ProgramPair& pair : entry.mPasses)
            if (sm.GetCurrentProgramPair() == &pair)
                sm.UseDefaultProgram();
    mErrors.clear();
    const std::string current = GetCurrentTechnique();
    BuildAll();
    // Selecting again by name also drops the technique if it no longer compiles. If none was
    // selected before, none is afterwards, not even "Default".
    if (!current.empty())
        SetCurrentTechnique(current);
}

void iPhoneOSGL20RenderEffect::SetParameter(const std::string& name, const float* values, int count)
{
    std::vector<float>& list = mParameters[name];
    // A null pointer or a count of zero or less stores an empty list, which ApplyParameters skips;
    // the program then keeps the value it had. Five floats are stored as eight, the last three
    // being zero.
    list.assign(values, values + (count > 0 && values != nullptr ? count : 0));
    while (list.size() % 4 != 0)
        list.push_back(0.0f);
    // While a pass is open its program has already had its upload, so the change must be sent now.
    // All parameters are sent again, not just this one.
    if (mPassDepth != 0 && mCurrentTechnique >= 0)
        if (const GL20ProgramPair* pair = GetPassPrograms(mCurrentPass))
            ApplyParameters(*pair);
}

// The selection is cleared first, so an unknown name or a technique that failed to build leaves
// none selected. The first technique with a matching name decides: if it was not built, a later
// one of the same name is not tried.
void iPhoneOSGL20RenderEffect::SetCurrentTechnique(const std::string& name)
{
    mCurrentTechnique = -1;
    const auto& techniques = mFile.GetTechniques();
    for (std::size_t i = 0; i < techniques.size(); ++i) {
        if (strcasecmp(techniques[i].mName.c_str(), name.c_str()) != 0)
            continue;
        const std::size_t entry = static_cast<std::size_t>(techniques[i].mEntryIndex);
        if (entry < mTechniqueTable.size() && mTechniqueTable[entry].mBuilt)
            mCurrentTechnique = static_cast<int>(i);
        return;
    }
}

std::string iPhoneOSGL20RenderEffect::GetCurrentTechnique() const
{
    return mCurrentTechnique >= 0
               ? mFile.GetTechniques()[static_cast<std::size_t>(mCurrentTechnique)].mName
               : std::string();
}

// File order and table order can differ: if the first technique in the file names entry 2, its
// programs are in slot 2. Indexing the table with mCurrentTechnique directly would pick another
// technique's programs.
const iPhoneOSGL20RenderEffect::Entry* iPhoneOSGL20RenderEffect::CurrentEntry() const
{
    if (mCurrentTechnique < 0)
        return nullptr;
    const auto& technique = mFile.GetTechniques()[static_cast<std::size_t>(mCurrentTechnique)];
    return &mTechniqueTable[static_cast<std::size_t>(technique.mEntryIndex)];
}

const GL20ProgramPair* iPhoneOSGL20RenderEffect::GetPassPrograms(int pass) const
{
    const Entry* entry = CurrentEntry();
    if (entry == nullptr || pass < 0 || pass >= static_cast<int>(entry->mPasses.size()))
        return nullptr;
    return &entry->mPasses[static_cast<std::size_t>(pass)];
}

// A null pointer or a handle of 0 means the device's current context is kept.
void iPhoneOSGL20RenderEffect::SelectContext(RenderContextHandle* context)
{
    if (context != nullptr && *context != 0)
        mDevice->SetCurrentContext(context);
}

int iPhoneOSGL20RenderEffect::Begin(RenderContextHandle* outContext, RenderContextHandle* inContext)
{
    if (inContext != nullptr && *inContext != 0) {
        mDevice->SetCurrentContext(inContext);
        if (outContext != nullptr)
            *outContext = *inContext;
    } else if (outContext != nullptr) {
        *outContext = mDevice->GetCurrentContext();
    }
    mCurrentPass = 0;
    // Without a technique the caller still runs one pass. BeginPass then finds no pair and only
    // saves the device state, so the drawing goes on with the program already set.
    if (mCurrentTechnique < 0)
        return 1;
    return static_cast<int>(
        mFile.GetTechniques()[static_cast<std::size_t>(mCurrentTechnique)].mPasses.size());
}

void iPhoneOSGL20RenderEffect::BeginPass(RenderContextHandle* context, int pass)
{
    SelectContext(context);
    // The depth and the saved state change before any early return, so every BeginPass needs its
    // EndPass, even for a pass that does not exist.
    ++mPassDepth;
    mCurrentPass = pass;
    mDevice->PushState();
    const GL20ProgramPair* constPair = GetPassPrograms(pass);
    if (constPair == nullptr)
        return;
    // The pair lives in this effect's own table and is not itself const; only the const lookup
    // makes it look so.
    auto* pair = const_cast<GL20ProgramPair*>(constPair);
    if (pair->mFloatProgram != 0) {
        // Flushed before the switch, so that what was queued earlier is not drawn with this pass's
        // program.
        mDevice->FlushBatch();
        SM& sm = mDevice->GetStateManager();
        if (sm.GetCurrentProgramPair() != pair) {
            mDevice->FlushBatch();
            sm.UseProgramPair(pair);
        }
    }
    // The glUniform calls write to the program in use, so pending state has to be applied before
    // the parameters are sent.
    mDevice->GetStateManager().ApplyChanges();
    ApplyParameters(*pair);
}

void iPhoneOSGL20RenderEffect::EndPass(RenderContextHandle* context)
{
    SelectContext(context);
    // What was queued during the pass must be drawn before its state is taken away.
    mDevice->FlushBatch();
    mDevice->PopState();
    // Kept from going below zero, because SetParameter takes any depth other than zero as an open
    // pass.
    if (mPassDepth > 0)
        --mPassDepth;
}

// Nothing is restored here, since each EndPass has already done that for its own pass.
void iPhoneOSGL20RenderEffect::End(RenderContextHandle* context)
{
    SelectContext(context);
}

// Answers from the file, not from the compiled programs: a pass that runs with the built-in vertex
// shader gives false.
bool iPhoneOSGL20RenderEffect::PassUsesVertexShader(int pass) const
{
    if (mCurrentTechnique < 0)
        return false;
    const auto& passes = mFile.GetTechniques()[static_cast<std::size_t>(mCurrentTechnique)].mPasses;
    return pass >= 0 && pass < static_cast<int>(passes.size()) &&
           passes[static_cast<std::size_t>(pass)].mHasVertexShader;
}

bool iPhoneOSGL20RenderEffect::PassUsesPixelShader(int pass) const
{
    if (mCurrentTechnique < 0)
        return false;
    const auto& passes = mFile.GetTechniques()[static_cast<std::size_t>(mCurrentTechnique)].mPasses;
    return pass >= 0 && pass < static_cast<int>(passes.size()) &&
           passes[static_cast<std::size_t>(pass)].mHasFragmentShader;
}

void iPhoneOSGL20RenderEffect::ApplyParameters(const GL20ProgramPair& pair)
{
    // Uniform locations belong to one program: look them up in the program in use.
    SM& sm = mDevice->GetStateManager();
    // Bit 0 of the vertex format selects the fixed-point program. The locations are looked up in
    // that same program, as the two may number their uniforms differently.
    const bool fixed = (sm.GetMiscInt(SM::Misc_VertexFormat) & 1) != 0;
    const GLuint program = fixed ? pair.mFixedProgram : pair.mFloatProgram;
    if (program == 0)
        return;
    for (const auto& parameter : mParameters) {
        // The parameter name must match the uniform name exactly, including case. Names the
        // program does not use give -1 and are skipped, so one set of parameters can serve all
        // passes.
        const GLint location = glGetUniformLocation(program, parameter.first.c_str());
        if (location == -1)
            continue;
        // Only the stored size tells a matrix from vectors. Because of the padding, 13 to 16 given
        // floats all count as a 4x4 matrix; 8 floats go up as two vec4s.
        if (parameter.second.size() == 16)
            glUniformMatrix4fv(location, 1, GL_FALSE, parameter.second.data());
        else if (!parameter.second.empty())
            glUniform4fv(location, static_cast<GLsizei>(parameter.second.size() / 4),
                         parameter.second.data());
    }
    // A sampler uniform holds the number of a texture unit, so Tex1 reads from unit 1.
    const char* const samplers[3] = {"Tex0", "Tex1", "Tex2"};
    for (int unit = 0; unit < 3; ++unit) {
        const GLint location = glGetUniformLocation(program, samplers[unit]);
        if (location != -1)
            glUniform1i(location, unit);
    }
    // These are sent after the parameters, so for the names world, view and projection the
    // device's transforms win over a parameter of the same name.
    float world[16], view[16], projection[16];
    sm.GetTransform(SM::Transform_World, world);
    sm.GetTransform(SM::Transform_View, view);
    sm.GetTransform(SM::Transform_Projection, projection);
    const struct { const char* name; const float* values; } transforms[3] = {
        {"world", world}, {"view", view}, {"projection", projection}};
    for (const auto& t : transforms) {
        const GLint location = glGetUniformLocation(program, t.name);
        if (location != -1)
            glUniformMatrix4fv(location, 1, GL_FALSE, t.values);
    }
    const GLint combined = glGetUniformLocation(program, "worldViewProj");
    if (combined != -1) {
        // Computed only when the program uses it. The order is world, then view, then projection,
        // for vectors multiplied from the left. Sent without transposing, each row of the array
        // becomes a column in GLSL, so the shader's matrix * vector gives the same result.
        float worldView[16], all[16];
        MultiplyRowMajor4(world, view, worldView);
        MultiplyRowMajor4(worldView, projection, all);
        glUniformMatrix4fv(combined, 1, GL_FALSE, all);
    }
}

}  // namespace Tavo
