// fuzz-deps: tavo_gles2 tavo_platform_linux
// A render effect definition of any bytes, kept by its resource and compiled for the render
// device: the effect reads the file, builds each technique's programs on the GL context, and
// runs the passes of whatever technique is picked, before and after a rebuild. Aborts when a
// damaged file is not told or leaves a technique to pick, or when a picked technique is not the
// file's, does not run the file's passes, or runs a pass without its programs.
// Each shader of a file that reads is swapped for one of a few known ones (one that compiles,
// one that does not), picked by the file's own text, before the effect gets the file: the
// target is about the effect's tables, not the system's shader compiler, whose own faults
// (Mesa's linker reads freed memory on a vertex shader that writes gl_FragColor) are not ours.
#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "TavoAppFramework/gles2/RenderEffectFile.h"
#include "TavoAppFramework/gles2/iPhoneOSGL20RenderEffect.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "fuzz/support/FuzzGLDevice.h"

namespace {

const char* const kVertex =
    "attribute vec4 position;\nattribute vec4 color;\nuniform mat4 worldViewProj;\n"
    "varying vec4 xlat_varying_COLOR0;\n"
    "void main() { xlat_varying_COLOR0 = color; gl_Position = worldViewProj * position; }\n";
const char* const kFragment =
    "precision mediump float;\nvarying vec4 xlat_varying_COLOR0;\nuniform vec4 colour;\n"
    "void main() { gl_FragColor = colour * xlat_varying_COLOR0; }\n";
const char* const kBroken = "void main() { not glsl }";

std::uint32_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

// The file with its shaders swapped for known ones (an odd-length text does not compile) and
// each technique on the entry the file gave it (technique table at word 12, record size at
// word 16, the entry in the record's second word).
std::vector<std::uint8_t> WithKnownShaders(const Tavo::RenderEffectFile& file)
{
    std::vector<Tavo::RenderEffectFile::Technique> techniques = file.GetTechniques();
    for (Tavo::RenderEffectFile::Technique& technique : techniques)
        for (Tavo::RenderEffectFile::Pass& pass : technique.mPasses) {
            if (pass.mHasVertexShader)
                pass.mVertexSource = pass.mVertexSource.size() % 2 ? kBroken : kVertex;
            if (pass.mHasFragmentShader)
                pass.mFragmentSource = pass.mFragmentSource.size() % 2 ? kBroken : kFragment;
        }
    std::vector<std::uint8_t> bytes = Tavo::RenderEffectFile::Write(techniques);
    const std::size_t table = Word(bytes, 12);
    const std::size_t record = Word(bytes, 16);
    for (std::size_t t = 0; t < techniques.size(); ++t)
        for (int i = 0; i < 4; ++i)
            bytes[table + t * record + 4 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(techniques[t].mEntryIndex) >> (8 * i));
    return bytes;
}

// Picks each of the file's techniques in turn and runs its passes.
void RunEveryTechnique(Tavo::iPhoneOSGL20RenderEffect& effect, const Tavo::RenderEffectFile& file)
{
    const float colour[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    for (const Tavo::RenderEffectFile::Technique& technique : file.GetTechniques()) {
        // A technique without a name cannot be told from none by its name.
        if (technique.mName.empty())
            continue;
        effect.SetCurrentTechnique(technique.mName);
        const std::string picked = effect.GetCurrentTechnique();
        Tavo::RenderContextHandle context = 0;
        const int passes = effect.Begin(&context, nullptr);
        if (picked.empty()) {
            // Not built: nothing to run, and no pass has programs.
            if (passes != 1 || effect.GetPassPrograms(0) != nullptr)
                std::abort();
            effect.End(&context);
            continue;
        }
        // The first technique of that name (names are matched without case).
        const Tavo::RenderEffectFile::Technique* first = nullptr;
        for (const Tavo::RenderEffectFile::Technique& t : file.GetTechniques())
            if (first == nullptr && strcasecmp(t.mName.c_str(), technique.mName.c_str()) == 0)
                first = &t;
        if (picked != first->mName || passes != static_cast<int>(first->mPasses.size()))
            std::abort();
        for (int pass = 0; pass < passes; ++pass) {
            const Tavo::RenderEffectFile::Pass& source = first->mPasses[static_cast<std::size_t>(pass)];
            if (effect.GetPassPrograms(pass) == nullptr ||
                effect.PassUsesVertexShader(pass) != source.mHasVertexShader ||
                effect.PassUsesPixelShader(pass) != source.mHasFragmentShader)
                std::abort();
            effect.BeginPass(&context, pass);
            effect.SetParameter("colour", colour, 4);
            effect.EndPass(&context);
        }
        effect.End(&context);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return 0;
    Tavo::iPhoneOSGraphicsDriver& driver = FuzzGraphicsDriver();
    Tavo::iPhoneOSRenderDeviceES20* device = driver.GetRenderDevice3DES();
    Tavo::RenderEffectFile file;
    std::string error;
    const bool parses = file.Parse(data, size, error);
    std::vector<std::uint8_t> bytes(data, data + size);
    if (parses) {
        bytes = WithKnownShaders(file);
        if (!file.Parse(bytes.data(), bytes.size(), error))
            std::abort();
    }
    driver.BeginFrame();
    {
        // The effect reads the bytes its definition resource keeps, as the program hands them.
        Tavo::RenderEffectDefinition definition;
        if (!definition.SetData(bytes.size(), bytes.data(), "effects/fuzz.vexfx", "vexfx") ||
            definition.GetSize() != bytes.size())
            std::abort();
        Tavo::iPhoneOSGL20RenderEffect effect(device, &definition, definition.GetData(), definition.GetSize());
        if (effect.IsValid() != parses || (!parses && effect.GetErrors().empty()))
            std::abort();
        if (!parses && (!effect.GetCurrentTechnique().empty() || effect.GetPassPrograms(0) != nullptr))
            std::abort();
        RunEveryTechnique(effect, file);
        // After a lost context: the same techniques run on new programs.
        effect.SetCurrentTechnique("Default");
        const std::string before = effect.GetCurrentTechnique();
        effect.Rebuild();
        if (effect.GetCurrentTechnique() != before)
            std::abort();
        RunEveryTechnique(effect, file);
    }
    device->Flush(Tavo::RenderDevice3D::kFlushEndScene);
    return 0;
}
