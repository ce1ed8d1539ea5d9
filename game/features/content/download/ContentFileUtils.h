#pragma once

// The file access of the downloadable-content code: the folders where content
// lives, the fixed names of the files of a resource set, and the file
// operations that downloading, checking and installing content need.

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace Tavo {
class IFileDriver;
}

// What the download agents and the digest-list differ need of the files.
class IFileUtils {
public:
    virtual ~IFileUtils() = default;
    virtual bool FileExists(const std::string& path) = 0;
    // False when the file cannot be read.
    virtual bool ReadLines(const std::string& path, std::vector<std::string>& lines) = 0;
};

namespace Tavo {

// The content system's file utilities over the app folders of the file driver.
// Every folder returned ends with "/". Stateless after construction, so any
// thread may call it.
class FileUtilsTavo : public IFileUtils {
public:
    // Folders taken from the file driver once (none: every folder is empty).
    explicit FileUtilsTavo(IFileDriver* driver);
    // Folders given directly: the content, download, documents and bundle folders.
    FileUtilsTavo(std::string contentFolder, std::string downloadFolder, std::string documentsFolder,
                  std::string bundleFolder);

    // Where installed content lives below the Application Support folder: its not-backed-up
    // part, as the file driver names it.
    static std::string ContentFolderIn(const std::string& appSupportFolder)
    {
        return appSupportFolder + "No_Backup/content/";
    }

    static const char* GetUIDataFileName() { return "export.uidata"; }
    static const char* GetLocationMapFileName() { return "location-to-manifest.map"; }
    static const char* GetMainBundleFileName() { return "main.rsb"; }
    static const char* GetManifestGroupFileName() { return "__MANIFESTGROUP__.rsg"; }
    static const char* GetPropertiesFolder() { return "properties/"; }
    static const char* GetLocationSetFileName() { return "location_set_1.rton"; }

    std::string GetResourceDatabasePath() const { return mDocumentsFolder + "content/resources.sqlitedb"; }
    std::string GetContentVersionPath() const { return mContentFolder + "zzversion"; }
    std::string GetContentFolder() const { return mContentFolder; }
    std::string GetBundleFolder() const { return mBundleFolder; }
    std::string GetDownloadFolder() const { return mDownloadFolder; }
    std::string GetDocumentsFolder() const { return mDocumentsFolder; }

    // A file or folder is there.
    virtual bool Exists(const std::string& path);
    bool FileExists(const std::string& path) override { return Exists(path); }
    // Replaces the target; false for a missing source or a folder.
    virtual bool CopyFile(const std::string& source, const std::string& target);
    // Rename, or copy and delete when the rename fails; the target's folder is made first.
    virtual bool MoveFile(const std::string& source, const std::string& target);
    // Only a regular file; false for a folder or nothing.
    virtual bool DeleteFile(const std::string& path);
    // Keeps the regular file at `path` also under `copy` (replaced if there), the file staying
    // where it is: a second name for the same file, or a copy where the device allows none.
    virtual bool KeepCopy(const std::string& path, const std::string& copy);
    virtual bool DeleteFolder(const std::string& path);
    // True when the link path is a symbolic link afterwards; nothing is replaced.
    virtual bool CreateLink(const std::string& target, const std::string& linkPath);
    virtual bool ReadLink(const std::string& path, std::string& target);
    // Lines end at LF or NUL; CR is dropped. An unreadable file gives no lines.
    std::list<std::string> ReadLines(const std::string& path);
    bool ReadLines(const std::string& path, std::vector<std::string>& lines) override;
    // Each line followed by CR LF, replacing the file: written beside it and flushed to the
    // device, then renamed, and the folder flushed, so that a power loss leaves the old or the new
    // file whole.
    virtual bool WriteLines(const std::list<std::string>& lines, const std::string& path);
    // Flushes a file's contents to the device (a regular file only).
    virtual bool SyncFile(const std::string& path);
    // Flushes a folder's entries: the renames and deletes made in it survive a power loss.
    virtual bool SyncFolder(const std::string& folder);
    // The installed content was made for this client version and later ones: the version the
    // last install wrote in "zzversion" is not below it (an update of the program that content
    // predates makes the program's own resources count again).
    bool IsContentCurrent(int32_t clientVersionCode);
    // Records that the installed content is the one of this client version.
    bool MarkContentCurrent(int32_t clientVersionCode);
    // 40 lower-case hex digits; a file that cannot be read gives the digest of no bytes.
    virtual std::string GetFileSha1(const std::string& path);
    // Names (no folder) of the entries whose names match a wildcard pattern ("*", "?").
    virtual std::list<std::string> ListFiles(const std::string& folder, const std::string& pattern);
    // The path's last part is a wildcard pattern ("*" when it is empty or "*.*") over the entries
    // of its folder: true when the folder cannot be opened or no entry matches. The folder's own
    // "." and ".." count as entries, so an existing folder's path ending in "/" is never empty.
    virtual bool IsMatchEmpty(const std::string& patternPath);
    // Names of the sub-folders.
    virtual std::list<std::string> ListFolders(const std::string& folder);

    // Bytes split as ReadLines splits a file.
    static std::vector<std::string> SplitLines(const std::string& bytes);
    // Whether a wildcard pattern ("*" any run, "?" one character) matches a whole name.
    static bool WildcardMatch(const std::string& pattern, const std::string& name);

private:
    std::string mContentFolder;
    std::string mDownloadFolder;
    std::string mDocumentsFolder;
    std::string mBundleFolder;
};

} // namespace Tavo
