#include "TavoAppFramework/files/DriverSavedFiles.h"

#include <memory>

#include "TavoAppFramework/files/FileDriver.h"

namespace Tavo {

SavedFileAccess FileDriverSavedFileAccess(IFileDriver& driver, uint64_t maxFileSize)
{
    SavedFileAccess access;
    // A link that leads nowhere is something in the file's place: it is moved aside as damaged,
    // never taken for a file that is gone.
    access.exists = [&driver](const std::string& path, bool& isFolder) {
        isFolder = false;
        return driver.Exists(path, &isFolder) || driver.IsSymbolicLink(path);
    };
    access.read = [&driver, maxFileSize](const std::string& path, std::vector<uint8_t>& bytes) {
        if (driver.GetFileSize(path) > maxFileSize)
            return false;
        bool read = false;
        std::unique_ptr<IFile> file = driver.ReadFileAsync(path);
        if (file && file->Wait() && !file->HasFailed() && file->GetSize() <= maxFileSize) {
            bytes.assign(file->GetBuffer(), file->GetBuffer() + file->GetSize());
            read = true;
        }
        if (file)
            file->Close();
        return read;
    };
    access.move = [&driver](const std::string& from, const std::string& to) {
        return driver.MoveFile(from, to) && !driver.Exists(from) && !driver.IsSymbolicLink(from);
    };
    // A folder in the file's place is moved aside by the writer.
    access.save = [&driver](const std::string& path, const uint8_t* bytes, size_t length) {
        return driver.SaveFile(path, bytes, length);
    };
    return access;
}

} // namespace Tavo
