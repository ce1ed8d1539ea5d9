#pragma once

// The application's whole-file helpers (AppFileIO) on top of the file driver:
// reads go through the pak layer (mounted members, then loose files), writes
// through the driver's replacing write, and every path is resolved the way
// the driver resolves it (relative paths inside the resource folder only).

#include "TavoAppFramework/core/storage/FileStore.h"
#include "TavoAppFramework/files/FileDriver.h"

namespace Tavo {

class FileDriverStore : public IFileStore {
public:
    // The driver must outlive the store.
    explicit FileDriverStore(DiskFileDriver& driver) : mDriver(driver) {}

    bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) override;
    // The pak layer tells the size once the file is open; a loose file is held whole by then.
    bool ReadFileUpTo(const std::string& path, std::vector<std::uint8_t>& bytes, std::size_t maxBytes) override;
    bool WriteFile(const std::string& path, const void* bytes, std::size_t length) override;
    bool WriteBytesAt(const std::string& path, const void* bytes, std::size_t length, std::uint64_t offset) override;
    bool CreateFileOfSize(const std::string& path, std::uint64_t size) override;
    bool RenameFile(const std::string& from, const std::string& to) override;

private:
    DiskFileDriver& mDriver;
    // Serves the driver's system paths, which are always absolute.
    DiskFileStore mSystemFiles;
};

}  // namespace Tavo
