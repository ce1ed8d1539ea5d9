#include "platform/linux/files/LinuxPrivateFileDriver.h"

#include "platform/linux/files/PrivateFile.h"
#include "platform/linux/files/PrivateValueStore.h"

namespace Tavo {

bool LinuxPrivateFileDriver::MakeFolder(const std::string& path) { return MakePrivateFolder(path); }

bool LinuxPrivateFileDriver::Read(const std::string& path, std::string& bytes) { return ReadPrivateFile(path, bytes); }

bool LinuxPrivateFileDriver::Save(const std::string& path, const std::string& bytes)
{
    return SavePrivateFile(path, bytes);
}

std::unique_ptr<IRegistryStore> LinuxPrivateFileDriver::CreateValueStore(const std::string& folder)
{
    return std::make_unique<PrivateValueStore>(folder);
}

}  // namespace Tavo
