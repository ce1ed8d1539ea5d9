/*
 * Loads an animation through a text mod file, or directly from a binary file when the path says
 * so. Load picks the route by extension, and the mod route ends in LoadModText, which sends the
 * same text through one parser twice with LoadFile in between. The first pass gathers what the
 * binary load needs; the second edits the images and commands that the load produced. mPass on the
 * parser tells HandleCommand which half of the work is due, so the three steps must keep their
 * order.
 */
#include <cstdlib>

#include "TavoAppFramework/core/PathUtils.h"
#include "TavoAppFramework/core/StringUtils.h"
#include "TavoAppFramework/effects/anim/AnimModParser.h"
#include "TavoAppFramework/effects/anim/AnimPlayer.h"

namespace Tavo {

namespace {
// Keeps the low 8 bits of each character. It undoes AnimModWiden exactly: byte 0xE9 widens to
// 0x00E9 and narrows back to 0xE9, so names and paths keep their bytes whatever their encoding.
std::string AnimModNarrow(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text)
        out.push_back(static_cast<char>(static_cast<unsigned>(c) & 0xFF));
    return out;
}
std::wstring AnimModWiden(const std::string& text) {
    std::wstring out;
    // The step through unsigned char stops bytes from 0x80 up from being sign-extended where char
    // is signed.
    for (char c : text)
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}
// Mod files end a command at the end of its line. The descriptor parser ends statements at
// semicolons only, so each line goes to it on its own.
bool AnimModParseLines(VexAnimModParser& parser, const std::wstring& text) {
    std::size_t start = 0;
    // With <= a text that ends in a newline gets one last empty line, which the blank test skips.
    // Since start becomes end + 1, it passes text.size() after the last line and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        const std::wstring line = text.substr(start, end - start);
        // Counting \r as blank lets empty lines with CRLF endings be skipped too. The first line
        // that the parser rejects ends the pass.
        if (line.find_first_not_of(L" \t\r") != std::wstring::npos && !parser.LoadDescriptorText(line))
            return false;
        start = end + 1;
    }
    return true;
}

} // namespace

VexAnimModParser::VexAnimModParser(VexAnim* anim, const std::string& modPath)
    : mAnim(anim), mPrefix("VexAnim Mod File Error in " + modPath + "\r\n") {}

bool VexAnimModParser::Error(const std::wstring& message) {
    // The first message is kept, as later ones are often consequences of it; each one still goes
    // to the base class, whose result is returned.
    if (mLastError.empty())
        mLastError = mPrefix + AnimModNarrow(message);
    return DescParser::Error(message);
}

bool VexAnimModParser::SetParamInSprite(VASpriteDef& sprite, const std::string& pattern, int& occurrence,
                                        const std::string& value) {
    for (VAFrame& frame : sprite.frames) {
        for (VACommand& cmd : frame.commands) {
            if (!WildcardMatch(cmd.command, pattern))
                continue;
            // occurrence is shared by reference across calls, so the count runs on from sprite to
            // sprite. Starting at 2, the first match lowers it to 1 and the second to 0, which
            // sets the value and returns false to end the search. A negative count never changes,
            // so each match is set.
            if (occurrence < 0) {
                cmd.parameter = value;
            } else if (--occurrence == 0) {
                cmd.parameter = value;
                return false;
            }
        }
    }
    return true;
}

bool VexAnimModParser::HandleCommand(const ListDataElement& params) {
    if (params.mElementVector.empty())
        return Error(L"Unknown Command");
    std::wstring wname;
    GetStringValue(params.mElementVector[0].get(), wname);
    const std::string name = AnimModNarrow(wname);
    const std::size_t count = params.mElementVector.size() - 1;
    auto text = [&](std::size_t i) {
        std::wstring s;
        if (!GetStringValue(params.mElementVector[i].get(), s))
            Error(L"Invalid Paramater Type");
        return AnimModNarrow(s);
    };
    if (name == "SetVamFile") {
        if (count != 1)
            return Error(L"Invalid Number of Parameters");
        // A name already present is kept, so the first SetVamFile wins over later ones.
        if (mPass == 1 && mAnim->mVamFileName.empty())
            mAnim->SetVamFile(text(1));
        return true;
    }
    if (name == "Remap") {
        if (count != 2)
            return Error(L"Invalid Number of Parameters");
        if (mPass == 1)
            mAnim->AddRemap(text(1), text(2));
        return true;
    }
    if (name == "Colorize" || name == "HueShift") {
        // The images exist once the binary file has been read, so the first pass leaves before it
        // checks parameters.
        if (mPass != 2)
            return true;
        if (count < 2)
            return Error(L"Invalid Number of Parameters");
        const std::string pattern = text(1);
        bool found = false;
        for (VAImage& entry : mAnim->mImages) {
            if (!WildcardMatch(entry.name, pattern))
                continue;
            found = true;
            for (Image* image : entry.images) {
                if (name == "HueShift") {
                    std::int32_t shift = 0;
                    if (!GetIntValue(params.mElementVector[2].get(), shift))
                        return false;
                    if (mAnim->mImageOps != nullptr)
                        mAnim->mImageOps->HueShiftImage(image, shift);
                    continue;
                }
                std::vector<std::int32_t> rgba;
                if (!GetIntListValue(params.mElementVector[2].get(), rgba) || rgba.size() < 3 || rgba.size() > 4) {
                    Error(L"Invalid Paramater Type");
                    continue;
                }
                // Alpha is optional: a list of 255, 0, 0 gives an opaque color with alpha 255.
                const Color color(rgba[0], rgba[1], rgba[2], rgba.size() == 4 ? rgba[3] : 255);
                if (mAnim->mImageOps != nullptr)
                    mAnim->mImageOps->ColorizeImage(image, color);
            }
        }
        // A pattern that matches no image is an error here, whereas SetParam accepts one that
        // matches no command.
        return found || Error(L"Unable to locate specified element");
    }
    if (name == "SetParam") {
        if (count != 2)
            return Error(L"Invalid Number of Parameters");
        if (mPass != 2 || mAnim->mDef == nullptr)
            return true;
        std::string pattern = text(1);
        int occurrence = -1;
        // An index in brackets picks one match: "Foo[2]" gives occurrence 2 and the pattern "Foo",
        // since atoi stops at the bracket. Without brackets occurrence stays -1 and all matches
        // are set. Index 0, or text that isn't a number, makes the command do nothing.
        if (const std::size_t b = pattern.find('['); b != std::string::npos) {
            occurrence = std::atoi(pattern.c_str() + b + 1);
            pattern.resize(b);
            if (occurrence == 0)
                return true;
        }
        const std::string value = text(2);
        // The main sprite is searched first, then the others in their stored order; the n-th match
        // is counted in that order.
        if (mAnim->mDef->mainSprite != nullptr &&
            !SetParamInSprite(*mAnim->mDef->mainSprite, pattern, occurrence, value))
            return true;
        for (VASpriteDef& sprite : mAnim->mDef->sprites)
            if (!SetParamInSprite(sprite, pattern, occurrence, value))
                return true;
        return true;
    }
    return Error(L"Unknown Command");
}

bool VexAnim::LoadModText(const std::string& text, const std::string& path) {
    VexAnimModParser parser(this, path);
    const std::wstring wide = AnimModWiden(text);
    if (!AnimModParseLines(parser, wide))
        return false;
    // LoadFile needs the name from pass 1, so a mod without SetVamFile ends here.
    if (mVamFileName.empty()) {
        mError = "No Vam file specified";
        return false;
    }
    const std::string vam = ResolveRelativePath(mVamFileName, GetDirectoryPart(path, false));
    if (!LoadFile(vam)) {
        parser.Error(AnimModWiden("Failed to load Vam: " + mVamFileName + "\r\n\r\n" + mError));
        return false;
    }
    // The same parser is kept for the second pass, so its first recorded error and its prefix
    // carry over.
    parser.mPass = 2;
    return AnimModParseLines(parser, wide);
}

bool VexAnim::LoadModFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (mReadFile == nullptr || !mReadFile(path, bytes)) {
        mError = "Unable to load file: " + path;
        return false;
    }
    // Building the string from the iterator range keeps zero bytes, which a C string would end at.
    return LoadModText(std::string(bytes.begin(), bytes.end()), path);
}

bool VexAnim::Load(const std::string& path, bool mirrored) {
    // Clear resets mMirrored, so the flag has to be stored after it.
    Clear();
    mMirrored = mirrored;
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos) {
        // Without an extension the binary file is preferred, and the mod file is tried when that
        // fails.
        if (LoadFile(path + ".vam"))
            return true;
        return LoadModFile(path + ".txt");
    }
    const std::string ext = LowercaseString(path.substr(dot));
    if (ext == ".vam")
        return LoadFile(path);
    if (ext == ".txt") {
        const bool ok = LoadModFile(path);
        // A more exact message set further down is kept; the general one fills in when there is
        // none.
        if (!ok && mError.empty())
            mError = "Mod file loading error";
        return ok;
    }
    return false;
}

} // namespace Tavo
