#pragma once

// The device's files private to the user, as the SDKs keep their logs, records and stored
// secrets: folders only the user may enter, files only the user may read, each replaced whole so
// that a crash leaves the old or the new contents. The OS layer implements it; the program's
// assembly gives it (SetPrivateFileDriver) before it starts an SDK, as it gives the HTTP driver.
// Where none was given every call below fails: nothing is read, made or written.

#include <memory>
#include <string>

#include "TavoAppFramework/app/IRegistryStore.h"

namespace Tavo {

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
};

// Process-wide, not owned; null until the program gives one.
void SetPrivateFileDriver(IPrivateFileDriver* driver);
IPrivateFileDriver* GetPrivateFileDriver();

// The given driver's calls; false (or null) without one.
bool MakePrivateFolderThroughDriver(const std::string& path);
bool ReadPrivateFileThroughDriver(const std::string& path, std::string& bytes);
bool SavePrivateFileThroughDriver(const std::string& path, const std::string& bytes);
std::unique_ptr<IRegistryStore> CreatePrivateValueStore(const std::string& folder);

}  // namespace Tavo
