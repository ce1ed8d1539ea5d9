#pragma once

// The device's files private to the user, as the SDKs keep their logs, records and stored
// secrets: folders only the user may enter, files only the user may read, each replaced whole so
// that a crash leaves the old or the new contents. The OS layer implements it; the program's
// assembly gives it (SetPrivateFileDriver) before it starts an SDK, as it gives the HTTP driver.
// Where none was given every call below fails: nothing is read, made or written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "TavoAppFramework/app/IRegistryStore.h"

namespace Tavo {

// A private file open for writing: each Write goes to the device's file at once (no buffer of
// its own to flush), after what was there for Append, into an emptied file for Replace.
class IPrivateFileStream {
public:
    virtual ~IPrivateFileStream() = default;
    // Writes all the bytes; false when fewer were written.
    virtual bool Write(const void* bytes, std::size_t size) = 0;
    // The file's bytes now; -1 when unknown.
    virtual std::int64_t Size() = 0;
    // Empties the file.
    virtual bool Truncate() = 0;
    // Waits until what was written is on the device.
    virtual bool Sync() = 0;
    // Closes the file (also on destruction); false when the system reported a failed write.
    virtual bool Close() = 0;
};

struct PrivateStreamOptions {
    enum Mode { Append, Replace };
    Mode mode = Append;
    // When false a link in the file's place is refused instead of followed.
    bool followLink = true;
};

class IPrivateFileDriver {
public:
    virtual ~IPrivateFileDriver() = default;

    // Creates the folder and its missing parents.
    virtual bool MakeFolder(const std::string& path) = 0;
    // False when the file can't be read (missing included).
    virtual bool Read(const std::string& path, std::string& bytes) = 0;
    // Replaces the file whole; the caller need not wait for the device.
    virtual bool Save(const std::string& path, const std::string& bytes) = 0;
    // A store of named values kept in `folder`, one file per store name; its Open refuses a name
    // that is not safe as a file name.
    virtual std::unique_ptr<IRegistryStore> CreateValueStore(const std::string& folder) = 0;
    // Opens the file for writing, made with mode 0600 when missing and set to it when not; null
    // when it can't be opened.
    virtual std::unique_ptr<IPrivateFileStream> OpenStream(const std::string& path,
                                                           const PrivateStreamOptions& options) = 0;
};

// Process-wide, not owned; null until the program gives one.
void SetPrivateFileDriver(IPrivateFileDriver* driver);
IPrivateFileDriver* GetPrivateFileDriver();

// The given driver's calls; false (or null) without one.
bool MakePrivateFolderThroughDriver(const std::string& path);
bool ReadPrivateFileThroughDriver(const std::string& path, std::string& bytes);
bool SavePrivateFileThroughDriver(const std::string& path, const std::string& bytes);
std::unique_ptr<IRegistryStore> CreatePrivateValueStore(const std::string& folder);
std::unique_ptr<IPrivateFileStream> OpenPrivateStream(const std::string& path, const PrivateStreamOptions& options);

}  // namespace Tavo
