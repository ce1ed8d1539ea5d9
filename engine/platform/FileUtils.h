#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Data.h"

namespace cocos2d {

// How the engine layer finds and reads its files. On its own it searches the search paths on
// disk. The resource subsystem installs hooks so that names it serves (resource ids, files in
// packs) resolve and read through the framework instead; every whole-file read of the engine
// layer (layouts, sprite sheets, textures) goes through getResourceFileData().
class FileUtils {
public:
    struct Hooks {
        // True for names the resource layer serves as they stand (no disk search).
        std::function<bool(const std::string& name)> isResourceName;
        // The name to use for a file not found on disk ("" when the resource layer has none).
        std::function<std::string(const std::string& name)> resolveMissing;
        // Reads a resolved name; when unset, or when it returns false, the disk is read.
        std::function<bool(const std::string& path, Data& out)> readFile;
        // Existence of a name the resource layer knows (before any disk test).
        std::function<bool(const std::string& name)> exists;
    };

    static FileUtils* getInstance();

    void setHooks(Hooks hooks);
    const Hooks& getHooks() const { return _hooks; }

    void setSearchPaths(const std::vector<std::string>& paths);
    // Appended (or put first); a trailing "/" is added when missing.
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return _searchPaths; }

    // "" for an empty name; a resource name or an absolute path as it stands; otherwise the first
    // search path holding the file (cached), then the resource layer's name for it, then "".
    std::string fullPathForFilename(const std::string& name);
    bool isFileExist(const std::string& name);
    // False, with null data, when the name resolves to nothing or the read fails.
    bool getResourceFileData(const std::string& name, Data* out);
    Data getDataFromFile(const std::string& name);
    std::string getStringFromFile(const std::string& name);
    void purgeCachedEntries() { _fullPathCache.clear(); }

    // Files larger than this are refused rather than read into memory.
    static constexpr size_t kMaxFileSize = 256u * 1024u * 1024u;

private:
    FileUtils() = default;
    static bool readFromDisk(const std::string& path, Data& out);
    static bool existsOnDisk(const std::string& path);

    Hooks _hooks;
    std::vector<std::string> _searchPaths;
    std::map<std::string, std::string> _fullPathCache;
};

} // namespace cocos2d
