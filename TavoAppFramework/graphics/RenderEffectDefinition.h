#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavoAppFramework/files/resources/BaseResource.h"

namespace Tavo {

// A render-effect file (".vexfx") loaded whole and kept unread: the hardware device
// interprets the bytes when it builds an effect from the definition. The bytes stay owned
// here and unchanged while effects use them.
class RenderEffectDefinition : public BaseResource {
public:
    RenderEffectDefinition() = default;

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

    std::vector<std::uint8_t> mData;
    std::string mSrcFile;
    std::string mType;  // the loaded file's extension, lower case, without the dot
};

}  // namespace Tavo
