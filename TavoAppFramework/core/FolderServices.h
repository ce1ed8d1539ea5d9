#pragma once

// The file-system services the path helpers need: the current directory, the
// documents folder, and creating and removing folders. The application installs
// its file driver here at start-up; until then the helpers that need it fail
// softly (empty folder, false).

#include <string>

namespace Tavo {

class IFolderServices {
public:
    virtual ~IFolderServices() = default;

    // The process's working directory.
    virtual std::string GetCurrentDirectory() = 0;
    // The documents folder, ending in '/'.
    virtual std::string GetDocumentsPath() = 0;
    // Creates the folder and every missing parent; true when it exists afterwards.
    virtual bool MakeDir(const std::string& path) = 0;
    // Removes the file or the folder with everything in it.
    virtual bool DeleteTree(const std::string& path) = 0;
};

// Process-wide instance, not owned; null until the application installs one.
void SetFolderServices(IFolderServices* services);
IFolderServices* GetFolderServices();

// Folder services on the local file system. Backslashes in paths count as
// separators and are turned into '/' before the system sees them.
class DiskFolderServices : public IFolderServices {
public:
    explicit DiskFolderServices(std::string documentsPath);

    std::string GetCurrentDirectory() override;
    std::string GetDocumentsPath() override;
    bool MakeDir(const std::string& path) override;
    bool DeleteTree(const std::string& path) override;

private:
    std::string mDocumentsPath;
};

} // namespace Tavo
