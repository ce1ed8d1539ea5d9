#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/files/resources/BaseResource.h"

namespace Tavo {

class RenderEffectDefinition;

// Told when a definition goes away: whoever built something from its bytes (the render device's
// effects) must forget it then, as another definition may later be made at the same address.
class RenderEffectDefinitionListener {
public:
    virtual ~RenderEffectDefinitionListener() = default;
    virtual void OnRenderEffectDefinitionDestroyed(const RenderEffectDefinition* definition) = 0;
};

// A render-effect file (".vexfx") loaded whole and kept unread: the hardware device
// interprets the bytes when it builds an effect from the definition. The bytes stay owned
// here and unchanged while effects use them.
class RenderEffectDefinition : public BaseResource {
public:
    RenderEffectDefinition() = default;
    // The listeners are the original's: a copy would leave them one to forget.
    RenderEffectDefinition(const RenderEffectDefinition&) = delete;
    RenderEffectDefinition& operator=(const RenderEffectDefinition&) = delete;
    // Tells every listener, once.
    ~RenderEffectDefinition() override;

    // Class object "RenderEffectDefinition" (a resource class, super "BaseResource").
    static RtClass* StaticRtClass();
    RtClass* GetRtClass() const override;
    bool IsAbstract() const override { return false; }
    static RtObject* CreateInstance();

    // Loads the ".vexfx" file of the same folder and base name as name, whatever extension
    // name has. False, with nothing stored, when the file cannot be read.
    bool LoadFromFile(const std::string& name, const std::string& srcFile);
    // Replaces the bytes and the two texts.
    bool SetData(std::size_t length, const std::uint8_t* bytes, const std::string& srcFile,
                 const std::string& type);

    const std::uint8_t* GetData() const { return mData.data(); }
    std::size_t GetSize() const { return mData.size(); }

    // Listeners of the definition's end (not owned); one added twice is told once. A listener
    // that goes first removes itself.
    void AddListener(RenderEffectDefinitionListener* listener) const;
    void RemoveListener(RenderEffectDefinitionListener* listener) const;

    std::vector<std::uint8_t> mData;
    std::string mSrcFile;
    std::string mType;  // the loaded file's extension, lower case, without the dot

private:
    mutable std::vector<RenderEffectDefinitionListener*> mListeners;
};

}  // namespace Tavo
