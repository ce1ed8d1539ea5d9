#pragma once

// Path helpers on narrow strings. Both '/' and '\' count as separators unless
// a function says otherwise; a second character ':' marks a drive letter.

#include <string>

namespace Tavo {

// ResolveRelativePath against the current directory of the installed folder
// services (see FolderServices.h); without them against nothing, which only
// unifies the separators.
std::string GetFullPath(const std::string& path);

// Joins `relative` to `baseDir`, folding "." and ".." components of the
// relative part ("../x" on "/a/b/" gives "/a/x"). A relative path with a
// drive letter is returned as it is; a component that starts with a separator
// restarts at the root. The result uses '/' unless either argument contains a
// backslash, in which case every separator becomes a backslash.
std::string ResolveRelativePath(const std::string& relative, const std::string& baseDir);

// The text after the last '/', '\' or ':'. With noExtension it is cut at its
// last '.' ("a.tar.gz" -> "a.tar", ".profile" -> ""). A bare server name
// ("\\server") has no file name.
std::string GetFileNamePart(const std::string& path, bool noExtension);

// The text before the last separator (with it when keepSeparator); "" when
// the path has no separator.
std::string GetDirectoryPart(const std::string& path, bool keepSeparator);

// The text after the last '.' anywhere in the path (from the '.' when
// withDot); "" without a '.'. The search is not limited to the last component.
std::string GetFileExtension(const std::string& path, bool withDot);

// Joins a relative path taken from outside text (a resource name, a file
// name in a reply) to the folder it is meant for, so that the result cannot
// leave that folder: false (and `joined` untouched) for an empty path, an
// absolute path, a drive letter, a ".." component or a NUL byte. Backslashes
// become '/'; the folder gets a trailing '/' when it lacks one.
bool JoinPathInsideFolder(const std::string& folder, const std::string& relative, std::string& joined);

// Drops one trailing '/' or '\'.
std::string RemoveTrailingSlash(const std::string& path);

// The documents folder of the installed folder services ("" without them).
std::string GetDocumentsFolder();
// Creates the folder and its missing parents (false without folder services).
bool MakeDir(const std::string& path);
// Removes a file or folder tree (false without folder services).
bool DeleteTree(const std::string& path);

} // namespace Tavo
