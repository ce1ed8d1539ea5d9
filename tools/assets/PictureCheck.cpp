// picture_check <default resources folder> <layout picture list> <stamp file> [<source folder>...]
//
// The build's check that the default resources draw every picture a generated layout names: a
// picture file must be one of the resources, a sprite frame a frame of one of their sheets. Each
// missing picture is listed with the layout and node that name it, and the build fails; on
// success the stamp file is written.
//
// The pictures the code names are checked too: every string literal of the source folders' .cpp
// and .h files that is a picture path ("Common/Spin_Icon.png") must be a resource or a frame; one
// that starts with "_" and holds a folder ("_Menu/Boost_Icon.png") is the end of a name the code
// puts together from an id, and must end at least one resource or frame. A literal without a
// folder ("_2x.png") is a suffix of a downloaded or built-up name the check cannot resolve.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The frame names of a sheet in the engine layer's sheet form ({"frames": [{"name": ...}, ...]}).
void AddFrames(const std::string& sheet, std::set<std::string>& frames)
{
    const std::string key = "\"name\": \"";
    for (std::size_t at = sheet.find(key); at != std::string::npos; at = sheet.find(key, at)) {
        at += key.size();
        const std::size_t end = sheet.find('"', at);
        if (end == std::string::npos) break;
        frames.insert(sheet.substr(at, end - at));
        at = end;
    }
}

bool IsPathCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/';
}

// The picture paths the sources under `folder` name as string literals, each with the first file
// and line that names it.
void AddCodePictures(const fs::path& folder, std::map<std::string, std::string>& pictures, std::error_code& code)
{
    for (fs::recursive_directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        const std::string extension = it->path().extension().string();
        if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
        const std::string text = ReadText(it->path());
        for (std::size_t open = text.find('"'); open != std::string::npos; open = text.find('"', open + 1)) {
            std::size_t close = open + 1;
            while (close < text.size() && IsPathCharacter(text[close])) ++close;
            if (close < text.size() && text.compare(close, 5, ".png\"") == 0 && close > open + 1) {
                const std::string picture = text.substr(open + 1, close + 4 - open - 1);
                const auto line = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(open), '\n') + 1;
                pictures.emplace(picture, it->path().generic_string() + ":" + std::to_string(line));
                open = close + 4;
            }
        }
    }
}

bool EndsOne(const std::set<std::string>& names, const std::string& suffix)
{
    for (const std::string& name : names)
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: picture_check <resources folder> <picture list> <stamp file> [<source folder>...]\n");
        return 2;
    }
    const fs::path resources = argv[1];
    std::set<std::string> files, frames;
    std::error_code code;
    for (fs::recursive_directory_iterator it(resources, code), end; !code && it != end; it.increment(code)) {
        if (!it->is_regular_file()) continue;
        files.insert(fs::relative(it->path(), resources).generic_string());
        const std::string extension = it->path().extension().string();
        if (extension == ".json" || extension == ".plist") {
            const std::string text = ReadText(it->path());
            if (text.rfind("{\"frames\"", 0) == 0) AddFrames(text, frames);
        }
    }
    if (code || files.empty()) {
        std::fprintf(stderr, "picture_check: cannot read the resources in %s\n", resources.string().c_str());
        return 1;
    }
    std::ifstream list(argv[2]);
    if (!list) {
        std::fprintf(stderr, "picture_check: cannot read %s\n", argv[2]);
        return 1;
    }
    std::size_t named = 0, missing = 0;
    for (std::string line; std::getline(list, line);) {
        std::istringstream fields(line);
        std::string layout, node, kind, picture;
        if (!std::getline(fields, layout, '\t') || !std::getline(fields, node, '\t') || !std::getline(fields, kind, '\t') ||
            !std::getline(fields, picture))
            continue;
        ++named;
        const bool found = kind == "frame" ? frames.count(picture) > 0 : files.count(picture) > 0;
        if (!found) {
            std::fprintf(stderr, "picture missing: %s: %s names the %s \"%s\"\n", layout.c_str(), node.c_str(),
                         kind == "frame" ? "sprite frame" : "picture file", picture.c_str());
            ++missing;
        }
    }
    std::map<std::string, std::string> codePictures;
    for (int folder = 4; folder < argc; ++folder) {
        AddCodePictures(argv[folder], codePictures, code);
        if (code) {
            std::fprintf(stderr, "picture_check: cannot read the sources in %s\n", argv[folder]);
            return 1;
        }
    }
    std::size_t codeMissing = 0, codeChecked = 0;
    for (const auto& [picture, where] : codePictures) {
        const std::size_t slash = picture.find('/');
        if (slash == std::string::npos) continue;
        ++codeChecked;
        const bool suffix = picture[0] == '_';
        const bool found = suffix ? EndsOne(files, picture) || EndsOne(frames, picture)
                                  : files.count(picture) > 0 || frames.count(picture) > 0;
        if (!found) {
            std::fprintf(stderr, "picture missing: %s names the picture %s\"%s\"\n", where.c_str(),
                         suffix ? "ending in " : "", picture.c_str());
            ++codeMissing;
        }
    }
    if (missing > 0 || codeMissing > 0) {
        if (missing > 0)
            std::fprintf(stderr, "picture_check: %zu of the %zu pictures the layouts name are not in the default resources\n",
                         missing, named);
        if (codeMissing > 0)
            std::fprintf(stderr, "picture_check: %zu of the %zu pictures the code names are not in the default resources\n",
                         codeMissing, codeChecked);
        return 1;
    }
    std::ofstream stamp(argv[3], std::ios::trunc);
    stamp << named << " pictures named by layouts and " << codeChecked << " by code, all drawn\n";
    return stamp ? 0 : 1;
}
