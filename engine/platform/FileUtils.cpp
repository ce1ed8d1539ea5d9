/*
 * Resolves file names to paths and reads whole files, with the installed hooks asked before the
 * disk. Reads go from getStringFromFile through getDataFromFile to getResourceFileData, which
 * resolves the name with fullPathForFilename first. Paths found on disk are remembered in a cache
 * that setting hooks or search paths empties.
 */
#include "engine/platform/FileUtils.h"

#include <cstdio>
#include <filesystem>

#include "TavoAppFramework/core/storage/FileStore.h"

namespace cocos2d {

const Data Data::Null;

FileUtils* FileUtils::getInstance()
{
    static FileUtils instance;
    return &instance;
}

void FileUtils::setHooks(Hooks hooks)
{
    _hooks = std::move(hooks);
    _fullPathCache.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths)
{
    _searchPaths.clear();
    _fullPathCache.clear();
    for (const std::string& path : paths) addSearchPath(path);
}

void FileUtils::addSearchPath(const std::string& path, bool front)
{
    std::string normalized = path;
    // Candidates are made by plain joining, so "assets" needs its slash to give "assets/a.png". An
    // empty path stays empty and tries names relative to the working directory.
    if (!normalized.empty() && normalized.back() != '/') normalized += '/';
    if (front)
        _searchPaths.insert(_searchPaths.begin(), normalized);
    else
        _searchPaths.push_back(normalized);
    // A path put in front may hold a file that a cached entry finds further back.
    _fullPathCache.clear();
}

bool FileUtils::existsOnDisk(const std::string& path)
{
    // A link counts as what it leads to.
    std::error_code error;
    // The error_code overload reports failure as false instead of throwing.
    return std::filesystem::is_regular_file(path, error);
}

std::string FileUtils::fullPathForFilename(const std::string& name)
{
    if (name.empty()) return std::string();
    if (name[0] == '/' || (_hooks.isResourceName && _hooks.isResourceName(name))) return name;
    auto cached = _fullPathCache.find(name);
    // A hit is not tested on disk again, so a file removed since still resolves until the cache is
    // cleared.
    if (cached != _fullPathCache.end()) return cached->second;
    for (const std::string& searchPath : _searchPaths) {
        std::string candidate = searchPath + name;
        if (existsOnDisk(candidate)) {
            _fullPathCache.emplace(name, candidate);
            return candidate;
        }
    }
    if (_searchPaths.empty() && existsOnDisk(name)) return name;
    // Not cached: the resource layer's answer may change as packs are mounted.
    return _hooks.resolveMissing ? _hooks.resolveMissing(name) : std::string();
}

bool FileUtils::isFileExist(const std::string& name)
{
    if (name.empty()) return false;
    if (_hooks.exists && _hooks.exists(name)) return true;
    // Resource names and absolute paths are settled before the last line, because
    // fullPathForFilename returns both untested and they would count as found.
    if (_hooks.isResourceName && _hooks.isResourceName(name)) return false;
    if (name[0] == '/') return existsOnDisk(name);
    return !fullPathForFilename(name).empty();
}

bool FileUtils::readFromDisk(const std::string& path, Data& out)
{
    // A folder or an unreadable file where a file is looked for reads as no file.
    std::string bytes;
    out.clear();
    if (Tavo::ReadKeptFile(path, bytes, kMaxFileSize) != Tavo::KeptFileRead::Read) return false;
    out.bytes().assign(bytes.begin(), bytes.end());
    return true;
}

bool FileUtils::getResourceFileData(const std::string& name, Data* out)
{
    if (!out) return false;
    out->clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    if (_hooks.readFile && _hooks.readFile(path, *out)) {
        // Data from the hook that is over the limit ends the read here, with no second try on
        // disk.
        if (out->getSize() <= kMaxFileSize) return true;
        out->clear();
        return false;
    }
    // Drops whatever a hook that returned false may have left behind.
    out->clear();
    return readFromDisk(path, *out);
}

Data FileUtils::getDataFromFile(const std::string& name)
{
    Data data;
    getResourceFileData(name, &data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name)
{
    return getDataFromFile(name).toString();
}

} // namespace cocos2d
