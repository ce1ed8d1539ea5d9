#pragma once

#include <string>

#include "TavoAppFramework/files/parsers/DescParser.h"

namespace Tavo {

class VexAnim;
struct VASpriteDef;

// Reads an animation mod file: pass 1 takes "SetVamFile" and "Remap" (before the binary file
// is read), pass 2 "Colorize", "HueShift" and "SetParam" (after it). Each command acts in its
// own pass and is accepted silently in the other.
class VexAnimModParser : public DescParser {
public:
    VexAnimModParser(VexAnim* anim, const std::string& modPath);
    bool HandleCommand(const ListDataElement& params) override;
    bool Error(const std::wstring& message) override;
    // Sets the parameter of commands matching pattern; occurrence counts down to the n-th
    // match (negative: every match). False once the wanted occurrence was set.
    bool SetParamInSprite(VASpriteDef& sprite, const std::string& pattern, int& occurrence,
                          const std::string& value);

    int mPass = 1;
    VexAnim* mAnim;
    std::string mPrefix;
    std::string mLastError;
};

} // namespace Tavo
