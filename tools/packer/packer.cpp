// rsb_packer --input <folder> --groups <list> --output <folder> [--bundle <name>] [--content <folder>]
//
// Packs files of the input folder into a resource-stream bundle (default
// "main.rsb") and one ".rsg" file per group, written to the output folder.
// A group marked "served" is named in the bundle's directory like any other,
// but its file goes to the content server's tree instead of the output
// folder, as "<content>/<remote folder>/<group>.rsg.dat": the program finds
// it only once it has downloaded it.
// Beside the bundle the packer writes "SHA1.baked": one digest line per group
// file it shipped ("SHA1(<group>.rsg)= <hex>"), so that the program counts a
// group the content server lists with the same bytes as present already, and
// "SHA1.served": the remote folder of each served group, one a line.
// The group list has one statement per line ('#' starts a comment):
//
//   pool <name> <slots> [<slot bytes>] [keep]   slot bytes 0 or absent: fitted to its groups
//   group <name> <pool>                         following lines add to this group
//   file <path>                                 a file, stored under its path
//   folder <path>                               every file below the folder
//   texture <path> <format>                     a PNG, JPEG or TGA picture stored as <path
//                                               without extension>.ptx; format: bgra8888,
//                                               rgba4444, rgb565, rgba5551 or their -tiled forms
//   composite <name>
//   member <group> <art resolution> <locale>    0 means any; a locale is four letters, e.g. enUS
//   no-file-index                               files are then found only in resident groups
//   served <remote folder>                      the current group is downloaded, not shipped

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/graphics/imagelib/ImageLib.h"
#include "TavoAppFramework/resources/streams/RSBBundleWriter.h"

namespace {

struct PackerState {
    Tavo::RSBBundleWriter writer;
    std::map<std::string, uint32_t> pools, groups, composites;
    uint32_t currentGroup = UINT32_MAX;
    uint32_t currentComposite = UINT32_MAX;
    std::filesystem::path input;
    // Served groups and the remote folder each goes to.
    std::vector<std::pair<std::string, std::string>> served;
    std::string currentGroupName;
};

// A remote folder stays below the content tree: relative, with no empty, "." or ".." part.
bool PackerRemoteFolder(const std::string& folder)
{
    if (folder.empty() || folder.front() == '/' || folder.back() == '/')
        return false;
    std::istringstream parts(folder);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string::npos)
            return false;
    return true;
}

bool PackerReadFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

bool PackerFormat(const std::string& name, uint32_t& format)
{
    static const std::map<std::string, uint32_t> formats = {
        {"bgra8888", Tavo::kRsbTexBGRA8888},      {"rgba4444", Tavo::kRsbTexRGBA4444},
        {"rgb565", Tavo::kRsbTexRGB565},          {"rgba5551", Tavo::kRsbTexRGBA5551},
        {"rgba4444-tiled", Tavo::kRsbTexRGBA4444Tiled}, {"rgb565-tiled", Tavo::kRsbTexRGB565Tiled},
        {"rgba5551-tiled", Tavo::kRsbTexRGBA5551Tiled},
    };
    auto found = formats.find(name);
    if (found == formats.end())
        return false;
    format = found->second;
    return true;
}

uint32_t PackerLocale(const std::string& text)
{
    if (text == "0" || text.size() != 4)
        return 0;
    uint32_t code = 0;
    for (char c : text)
        code = code << 8 | static_cast<uint8_t>(c);
    return code;
}

// One statement of the group list; false with a message on an error.
bool PackerStatement(PackerState& state, std::istringstream& line, const std::string& verb, std::string& error)
{
    auto needGroup = [&]() {
        if (state.currentGroup == UINT32_MAX)
            error = verb + " outside a group";
        return state.currentGroup != UINT32_MAX;
    };
    if (verb == "pool") {
        std::string name, keep;
        uint32_t slots = 0, bytes = 0;
        if (!(line >> name >> slots) || slots == 0) {
            error = "pool needs a name and a slot count";
            return false;
        }
        line >> bytes >> keep;
        state.pools[name] = state.writer.AddPool(name, bytes, slots, keep == "keep" ? 2u : 0u);
        return true;
    }
    if (verb == "group") {
        std::string name, pool;
        line >> name >> pool;
        if (name.empty() || !state.pools.count(pool)) {
            error = "group needs a name and a known pool";
            return false;
        }
        state.currentGroup = state.groups[name] = state.writer.AddGroup(name, state.pools[pool]);
        state.currentGroupName = name;
        return true;
    }
    if (verb == "file" || verb == "folder") {
        std::string path;
        line >> path;
        if (!needGroup())
            return false;
        std::vector<std::filesystem::path> found;
        const std::filesystem::path full = state.input / path;
        if (verb == "file") {
            found.push_back(full);
        } else {
            std::error_code code;
            for (auto it = std::filesystem::recursive_directory_iterator(full, code);
                 !code && it != std::filesystem::recursive_directory_iterator(); it.increment(code))
                if (it->is_regular_file())
                    found.push_back(it->path());
            if (code) {
                error = "cannot list " + full.string();
                return false;
            }
        }
        for (const auto& file : found) {
            std::vector<uint8_t> bytes;
            if (!PackerReadFile(file, bytes)) {
                error = "cannot read " + file.string();
                return false;
            }
            state.writer.AddFile(state.currentGroup, std::filesystem::relative(file, state.input).generic_string(),
                                 std::move(bytes));
        }
        return true;
    }
    if (verb == "texture") {
        std::string path, formatName;
        uint32_t format = 0;
        line >> path >> formatName;
        if (!needGroup())
            return false;
        if (!PackerFormat(formatName, format)) {
            error = "unknown texture format '" + formatName + "'";
            return false;
        }
        std::vector<uint8_t> bytes;
        std::unique_ptr<ImageLib::Image> image;
        if (PackerReadFile(state.input / path, bytes)) {
            const std::string extension = std::filesystem::path(path).extension().string();
            if (extension == ".jpg" || extension == ".jpeg")
                image = ImageLib::DecodeJPEG(bytes.data(), bytes.size());
            else if (extension == ".tga")
                image = ImageLib::DecodeTGA(bytes.data(), bytes.size());
            else
                image = ImageLib::DecodePNG(bytes.data(), bytes.size());
        }
        if (image == nullptr) {
            error = "cannot decode " + path;
            return false;
        }
        std::vector<uint32_t> pixels(image->GetPixels(), image->GetPixels() + image->GetPixelCount());
        Tavo::RSBTexture texture;
        if (!Tavo::EncodeRSBTexture(format, static_cast<uint32_t>(image->GetWidth()),
                                    static_cast<uint32_t>(image->GetHeight()), pixels, texture)) {
            error = "cannot encode " + path;
            return false;
        }
        state.writer.AddTexture(state.currentGroup, std::filesystem::path(path).replace_extension(".ptx").generic_string(),
                                std::move(texture));
        return true;
    }
    if (verb == "composite") {
        std::string name;
        line >> name;
        state.currentComposite = state.composites[name] = state.writer.AddComposite(name);
        return !name.empty();
    }
    if (verb == "member") {
        std::string group, locale;
        uint32_t resolution = 0;
        line >> group >> resolution >> locale;
        if (state.currentComposite == UINT32_MAX || !state.groups.count(group)) {
            error = "member needs a composite and a known group";
            return false;
        }
        state.writer.AddMember(state.currentComposite, state.groups[group], resolution, PackerLocale(locale));
        return true;
    }
    if (verb == "served") {
        std::string folder;
        line >> folder;
        if (!needGroup())
            return false;
        if (!PackerRemoteFolder(folder)) {
            error = "served needs a relative remote folder";
            return false;
        }
        state.served.emplace_back(state.currentGroupName, folder);
        return true;
    }
    if (verb == "no-file-index") {
        state.writer.SetWriteFileIndex(false);
        return true;
    }
    error = "unknown statement '" + verb + "'";
    return false;
}

int PackerUsage()
{
    std::fprintf(stderr, "usage: rsb_packer --input <folder> --groups <list> --output <folder> [--bundle <name>] "
                         "[--content <folder>]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string input, groups, output, bundle = "main.rsb", content;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--input")
            input = argv[i + 1];
        else if (option == "--groups")
            groups = argv[i + 1];
        else if (option == "--output")
            output = argv[i + 1];
        else if (option == "--bundle")
            bundle = argv[i + 1];
        else if (option == "--content")
            content = argv[i + 1];
        else
            return PackerUsage();
    }
    if (input.empty() || groups.empty() || output.empty() || argc % 2 == 0)
        return PackerUsage();
    PackerState state;
    state.input = input;
    std::ifstream list(groups);
    if (!list) {
        std::fprintf(stderr, "rsb_packer: cannot read %s\n", groups.c_str());
        return 1;
    }
    std::string text;
    for (int lineNumber = 1; std::getline(list, text); ++lineNumber) {
        text = text.substr(0, text.find('#'));
        std::istringstream line(text);
        std::string verb, error;
        if (!(line >> verb))
            continue;
        if (!PackerStatement(state, line, verb, error)) {
            std::fprintf(stderr, "rsb_packer: %s:%d: %s\n", groups.c_str(), lineNumber, error.c_str());
            return 1;
        }
    }
    std::filesystem::create_directories(output);
    std::string folder = output;
    if (folder.back() != '/')
        folder += '/';
    std::string error;
    if (!state.writer.Write(folder, bundle, error)) {
        std::fprintf(stderr, "rsb_packer: %s\n", error.c_str());
        return 1;
    }
    if (!state.served.empty() && content.empty()) {
        std::fprintf(stderr, "rsb_packer: served groups need --content\n");
        return 1;
    }
    for (const auto& [group, remote] : state.served) {
        namespace fs = std::filesystem;
        const fs::path target = fs::path(content) / remote / (group + ".rsg.dat");
        std::error_code code;
        fs::create_directories(target.parent_path(), code);
        if (!code)
            fs::rename(folder + group + ".rsg", target, code);
        if (code) {
            std::fprintf(stderr, "rsb_packer: cannot move %s to %s: %s\n", group.c_str(), target.c_str(),
                         code.message().c_str());
            return 1;
        }
    }
    // The shipped group files, in name order; a stale file from an earlier pack is not one.
    std::set<std::string> shipped;
    for (const auto& [group, index] : state.groups)
        if (std::filesystem::is_regular_file(folder + group + ".rsg"))
            shipped.insert(group + ".rsg");
    std::ofstream baked(folder + "SHA1.baked", std::ios::binary | std::ios::trunc);
    for (const std::string& name : shipped)
        baked << "SHA1(" << name << ")= " << Tavo::SHA1HexOfFile(folder + name) << "\n";
    if (!baked.flush()) {
        std::fprintf(stderr, "rsb_packer: cannot write %sSHA1.baked\n", folder.c_str());
        return 1;
    }
    // And the remote folders of the served groups, one a line in name order: the program asks
    // for their lists without waiting for the server's digests list to name them.
    std::set<std::string> remotes;
    for (const auto& [group, remote] : state.served)
        remotes.insert(remote);
    std::ofstream servedList(folder + "SHA1.served", std::ios::binary | std::ios::trunc);
    for (const std::string& remote : remotes)
        servedList << remote << "\n";
    if (!servedList.flush()) {
        std::fprintf(stderr, "rsb_packer: cannot write %sSHA1.served\n", folder.c_str());
        return 1;
    }
    std::printf("rsb_packer: %u groups into %s%s\n", state.writer.GetGroupCount(), folder.c_str(), bundle.c_str());
    return 0;
}
