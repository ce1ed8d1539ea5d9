/*
 * Holds one process-wide pointer to the private file driver and routes the helper calls through
 * it. Each helper loads the pointer once into a local, so the null test and the call use the same
 * driver even if another thread replaces it in between. The pointer is not owned, so a driver must
 * outlive the calls made through it.
 */
#include "TavoAppFramework/app/PrivateFileDriver.h"

#include <atomic>

namespace Tavo {

namespace {
std::atomic<IPrivateFileDriver*> gPrivateFileDriver{nullptr};
}

void SetPrivateFileDriver(IPrivateFileDriver* driver) { gPrivateFileDriver.store(driver); }
IPrivateFileDriver* GetPrivateFileDriver() { return gPrivateFileDriver.load(); }

bool MakePrivateFolderThroughDriver(const std::string& path)
{
    IPrivateFileDriver* driver = GetPrivateFileDriver();
    return driver && driver->MakeFolder(path);
}

bool ReadPrivateFileThroughDriver(const std::string& path, std::string& bytes)
{
    IPrivateFileDriver* driver = GetPrivateFileDriver();
    return driver && driver->Read(path, bytes);
}

bool SavePrivateFileThroughDriver(const std::string& path, const std::string& bytes)
{
    IPrivateFileDriver* driver = GetPrivateFileDriver();
    return driver && driver->Save(path, bytes);
}

std::unique_ptr<IRegistryStore> CreatePrivateValueStore(const std::string& folder)
{
    IPrivateFileDriver* driver = GetPrivateFileDriver();
    // Null means either that no driver was given or that the driver returned no store.
    return driver ? driver->CreateValueStore(folder) : nullptr;
}

std::unique_ptr<IPrivateFileStream> OpenPrivateStream(const std::string& path, const PrivateStreamOptions& options)
{
    IPrivateFileDriver* driver = GetPrivateFileDriver();
    return driver ? driver->OpenStream(path, options) : nullptr;
}

}  // namespace Tavo
