// picture_check <default resources folder> <layout picture list> <stamp file>
//
// The build's check that the default resources draw every picture a generated layout names: a
// picture file must be one of the resources, a sprite frame a frame of one of their sheets. Each
// missing picture is listed with the layout and node that name it, and the build fails; on
// success the stamp file is written.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: picture_check <resources folder> <picture list> <stamp file>\n");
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
    if (missing > 0) {
        std::fprintf(stderr, "picture_check: %zu of the %zu pictures the layouts name are not in the default resources\n",
                     missing, named);
        return 1;
    }
    std::ofstream stamp(argv[3], std::ios::trunc);
    stamp << named << " pictures named, all drawn\n";
    return stamp ? 0 : 1;
}
