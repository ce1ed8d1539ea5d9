/*
 * Dumps what the render device built from one loaded effect definition to a text file. The
 * definition is looked up first, then the device's effect for it, and the definition's bytes are
 * parsed separately to learn the technique names and pass counts. The effect is shared state: it
 * is stepped through the techniques by name and put back at the end.
 */
#include "app/program/base/ProgramRenderEffects.h"

#include <fstream>

#include "TavoAppFramework/gles2/RenderEffectFile.h"
#include "TavoAppFramework/gles2/iPhoneOSGL20RenderEffect.h"
#include "TavoAppFramework/gles2/iPhoneOSGraphicsDriver.h"
#include "TavoAppFramework/graphics/ImageHost.h"
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"
#include "TavoAppFramework/resources/ResourceManager.h"
#include "app/program/base/LinuxAppResources.h"

namespace Tavo {

bool WriteRenderEffect(LinuxAppResources& resources, const std::string& id, const std::string& file, std::string& error)
{
    // The lookup asks for this class only, which the unchecked static_cast further down relies on.
    RtObject* object =
        resources.IsStarted() ? FindResourceObject(id.c_str(), RenderEffectDefinition::StaticRtClass()) : nullptr;
    if (object == nullptr) {
        error = "no render-effect definition " + id + " is loaded";
        return false;
    }
    // A missing host and a driver of another kind both give null here, so both end in the "no
    // render device" error.
    auto* driver = dynamic_cast<iPhoneOSGraphicsDriver*>(ImageHost::GetInstance());
    iPhoneOSRenderDeviceES20* device = driver ? driver->GetRenderDevice3DES() : nullptr;
    if (device == nullptr) {
        error = "no render device";
        return false;
    }
    const auto* definition = static_cast<const RenderEffectDefinition*>(object);
    iPhoneOSGL20RenderEffect* effect = device->GetRenderEffect(definition);
    if (effect == nullptr) {
        error = "the device made no effect";
        return false;
    }
    // The techniques in file order, each picked by its name as a caller would.
    RenderEffectFile contents;
    std::string damage;
    if (!contents.Parse(definition->GetData(), definition->GetSize(), damage)) {
        error = "render-effect definition " + id + " is damaged: " + damage;
        return false;
    }
    // A copy, since the loop changes the effect's selection.
    const std::string current = effect->GetCurrentTechnique();
    // Opened only after the checks above, so their failures leave an existing file untouched. A
    // failed open shows up at the final flush.
    std::ofstream out(file);
    out << "definition " << definition->GetSize() << " bytes, type " << definition->mType << '\n';
    for (const RenderEffectFile::Technique& technique : contents.GetTechniques()) {
        effect->SetCurrentTechnique(technique.mName);
        // Success is judged by reading the selection back: a different name means the technique
        // was not taken, and its passes are skipped.
        const bool built = effect->GetCurrentTechnique() == technique.mName;
        out << "technique " << technique.mName << (built ? " built" : " failed") << '\n';
        for (int pass = 0; built && pass < static_cast<int>(technique.mPasses.size()); ++pass) {
            const GL20ProgramPair* programs = effect->GetPassPrograms(pass);
            out << "pass " << pass << " vertex " << (effect->PassUsesVertexShader(pass) ? "yes" : "no") << " pixel "
                << (effect->PassUsesPixelShader(pass) ? "yes" : "no") << " programs "
                << (programs ? programs->mFloatProgram : 0u) << ' ' << (programs ? programs->mFixedProgram : 0u)
                << '\n';
        }
    }
    for (const std::string& message : effect->GetErrors())
        out << "message " << message << '\n';
    // Whatever was current before stays current.
    effect->SetCurrentTechnique(current);
    // Tested after the technique is restored, so a failed write still leaves the effect as it was.
    if (!out.flush()) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace Tavo
