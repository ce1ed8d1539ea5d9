/*
 * Loads an effect file as raw bytes and tells its listeners when the object ends. LoadFromFile
 * builds the path, reads through ReadPakFileBytes and hands the result to SetData, which stores
 * its own copy. The listener list is mutable, so users holding a const definition can still
 * register.
 */
#include "TavoAppFramework/graphics/RenderEffectDefinition.h"

#include <algorithm>
#include <cctype>

#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/graphics/PakFileBytes.h"

namespace Tavo {

RtClass* RenderEffectDefinition::StaticRtClass() {
    static RtClass* cls = nullptr;
    if (cls)
        return cls;
    return ResourceClass::GetOrCreateResourceClass(cls, "RenderEffectDefinition",
                                                   &BaseResource::StaticRtClass,
                                                   &RenderEffectDefinition::CreateInstance);
}

RenderEffectDefinition::~RenderEffectDefinition()
{
    // Taken first: a listener may remove itself while it is told.
    const std::vector<RenderEffectDefinitionListener*> listeners = std::move(mListeners);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    mListeners.clear();
    for (RenderEffectDefinitionListener* listener : listeners)
        listener->OnRenderEffectDefinitionDestroyed(this);
}

void RenderEffectDefinition::AddListener(RenderEffectDefinitionListener* listener) const
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void RenderEffectDefinition::RemoveListener(RenderEffectDefinitionListener* listener) const
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

RtClass* RenderEffectDefinition::GetRtClass() const {
    return StaticRtClass();
}

RtObject* RenderEffectDefinition::CreateInstance() {
    return new RenderEffectDefinition();
}

bool RenderEffectDefinition::LoadFromFile(const std::string& name, const std::string& srcFile) {
    // A name such as "fx/glow.png" is read from the same folder as "glow.vexfx".
    std::string path = GetDirectoryPart(name, true) + GetFileNamePart(name, true) + ".vexfx";
    std::vector<std::uint8_t> bytes;
    // Reading into a local buffer keeps the old data intact on failure.
    if (!ReadPakFileBytes(path, bytes))
        return false;
    // The path was given an extension above, so rfind finds a dot.
    std::string type = path.substr(path.rfind('.'));
    std::transform(type.begin(), type.end(), type.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (type.size() > 1)
        type.erase(0, 1);
    return SetData(bytes.size(), bytes.data(), srcFile, type);
}

bool RenderEffectDefinition::SetData(std::size_t length, const std::uint8_t* bytes,
                                     const std::string& srcFile, const std::string& type) {
    // With null bytes and a nonzero length the data stays zero-filled. The source must not lie
    // inside mData, which is overwritten before the copy.
    mData.assign(length, 0);
    if (length > 0 && bytes)
        std::copy(bytes, bytes + length, mData.begin());
    mSrcFile = srcFile;
    mType = type;
    return true;
}

}  // namespace Tavo
