/*
 * Splits, joins and normalizes paths as plain text, and hands work on real folders to the
 * installed folder services. The text helpers do not look at the disk, so they neither check that
 * a path exists nor follow links. JoinPathInsideFolder refuses a relative path that would climb,
 * whereas ResolveRelativePath folds the climbing into the base folder.
 */
#include "TavoAppFramework/core/PathUtils.h"

#include <algorithm>

#include "TavoAppFramework/core/FolderServices.h"

namespace Tavo {

namespace {

constexpr bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool HasDriveLetter(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

} // namespace

bool JoinPathInsideFolder(const std::string& folder, const std::string& relative, std::string& joined) {
    if (relative.empty() || IsSeparator(relative.front()) || HasDriveLetter(relative) ||
        relative.find('\0') != std::string::npos)
        return false;
    std::size_t start = 0;
    // The bound includes size() so that an empty last component, as in "a/", gets its turn; start
    // then becomes size() + 1 and ends the loop.
    while (start <= relative.size()) {
        std::size_t end = relative.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = relative.size();
        // Compares the whole component, so "a/../b" is refused while names such as "a..b" pass.
        if (relative.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    std::string result = folder;
    std::replace(result.begin(), result.end(), '\\', '/');
    // An empty folder gets no '/', which would turn the relative path into one from the root.
    if (!result.empty() && result.back() != '/')
        result.push_back('/');
    std::string tail = relative;
    std::replace(tail.begin(), tail.end(), '\\', '/');
    // Written only after all checks and from local copies, so joined may be the same string as
    // either argument.
    joined = result + tail;
    return true;
}

std::string GetFullPath(const std::string& path) {
    IFolderServices* services = GetFolderServices();
    return ResolveRelativePath(path, services ? services->GetCurrentDirectory() : std::string());
}

std::string ResolveRelativePath(const std::string& relative, const std::string& baseDir) {
    // Returned before any separator is unified, so a mixture of both kinds stays as it is.
    if (HasDriveLetter(relative))
        return relative;

    const bool backslashes =
        relative.find('\\') != std::string::npos || baseDir.find('\\') != std::string::npos;
    const char separator = backslashes ? '\\' : '/';

    std::string prefix;
    std::string dir = baseDir;
    // The drive is set aside so that climbing or a restart at the root cannot remove it: "\x" on
    // "C:\a\b" gives "C:\x".
    if (HasDriveLetter(dir)) {
        prefix = dir.substr(0, 2);
        dir.erase(0, 2);
    }
    // The loop relies on a non-empty dir ending in a separator, and each branch below keeps it so
    // or empties it.
    if (!dir.empty() && !IsSeparator(dir.back()))
        dir.push_back(separator);

    std::string rest = relative;
    while (!dir.empty()) {
        // Only components followed by a separator are folded. The piece after the last one is
        // appended as it stands.
        const std::size_t cut = rest.find_first_of("/\\");
        if (cut == std::string::npos)
            break;
        const std::string component = rest.substr(0, cut);
        rest.erase(0, cut + 1);

        if (component == "..") {
            // Climb out of the last folder of dir, unless that folder is
            // itself ".." (nothing left to climb).
            const std::size_t last =
                dir.size() >= 2 ? dir.find_last_of("/\\", dir.size() - 2) : std::string::npos;
            if (last == std::string::npos) {
                // An empty dir ends the loop and leaves the rest unfolded: "../../x" on "a" gives
                // "../x".
                dir.clear();
            } else if (dir.compare(last + 1, dir.size() - 1 - (last + 1), "..") == 0) {
                // Climbing from "../../" adds a level and gives "../../../".
                dir += "..";
                dir.push_back(separator);
            } else {
                // For "/a/b/" the separator before "b" is at index 2, so this keeps "/a/".
                dir.erase(last + 1);
            }
        } else if (component.empty()) {
            // An empty component comes from a leading or doubled separator and discards the
            // folders collected so far.
            dir.assign(1, separator);
        } else if (component != ".") {
            dir += component;
            dir.push_back(separator);
        }
    }

    std::string result = prefix + dir + rest;
    if (separator == '/')
        std::replace(result.begin(), result.end(), '\\', '/');
    else
        std::replace(result.begin(), result.end(), '/', '\\');
    return result;
}

std::string GetFileNamePart(const std::string& path, bool noExtension) {
    if (path.empty())
        return std::string();

    std::size_t start = 0;
    // Skips the two leading backslashes of a server path. With no further separator the rest is
    // only the server's name, so the answer is empty.
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        start = 2;
        if (path.find_first_of("/\\", start) == std::string::npos)
            return std::string();
    }

    const std::size_t lastSeparator = path.find_last_of("/\\:");
    if (lastSeparator != std::string::npos && lastSeparator + 1 > start)
        start = lastSeparator + 1;
    std::string name = path.substr(start);

    if (noExtension) {
        // Searches the name alone, so a dot in a folder name cannot cut it.
        const std::size_t dot = name.rfind('.');
        if (dot != std::string::npos)
            name.erase(dot);
    }
    return name;
}

std::string GetDirectoryPart(const std::string& path, bool keepSeparator) {
    const std::size_t last = path.find_last_of("/\\");
    if (last == std::string::npos)
        return std::string();
    // For "/a/b" this gives "/a/" or "/a"; for "/a" without the separator it is empty.
    return path.substr(0, keepSeparator ? last + 1 : last);
}

std::string GetFileExtension(const std::string& path, bool withDot) {
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    // A dot at the very end is fine: dot + 1 then equals the size, and substr returns an empty
    // text.
    return path.substr(withDot ? dot : dot + 1);
}

std::string RemoveTrailingSlash(const std::string& path) {
    // Removes one separator only, so "a//" keeps a slash and "/" becomes empty.
    if (!path.empty() && IsSeparator(path.back()))
        return path.substr(0, path.size() - 1);
    return path;
}

std::string GetDocumentsFolder() {
    IFolderServices* services = GetFolderServices();
    return services ? services->GetDocumentsPath() : std::string();
}

bool MakeDir(const std::string& path) {
    IFolderServices* services = GetFolderServices();
    // False can mean missing services or a failed call; the caller cannot tell which.
    return services && services->MakeDir(path);
}

bool DeleteTree(const std::string& path) {
    IFolderServices* services = GetFolderServices();
    return services && services->DeleteTree(path);
}

} // namespace Tavo
