/*
 * Carries out the file work behind downloaded content: copying, moving, linking and deleting
 * files, reading and writing lists of lines, and matching names against wildcards. The
 * constructors fix four base folders, while the operations take whatever path they are given.
 * Filesystem calls take an error code, so a refused operation comes back as false or an empty list
 * and not as a filesystem exception. Where a link could stand in a file's or folder's place, the
 * link itself is usually examined and not what it points to. The version mark that tells whether
 * content is current is an ordinary list file, written and read by the same line functions.
 */
#include "game/features/content/download/ContentFileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/core/storage/FileSync.h"
#include "TavoAppFramework/core/hashing/SHA1.h"
#include "TavoAppFramework/files/FileDriver.h"

namespace Tavo {

namespace {

namespace fs = std::filesystem;

// The longest list file read: the content digests of every group, with room to spare.
constexpr std::size_t kMaxLinesFileBytes = 64u << 20;

// An empty folder stays empty: given a slash it would turn into the root of the file system.
std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

bool MakeParentFolder(const std::string& path)
{
    const fs::path parent = fs::path(path).parent_path();
    if (parent.empty())
        return true;
    // create_directories also returns false when the folder is already there, so success is judged
    // by the error code alone.
    std::error_code error;
    fs::create_directories(parent, error);
    return !error;
}

} // namespace

FileUtilsTavo::FileUtilsTavo(IFileDriver* driver)
{
    // Without a driver all four folders stay empty strings.
    if (!driver)
        return;
    mContentFolder = ContentFolderIn(driver->GetApplicationSupportPath());
    mDownloadFolder = WithSlash(driver->GetCachesPath()) + "download/";
    mDocumentsFolder = WithSlash(driver->GetDocumentsPath());
    mBundleFolder = WithSlash(driver->GetBundlePath());
}

// The folders are taken as given, apart from the closing slash: no "download/" is added and the
// content folder is not derived from a parent.
FileUtilsTavo::FileUtilsTavo(std::string contentFolder, std::string downloadFolder, std::string documentsFolder,
                             std::string bundleFolder)
    : mContentFolder(WithSlash(std::move(contentFolder))), mDownloadFolder(WithSlash(std::move(downloadFolder))),
      mDocumentsFolder(WithSlash(std::move(documentsFolder))), mBundleFolder(WithSlash(std::move(bundleFolder)))
{
}

bool FileUtilsTavo::Exists(const std::string& path)
{
    std::error_code error;
    // The link is not followed, so one whose target is gone still counts as existing.
    return !path.empty() && fs::exists(fs::symlink_status(path, error));
}

bool FileUtilsTavo::CopyFile(const std::string& source, const std::string& target)
{
    std::error_code error;
    if (!fs::is_regular_file(source, error))
        return false;
    // copy_file refuses an existing target, so the old one goes first. If it is a link, the link
    // is removed and the file it points to stays untouched. A folder with entries in it cannot be
    // removed this way and fails the copy.
    if (Exists(target) && !fs::remove(target, error))
        return false;
    if (!MakeParentFolder(target))
        return false;
    return fs::copy_file(source, target, error) && !error;
}

bool FileUtilsTavo::MoveFile(const std::string& source, const std::string& target)
{
    std::error_code error;
    if (!fs::exists(fs::symlink_status(source, error)) || !MakeParentFolder(target))
        return false;
    // A rename replaces an existing file in one step but cannot cross volumes; the copy below
    // covers that case, for regular files only. The move then counts as done once the target is
    // written, whether or not the source could be removed.
    fs::rename(source, target, error);
    if (!error)
        return true;
    if (!CopyFile(source, target))
        return false;
    fs::remove(source, error);
    return true;
}

bool FileUtilsTavo::DeleteFile(const std::string& path)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)))
        return false;
    fs::remove(path, error);
    return true;
}

bool FileUtilsTavo::KeepCopy(const std::string& path, const std::string& copy)
{
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error)) || !MakeParentFolder(copy))
        return false;
    // create_hard_link fails on an existing name, so an earlier copy has to go first. The link
    // shares the file's data: it costs no copying and outlives the removal of the original name,
    // but a write made in place through one name shows under both.
    fs::remove(copy, error);
    fs::create_hard_link(path, copy, error);
    // A copy's contents must reach the device like the file's own did.
    return !error || (CopyFile(path, copy) && SyncFile(copy));
}

bool FileUtilsTavo::DeleteFolder(const std::string& path)
{
    std::error_code error;
    // A link to a folder is refused here, so the folder behind it keeps its contents.
    if (!fs::is_directory(fs::symlink_status(path, error)))
        return false;
    fs::remove_all(path, error);
    return !error;
}

bool FileUtilsTavo::CreateLink(const std::string& target, const std::string& linkPath)
{
    std::error_code error;
    // A link already in place is kept even if it points elsewhere, and the result is still true; a
    // file or folder there is left alone and gives false.
    if (!fs::is_symlink(fs::symlink_status(linkPath, error)) && !Exists(linkPath))
        fs::create_symlink(target, linkPath, error);
    return fs::is_symlink(fs::symlink_status(linkPath, error));
}

bool FileUtilsTavo::ReadLink(const std::string& path, std::string& target)
{
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error)))
        return false;
    const fs::path read = fs::read_symlink(path, error);
    if (error)
        return false;
    target = read.string().substr(0, 1024);
    return true;
}

// An unreadable list and an empty one both come back empty; the overload below tells them apart.
std::list<std::string> FileUtilsTavo::ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    ReadLines(path, lines);
    return {lines.begin(), lines.end()};
}

bool FileUtilsTavo::ReadLines(const std::string& path, std::vector<std::string>& lines)
{
    lines.clear();
    // A folder or an unreadable file in a list's place reads as no list: the content it lists is
    // checked and fetched again, as where the list was never written.
    std::string bytes;
    if (ReadKeptFile(path, bytes, kMaxLinesFileBytes) != KeptFileRead::Read)
        return false;
    lines = SplitLines(bytes);
    return true;
}

std::vector<std::string> FileUtilsTavo::SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    std::string line;
    // Tells a last line without an ending from the end of the file: "a\r\nb" gives "a" and "b",
    // while "a\r\n" gives only "a". Empty lines in between are kept.
    bool open = false;
    for (const char c : bytes) {
        if (c == '\n' || c == '\0') {
            lines.push_back(line);
            line.clear();
            open = false;
        } else if (c != '\r') {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

bool FileUtilsTavo::WriteLines(const std::list<std::string>& lines, const std::string& path)
{
    std::string bytes;
    for (const std::string& line : lines)
        bytes += line + "\r\n";
    return WriteFileReplacing(path, bytes.data(), bytes.size());
}

// The qualified name reaches the free function; unqualified, the method would call itself.
bool FileUtilsTavo::SyncFile(const std::string& path) { return Tavo::SyncFile(path); }

bool FileUtilsTavo::SyncFolder(const std::string& folder) { return Tavo::SyncFolder(folder); }

bool FileUtilsTavo::IsContentCurrent(int32_t clientVersionCode)
{
    std::vector<std::string> lines;
    // At most twelve characters always fit a long long, so the conversion below cannot overflow.
    if (!ReadLines(GetContentVersionPath(), lines) || lines.empty() || lines.front().size() > 12)
        return false;
    char* end = nullptr;
    const long long code = std::strtoll(lines.front().c_str(), &end, 10);
    // The whole line must be a positive number. A mark of 120 is current for clients 118 and 120,
    // but not for 121.
    return end != lines.front().c_str() && *end == '\0' && code > 0 && code >= clientVersionCode;
}

bool FileUtilsTavo::MarkContentCurrent(int32_t clientVersionCode)
{
    return clientVersionCode > 0 && WriteLines({std::to_string(clientVersionCode)}, GetContentVersionPath());
}

std::string FileUtilsTavo::GetFileSha1(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened still yields a digest, that of empty input.
    if (!in)
        return SHA1HexOfString("");
    return SHA1HexOfFile(path);
}

bool FileUtilsTavo::WildcardMatch(const std::string& pattern, const std::string& name)
{
    // Iterative match with one back-tracking point: linear in practice, no recursion.
    std::size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (star != std::string::npos) {
            // Lets the last star swallow one more character and retries. With "a*c" and "abcc" the
            // star takes "b", the "c" matches too early, and the star then takes "bc" so that the
            // final "c" fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::list<std::string> FileUtilsTavo::ListFiles(const std::string& folder, const std::string& pattern)
{
    std::list<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Folders and links whose names match are listed too, in no particular order.
        if (WildcardMatch(pattern, name))
            names.push_back(name);
    }
    return names;
}

bool FileUtilsTavo::IsMatchEmpty(const std::string& patternPath)
{
    const std::size_t slash = patternPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : patternPath.substr(0, slash + 1);
    std::string pattern = slash == std::string::npos ? patternPath : patternPath.substr(slash + 1);
    if (pattern.empty() || pattern == "*.*")
        pattern = "*";
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return true;
    // The iterator leaves out these two entries, so they are tested by hand. As "*" matches them,
    // an existing folder is never empty for "*", "*.*" or a path ending in a slash.
    if (WildcardMatch(pattern, ".") || WildcardMatch(pattern, ".."))
        return false;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        if (WildcardMatch(pattern, it->path().filename().string()))
            return false;
    return true;
}

std::list<std::string> FileUtilsTavo::ListFolders(const std::string& folder)
{
    std::list<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        // is_directory follows links, so links to folders are ruled out separately.
        if (it->is_directory(error) && !it->is_symlink(error))
            names.push_back(it->path().filename().string());
    }
    return names;
}

} // namespace Tavo
