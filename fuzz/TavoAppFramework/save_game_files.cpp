// fuzz-deps: tavo_files
// Save blobs with containers, save names and contents of any bytes, a damaged save and its last
// good copy, through the save driver, and names of any bytes through the file store: a save
// loads as it was written, an empty save gives back its last good copy (or fails), a name that
// would climb out of the player's or the resource folder touches nothing there, and no file is
// ever left beside them.
//
// Input: a control byte (bit 0: a last good copy is there, bit 1: the save is left empty), the
// container and the save name (each up to a newline), then the save's bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/support/FuzzDiskFiles.h"
#include "TavoAppFramework/files/FileDriverStore.h"
#include "TavoAppFramework/files/ProfileDriver.h"
#include "TavoAppFramework/files/SaveGameDriver.h"

namespace {

std::string TakeLine(const std::uint8_t*& at, const std::uint8_t* end)
{
    std::string line;
    while (at < end && *at != '\n')
        line += static_cast<char>(*at++);
    if (at < end)
        ++at;
    return line;
}

// Puts bytes at a save's path as the driver names files (either separator).
// False where no file can be (a name that is a folder, such as ".").
bool WriteRaw(Tavo::DiskFileDriver& files, const std::string& path, const std::string& bytes)
{
    files.MakeDir(path.substr(0, path.find_last_of("/\\")));
    return files.WriteFile(path, bytes.data(), bytes.size());
}

// Every path under the scratch root: what an input made is removed with the player's folder and
// the store's folder, so anything else left is a file made where no name should lead.
std::set<std::string> Tree(const std::filesystem::path& root)
{
    std::set<std::string> names;
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error))
        names.insert(it->path().string());
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 16))
        return 0;
    Tavo::DiskFileDriver& files = FuzzDiskDriver("save_game_files");
    static const std::filesystem::path root =
        std::filesystem::temp_directory_path() / FuzzScratchName("save_game_files");
    static const std::set<std::string> before = Tree(root);

    const std::uint8_t control = data[0];
    const std::uint8_t* at = data + 1;
    const std::uint8_t* end = data + size;
    const std::string container = TakeLine(at, end);
    const std::string saveName = TakeLine(at, end);
    const std::string contents(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at));

    Tavo::ProfileRecord user;
    user.mId = 7;
    Tavo::FilesystemSaveGameDriver saves(files);
    std::unique_ptr<Tavo::ISaveGameContext> context = saves.CreateContext(&user, container);
    const std::string path = saves.PathOf(*context, saveName);
    const std::string folder = files.GetDocumentsPath() + "userdata/user7";
    if (!path.empty()) {
        // The path is the player's folder's, and no part of it climbs.
        if (path.rfind(folder + "/", 0) != 0)
            __builtin_trap();
        const std::string current = (control & 2) ? std::string() : contents;
        const bool written =
            WriteRaw(files, path, current) && ((control & 1) == 0 || WriteRaw(files, path + ".lastgood", "good copy"));
        const bool loaded = saves.LoadGame(*context, saveName);
        const std::vector<std::uint8_t>& got = context->GetData();
        if (!written) {
            // Nothing to compare with.
        } else if (!current.empty()) {
            if (!loaded || std::string(got.begin(), got.end()) != current)
                __builtin_trap();
        } else if ((control & 1) != 0) {
            if (!loaded || std::string(got.begin(), got.end()) != "good copy")
                __builtin_trap();
        } else if (loaded) {
            __builtin_trap();
        }
        // What is saved now loads back.
        const std::vector<std::uint8_t> fresh(contents.rbegin(), contents.rend());
        if (saves.SaveGame(*context, saveName, fresh) && !fresh.empty()) {
            if (!saves.LoadGame(*context, saveName) || context->GetData() != fresh)
                __builtin_trap();
        }
    } else {
        // A refused name reads nothing and writes nothing.
        if (saves.LoadGame(*context, saveName) || saves.SaveGame(*context, saveName, {1, 2, 3}))
            __builtin_trap();
    }
    (void)saves.DeleteGame(*context, saveName);
    (void)saves.DeleteContainer(*context);

    // The resource-relative file store with the same names (relative: an absolute path is the
    // system's own and the store takes it as it stands). A name that climbs resolves to nothing.
    std::error_code ignoredStore;
    Tavo::FileDriverStore store(files);
    const std::string from = "f/" + container + "/" + saveName;
    const std::string to = "f/" + saveName;
    const std::string bundle = files.ToSystemPath("f");
    for (const std::string& name : {from, to}) {
        const std::string system = files.ToSystemPath(name);
        if (!system.empty() && (bundle.empty() || system.rfind(bundle, 0) != 0))
            __builtin_trap();
    }
    std::vector<std::uint8_t> read;
    (void)store.ReadWholeFile(to, read);
    (void)store.WriteBytesAt(from, contents.data(), contents.size(), contents.size() & 15);
    (void)store.RenameFile(from, to);
    if (!bundle.empty())
        std::filesystem::remove_all(bundle, ignoredStore);

    std::error_code ignored;
    std::filesystem::remove_all(files.GetDocumentsPath() + "userdata", ignored);
    if (Tree(root) != before)
        __builtin_trap();
    return 0;
}
