#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/RenderEffectFile.h"
#include "TavoAppFramework/gles2/iPhoneOSGL20StateManager.h"
#include "TavoAppFramework/graphics/RenderDevice.h"

namespace Tavo {

class RenderEffectDefinition;
class iPhoneOSRenderDeviceES20;

// A render effect compiled for the OpenGL ES 2 device: the techniques of a ".vexfx" definition,
// each pass compiled into a program pair. Callers pick a technique by name (case ignored), run
// its passes between Begin and End, and set float parameters that are uploaded as uniforms when
// a pass begins (at once while a pass is open).
//
// A damaged definition compiles nothing (GetErrors says why); a technique with a pass that does
// not compile or link is reported and cannot be selected; the others still work. Rebuild (after
// the GL context was lost) replaces every technique's programs, and a technique selected
// afterwards uses the new ones.
class iPhoneOSGL20RenderEffect {
public:
    iPhoneOSGL20RenderEffect(iPhoneOSRenderDeviceES20* device, const RenderEffectDefinition* definition,
                             const std::uint8_t* data, std::size_t size);
    iPhoneOSGL20RenderEffect(const iPhoneOSGL20RenderEffect&) = delete;
    iPhoneOSGL20RenderEffect& operator=(const iPhoneOSGL20RenderEffect&) = delete;
    ~iPhoneOSGL20RenderEffect();

    iPhoneOSRenderDeviceES20* GetDevice() const { return mDevice; }
    const RenderEffectDefinition* GetDefinition() const { return mDefinition; }
    bool IsValid() const { return mFile.IsValid(); }
    // Messages of the last build: a damaged file, techniques that could not be initialised.
    const std::vector<std::string>& GetErrors() const { return mErrors; }

    // count floats, stored padded with zeros to whole vec4s.
    void SetParameter(const std::string& name, const float* values, int count);
    void SetMatrixParameter(const std::string& name, const float* values16)
    {
        SetParameter(name, values16, 16);
    }
    void SetCurrentTechnique(const std::string& name);
    std::string GetCurrentTechnique() const;
    // The pass count of the current technique (1 without one). outContext receives the context
    // drawn into: inContext when it points at one (made current), else the device's current.
    int Begin(RenderContextHandle* outContext, RenderContextHandle* inContext);
    void BeginPass(RenderContextHandle* context, int pass);
    void EndPass(RenderContextHandle* context);
    void End(RenderContextHandle* context);
    bool PassUsesVertexShader(int pass) const;
    bool PassUsesPixelShader(int pass) const;
    // The program pair of a pass of the current technique, or null.
    const GL20ProgramPair* GetPassPrograms(int pass) const;

    // Compiles every technique again (new programs replace the old ones).
    void Rebuild();

private:
    struct Entry {
        std::vector<GL20ProgramPair> mPasses;
        bool mBuilt = false;
    };
    void BuildAll();
    bool CompilePass(const RenderEffectFile::Pass& pass, GL20ProgramPair& pair, std::string& error);
    void SelectContext(RenderContextHandle* context);
    void ApplyParameters(const GL20ProgramPair& pair);
    const Entry* CurrentEntry() const;

    iPhoneOSRenderDeviceES20* mDevice;
    const RenderEffectDefinition* mDefinition;
    RenderEffectFile mFile;
    std::vector<Entry> mTechniqueTable;
    int mCurrentTechnique = -1;
    int mPassDepth = 0;
    int mCurrentPass = 0;
    std::map<std::string, std::vector<float>> mParameters;
    std::vector<std::string> mErrors;
    std::vector<std::uint32_t> mPrograms;  // every program made, deleted with the effect
    std::vector<std::uint32_t> mShaders;
};

}  // namespace Tavo
